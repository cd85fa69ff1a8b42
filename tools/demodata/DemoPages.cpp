#include "tools/demodata/DemoPages.h"

#include "app/DirectoryTable.h"
#include "app/PageFile.h"
#include "app/PageRecord.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace demodata {

namespace {

struct DemoPage {
    const char* name;         // the page name the program asks for a stock
    const char* description;  // the registry's "描述"
    LONG kind;                // the page's content: 105 K-line, 96 intraday
    LONG kindBits;
};

// The names the page-name tables give stock markets under the default
// window style.
constexpr DemoPage kPages[] = {
    {"股票技术", "个股K线图", 105, 6 | (3 << 16)},
    {"股票分时", "个股分时图", 96, 48},
};

// An undivided page that shows the first demo stock until a stock is
// handed to it.
PageFileDocument PageDocument(const DemoPage& page) {
    PageFileDocument document;
    PageFileRecord& record = document.pages.emplace_back();
    record.description.m_lId = page.kind;
    record.description.m_lKind = page.kindBits;
    record.description.m_code.m_wMarket = 0x1101;
    record.description.m_code.SetCodeText("600000");
    record.className = "CVqSplitViewBase";
    record.hasExtra = true;
    return document;
}

}  // namespace

int WriteDemoPages() {
    const CString registry = GetDirectory(DIR_SELF_DIR) + kPageRegistryFile;
    files::CreateFolderTree(GetDirectory(DIR_SELF_DIR).view());
    const auto existing = ini::Load(registry.view());
    int written = 0;
    for (const DemoPage& page : kPages) {
        if (existing && existing->HasSection(page.name)) continue;
        const CString file = GetPageFilePath(page.name);
        if (files::Exists(file.view())) continue;
        if (!atomicfile::WriteFile(file.view(), WritePageFile(PageDocument(page)))) return -1;
        const bool ok = ini::Update(registry.view(), [&](ini::IniDocument& doc) {
            return doc.SetValue(page.name, "页面ID", std::to_string(kSplitPageId)) &&
                   doc.SetValue(page.name, "描述", page.description);
        });
        if (!ok) return -1;
        ++written;
    }
    return written;
}

}  // namespace demodata

// Writes the seeds of the binary corpora that only the program's own
// writers can make: fuzz_make_seeds CORPUS_FOLDER. Run by hand when a
// format changes; the files it writes are committed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/PageFile.h"
#include "data/CodeTableCache.h"
#include "data/CKeyedRecordFile.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketRegistry.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/SaveLoadFormulaLibrary.h"
#include "formula/CValue.h"
#include "fuzz/FuzzMarket.h"
#include "fuzz/FuzzTarget.h"
#include "platform/Archive.h"
#include "platform/ByteReader.h"
#include "platform/File.h"

namespace {

void Write(const std::string& folder, const char* target, const char* name, const std::string& bytes) {
    std::filesystem::create_directories(folder + "/" + target);
    std::ofstream(folder + "/" + target + "/" + name, std::ios::binary) << bytes;
}

template <typename T>
std::string Store(T& object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
    }
    return file.bytes();
}

CExpression* MakeFormula() {
    auto* f = new CExpression;
    f->SetName("KDJ");
    f->m_byType = CExpression::kIndicator;
    f->SetTextWithEndMark("RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;K:SMA(RSV,M1,1);");
    f->m_strDescribe = "随机指标";
    for (const char* name : {"N", "M1"}) {
        auto* p = new CNumericValue;
        p->SetValue(9);
        p->SetMin(1);
        p->SetMax(100);
        p->SetParamDescription("周期");
        f->AddParameter(name, p);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    {
        std::unique_ptr<CExpression> formula(MakeFormula());
        Write(folder, "formula_record", "kdj", Store(*formula));
        CExpValue value;
        value.SetValuePtr(MakeFormula());
        Write(folder, "formula_record", "value", Store(value));
    }
    {
        auto* map = new CExpressionMap;
        auto* value = new CExpValue;
        value->SetValuePtr(MakeFormula());
        map->SetAtOrdered("1KDJ", value);
        const std::string path = fuzz::ScratchFolder() + "library.exp";
        if (SaveLoadFormulaLibrary(1, &map, nullptr, nullptr, nullptr, path.c_str(), nullptr, nullptr) != 1) return 1;
        std::ifstream in(path, std::ios::binary);
        Write(folder, "formula_library", "kdj", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        DestroyMap(map, TRUE);
    }
    {
        // A page of two columns, the right one divided into two rows.
        PageFileDocument document;
        PageFileRecord& page = document.pages.emplace_back();
        page.splitMode = 2;
        page.splitSizes = {PackPaneSize(300, 20), PackSplitRatio(0.5f), PackPaneSize(500, 20), 0};
        page.panes[0] = std::make_unique<PageFileRecord>();
        page.panes[0]->className = "CViewQuote";
        page.panes[1] = std::make_unique<PageFileRecord>();
        page.panes[1]->splitMode = 1;
        page.panes[1]->splitSizes = {PackSplitRatio(0.3f), PackPaneSize(200, 10), 0, PackPaneSize(300, 10)};
        page.panes[1]->panes[1] = std::make_unique<PageFileRecord>();
        page.panes[1]->panes[1]->description.m_lId = 105;
        page.panes[1]->panes[1]->className = "CVqSplitViewBase";
        page.panes[1]->panes[1]->hasExtra = true;
        Write(folder, "page_file", "divided", WritePageFile(document));
    }
    const std::string section = fuzz::MarketSection();
    Write(folder, "code_table", "section", std::string(1, static_cast<char>(5 << 1)) + section);
    SetProgramFolder(fuzz::ScratchFolder().c_str());
    std::filesystem::create_directories(fuzz::ScratchFolder() + "InitDat");
    MarketInfo* market = nullptr;
    if (ApplyMarketCodeTable(section.data(), section.size(), 5, &market, nullptr, true) == 1 &&
        SaveCodeTableOfType(0x1100) == 1) {
        std::ifstream in(fuzz::ScratchFolder() + "InitDat/4352.int", std::ios::binary);
        const std::string cache((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Write(folder, "code_table", "cache", std::string(1, '\x01') + cache);
    } else {
        std::fprintf(stderr, "the code table did not apply\n");
        return 1;
    }
    {
        const std::string path = fuzz::ScratchFolder() + "600000.tik";
        {
            CKeyedRecordFile file(path.c_str(), kKeyedTicks);
            if (!file.Load()) return 1;
            std::vector<uint8_t> records(64 * 4);
            for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<uint8_t>(i);
            const int size = file.GetHead().m_wRecordSize;
            if (size <= 0) return 1;
            for (int key = 1; key <= 3; ++key)
                if (!file.Write(records.data(), std::min<int>(key, static_cast<int>(records.size()) / size), nullptr,
                                20240100 + key))
                    return 1;
        }
        std::ifstream in(path, std::ios::binary);
        Write(folder, "keyed_file", "ticks", std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    return 0;
}

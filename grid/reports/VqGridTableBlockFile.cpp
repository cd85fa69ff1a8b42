// A block report's two block commands: the block's stocks written to a
// text file ("导出") and the current stock taken out of the block
// ("从板块中删除").
#include <algorithm>
#include <string>

#include "app/Environment.h"
#include "data/BlockMembers.h"
#include "data/StockInfo.h"
#include "chart/framework/PageHostFrame.h"
#include "controls/NuvFileDialogBase.h"
#include "grid/reports/VqGridTable.h"
#include "chart/framework/PageHostView.h"
#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "platform/FileSystem.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WaitCursor.h"

namespace {

// An existing file that cannot be written is refused before anything is
// written, so it keeps its bytes.
bool CanReplace(const char* path) {
    // A missing file counts as replaceable, so a first export to a new name goes through.
    if (!files::Exists(path)) return true;
    CFile probe;
    bool readOnly = false;
    // A file that opens but reports itself read-only is refused as well. The probe is closed again
    // before WriteBlockExport opens the same path.
    if (!fileaccess::OpenForUpdate(probe, path, CFile::shareDenyNone, &readOnly)) return false;
    probe.Close();
    return !readOnly;
}

}  // namespace

// Builds one line per stock as market, code and name, separated by blanks and ended by CR LF. Null
// list entries are skipped and not counted. The market goes through a signed 16-bit cast, so
// 0xFFFF is written as -1.
std::string CVqGridTable::BuildBlockExportText(int* count) const {
    std::string text;
    int written = 0;
    for (const StockInfo* stock : m_stockList) {
        if (!stock) continue;
        ++written;
        text += CString::Formatted("%i %s %s\r\n", static_cast<int>(static_cast<int16_t>(stock->m_code.m_wMarket)),
                                   stock->GetCode().GetString(), stock->GetName().GetString())
                    .GetString();
    }
    if (count) *count = written;
    return text;
}

// Returns the number of stocks written, or -1 after telling the trader of the failure. An empty
// block is a success: it leaves an empty file and returns 0.
int CVqGridTable::WriteBlockExport(const char* path) {
    int count = 0;
    const std::string text = BuildBlockExportText(&count);
    CAtomicFile file;
    // The tests run from left to right: a null or empty path stops before CanReplace, and a
    // refused file stops before the create mode is used on it.
    bool written = path && *path && CanReplace(path) && file.Open(path, CFile::modeCreate | CFile::modeWrite);
    if (written) {
        written = text.empty() || file.Write(text.data(), static_cast<UINT>(text.size()));
        written = file.Commit() && written;
        if (!written) file.Abort();
    }
    if (!written) {
        AfxMessageBox("导出板块失败, 请重试!", MB_OK);
        return -1;
    }
    return count;
}

// Proposes the active page's title as the file name, or an empty name when there is no active
// page. Cancelling returns -1 like a failed write, but without a message.
int CVqGridTable::ExportBlockToText() {
    CString name;
    if (CPageHostFrame* frame = GetActivePageHost())
        if (CPageHostView* page = frame->GetActiveCutPage()) name = page->GetPageTitle();
    CNuvFileDialogBase dialog(FALSE, "txt", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "文本文件(*.txt)|*.txt||",
                              nullptr);
    if (dialog.DoModal() != IDOK) return -1;
    CWaitCursor wait;
    return WriteBlockExport(dialog.GetPathName());
}

// A null stock means the current one. Returns 0 when there is no stock or the list is empty, -1
// when saving is asked for and the block name is blank, otherwise 1.
int CVqGridTable::RemoveStockFromBlock(BOOL save, const StockInfo* stock) {
    if (!stock) stock = GetCurrentStockInfo();
    if (!stock || m_stockList.empty()) return 0;
    const auto found = std::find(m_stockList.begin(), m_stockList.end(), stock);
    if (found != m_stockList.end()) m_stockList.erase(found);
    if (save) {
        CString blockName = m_stockParam.GetName32();
        blockName.Trim();
        if (blockName.IsEmpty()) return -1;
        // One replace with the remaining members: an interruption keeps the
        // block as it was.
        std::vector<StockInfo*> members;
        for (StockInfo* entry : m_stockList)
            if (entry) members.push_back(entry);
        ReplaceBlockStocks(blockName, members);
    }
    // Refills the rows from the shortened list; the columns stay as they are because the full
    // set-up flag is not given.
    GridSetup setup;
    setup.flags = kSetupRowsFromList;
    SetupGrid(setup);
    RefreshRequest(-1, -1, TRUE, 0);
    return 1;
}

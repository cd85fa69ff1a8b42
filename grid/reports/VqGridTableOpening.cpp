// CVqGridTable: opening the stock of a row (double click, Enter, F5).
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/StockLabel.h"
#include "app/ui/VqWinApp.h"
#include "app/ui/standin/ChildFrames.h"
#include "data/StockInfo.h"
#include "grid/GridColumn.h"
#include "grid/reports/VqGridTable.h"
#include "platform/Profile.h"
#include "platform/ui/Messages.h"

namespace {

constexpr UINT kKeyEnterFlags = 13;
constexpr UINT kKeyF5Flags = 116;
constexpr WPARAM kOpenBlock = 4103;
constexpr UINT kTechnicalAnalysisCommand = 30012;
constexpr UINT kCompanyFileCommand = 30014;

int FilterMenuOption(const char* key) {
    const CString path = GetDirectory(DIR_SETTING) + "FilterMenu.cfg";
    return static_cast<int>(GetPrivateProfileInt("选项", key, 0, path));
}

}  // namespace

void CVqGridTable::OnLButtonDblClk(UINT flags, CPoint point) {
    if (SyncLinkedSelection(FALSE)) return;
    const bool byKey = flags == kKeyEnterFlags || flags == kKeyF5Flags;
    if (!byKey) {
        const CellId cell = GetCellFromPoint(point.x, point.y, TRUE);
        // A click in a name cell opens the company file when the user asked so.
        CGridColumn* column = GetColumn(cell.col);
        if (cell.row >= GetFixedRowCount() && column && column->m_id == 10047 &&
            FilterMenuOption("报价点击名称是否打开F10")) {
            if (CVqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_COMMAND, kCompanyFileCommand, 0);
            return;
        }
        if (!IsValidCell(cell.row, cell.col) || cell.row < GetFixedRowCount()) return;
    }
    if (OpenRowStock(flags) || byKey) return;
    CVqGridCtrl::OnLButtonDblClk(flags, point);
}

BOOL CVqGridTable::OpenRowStock(UINT key) {
    const StockInfo* stock = GetCurrentStockInfo();
    if (!stock) return FALSE;
    if (!IsInSplitPage() && FilterMenuOption("是否优先打开技术分析图")) {
        if (CVqChildFrame* frame = GetActiveChildFrame()) frame->PostMessage(WM_COMMAND, kTechnicalAnalysisCommand, 0);
        return TRUE;
    }
    OpenStockFromList(stock, this, nullptr, key);
    return TRUE;
}

CWnd* CVqGridTable::OpenStockFromList(const StockInfo* stock, CVqGridTable* grid, CWnd*, UINT key) {
    if (!stock) return nullptr;
    if ((stock->m_code.m_wMarket & 0xFFF0) == 0x1400) {
        if (key == kKeyF5Flags) return nullptr;
        CVqChildFrame* frame = GetActiveChildFrame();
        if (!frame) return nullptr;
        // Block index entries carry the block's long name after the stock record.
        const auto* entry = static_cast<const StockInfoEx*>(stock);
        CStockLabel label;
        label.SetText(FieldText(entry->m_szLongName, sizeof entry->m_szLongName).c_str());
        label.SetCode(&stock->m_code);
        static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
        frame->SendMessage(dragData, kOpenBlock, reinterpret_cast<LPARAM>(&label));
        return nullptr;
    }
    // The quote page of the stock; the pages that take a stock and a list
    // are not built yet, so the page is opened or activated only.
    CFrameWnd* frame = OpenOrActivatePage(-1);
    return grid ? nullptr : frame;
}

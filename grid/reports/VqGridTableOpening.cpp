// CVqGridTable: opening the stock of a row (double click, Enter, F5), and
// passing the selection on to a partner table or the pages beside the grid.
#include <cstring>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/PageStockView.h"
#include "app/StockLabel.h"
#include "comm/RequestMirror.h"
#include "app/ui/PageOpening.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/VqView.h"
#include "data/StockInfo.h"
#include "grid/GridColumn.h"
#include "grid/reports/GridHostPage.h"
#include "grid/reports/VqGridTable.h"
#include "grid/table/TableBaseWnd.h"
#include "chart/framework/PageFrames.h"
#include "platform/Profile.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Messages.h"

namespace {

constexpr UINT kKeyEnterFlags = 13;
constexpr UINT kKeyF5Flags = 116;
constexpr WPARAM kOpenBlock = 4103;
constexpr UINT kTechnicalAnalysisCommand = 30012;
constexpr UINT kCompanyFileCommand = 30014;
constexpr UINT kIntradayCommand = 30013;
// Display option: opening a stock opens or activates a page by its code.
constexpr DWORD kOpenByCode = 0x2;
// Page flag: the page is a split page.
constexpr DWORD kSplitPageFlag = 0x1000000;
// Split page flags: a row opened in one pane goes to the other panes; a
// click on a row already opens it.
constexpr DWORD kSplitOpensInPanes = 0x8000000;
constexpr DWORD kSplitLinksRows = 0x20000000;

int FilterMenuOption(const char* key) {
    const CString path = GetDirectory(DIR_SETTING) + "FilterMenu.cfg";
    return static_cast<int>(GetPrivateProfileInt("选项", key, 0, path));
}

// The page as the grid opens stocks through it (every page view is one).
IGridHostPage* GridPageOf(CPageHostView* page) { return dynamic_cast<IGridHostPage*>(page); }

// The page is a split page or lies inside one.
bool IsSplitPageHost(CPageHostView* page) {
    IGridHostPage* gridPage = GridPageOf(page);
    return gridPage && gridPage->SplitUnitHost() != nullptr;
}

// The view's request for a stock chosen in a list goes through the request
// mirror, which may relay it; a page view that takes no relayed stock shows
// it itself. Non-zero when the view took it.
LRESULT SendViewRequest(CPageHostView* view, const StockInfo* stock) {
    if (auto* stockView = dynamic_cast<IPageStockView*>(view))
        return GetRequestMirror().SendViewRequest(stockView, kKeyEnterFlags, stock, "");
    return view->ShowStockRecord(stock, 1);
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
            if (CPageHostFrame* frame = GetActivePageHost()) frame->SendMessage(WM_COMMAND, kCompanyFileCommand, 0);
            return;
        }
        if (!IsValidCell(cell.row, cell.col) || cell.row < GetFixedRowCount()) return;
    }
    if (OpenRowStock(flags) || byKey) return;
    CVqGridCtrl::OnLButtonDblClk(flags, point);
}

CPageHostView* CVqGridTable::GetHostView() {
    for (CWnd* window = GetParent(); window; window = window->GetParent())
        if (auto* page = dynamic_cast<CPageHostView*>(window)) return page;
    return nullptr;
}

BOOL CVqGridTable::FindDropReceiver() {
    // Kept by its handle: a page closed since resolves to nothing.
    if (!m_dropReceiver || !::IsWindow(m_dropReceiver))
        if (CPageHostView* page = GetHostView()) m_dropReceiver = page->PageWindow()->GetSafeHwnd();
    return m_dropReceiver && ::IsWindow(m_dropReceiver);
}

CWnd* CVqGridTable::FindDropReceiverView() {
    return FindDropReceiver() ? CWnd::FromHandle(m_dropReceiver) : nullptr;
}

BOOL CVqGridTable::OpenRowStock(UINT key) {
    CPageHostView* page = GetHostView();
    // The row the user chose; the page's own stock only when no row holds one.
    const StockInfo* stock = GetCurrentStockInfo();
    if (!stock && page) stock = page->PageChartHost()->GetCurrentStock();
    if (!stock) return FALSE;
    const BOOL inSplitPage = IsInSplitPage();
    // A zoomed unit around the grid shows the hidden units again first.
    if (IGridHostPage* gridPage = inSplitPage ? GridPageOf(page) : nullptr) gridPage->ShowHiddenSplitUnits();
    if (!inSplitPage && FilterMenuOption("是否优先打开技术分析图")) {
        if (CPageHostFrame* frame = GetActivePageHost()) frame->PostMessage(WM_COMMAND, kTechnicalAnalysisCommand, 0);
        return TRUE;
    }
    OpenStockFromList(stock, this, page ? page->PageWindow() : nullptr, key);
    return TRUE;
}

namespace {

// The block index entry opens its block in the active page frame.
void OpenBlockOfIndex(const StockInfo* stock) {
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame) return;
    // Block index entries carry the block's long name after the stock record.
    const auto* entry = static_cast<const StockInfoEx*>(stock);
    CStockLabel label;
    label.SetText(FieldText(entry->m_szLongName, sizeof entry->m_szLongName).c_str());
    label.SetCode(&stock->m_code);
    static const UINT dragData = RegisterWindowMessage("Compile Drag Data");
    frame->SendMessage(dragData, kOpenBlock, reinterpret_cast<LPARAM>(&label));
}

// Opening inside a split page: the other panes take the stock. TRUE when
// one of them did (or the page was asked to show its intraday chart).
BOOL OpenInSplitPage(const StockInfo* stock, CVqGridTable* grid, CPageHostView* page, IGridHostPage* gridPage) {
    IGridHostPage* top = gridPage->TopLevelHostPage();
    if (!top) top = gridPage;
    if (top->CountFramePages() > 1) {
        CVqView* split = gridPage->SplitUnitHost();
        const BOOL taken = split && split->TestHostFlag(kSplitOpensInPanes)
                               ? top->ShowStockInLinkedPanes(kKeyEnterFlags, stock, 1, 0) > 0
                               : SendViewRequest(page, stock) != 0;
        if (taken) grid->SetFocus();
        return taken;
    }
    if (GetEnvironment()->IsOptionSet(kOpenByCode)) {
        page->PageWindow()->SendMessage(WM_COMMAND, kIntradayCommand, 0);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

CWnd* CVqGridTable::OpenStockFromList(const StockInfo* stock, CVqGridTable* grid, CWnd* pageView, UINT key) {
    if (!stock) return nullptr;
    if ((stock->m_code.m_wMarket & 0xFFF0) == 0x1400) {
        if (key != kKeyF5Flags) OpenBlockOfIndex(stock);
        return nullptr;
    }
    auto* page = dynamic_cast<CPageHostView*>(pageView);
    IGridHostPage* gridPage = GridPageOf(page);
    if (gridPage && page->PageChartHost()->TestHostFlag(kSplitPageFlag)) {
        // A page with its own tab bar turns to its intraday chart; any other
        // takes the stock and asks for its data.
        if (gridPage->PageOwnTabBar()) pageView->SendMessage(WM_COMMAND, kIntradayCommand, 0);
        else page->ShowStockRecord(stock, 1);
        return nullptr;
    }
    if (gridPage && grid && grid->IsInSplitPage() && key != kKeyF5Flags &&
        OpenInSplitPage(stock, grid, page, gridPage))
        return nullptr;

    // The page that opens takes the stock and steps through the table's rows.
    std::vector<const StockInfo*> rows;
    if (grid) grid->CollectRowStocks(rows);
    if (GetEnvironment()->IsOptionSet(kOpenByCode)) {
        CFrameWnd* frame = OpenOrActivatePage(-1);
        ShowStockWithRows(frame, stock, rows);
        return frame;
    }
    CFrameWnd* own = grid ? grid->GetParentFrame() : nullptr;
    CPageHostFrame* frame = own ? dynamic_cast<CPageHostFrame*>(own) : GetActivePageHost();
    if (IsStockIndexType(stock->m_code.m_wMarket)) {
        CFrameWnd* opened = OpenOrActivatePage(-1);
        if (!opened) return nullptr;
        if (!grid) return opened;
        ShowStockWithRows(opened, stock, rows);
        if (auto* shown = dynamic_cast<CPageHostView*>(opened->GetActiveView())) shown->PageWindow()->Invalidate();
        return nullptr;
    }
    CFrameWnd* opened = frame ? OpenCommandPage(&stock->m_code, kIntradayCommand) : nullptr;
    if (!opened) opened = OpenOrActivatePage(-1);
    ShowStockWithRows(opened, stock, rows);
    return grid ? nullptr : opened;
}

BOOL CVqGridTable::ShowStockWithRows(CWnd* frame, const StockInfo* stock, const std::vector<const StockInfo*>& rows) {
    IGridHostPage* page = frame ? GridPageOf(PageFrames().CommandPageView(frame)) : nullptr;
    if (!page || !stock) return FALSE;
    // The stepping list holds the table's entries; the page never frees them.
    std::vector<StockInfo*> steps;
    steps.reserve(rows.size());
    for (const StockInfo* entry : rows)
        if (entry) steps.push_back(const_cast<StockInfo*>(entry));
    page->ShowStockStepping(stock, 1, steps);
    return TRUE;
}

BOOL CVqGridTable::IsInSplitPage() {
    if (m_hostWindow && ::IsWindow(m_hostWindow->GetSafeHwnd())) {
        if (auto* page = dynamic_cast<CPageHostView*>(m_hostWindow)) return IsSplitPageHost(page);
    }
    for (CWnd* window = GetParent(); window; window = window->GetParent()) {
        auto* page = dynamic_cast<CPageHostView*>(window);
        if (page && IsSplitPageHost(page)) {
            if (!m_hostWindow || !::IsWindow(m_hostWindow->GetSafeHwnd())) m_hostWindow = window;
            return TRUE;
        }
    }
    return FALSE;
}

int CVqGridTable::LinkRowToPage(UINT flags) {
    if (!IsInSplitPage()) return 0;
    IGridHostPage* page = GridPageOf(GetHostView());
    if (!page || !page->HasLinkedPanes()) return 0;
    CVqView* split = page->SplitUnitHost();
    if (!split || !split->TestHostFlag(kSplitLinksRows)) return 0;
    return OpenRowStock(flags);
}

BOOL CVqGridTable::SyncLinkedSelection(BOOL onlyIfChanged) {
    const StockInfo* stock = GetCurrentStockInfo();
    if (!stock) return FALSE;
    auto* partner = dynamic_cast<CTableBaseWnd*>(m_linkedTable);
    if (!partner || !::IsWindow(partner->GetSafeHwnd())) return SyncBlockPage(stock, TRUE);
    // The partner lists the block named by the first eight characters of the
    // selected entry's name.
    CStockParam block;
    block.Zero();
    block.m_lId = 272;
    block.m_lKind = 0x200;
    block.SetName32(CString(stock->GetName()).Left(8));
    const CStockParam* shown = partner->GetCurrentReportTab();
    if (onlyIfChanged && shown && shown->GetName32().Left(8) == block.GetName32()) return FALSE;
    partner->ShowReport(&block, nullptr, TRUE);
    SyncBlockPage(stock, FALSE);
    return TRUE;
}

int CVqGridTable::ShowLinkedBlock(BOOL check) {
    const StockInfo* stock = GetCurrentStockInfo();
    if (!stock) return 0;
    auto* partner = dynamic_cast<CTableBaseWnd*>(m_linkedTable);
    if (partner && ::IsWindow(partner->GetSafeHwnd())) {
        CStockParam block;
        block.Zero();
        block.m_lId = 272;
        block.m_lKind = 0x200;
        const CString code = stock->m_code.GetCode();
        block.SetName32(code.Left(8));
        const CStockParam* shown = partner->GetCurrentReportTab();
        const bool listsBlock = shown && (shown->GetListKind() == 0x200 || shown->GetListKind() == 0x300);
        if (check && listsBlock && shown->GetName32() == block.GetName32()) return 0;
        partner->ShowReport(&block, nullptr, TRUE);
    }
    SyncBlockPage(stock, FALSE);
    return 1;
}

void CVqGridTable::SetColumnGroup(const char* name) {
    m_tabTitle = name ? name : "";
    LoadColumns(m_tabTitle);
    AutoSizeColumns();
}

BOOL CVqGridTable::SyncBlockPage(const StockInfo* stock, BOOL flag) {
    IGridHostPage* page = GridPageOf(GetHostView());
    // Flag 1: the linked panes show the stock and ask for it themselves;
    // flag 0: they show it and the block page asks for them in one batch.
    return page && page->FollowGridStock(stock, flag ? 1 : 0) ? TRUE : FALSE;
}

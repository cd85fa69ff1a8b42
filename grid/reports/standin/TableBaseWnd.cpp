/*
 * Hosts one report grid that fills the window, creating it on demand and finding it again through
 * its window handle. ShowReport stores the parameter in the window and the grid, then posts a
 * message; its handler hands the parameter to the grid and requests the rows. Data messages are
 * passed on to the grid, and a resize moves it along.
 */
#include "grid/reports/standin/TableBaseWnd.h"

#include "app/ScreenshotGate.h"
#include "app/ui/ProgramGlobals.h"
#include "grid/reports/GridTableReport.h"

namespace {
constexpr UINT kListParamMessage = WM_USER + 1;
constexpr UINT kGridId = 1001;
}  // namespace

BOOL CTableBaseWnd::Create(CWnd* parent, const RECT& rect, UINT id) {
    return CWnd::Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

CGridTableReport* CTableBaseWnd::GetGrid() const {
    // Only the handle is kept because the grid deletes itself with its window. A destroyed grid
    // fails IsWindow, so callers get null and not a dangling pointer.
    if (!m_hGrid || !::IsWindow(m_hGrid)) return nullptr;
    return dynamic_cast<CGridTableReport*>(CWnd::FromHandlePermanent(m_hGrid));
}

CGridTableReport* CTableBaseWnd::ShowReport(const CStockParam& param, void*, int) {
    CGridTableReport* grid = GetGrid();
    if (!grid) {
        CRect client;
        GetClientRect(&client);
        grid = new CGridTableReport;  // deletes itself with its window
        if (!grid->Create(client, this, kGridId)) return nullptr;
        m_hGrid = grid->GetSafeHwnd();
        grid->m_hostWindow = this;
        GridSetup setup;
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        grid->SetupGrid(setup);
        grid->m_rowHeights[0] = static_cast<UINT>(grid->m_headerHeight);
        // Clamped at 0 for a client lower than the header: a height of 20 with a header of 25
        // would give -5.
        grid->m_pageAreaHeight = std::max(0, client.Height() - grid->m_headerHeight);
        // The picture of the window waits for the report's first quotes.
        grid->m_holdsScreenshot = true;
        HoldScreenshot();
    }
    m_param = param;
    grid->StoreStockParam(param);
    // Posted, not sent, so the work starts after this call returns. The handler reads m_param
    // then, so after two quick calls both messages show the later parameter.
    PostMessage(kListParamMessage);
    return grid;
}

void CTableBaseWnd::RequestData() {
    if (CGridTableReport* grid = GetGrid()) grid->RefreshRequest(-1, -1, 1, 0);
}

void CTableBaseWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (CGridTableReport* grid = GetGrid()) grid->MoveWindow(0, 0, cx, cy);
}

LRESULT CTableBaseWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData) {
        CGridTableReport* grid = GetGrid();
        return grid ? grid->SendMessage(message, wParam, lParam) : 0;
    }
    if (message == kListParamMessage) {
        if (CGridTableReport* grid = GetGrid()) {
            grid->SetStockParam(&m_param, nullptr);
            RequestData();
        }
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CWnd* MakeQuoteTableWindow(CWnd* view, const CStockParam& param) {
    if (!view) return nullptr;
    CRect client;
    view->GetClientRect(&client);
    auto* table = new CTableBaseWnd;  // deletes itself with its window
    if (!table->Create(view, client, 0)) {
        delete table;
        return nullptr;
    }
    table->ShowReport(param);
    return table;
}

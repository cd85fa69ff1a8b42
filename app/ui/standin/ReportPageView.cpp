#include "app/ui/standin/ReportPageView.h"

#include "app/PendingKeyInput.h"
#include "app/ui/ProgramGlobals.h"
#include "data/MarketRegistry.h"
#include "pages/PageTableWindows.h"

IMPLEMENT_DYNCREATE(CViewReport, CStandInPageView)

CStockParam CViewReport::DefaultParam() {
    CStockParam param;
    param.Zero();
    param.m_lId = 130;
    param.m_lKind = 0x8100;
    param.m_code.m_wMarket = 0x1101;
    return param;
}

void CViewReport::OnInitialUpdate() {
    CStandInPageView::OnInitialUpdate();
    if (GetTableWindow()) return;
    const CStockParam& own = GetPageRequest();
    AttachTableTo(kBlockTable, this, own.m_lId != 0 ? own : DefaultParam());
}

StockInfo* CViewReport::GetCurrentStock() {
    const TableWindowOps& ops = GetTableWindowOps();
    if (CWnd* table = GetTableWindow(); table && ops.currentStock)
        if (const StockInfo* row = ops.currentStock(table)) return FindStock(&row->m_code, false);
    return CStandInPageView::GetCurrentStock();
}

void CViewReport::OnDraw(CDC* pDC) {
    if (!GetTableWindow()) CStandInPageView::OnDraw(pDC);
}

BOOL CViewReport::OpenWizardStock() {
    // The wizard's Enter (lParam 0x1000) with a stock it chose: the stock
    // opens as Enter on its row would open it. Quick numbers (no stock) and
    // embedded report pages keep the page keys' handling.
    PendingKeyInput& input = GetPendingKeyInput();
    CWnd* table = GetTableWindow();
    const TableWindowOps& ops = GetTableWindowOps();
    if (!input.HasCode() || !table || !ops.openStock || IsEmbedded()) return FALSE;
    const StockCode code = input.m_code;
    ClearPendingKeyInput();
    return ops.openStock(table, code, this) ? TRUE : FALSE;
}

LRESULT CViewReport::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN && lParam == 0x1000 && OpenWizardStock()) return 0;
    if (message == g_uMsgCommData)
        if (CWnd* table = GetTableWindow()) return table->SendMessage(message, wParam, lParam);
    if (message == WM_SETFOCUS) {
        // The table that fills the page takes the keys (rows, Enter).
        const LRESULT result = CStandInPageView::WindowProc(message, wParam, lParam);
        CWnd* table = GetTableWindow();
        if (table && table->IsWindowVisible() && CWnd::GetFocus() == this) table->SetFocus();
        return result;
    }
    return CStandInPageView::WindowProc(message, wParam, lParam);
}

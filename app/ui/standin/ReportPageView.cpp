#include "app/ui/standin/ReportPageView.h"

#include "app/ui/ProgramGlobals.h"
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

void CViewReport::OnDraw(CDC* pDC) {
    if (!GetTableWindow()) CStandInPageView::OnDraw(pDC);
}

LRESULT CViewReport::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData)
        if (CWnd* table = GetTableWindow()) return table->SendMessage(message, wParam, lParam);
    return CStandInPageView::WindowProc(message, wParam, lParam);
}

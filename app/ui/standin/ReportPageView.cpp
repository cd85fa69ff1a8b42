#include "app/ui/standin/ReportPageView.h"

#include "app/ui/ProgramGlobals.h"

IMPLEMENT_DYNCREATE(CViewReport, CStandInPageView)

namespace {
CViewReport::TableMaker g_tableMaker = nullptr;
}  // namespace

void CViewReport::SetTableMaker(TableMaker maker) { g_tableMaker = maker; }

CStockParam CViewReport::DefaultParam() {
    CStockParam param;
    param.Zero();
    param.m_lId = 130;
    param.m_lKind = 0x8100;
    param.m_code.m_wMarket = 0x1101;
    return param;
}

CWnd* CViewReport::GetTableWindow() const {
    return m_hTable && ::IsWindow(m_hTable) ? CWnd::FromHandle(m_hTable) : nullptr;
}

void CViewReport::OnInitialUpdate() {
    CStandInPageView::OnInitialUpdate();
    if (GetTableWindow() || !g_tableMaker) return;
    if (CWnd* table = g_tableMaker(this, DefaultParam())) m_hTable = table->GetSafeHwnd();
}

void CViewReport::OnSize(UINT type, int cx, int cy) {
    CStandInPageView::OnSize(type, cx, cy);
    if (CWnd* table = GetTableWindow()) table->MoveWindow(0, 0, cx, cy);
}

void CViewReport::OnDraw(CDC* pDC) {
    if (!GetTableWindow()) CStandInPageView::OnDraw(pDC);
}

LRESULT CViewReport::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == g_uMsgCommData)
        if (CWnd* table = GetTableWindow()) return table->SendMessage(message, wParam, lParam);
    return CStandInPageView::WindowProc(message, wParam, lParam);
}

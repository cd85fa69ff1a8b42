#include "app/ui/standin/PageViews.h"

#include "platform/ui/Dc.h"

IMPLEMENT_DYNCREATE(CStandInPageView, CView)
IMPLEMENT_DYNCREATE(CViewNewSplit, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewSuperStock, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewQuote, CStandInPageView)
IMPLEMENT_DYNCREATE(CVqHtmlView, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewInfo, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewSpecial, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewDetail, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewReportAnalysis, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewFinanceAnalysis, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewSearch, CStandInPageView)
IMPLEMENT_DYNCREATE(CFLHomeView, CStandInPageView)
IMPLEMENT_DYNCREATE(CInfoTreeDisp, CStandInPageView)
IMPLEMENT_DYNCREATE(CVqGraphicFinanceView, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewCompare, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewTLFX, CStandInPageView)
IMPLEMENT_DYNCREATE(CViewLevel2Quote, CStandInPageView)

// A dark page with the page's class and the document's title, so that a
// picture of the window shows which page is open.
void CStandInPageView::OnDraw(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(0, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(192, 192, 192));
    CString text = GetRuntimeClass()->m_lpszClassName;
    if (GetDocument()) text += CString("  ") + GetDocument()->GetTitle();
    CRect textRect(rc.left + 8, rc.top + 8, rc.right - 8, rc.top + 40);
    pDC->DrawText(text, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

/*
 * Registers the page view classes with the runtime class system, so that page templates can create
 * them by class, and paints the pages that have no chart objects. DrawOverlay takes its label from
 * the runtime class of the object at hand, so views that inherit it are told apart without drawing
 * code of their own.
 */
#include "app/ui/standin/PageViews.h"

#include "platform/ui/Dc.h"

IMPLEMENT_DYNCREATE(CStandInPageView, CViewCutPage)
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

void CStandInPageView::DrawOverlay(CDC* pDC, const CRect& rect) {
    // The fill below is opaque and covers the whole rectangle, so a page with objects has to leave
    // here.
    if (!m_objects.empty()) return;
    pDC->FillSolidRect(&rect, RGB(0, 0, 0));
    pDC->SetTextColor(RGB(192, 192, 192));
    CString text = GetRuntimeClass()->m_lpszClassName;
    if (GetDocument()) text += CString("  ") + GetDocument()->GetTitle();
    // For a rectangle from 0,0 with width 800 the text runs from x 8 to 792 and y 8 to 40.
    CRect textRect(rect.left + 8, rect.top + 8, rect.right - 8, rect.top + 40);
    pDC->DrawText(text, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

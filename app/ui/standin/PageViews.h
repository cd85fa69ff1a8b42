// Stand-ins for the page views: page views (CViewCutPage) with no
// content of their own, one class per view name of the page templates so
// that a page is known by its class. A page kind shown in them builds its
// cuts as in any page view.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "bars/tabs/NuvCoolTab.h"
#include "pages/ViewCutPage.h"
#include "pages/ViewQuote.h"
#include "info/InfoTreeDisp.h"
#include "pages/info/ViewInfo.h"

class CStandInPageView : public CViewCutPage {
    DECLARE_DYNCREATE(CStandInPageView)
public:
    // A page without chart objects says in Chinese what it cannot show yet
    // (a page view not built, a chart kind without its region); otherwise
    // it stays black. It never shows a class name.
    void DrawOverlay(CDC* pDC, const CRect& rect) override;
    // The text DrawOverlay shows; empty for none.
    virtual CString PlaceholderText();
    // A stand-in for a page view that is not built yet.
    virtual bool IsPlaceholder() const { return false; }

    // The stand-in hosts no object of its own and agrees to every save
    // query not listed in m_refusedQueries.
    BOOL QueryHostedObject(int query) override {
        return m_refusedQueries.count(query) ? FALSE : CViewCutPage::QueryHostedObject(query);
    }
    std::set<int> m_refusedQueries;
};

#define STANDIN_PAGE_VIEW(name)                            \
    class name : public CStandInPageView {                 \
        DECLARE_DYNCREATE(name)                            \
    public:                                                \
        bool IsPlaceholder() const override { return true; } \
    };

STANDIN_PAGE_VIEW(CViewFinanceAnalysis)

#undef STANDIN_PAGE_VIEW

// Whether a page view class is a stand-in that cannot show its page yet.
bool IsPlaceholderViewClass(const CRuntimeClass* viewClass);
// Tells the trader in a message box that the named page cannot be shown
// yet ("「成交明细」页面尚未完成，暂时不能打开。").
void TellPageNotReady(CWnd* owner, const char* pageName);
// The same for a window or bar that is not built yet
// ("右边信息栏尚未完成，暂时不能打开。").
void TellWindowNotReady(CWnd* owner, const char* windowName);

// The multi-chart page is a page view of its own.
#include "pages/ViewMulti.h"
#include "pages/ViewMenuPage.h"
#include "pages/ViewXvqSmall.h"

// The report page (the quote board of the start page) lives apart, and so
// does the detail page.
#include "pages/ViewDetail.h"
#include "pages/ViewSpecial.h"
#include "pages/ViewReportAnalysis.h"
#include "pages/ViewSearch.h"
#include "pages/ViewReport.h"
#include "pages/VqGraphicFinanceView.h"
#include "pages/ViewCompare.h"
#include "pages/ViewLevel2Quote.h"
#include "pages/ViewTLFX.h"
#include "pages/FLHomeView.h"

// Page views with no content of their own: the finance analysis page is
// known by its class, so page files and the page templates name it, but
// nothing fills it. A page kind shown in one builds its cuts as in any page
// view.
#pragma once

#include <set>

#include "pages/ViewCutPage.h"

class CPlaceholderPageView : public CViewCutPage {
    DECLARE_DYNCREATE(CPlaceholderPageView)
public:
    // A page without chart objects says in Chinese what it cannot show yet
    // (a page view not built, a chart kind without its region); otherwise
    // it stays black. It never shows a class name.
    void DrawOverlay(CDC* pDC, const CRect& rect) override;
    // The text DrawOverlay shows; empty for none.
    virtual CString PlaceholderText();
    // A page view whose own content is not built.
    virtual bool IsPlaceholder() const { return false; }

    // The page hosts no object of its own and agrees to every save query
    // not listed in m_refusedQueries.
    BOOL QueryHostedObject(int query) override {
        return m_refusedQueries.count(query) ? FALSE : CViewCutPage::QueryHostedObject(query);
    }
    std::set<int> m_refusedQueries;
};

#define PLACEHOLDER_PAGE_VIEW(name)                          \
    class name : public CPlaceholderPageView {               \
        DECLARE_DYNCREATE(name)                              \
    public:                                                  \
        bool IsPlaceholder() const override { return true; } \
    };

PLACEHOLDER_PAGE_VIEW(CViewFinanceAnalysis)

#undef PLACEHOLDER_PAGE_VIEW

// Whether a page view class cannot show its page.
bool IsPlaceholderViewClass(const CRuntimeClass* viewClass);

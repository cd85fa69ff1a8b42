// The technical-analysis page, the system's default page: the chart pages
// of one stock (K-line, intraday trend, star field, Gann) with one bottom
// tab strip per page kind, made on first use and filled for the market
// kind of the shown stock. A double click on a chart switches between
// technical analysis and intraday trend as F5 does; a stock picked in the
// keyboard wizard is shown in place when its market kind is the shown one.
#pragma once

#include <map>
#include <memory>

#include "pages/ViewCutPage.h"

class CNuvCoolTab;

class CViewQuote : public CViewCutPage {
    DECLARE_DYNCREATE(CViewQuote)
public:
    ~CViewQuote() override;

    // After every switch of the page kind: the kind's strip is made, filled
    // or only unselected, and shown when it has items; the others hidden.
    void AfterShowPage(int shown) override;
    // The strip of the current page kind, the other strips hidden; null
    // (the others left as they are) when the kind has none yet.
    CNuvCoolTab* GetPageTabStrip();
    // The strip of a page kind, or null.
    CNuvCoolTab* GetStripOfKind(int kind) const;
    // The main region first; else a chart kind switches as F5 does.
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    // The keyboard wizard's pick: shown here (the Enter handling's answer)
    // when the page shows no stock or one of the pick's market kind; 0x1000
    // leaves the frame's usual opening in charge; 0 for no stock pick.
    int OnStockChosen(int code, const StockPick* pick) override;
    LRESULT SendPageMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The major-index kinds have no region yet: the page says so.
    void DrawOverlay(CDC* pDC, const CRect& rect) override;
    // What DrawOverlay shows; empty for none.
    CString PlaceholderText();

    // The fills of the strip kinds; page classes and tests may hook them.
    virtual void FillIndicatorTabs(CNuvCoolTab* strip) { BuildDailyBottomTab(strip, FALSE, GetCurrentStock()); }
    virtual void FillTemplateTabs(CNuvCoolTab* strip) {
        LoadTabFormulaTemplates("技术-Tab公式分组", strip, FALSE, GetCurrentStock());
    }
    virtual void FillIntradayTabs(CNuvCoolTab* strip) { BuildIntradayBottomTab(strip, FALSE, GetCurrentStock()); }
    virtual void FillMenuTabs(CNuvCoolTab* strip, UINT menuId) { BuildTabFromMenu(menuId, GetCurrentStock(), strip); }

    // The market kind the strips were last filled for (0 before the first).
    int LastMarketKind() const { return m_lastMarketKind; }

private:
    // Hides and disables every strip (and its companion) but keep.
    void HideStrips(const CNuvCoolTab* keep);
    CNuvCoolTab* CreateStrip(int kind);
    void FillStrip(int kind, CNuvCoolTab* strip);
    // Shows the strip (null: none) below the charts, or hides the bottom tab.
    BOOL ShowTabStrip(CNuvCoolTab* strip);
    // The market class of the page's stock (0x1000 shares, 0x4000 futures ...).
    int ShownMarketKind();

    std::map<WORD, std::unique_ptr<CNuvCoolTab>> m_strips;
    int m_lastMarketKind = 0;
    CNuvCoolTab* m_lastFilled = nullptr;
};

// CLvl2Simple: the Level-2 page's simple bar (kind 0x1009, docked right and
// resizable). Its hosted right-panel page (kind 19) shows the two tabs 逐
// (the Level-2 ticks, 40054) and 龙 (the dragon-tiger pie, 40035) and starts
// on the ticks; when the strip is fitted to another market class or page
// kind, the bar adds them again.
//
// Unlike the right bar it follows the shown stock's market class: a stock of
// another class brings back the size stored for that class. The display
// option 0x80 tells whether the bar is closed: cleared when it is shown
// open, set when it is hidden or closed.
#pragma once

#include "frames/Lvl2Right.h"

class CLvl2Simple : public CLvl2Right {
    DECLARE_DYNAMIC(CLvl2Simple)
public:
    static constexpr int kTicksPanel = 40054;
    static constexpr int kDragonTigerPanel = 40035;
    static constexpr int kDetailPanel = 40001;
    static constexpr DWORD kFollowsPage = 0x20000000;

    static CLvl2Simple* MakeOnFrame(CFrameWnd* frame, CViewCutPage* page);
    WORD GetLastMarketClass() const { return m_lastMarketClass; }

    // The shown stock (market type 0) or the given market moved: a class
    // other than the last one takes its stored size.
    void OnMarketChanged(int marketType) override;
    void ShowBar(int mode) override;
    // Show 2 (a page became active) hands the tab strip the stock's kind;
    // else the base update, then the option 0x80 or the panels by page kind.
    void UpdateDockSide(int show, int pageType, const StockInfo* stock) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

protected:
    BOOL CreateHostedPage() override;

private:
    // The strip's tabs: 逐 and 龙 added, the detail tab removed, the ticks
    // shown; a strip that still holds them is left as it is.
    void FillTabs();

    WORD m_lastMarketClass = 0;
};

// 板块热点追踪 (page 28791): a fixed 2 x 2 splitter of block panes wired
// together. Upper left the quote table of the block indexes (kind 272,
// list 320, market 0x110E, column group "板块指数列分组"), lower left the
// table of the block selected above (kind 272, list 512, the block's code
// in the name field), and right of each the intraday trend of what is
// selected to its left (kind 96, option 48). The page has no data of its
// own: it starts the panes, links them, asks the frame for the page's data
// one second after opening and, one second after the first answer that
// followed, hands the selected block to the lower table once.
#pragma once

#include "pages/ViewCutPage.h"

class CViewBlockPage;

class CFLHomeView : public CViewCutPage {
    DECLARE_DYNCREATE(CFLHomeView)
public:
    // 0 when built, 2 after the first refresh request, 3 after the first
    // answer (not of the alternate channel) that followed it.
    enum StartState : BYTE { kBuilt = 0, kRefreshAsked = 2, kAnswered = 3 };
    static constexpr UINT_PTR kRefreshTimer = 28791;
    static constexpr UINT_PTR kHandOverTimer = 28792;
    static constexpr UINT kStartDelayMs = 1000;

    void OnInitialUpdate() override;
    // Hands a complete answer to every pane, then advances the start
    // state; -2 after handing out, 0 without panes, frame or a complete
    // answer.
    LRESULT OnCommData(WPARAM wParam, LPARAM lParam) override;
    // Reached as a sibling of the pane that took the answer: only the
    // start state advances (the panes have it already).
    LRESULT DispatchAnswer(WPARAM wParam, LPARAM lParam) override;
    // Stocks are the panes' business.
    int ShowStockInLinkedPanes(UINT, const StockInfo*, int, int) override { return 0; }
    void OnTimer(UINT_PTR id) override;
    // The page's data are its panes': their requests (a table's rows on
    // screen, a chart's data) go out as one group.
    void RerequestData() override;

    BYTE GetStartState() const { return m_startState; }
    CViewBlockPage* GetPane(int row, int col) const;

private:
    bool BuildPanes();
    void ShowSelectedIndexTrend();
    void AdvanceStartState(const struct CommNotify* notify);

    BYTE m_startState = kBuilt;
};

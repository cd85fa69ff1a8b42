// Stand-ins for the page frames of the page templates (the page frame base
// is frames/VqChildFrame.h), and the lookups of the program's page frames.
#pragma once

#include <vector>

#include "frames/VqChildFrame.h"

class CChildFrame : public CVqChildFrame {
    DECLARE_DYNCREATE(CChildFrame)
public:
    // A page always fills the main window, whatever show state is asked; its
    // page record is applied again, which also renews the caption, and the
    // main menu becomes the one of its stock's market.
    void ActivateFrame(int nCmdShow = -1) override;
    // The main menu (26028 when the page names none) and tool bar follow
    // the new market, unless the program is closing.
    void OnActiveMarketChanged() override;

    // Its own pop-up menus are owner-drawn in the program's look; the
    // window icons are removed.
    int OnCreate(LPCREATESTRUCT lpcs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // 29992: the settings of the status bar's index tickers.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    static constexpr UINT kCommandTickerSettings = 29992;

protected:
    // Answers go to the page's active view and to the windows of the
    // open-dialog list.
    void ForwardAnswer(const CommNotify* record) override;
};

class CChildFrameSplit : public CVqChildFrame {
    DECLARE_DYNCREATE(CChildFrameSplit)
};

class CChildFrameSuperStock : public CVqChildFrame {
    DECLARE_DYNCREATE(CChildFrameSuperStock)
};

// The program's current page frame (the last one activated); null once its
// window is gone.
void SetCurrentChildFrame(CVqChildFrame* frame);
CVqChildFrame* GetCurrentChildFrame();

// The active page frame of a frame window (null: the main window), else the
// current page frame, or null.
CVqChildFrame* GetActiveChildFrame(CWnd* frameWindow = nullptr);
// The open page frame that shows the page of that name: frames/PageNameMap.h.

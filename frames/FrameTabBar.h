// CFrameTabBar: the main window's top page bar in the news plug-in mode
// (FilterMenu.cfg [xvq] "xvq-top"): a plain tab control docked along the
// top, which the page-tab manager fills and keeps with tab-control
// messages (a tab's text is its page name, its parameter the page frame's
// window once linked). Choosing a tab brings its page frame to the front,
// or opens the page of that name when the tab has no live frame.
#pragma once

#include "platform/ui/ControlBar.h"
#include "platform/ui/Controls.h"

class CMDIFrameWnd;

class CFrameTabBar : public CControlBar {
public:
    static constexpr UINT kBarId = 0xE820;
    static constexpr UINT kTabId = 1;
    static constexpr int kHeight = 24;

    CFrameTabBar();
    ~CFrameTabBar() override;

    // Makes the bar at the top of the frame with its tab control.
    BOOL CreateOnFrame(CMDIFrameWnd* frame);
    // The tab control the page-tab manager drives; null before creation.
    CTabCtrl* GetTabCtrl() { return m_tabs.GetSafeHwnd() ? &m_tabs : nullptr; }
    // The chosen tab's page: its frame brought forward, else opened by name.
    void ShowTabPage(int index);

    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    CTabCtrl m_tabs;
};

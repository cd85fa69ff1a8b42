/*
 * Docks a bar holding one tab control along the top of an MDI frame and turns a tab selection into
 * a page switch. TCN_SELCHANGE from the control reaches OnNotify, which passes the selected index
 * to ShowTabPage. That reads the tab's text and parameter and activates a live MDI child or opens
 * a page by name.
 */
#include "frames/FrameTabBar.h"

#include "frames/VqChildFrame.h"
#include "platform/ui/Frame.h"

CFrameTabBar::CFrameTabBar() { m_barHeight = kHeight; }

CFrameTabBar::~CFrameTabBar() = default;

BOOL CFrameTabBar::CreateOnFrame(CMDIFrameWnd* frame) {
    if (!frame || !frame->GetSafeHwnd()) return FALSE;
    if (!CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, kBarId)) return FALSE;
    EnableDocking(CBRS_ALIGN_TOP);
    CRect client;
    GetClientRect(&client);
    if (!m_tabs.Create(WS_CHILD | WS_VISIBLE, client, this, kTabId)) {
        // Without its tabs the bar is destroyed before docking, so a failed call leaves no empty
        // strip on the frame.
        DestroyWindow();
        return FALSE;
    }
    frame->DockControlBar(this, AFX_IDW_DOCKBAR_TOP);
    return TRUE;
}

void CFrameTabBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    if (m_tabs.GetSafeHwnd()) m_tabs.MoveWindow(0, 0, cx, cy, TRUE);
}

BOOL CFrameTabBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == kTabId && header->code == TCN_SELCHANGE) {
        ShowTabPage(m_tabs.GetCurSel());
        if (pResult) *pResult = 0;
        return TRUE;
    }
    return CControlBar::OnNotify(wParam, lParam, pResult);
}

void CFrameTabBar::ShowTabPage(int index) {
    if (!m_tabs.GetSafeHwnd() || index < 0) return;
    char text[1024] = {};
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(sizeof text);
    if (!m_tabs.GetItem(index, &item)) return;
    const auto window = reinterpret_cast<HWND>(item.lParam);
    // The parameter may hold a handle whose window is gone, so it is checked before the lookup; a
    // failed check falls through to opening by name.
    auto* frame = ::IsWindow(window) ? dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(window)) : nullptr;
    if (frame) {
        if (CMDIFrameWnd* main = frame->GetMDIFrame()) main->MDIActivate(frame);
        return;
    }
    if (text[0]) CVqChildFrame::OpenRegisteredPage(text, TRUE);
}

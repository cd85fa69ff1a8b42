/*
 * Turns mouse moves and leave notices into one hover flag. A move sets it and arms the notice, and
 * the notice clears it; the owner is repainted on both changes.
 */
#include "controls/MouseHoverTracker.h"

void CMouseHoverTracker::Repaint() {
    if (!m_owner || !m_owner->GetSafeHwnd()) return;
    if (m_flags & kRepaint) m_owner->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (m_flags & kFrameChanged)
        m_owner->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CMouseHoverTracker::ArmLeave(CWnd* window) {
    m_tracked = window;
    if (!window || !window->GetSafeHwnd()) return;
    // The request is used up by one WM_MOUSELEAVE, so each new hover has to arm it again.
    TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window->GetSafeHwnd(), 0};
    TrackMouseEvent(&tme);
}

BOOL CMouseHoverTracker::OnMouseMove(CWnd* window) {
    if (!window) window = m_owner;
    if (!m_hover) {
        m_hover = 1;
        Repaint();
        ArmLeave(window);
        return TRUE;
    }
    if (window != m_tracked) ArmLeave(window);
    return FALSE;
}

BOOL CMouseHoverTracker::OnMouseLeave(CWnd* window) {
    if (!window) window = m_owner;
    // A late notice from a window tracked earlier must not end the hover over the current one.
    if (window != m_tracked) return FALSE;
    m_hover = 0;
    m_tracked = nullptr;
    Repaint();
    return TRUE;
}

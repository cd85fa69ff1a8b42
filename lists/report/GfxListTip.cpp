/*
 * Shows a cell's full text in a pop-up and hands the input it receives to the window beneath. Show
 * measures the text with the owner's DC, places the tip and captures the mouse; it needs a
 * successful Create first. From then on WindowProc checks each mouse move against m_keep, the cell
 * in tip coordinates. A move outside it, or a button press, goes to PassMouse, which hides the tip
 * before looking for the target window.
 */
#include "lists/report/GfxListTip.h"

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/NonClient.h"
#include "platform/ui/WindowFromPoint.h"

namespace {
constexpr UINT kNcRButtonDown = 0x00A4;  // WM_NCRBUTTONDOWN
constexpr UINT kNcMButtonDown = 0x00A7;  // WM_NCMBUTTONDOWN
}  // namespace

BOOL CGfxListTip::Create(CWnd* owner) {
    m_owner = owner;
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ZGfxListTip", "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, nullptr, nullptr);
}

bool CGfxListTip::Show(const CRect& rect, const CString& text, int offset) {
    if (!m_hWnd || !m_owner || rect.IsRectEmpty() || text.IsEmpty() || IsWindowVisible() || !CWnd::GetFocus()) return false;
    // The tip starts offset pixels into the cell and has a one-pixel border, hence the extra -1. A
    // cell 100 by 18 with offset 4 gives left -5, top -1, right 96 and bottom 19.
    m_keep = CRect(-offset - 1, -1, rect.Width() - offset, rect.Height() + 1);
    CRect screen = rect;
    m_owner->ClientToScreen(&screen);
    CClientDC dc(m_owner);
    CFont* old = dc.SelectObject(m_font ? m_font : m_owner->GetFont());
    const int width = dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    CRect tip = screen;
    tip.left += offset;
    tip.right = tip.left + width + 3;
    // The offset counts on both sides. With a cell 100 wide and offset 4, a text of 89 ends at 4 +
    // 89 + 3 = 96 and fits; one of 90 brings up the tip.
    if (tip.right <= screen.right - offset) return false;  // the text fits
    m_text = text;
    SetWindowPos(&CWnd::wndTopMost, tip.left, tip.top, tip.Width(), tip.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
    // With the capture, moves beyond the tip's edge still arrive here, so leaving the cell can be
    // noticed. Hide releases it.
    SetCapture();
    return true;
}

void CGfxListTip::Hide() {
    if (GetCapture() == this) ReleaseCapture();
    if (m_hWnd && IsWindowVisible()) ShowWindow(SW_HIDE);
}

CWnd* CGfxListTip::TargetAt(CPoint screen) {
    CWnd* target = CWnd::FromHandle(::WindowFromPoint(screen));
    if (!target || target == this) target = m_owner;
    return target;
}

void CGfxListTip::PassMouse(UINT message, WPARAM wParam, CPoint client) {
    CPoint screen = client;
    ClientToScreen(&screen);
    Hide();
    CWnd* target = TargetAt(screen);
    if (!target) return;
    const LRESULT hit = target->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // The two kinds of message differ in form: client messages carry the target's client
    // coordinates, non-client ones carry screen coordinates with the hit code in wParam.
    if (hit == HTCLIENT || hit == 0) {
        CPoint local = screen;
        target->ScreenToClient(&local);
        target->PostMessage(message, wParam, MAKELPARAM(local.x, local.y));
    } else {
        const UINT nc = message == WM_MOUSEMOVE     ? WM_NCMOUSEMOVE
                        : message == WM_LBUTTONDOWN ? WM_NCLBUTTONDOWN
                        : message == WM_RBUTTONDOWN ? kNcRButtonDown
                                                    : kNcMButtonDown;
        target->PostMessage(nc, static_cast<WPARAM>(hit), MAKELPARAM(screen.x, screen.y));
    }
}

LRESULT CGfxListTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The casts keep the sign. Under capture, points left of or above the tip are negative: 0xFFFB
    // must read as -5, not 65531.
    const CPoint point(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
    switch (message) {
        case WM_PAINT: {
            CPaintDC dc(this);
            CRect client;
            GetClientRect(&client);
            dc.FillSolidRect(&client, GetSysColor(COLOR_INFOBK));
            CFont* old = dc.SelectObject(m_font ? m_font : (m_owner ? m_owner->GetFont() : nullptr));
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
            dc.TextOut(0, 0, m_text);
            dc.SelectObject(old);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (!m_keep.PtInRect(point)) PassMouse(WM_MOUSEMOVE, wParam, point);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: PassMouse(message, wParam, point); return 0;
        case WM_LBUTTONDBLCLK:
            Hide();
            if (m_owner) m_owner->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            Hide();
            if (m_owner) m_owner->PostMessage(message, wParam, lParam);
            return 0;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

/*
 * Turns a hit code into a move or resize and works out the hit code for a point. Requests go to
 * the installed handler or else to Qt's system move and resize; only a refused move falls back to
 * FollowMouse, a refused resize is dropped. The handler is one process-wide pointer without a
 * lock.
 */
#include "platform/ui/NonClient.h"

#include <QWidget>
#include <QWindow>

#include "platform/ui/CaptureLoop.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {

// Where the window system moves no windows (no window manager, off-screen),
// a window moved by its caption follows the mouse itself while the left
// button stays down; Esc puts it back.
void FollowMouse(CWnd* wnd) {
    if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return;
    CRect origin;
    wnd->GetWindowRect(&origin);
    // The grip is where the press was: the window keeps its offset to it.
    const DWORD pressed = GetMessagePos();
    // The casts to SHORT keep the sign: on a monitor left of the main one, 0xFFF6 means -10, not
    // 65526.
    POINT start{static_cast<SHORT>(LOWORD(pressed)), static_cast<SHORT>(HIWORD(pressed))};
    wnd->SetCapture();
    RunCaptureLoop(wnd, [&](const MSG& msg) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            wnd->SetWindowPos(nullptr, origin.left, origin.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return false;
        }
        // The loop goes on while this returns true, so the button's release ends it and other
        // messages pass without effect.
        if (msg.message != WM_MOUSEMOVE) return msg.message != WM_LBUTTONUP;
        const POINT p = msg.pt;  // the screen position: the window moves under the mouse
        CRect now;
        wnd->GetWindowRect(&now);
        wnd->SetWindowPos(nullptr, now.left + p.x - start.x, now.top + p.y - start.y, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The window rectangle is read afresh on each move, so only the step since the last one
        // may be added; keeping the first point would count earlier steps again.
        start = p;
        return true;
    });
    if (::GetCapture() == wnd->GetSafeHwnd()) ReleaseCapture();
}

void AskWindowSystem(HWND window, int hitCode) {
    CWnd* wnd = CWnd::FromHandlePermanent(window);
    QWidget* widget = wnd && wnd->Impl() ? wnd->Impl()->widget : nullptr;
    QWindow* handle = widget ? widget->windowHandle() : nullptr;
    if (!handle) return;
    if (hitCode == HTCAPTION) {
        if (!handle->startSystemMove()) FollowMouse(wnd);
        return;
    }
    Qt::Edges edges;
    if (hitCode == HTLEFT || hitCode == HTTOPLEFT || hitCode == HTBOTTOMLEFT) edges |= Qt::LeftEdge;
    if (hitCode == HTRIGHT || hitCode == HTTOPRIGHT || hitCode == HTBOTTOMRIGHT) edges |= Qt::RightEdge;
    if (hitCode == HTTOP || hitCode == HTTOPLEFT || hitCode == HTTOPRIGHT) edges |= Qt::TopEdge;
    if (hitCode == HTBOTTOM || hitCode == HTBOTTOMLEFT || hitCode == HTBOTTOMRIGHT) edges |= Qt::BottomEdge;
    // A code that names no border leaves the set empty, and nothing is asked.
    if (edges) handle->startSystemResize(edges);
}

WindowManagerRequestHandler g_handler = nullptr;

}  // namespace

WindowManagerRequestHandler SetWindowManagerRequestHandler(WindowManagerRequestHandler handler) {
    WindowManagerRequestHandler old = g_handler;
    g_handler = handler;
    return old;
}

namespace uidetail {
// A lone WS_BORDER still counts as captionless, since both caption bits must be set to make a
// caption.
bool IsSizableFrameless(DWORD style) {
    return !(style & (WS_CHILD | WS_POPUP | WS_MAXIMIZE)) && (style & WS_CAPTION) != WS_CAPTION &&
           (style & WS_THICKFRAME);
}

void RequestWindowManager(HWND window, int hitCode) {
    if (g_handler) {
        g_handler(window, hitCode);
    } else {
        AskWindowSystem(window, hitCode);
    }
}
}  // namespace uidetail

int BorderHitCode(const RECT& window, POINT p) {
    if (p.x < window.left || p.x >= window.right || p.y < window.top || p.y >= window.bottom) return HTNOWHERE;
    // With a window from 0 to 100, x 0 to 3 is the left band and 96 to 99 the right. Corners are
    // settled first, through top and bottom; in a window too narrow for both bands left wins.
    const bool left = p.x < window.left + kNonClientBorder, right = p.x >= window.right - kNonClientBorder;
    const bool top = p.y < window.top + kNonClientBorder, bottom = p.y >= window.bottom - kNonClientBorder;
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return HTCLIENT;
}

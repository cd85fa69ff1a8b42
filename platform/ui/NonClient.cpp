#include "platform/ui/NonClient.h"

#include <QWidget>
#include <QWindow>

#include "platform/ui/Wnd.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {

void AskWindowSystem(HWND window, int hitCode) {
    CWnd* wnd = CWnd::FromHandlePermanent(window);
    QWidget* widget = wnd && wnd->Impl() ? wnd->Impl()->widget : nullptr;
    QWindow* handle = widget ? widget->windowHandle() : nullptr;
    if (!handle) return;
    if (hitCode == HTCAPTION) {
        handle->startSystemMove();
        return;
    }
    Qt::Edges edges;
    if (hitCode == HTLEFT || hitCode == HTTOPLEFT || hitCode == HTBOTTOMLEFT) edges |= Qt::LeftEdge;
    if (hitCode == HTRIGHT || hitCode == HTTOPRIGHT || hitCode == HTBOTTOMRIGHT) edges |= Qt::RightEdge;
    if (hitCode == HTTOP || hitCode == HTTOPLEFT || hitCode == HTTOPRIGHT) edges |= Qt::TopEdge;
    if (hitCode == HTBOTTOM || hitCode == HTBOTTOMLEFT || hitCode == HTBOTTOMRIGHT) edges |= Qt::BottomEdge;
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
    const bool left = p.x < window.left + kNonClientBorder, right = p.x >= window.right - kNonClientBorder;
    const bool top = p.y < window.top + kNonClientBorder, bottom = p.y >= window.bottom - kNonClientBorder;
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    return HTCLIENT;
}

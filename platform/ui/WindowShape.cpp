/*
 * Shapes, tip windows, mouse transparency and opacity are kept as Qt state on the window's widget,
 * which WidgetOf finds from the handle. Nothing is stored here, so the getters read the values
 * back from Qt. For a handle without a widget the setters answer FALSE and the getters give their
 * defaults.
 */
#include "platform/ui/WindowShape.h"

#include <QWidget>

#include "platform/ui/detail/DcPrivate.h"
#include "platform/ui/detail/UiPrivate.h"

namespace {
QWidget* WidgetOf(HWND hWnd) {
    CWnd* w = CWnd::FromHandle(hWnd);
    return w && w->Impl() ? w->Impl()->widget.data() : nullptr;
}
}  // namespace

BOOL SetWindowRgn(HWND hWnd, const CRgn* region, BOOL redraw) {
    QWidget* widget = WidgetOf(hWnd);
    if (!widget) return FALSE;
    if (region && region->Data())
        widget->setMask(region->Data()->region);
    else
        widget->clearMask();
    if (redraw) widget->update();
    return TRUE;
}

BOOL GetWindowRgn(HWND hWnd, CRgn& region) {
    QWidget* widget = WidgetOf(hWnd);
    if (!widget || widget->mask().isEmpty()) return FALSE;
    region.DeleteObject();
    // The empty rectangle only gives the region its data object; the mask then replaces the
    // contents.
    if (!region.CreateRectRgn(0, 0, 0, 0)) return FALSE;
    region.Data()->region = widget->mask();
    return TRUE;
}

BOOL MakeTipWindow(HWND hWnd) {
    QWidget* widget = WidgetOf(hWnd);
    if (!widget || !widget->isWindow()) return FALSE;
    // setWindowFlags replaces the whole flag set and hides the widget, so this belongs before the
    // first show.
    widget->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    return TRUE;
}

BOOL SetMouseTransparent(HWND hWnd, BOOL transparent) {
    QWidget* widget = WidgetOf(hWnd);
    if (!widget) return FALSE;
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, transparent != FALSE);
    return TRUE;
}

BOOL IsMouseTransparent(HWND hWnd) {
    QWidget* widget = WidgetOf(hWnd);
    return widget && widget->testAttribute(Qt::WA_TransparentForMouseEvents);
}

BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF, BYTE alpha, DWORD flags) {
    QWidget* widget = WidgetOf(hWnd);
    if (!widget || !widget->isWindow() || !(flags & LWA_ALPHA)) return FALSE;
    widget->setWindowOpacity(alpha / 255.0);
    return TRUE;
}

BYTE GetLayeredWindowAlpha(HWND hWnd) {
    QWidget* widget = WidgetOf(hWnd);
    if (!widget) return 255;
    // Adding 0.5 rounds instead of truncating: alpha 128 is kept as about 0.50196, and 0.50196 *
    // 255 + 0.5 gives 128 again.
    return static_cast<BYTE>(widget->windowOpacity() * 255.0 + 0.5);
}

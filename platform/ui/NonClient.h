// The non-client side of top-level windows. A top-level window without a
// caption (WS_CAPTION) that is no pop-up is frameless: it draws its own
// caption in its client area and the window manager draws nothing.
// - WM_NCHITTEST (screen point in lParam): for a frameless window with a
//   sizing border (WS_THICKFRAME) that is not maximised, points within
//   kNonClientBorder pixels of its window rectangle give the border codes
//   HTLEFT ... HTBOTTOMRIGHT; everything else HTCLIENT.
// - A left press anywhere in such a window (its children included) is first
//   offered to that hit test: a border code sends the top-level
//   WM_NCLBUTTONDOWN with the code and the press goes no further.
// - WM_NCLBUTTONDOWN's default handling asks the window manager to move the
//   window (HTCAPTION) or to resize it from that border. The request goes
//   through a replaceable handler, so that tests can see it; the default one
//   asks the window system. Where that cannot move the window (no window
//   manager, off-screen) and the left button is still down, the window
//   follows the mouse itself until the button comes up (Esc puts it back).
// - Mouse messages over the band (children included) first send the
//   top-level WM_SETCURSOR with the border code; its default handling shows
//   the matching sizing cursor.
// There is no client inset: the border band lies inside the client area.
#pragma once

#include "platform/WinTypes.h"
#include "platform/ui/Messages.h"

#define HTNOWHERE 0
#define HTCAPTION 2
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17

constexpr int kNonClientBorder = 4;

// hitCode: HTCAPTION for a move, a border code for a resize.
using WindowManagerRequestHandler = void (*)(HWND window, int hitCode);
// Installs a handler (null: the window system's); returns the previous one.
WindowManagerRequestHandler SetWindowManagerRequestHandler(WindowManagerRequestHandler handler);

// The border code of a screen point for a window rectangle (HTCLIENT
// inside the band, HTNOWHERE outside the rectangle).
int BorderHitCode(const RECT& window, POINT screen);

// Shapes and kinds of top-level windows beyond what styles say.
#pragma once

#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

// Extended style of a top-level window that a click never activates and
// that never takes the keyboard; given when the window is created.
#define WS_EX_NOACTIVATE 0x08000000L

// The window shows (and takes input) only inside the region, in window
// coordinates; null shows the whole window again. The region is copied.
// Returns FALSE for an unknown window.
BOOL SetWindowRgn(HWND hWnd, const CRgn* region, BOOL redraw);
// A copy of the window's region into `region` (created by the call); FALSE
// when the window has none.
BOOL GetWindowRgn(HWND hWnd, CRgn& region);
// Makes a popup a tip window: shown above others, never activated and never
// taking the focus. Call before the window is first shown.
BOOL MakeTipWindow(HWND hWnd);

// A child window that only paints: the mouse passes through it to the
// windows beneath (as a static control without SS_NOTIFY answers hit
// testing with HTTRANSPARENT), and WindowFromPoint looks past it. FALSE for
// an unknown window.
BOOL SetMouseTransparent(HWND hWnd, BOOL transparent);
BOOL IsMouseTransparent(HWND hWnd);

// SetLayeredWindowAttributes flags: LWA_ALPHA gives the whole top-level
// window the opacity alpha / 255; a colour key is not supported.
#define LWA_COLORKEY 0x00000001
#define LWA_ALPHA 0x00000002
BOOL SetLayeredWindowAttributes(HWND hWnd, COLORREF key, BYTE alpha, DWORD flags);
// The opacity set last (255 for an opaque or unknown window).
BYTE GetLayeredWindowAlpha(HWND hWnd);

// The MDI client window's class behaviour, for windows that take the client
// over (SubclassWindow) and pass what they do not handle on, as a window
// procedure calls the one it replaced:
// - MDIClientDefWindowProc runs the client's own handling of a message on
//   the window, whichever object holds it now;
// - WM_MDICREATE makes a child frame: CMDIChildWnd::Create sends it through
//   the client with an MDICREATESTRUCT whose pChild is the frame object, and
//   the client's default creates the window (the answer is its handle, 0 on
//   failure); WM_MDIDESTROY likewise destroys the child;
// - a frame's layout sends its pane CalcWindowRectMessage() with lParam the
//   RECT left over by the bars, which the pane may shrink before it is moved
//   there (the place of the class library's CalcWindowRect);
// - with WS_EX_CLIENTEDGE (none at creation; a holder may add it) the client
//   has a 2-pixel edge that children stay inside; after each WM_PAINT it
//   sends itself WM_NCPAINT, which the holder may answer by drawing the edge
//   through a CWindowDC (the default draws a sunken edge).
#pragma once

#include "platform/ui/Wnd.h"

class CMDIFrameWnd;

struct MDICREATESTRUCT {
    LPCSTR szClass = nullptr;
    LPCSTR szTitle = nullptr;
    void* hOwner = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;
    LPARAM lParam = 0;   // the creation parameter (the frame's CCreateContext)
    CWnd* pChild = nullptr;  // the frame object the window is made for
};

LRESULT MDIClientDefWindowProc(CWnd* client, UINT message, WPARAM wParam, LPARAM lParam);

// The registered message of the pane's share of the layout.
UINT CalcWindowRectMessage();

// The width of the client's edge on each side.
constexpr int kMdiClientEdge = 2;

// A child frame shown neither maximised draws a caption band of its own at
// the top of its client area (the window manager draws none for a child):
// its text, then a minimise box (WS_MINIMIZEBOX), a maximise box
// (WS_MAXIMIZEBOX) and a close box. A minimised child is that band alone,
// 160 pixels wide, lined up along the bottom of the client; minimising the
// active child brings the next one forward.
//
// The band's text: the frame is sent CaptionTextMessage() with lParam a
// CString* it may fill (answer nonzero); else its window text, else its
// title.
UINT CaptionTextMessage();
// Repaints the band of a frame that shows one (after its text changed).
void InvalidateCaptionBand(CWnd* frame);
// What a child's SW_MINIMIZE sends its MDI client (wParam the child).
UINT MdiMinimizeMessage();
constexpr int kMdiCaptionHeight = 20;
constexpr int kMinimisedChildWidth = 160;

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

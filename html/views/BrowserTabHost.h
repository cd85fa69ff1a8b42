// The tabbed browser page as its tabs (CVqIEView) see it: a tab is a child
// window of the page and reaches it through this interface, which the
// browser page view implements (pages/). Window messages (a new tab, the
// click-url message) go to the page's window, the tab's parent.
#pragma once

#include "platform/CString.h"
#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CWnd;

class IBrowserTabHost {
public:
    virtual ~IBrowserTabHost() = default;

    // ---- The tabs -------------------------------------------------------------
    // The tab becomes the page's active tab.
    virtual void ShowTab(CWnd* tab) = 0;
    // The caption on the tab's item of the strip.
    virtual void SetTabCaption(const char* caption, CWnd* tab) = 0;
    // Closes the active tab; the last one gives way to a blank tab (0).
    virtual int CloseActiveTab() = 0;
    // Places the strip, the address bar and the active tab.
    virtual void LayoutPanes() = 0;

    // ---- Navigation -----------------------------------------------------------
    // Called before a tab follows a link into a named frame (the tab itself
    // has been made the active one).
    virtual void OnTargetFrameNavigate(const char* address, DWORD flags, const char* targetFrame,
                                       const void* postData, const char* headers, BOOL* cancel) = 0;
    // After each navigation: the address into the address bar's field and
    // its history.
    virtual void ShowAddress(const CString& address) = 0;
    // Escape in a tab: the page before the browser page comes back.
    virtual void ReturnToPreviousPage() = 0;

    // ---- Menus ----------------------------------------------------------------
    // The browser menu at the cursor; its answer (1 for the zoom and
    // activate-new-window commands).
    virtual int ShowBrowserMenu(int item, CPoint point) = 0;
    // The page's own menu (the point given is not used).
    virtual void ShowPageMenu(UINT flags, int x, int y) = 0;
};

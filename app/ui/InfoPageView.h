// The information page (the page view that shows F10 information, texts
// and web pages) as the folders below the page views see it: the browse
// dialogs show their content in one made as a child window, the tab strip's
// buttons open addresses in the browser page's. The page views install the
// maker; without one no information page is made.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CWnd;
class IBrowserPage;

class IInfoPageView {
public:
    virtual ~IInfoPageView() = default;
    // Opens an address in the page's browser pane; 0 when no browser pane
    // could be made.
    virtual int NuvOpenIE2(const char* address, int browseFlag) = 0;
    // Shows a text: HTML texts and one-line addresses in the browser pane,
    // the rest in the text pane (mode -1 or 0), or in the browser (1).
    virtual void ShowInfoText(const char* text, int mode, const char* title) = 0;
    // A content pane of another window: the index strip never shows.
    virtual void HideIndexTabs() = 0;
    // The text shown and the HTML mode (nonzero: the text is the page's
    // HTML file).
    virtual void GetShownText(CString& text, int& mode) = 0;
    // The browser pane, null while none was made.
    virtual IBrowserPage* FindBrowserPane() const = 0;
};

IInfoPageView* InfoPageOf(CWnd* window);

// Makes an information page as a visible child window of the parent with
// the id; null when no maker is installed or the window cannot be made. The
// page deletes itself with its window.
CWnd* CreateInfoPageWindow(CWnd* parent, UINT id);

// The maker behind CreateInfoPageWindow; returns the one it replaces.
using InfoPageMaker = CWnd* (*)(CWnd* parent, UINT id);
InfoPageMaker SetInfoPageMaker(InfoPageMaker maker);

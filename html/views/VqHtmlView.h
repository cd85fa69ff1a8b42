// The program's own HTML page: the main menu page (webmenu.htm of the
// SelfMenu folder, page 30121), the HTML strips of the main window and the
// HTML panes of other windows. Its links are commands first
// (html/views/HtmlUrlCommand.h); the index ticker and the news marquee of a
// strip page are refilled in place (UpdateQuoteTicker, UpdateNewsMarquee).
//
// Link commands run in pages read from disk (file, res:, about:) and in
// pages of the host the program itself navigated the view to; a command
// link in a page of another host, reached by following links, is cancelled
// and does nothing.
//
// An owner (a dialog or a bar hosting the view) is sent "HTML_MSG_CLICKURL"
// (g_uMsgHtmlClickUrl): wParam 0 and lParam the address text for a click on
// anything but its start page (a non-zero answer cancels the navigation);
// wParam the message's own number for a load report, lParam that number
// when loaded, that number + 1 when the page was not found.
//
// An embedded view without an owner (a panel's page) never shows the
// engine's error page with the bare address: a page it cannot show gives
// way to Setting\default.htm, or, without that file, to a short line
// (kMissingPageText).
#pragma once

#include <vector>

#include "app/HtmlPageView.h"
#include "app/StockParam.h"
#include "html/views/HotZoneMenu.h"
#include "html/views/MoreHtmlView.h"

// One cell of the status bar's index ticker: a text and, optionally, its
// colour.
struct StatusBarCell {
    CString text;
    BOOL hasColor = FALSE;
    COLORREF color = 0;
};

// What an owner of the view runs for the express and add-user words of its
// pages.
class CPageHostFrame;

class IHtmlViewOwner {
public:
    virtual ~IHtmlViewOwner() = default;
    virtual void RunExpressCommand(const char* value) = 0;
    virtual void RunAddUserCommand(const char* query) = 0;
};

enum HtmlDragMode : BYTE { kHtmlDragNone = 0, kHtmlDragMainStrip = 1, kHtmlDragOwnerStrip = 2, kHtmlDragMainAll = 3 };

class CVqHtmlView : public CMoreHtmlView, public IHtmlPageView, public IHtmlNavigateHook {
    DECLARE_DYNCREATE(CVqHtmlView)
public:
    CVqHtmlView();
    ~CVqHtmlView() override;

    // Set by creators between construction and the initial update.
    void SetOwner(CWnd* owner) { m_owner = owner; }
    CWnd* GetOwnerWnd() const { return m_owner; }
    void SetFunctionKeysToPage(BOOL on) { m_functionKeysToPage = on ? 1 : 0; }
    void SetDragMode(BYTE mode) { m_dragMode = mode <= kHtmlDragMainAll ? mode : static_cast<BYTE>(kHtmlDragNone); }
    BYTE GetDragMode() const { return m_dragMode; }
    void SetStartAddress(const char* address) { m_startAddress = address ? address : ""; }
    const CString& GetStartAddress() const { return m_startAddress; }

    // IHtmlPageView. A page name without a folder is a file of SelfMenu.
    void SetEmbedded(BOOL embedded) override { m_embedded = embedded; }
    BOOL IsEmbedded() const override { return m_embedded; }
    void SetPageName(const char* name) override;
    CString GetPageName() const override { return m_pageName; }
    void NavigatePage(const char* url) override { Navigate(url); }
    // The line an embedded view shows for a page that is missing when
    // Setting\default.htm is missing too.
    static const char* const kMissingPageText;

    // "kind" or "kind;number": opens the page of a main-menu entry with its
    // record; FALSE when nothing was opened.
    BOOL RunMenuCommand(const char* text) override;

    // The first ten cells into the "<td id=vq>" cell of the page; 0.
    int UpdateQuoteTicker(const std::vector<const StatusBarCell*>& cells);
    // The ticker text the cells make (without touching the page).
    static CString FormatQuoteTicker(const std::vector<const StatusBarCell*>& cells);
    // Setting\dynnews.ini into the page's marquee; FALSE without the file.
    BOOL UpdateNewsMarquee();
    // The marquee text dynnews.ini makes; FALSE when the file is missing or
    // empty.
    static BOOL FormatNewsMarquee(CString& text);

    void SetMainMenuTitle();
    void FocusBrowser();
    CHotZoneMenu& GetHotZones() { return m_zones; }
    const CStockParam& GetLastPageParam() const { return m_lastParam; }
    BOOL IsHomeShown() const { return m_homeShown; }

    // Navigates to a command address the program itself made from the
    // trader's own input (a dialog's button): it runs as a command, which an
    // address from anywhere else never does.
    void NavigateOwnCommand(LPCTSTR lpszURL);

    void OnInitialUpdate() override;
    // The navigation hook the browser site hands navigations to: link
    // commands run here and cancel the navigation.
    void OnBeforeNavigate(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, const std::vector<BYTE>& postData,
                          LPCTSTR lpszHeaders, BOOL* pbCancel) override;
    void OnDocumentComplete(LPCTSTR lpszURL) override;
    void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    void OnContextMenu(CWnd*, CPoint) override {}

    afx_msg void OnMainCommand(UINT id);

protected:
    // The engine lives in a CVqBrowseWnd.
    CWnd* CreateBrowserSite() override;
    // Closes a page frame opened for a main command when its page still
    // shows nothing, and brings this view's frame back in front.
    void GiveBackEmptyPage(CPageHostFrame* opened);
    BOOL KeyMessage(MSG* pMsg);
    BOOL MouseMessage(MSG* pMsg);
    // The rectangle (client coordinates) whose clicks drag a window; empty
    // when the drag mode has none.
    CRect DragStrip();
    void DragWindow(CWnd* window);
    BOOL SendCharToFrame(MSG* pMsg);

    BOOL m_homeShown = FALSE;
    CStockParam m_lastParam;
    CHotZoneMenu m_zones;
    CWnd* m_owner = nullptr;
    BYTE m_functionKeysToPage = 0;
    BYTE m_dragMode = kHtmlDragNone;
    CString m_startAddress;
    BOOL m_embedded = FALSE;
    CString m_pageName;
    // Set while the view turns to its stand-in page.
    BOOL m_showingFallback = FALSE;
    BOOL m_ownCommand = FALSE;  // the navigation under way is NavigateOwnCommand's

    DECLARE_MESSAGE_MAP()
};

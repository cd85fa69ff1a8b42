// One browser tab of the tabbed browser page (IBrowserTabHost): a general web
// browser for the information service's pages and ordinary sites. Before a
// link is followed, in this order: an address listed (non-zero) under
// "过滤地址" of the main profile is dropped; a page command runs (pages from
// disk and the host the program itself opened only); "CLOSEWINDOW" closes
// the tab; "ZIDUROVQURL" downloads the file in the attachment download
// window; "ZIDUROATTATCH", "ZIDUROQUICKUPDATE" and "ZIDURORESERVATION" go to
// the enclosing information browse window. The words are found anywhere in
// the address, in any letter case.
//
// Pages that open a new window open it as a new tab of the page; the page
// title shows on the tab (cut to 20 bytes and "..."); a page that cannot be
// reached shows Setting\DEFAULT.HTM when it exists.
//
// Keys: Escape goes back to the page before the browser page, Ctrl+N opens
// the shown address in a new tab in front, Ctrl+Shift+X closes the tab, a
// right click with Ctrl held shows the page's menu; a plain right click the
// browser menu.
#pragma once

#include "html/views/MoreHtmlView.h"

class CView;
class IBrowserTabHost;

class CVqIEView : public CMoreHtmlView {
    DECLARE_DYNCREATE(CVqIEView)
public:
    CVqIEView();

    static constexpr UINT kBack = 16130, kForward = 16131, kStop = 16132, kRefresh = 16133;
    // The longest tab caption in bytes before it is cut.
    static constexpr int kTabTitleBytes = 20;

    void NavigateTo(const char* address) { Navigate(address ? address : ""); }
    // Opens the address a page asked a new window for (the asking page was
    // judged before): the navigation counts as that page's link.
    void OpenFromPage(const char* address);
    const CString& GetTitle() const { return m_title; }
    void GetNavigationState(BOOL& back, BOOL& forward) const {
        back = m_backEnabled;
        forward = m_forwardEnabled;
    }
    // The tabbed browser page this tab belongs to, or null.
    IBrowserTabHost* GetManager() const;
    // The page view that hosts the tabbed browser page, or null.
    CView* GetHostView() const;
    // Asks where to print and prints the page shown; FALSE when cancelled
    // or nothing could be printed.
    BOOL Print();

    // An Internet shortcut's address: "BASEURL" of [DEFAULT], else "URL"
    // of [InternetShortcut]; at most 2047 characters.
    static CString ReadUrlShortcut(const char* path);
    // The caption a tab shows for a title: whole characters while fewer
    // than 20 bytes are taken, "..." after a longer title.
    static CString TabCaption(const CString& title);
    // Setting\DEFAULT.HTM, the page shown for an unreachable address.
    static CString FallbackPagePath();
    // Whether the address holds the login password: such an address is
    // neither kept in the history nor saved with a page.
    static BOOL HoldsPassword(const CString& address);

    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                           BOOL* pbCancel) override;
    void OnNavigateComplete2(LPCTSTR strURL) override;
    void OnDocumentComplete(LPCTSTR lpszURL) override;
    void OnTitleChange(LPCTSTR lpszText) override;
    void OnCommandStateChange(long nCommand, BOOL bEnable) override;
    void OnNewWindow2(LPCTSTR lpszURL, BOOL* pbCancel) override;
    void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnInitialUpdate() override;
    // The page's own menu is the browser menu.
    void OnContextMenu(CWnd*, CPoint point) override;

    afx_msg void OnBrowserCommand(UINT id);
    afx_msg void OnUpdateBrowserCommand(CCmdUI* pCmdUI);
    // The fallback page for a failed navigation: 1 when it was opened.
    afx_msg LRESULT OnShowFallback(WPARAM wParam, LPARAM lParam);

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Inside a dialog window (the information browse window, a notice).
    BOOL InDialog() const;

    CString m_title;
    BOOL m_backEnabled = FALSE;
    BOOL m_forwardEnabled = FALSE;
    BOOL m_openedByPage = FALSE;

    DECLARE_MESSAGE_MAP()
};

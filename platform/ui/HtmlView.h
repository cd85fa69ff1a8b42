// The class library's HTML view: a view (CView) whose client area is the
// HTML engine window (CHtmlViewCtrl, child id kHtmlBrowserId, outside the
// frames' pane ids so that a frame finds the view itself as its pane). The
// engine's events come back as the class library's virtual operations,
// which derived views override: OnBeforeNavigate2 (set *pbCancel to stop a
// navigation), OnNavigateComplete2, OnDocumentComplete, OnTitleChange,
// OnCommandStateChange, OnNewWindow2, OnNavigateError, OnDownloadComplete.
// What the engine renders and how it fetches is described in
// platform/ui/HtmlViewCtrl.h.
//
// A derived view may hold the engine in a browser site window of its own
// (CreateBrowserSite): the site lies over the client area with the engine
// filling it, and takes the engine's before-navigate reports (an
// IHtmlNavigateSink) in place of OnBeforeNavigate2; a site hands them on to
// the view's navigation hook (IHtmlNavigateHook) as it sees fit.
#pragma once

#include "platform/ui/DocView.h"
#include "platform/ui/HtmlViewCtrl.h"

constexpr UINT kHtmlBrowserId = 0xE800;

// The navigation hook of a view holding a browser site: a navigation about
// to start, with the bytes it posts and its header lines; set *pbCancel to
// stop it.
class IHtmlNavigateHook {
public:
    virtual ~IHtmlNavigateHook() = default;
    virtual void OnBeforeNavigate(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                  const std::vector<BYTE>& postData, LPCTSTR lpszHeaders, BOOL* pbCancel) = 0;
};

class CHtmlView : public CView, protected IHtmlViewEvents {
    DECLARE_DYNCREATE(CHtmlView)
public:
    CHtmlView();
    ~CHtmlView() override;

    virtual void Navigate(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr);
    void Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr) {
        Navigate(lpszURL, dwFlags, lpszTargetFrameName);
    }
    // Shows a page text as "about:blank" without navigation events.
    void LoadFromString(LPCTSTR html);
    void GoBack();
    void GoForward();
    void Stop();
    virtual void Refresh();
    BOOL GetBusy() const;
    CString GetLocationURL() const;
    CString GetLocationName() const;
    // Script error boxes are never shown (no script runs): kept for callers.
    void SetSilent(BOOL silent) { m_silent = silent; }
    BOOL GetSilent() const { return m_silent; }
    void SetOffline(BOOL offline) { m_offline = offline; }
    BOOL GetOffline() const { return m_offline; }
    void SetZoom(int level);
    int GetZoom() const;
    BOOL SaveAs(LPCTSTR path) const;

    // The engine window; null before the view's window exists.
    CHtmlViewCtrl* GetBrowser() const { return m_browser; }
    // The window holding the engine: null when the engine lies in the view.
    CWnd* GetBrowserSite() const { return m_site; }

    virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                                   BOOL* pbCancel) {}
    virtual void OnNavigateComplete2(LPCTSTR strURL) {}
    virtual void OnDocumentComplete(LPCTSTR lpszURL) {}
    virtual void OnDownloadComplete() {}
    virtual void OnTitleChange(LPCTSTR lpszText) {}
    virtual void OnCommandStateChange(long nCommand, BOOL bEnable) {}
    // A link for a new window; *pbCancel TRUE when the view opened it
    // elsewhere, else it opens here.
    virtual void OnNewWindow2(LPCTSTR lpszURL, BOOL* pbCancel) {}
    virtual void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel) {}

    void OnDraw(CDC* pDC) override {}
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override { return TRUE; }
    void OnSetFocus(CWnd* pOldWnd) override;

protected:
    // Places the engine window (or its site); the base fills the client
    // area.
    virtual void PlaceBrowser(int cx, int cy);
    // A new window object for the engine to live in, or null for none;
    // called once when the view's window is made. The view creates and owns
    // it; when it is an IHtmlNavigateSink it takes the before-navigate
    // reports.
    virtual CWnd* CreateBrowserSite() { return nullptr; }

    void HtmlBeforeNavigate(const CString& url, DWORD flags, const CString& target, BOOL* cancel) override;
    void HtmlNavigateComplete(const CString& url) override;
    void HtmlDocumentComplete(const CString& url) override;
    void HtmlTitleChange(const CString& title) override;
    void HtmlCommandStateChange(long command, BOOL enable) override;
    void HtmlNewWindow(const CString& url, BOOL* cancel) override;
    void HtmlNavigateError(const CString& url, DWORD status, BOOL* cancel) override;

    CHtmlViewCtrl* m_browser = nullptr;
    CWnd* m_site = nullptr;
    BOOL m_silent = FALSE;
    BOOL m_offline = FALSE;
};

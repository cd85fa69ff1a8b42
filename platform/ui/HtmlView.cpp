/*
 * Hosts the engine window inside a view and passes traffic both ways. OnCreate builds the optional
 * site, then the engine in it, and sets m_browser last, so its null check tells the other methods
 * whether there is an engine to call. Requests are handed to the engine, and its reports arrive in
 * the Html... overrides, which turn them into the On... virtuals.
 */
#include "platform/ui/HtmlView.h"

IMPLEMENT_DYNCREATE(CHtmlView, CView)

CHtmlView::CHtmlView() = default;

CHtmlView::~CHtmlView() {
    // The engine window is a child: it goes with the view's window, and it
    // must report nothing to a view being destroyed.
    if (m_browser) {
        m_browser->SetEvents(nullptr);
        m_browser->SetNavigateSink(nullptr);
    }
    // The engine goes before the site because its window lies inside the site's.
    delete m_browser;
    delete m_site;
}

int CHtmlView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    CRect client;
    GetClientRect(&client);
    CWnd* host = this;
    CRect place = client;
    if (CWnd* site = CreateBrowserSite()) {
        // The site and the engine may share kHtmlBrowserId because each has a different parent.
        if (!site->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, this, kHtmlBrowserId)) {
            delete site;
            return -1;
        }
        // From here the destructor owns the site, so a failure to create the engine below only has
        // to delete the engine.
        m_site = site;
        host = site;
        // The engine's place is relative to its host, so inside a site it starts at 0,0 whatever
        // the site's own origin is.
        place = CRect(0, 0, client.Width(), client.Height());
    }
    auto* browser = new CHtmlViewCtrl;
    if (!browser->Create(WS_CHILD | WS_VISIBLE, place, host, kHtmlBrowserId)) {
        delete browser;
        return -1;
    }
    browser->SetEvents(this);
    if (auto* sink = dynamic_cast<IHtmlNavigateSink*>(m_site)) browser->SetNavigateSink(sink);
    browser->SetPageScrollBar(TRUE);
    // A view's menu is its own (OnContextMenu).
    browser->SetOwnContextMenu(FALSE);
    m_browser = browser;
    return 0;
}

void CHtmlView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // A size message can come while OnCreate is still running, before m_browser is set.
    if (m_browser && m_browser->GetSafeHwnd()) PlaceBrowser(cx, cy);
}

void CHtmlView::PlaceBrowser(int cx, int cy) {
    if (!m_site) {
        m_browser->MoveWindow(0, 0, cx, cy);
        return;
    }
    m_site->MoveWindow(0, 0, cx, cy);
    m_browser->MoveWindow(0, 0, cx, cy);
}

void CHtmlView::OnSetFocus(CWnd* pOldWnd) {
    // The view keeps no focus for itself, so keys go to the page.
    if (m_browser && m_browser->GetSafeHwnd()) m_browser->SetFocus();
}

void CHtmlView::Navigate(LPCTSTR lpszURL, DWORD, LPCTSTR lpszTargetFrameName) {
    if (m_browser) m_browser->Navigate(lpszURL, lpszTargetFrameName);
}

void CHtmlView::LoadFromString(LPCTSTR html) {
    if (m_browser) m_browser->SetHtml(html);
}

void CHtmlView::GoBack() {
    if (m_browser) m_browser->GoBack();
}
void CHtmlView::GoForward() {
    if (m_browser) m_browser->GoForward();
}
void CHtmlView::Stop() {
    if (m_browser) m_browser->Stop();
}
void CHtmlView::Refresh() {
    if (m_browser) m_browser->Refresh();
}
BOOL CHtmlView::GetBusy() const { return m_browser ? m_browser->IsBusy() : FALSE; }
CString CHtmlView::GetLocationURL() const { return m_browser ? m_browser->GetLocationURL() : CString(); }
CString CHtmlView::GetLocationName() const { return m_browser ? m_browser->GetLocationName() : CString(); }
void CHtmlView::SetZoom(int level) {
    if (m_browser) m_browser->SetZoom(level);
}
// Without an engine this answers 2, the level the engine itself starts with.
int CHtmlView::GetZoom() const { return m_browser ? m_browser->GetZoom() : 2; }
BOOL CHtmlView::SaveAs(LPCTSTR path) const { return m_browser ? m_browser->SaveAs(path) : FALSE; }

void CHtmlView::HtmlBeforeNavigate(const CString& url, DWORD flags, const CString& target, BOOL* cancel) {
    // The engine's report carries no header lines, so overriders get an empty string for them.
    OnBeforeNavigate2(url, flags, target, "", cancel);
}
void CHtmlView::HtmlNavigateComplete(const CString& url) { OnNavigateComplete2(url); }
void CHtmlView::HtmlDocumentComplete(const CString& url) {
    OnDownloadComplete();
    OnDocumentComplete(url);
}
void CHtmlView::HtmlTitleChange(const CString& title) { OnTitleChange(title); }
void CHtmlView::HtmlCommandStateChange(long command, BOOL enable) { OnCommandStateChange(command, enable); }
void CHtmlView::HtmlNewWindow(const CString& url, BOOL* cancel) { OnNewWindow2(url, cancel); }
void CHtmlView::HtmlNavigateError(const CString& url, DWORD status, BOOL* cancel) {
    OnNavigateError(url, "", status, cancel);
}

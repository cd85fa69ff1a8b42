/*
 * Shows local HTML files in a child pane, and a notice page for whatever it cannot show. Create
 * makes the window and its address bar, Navigate chooses between file text and notice and hands
 * the result to SetHtml, and HtmlBeforeNavigate cancels a link that TakeBrowserLink has taken.
 * Creation, resizing and mode changes all end in PlaceAddressBar, which keeps the top margin in
 * step with the bar.
 */
#include "pages/info/standin/VqHtmlManView.h"

#include "pages/info/BrowserLinkWords.h"
#include "pages/info/HtmlAddressBar.h"
#include "platform/File.h"
#include "platform/ui/Dc.h"

IMPLEMENT_DYNAMIC(CVqHtmlManView, CHtmlViewCtrl)

namespace {

bool IsWebAddress(const CString& address) {
    return address.Find("://") >= 0 || address.Left(4).CompareNoCase("www.") == 0;
}

// The whole of a local file not larger than the limit; empty otherwise.
bool ReadLocalFile(const CString& path, CString& text) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    const uint64_t size = file.GetLength();
    if (size > CVqHtmlManView::kLargestFile) return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    // An empty file skips the read and counts as success, giving a blank page; a short read fails
    // and leaves text untouched.
    if (size && file.Read(bytes.data(), static_cast<UINT>(size)) != static_cast<UINT>(size)) return false;
    text = CString(std::move(bytes));
    return true;
}

CString Escaped(const CString& text) {
    CString out = text;
    // The ampersand must go first, or those of the entities made by the next two lines would be
    // escaped again.
    out.Replace("&", "&amp;");
    out.Replace("<", "&lt;");
    out.Replace(">", "&gt;");
    return out;
}

CString NoticePage(const CString& address) {
    CString line = "网页浏览尚未完成";
    if (!address.IsEmpty()) line += "，不能打开 " + Escaped(address);
    return "<body bgcolor=#000000 text=#C0C0C0><p>" + line + "。</p></body>";
}

}  // namespace

CVqHtmlManView::CVqHtmlManView() = default;

CVqHtmlManView::~CVqHtmlManView() {
    if (m_addressBar && m_addressBar->GetSafeHwnd()) m_addressBar->DestroyWindow();
}

BOOL CVqHtmlManView::Create(CWnd* parent, UINT id) {
    if (!CHtmlViewCtrl::Create(WS_CHILD, CRect(0, 0, 0, 0), parent, id)) return FALSE;
    SetWindowText("[个股资料]");
    SetEvents(this);
    auto bar = std::make_unique<CHtmlAddressBar>();
    if (bar->CreateOn(this)) m_addressBar = std::move(bar);
    PlaceAddressBar();
    return TRUE;
}

void CVqHtmlManView::HtmlBeforeNavigate(const CString& url, DWORD, const CString&, BOOL* cancel) {
    if (TakeBrowserLink(this, url) && cancel) *cancel = TRUE;
}

void CVqHtmlManView::SetBrowseMode(int mode) {
    m_browseMode = mode;
    if (mode == 0 && m_addressBar) {
        // The window is destroyed before the object that wraps it. Only Create makes a bar, so a
        // later mode 1 does not bring it back.
        if (m_addressBar->GetSafeHwnd()) m_addressBar->DestroyWindow();
        m_addressBar.reset();
    }
    PlaceAddressBar();
}

void CVqHtmlManView::OnSize(UINT nType, int cx, int cy) {
    CHtmlViewCtrl::OnSize(nType, cx, cy);
    PlaceAddressBar();
}

void CVqHtmlManView::PlaceAddressBar() {
    if (!GetSafeHwnd()) return;
    // Without a bar, or with one whose window is gone, the margin drops to 0 and the page gets the
    // full height.
    const bool bar = m_addressBar && m_addressBar->GetSafeHwnd();
    SetTopMargin(bar ? CHtmlAddressBar::kHeight : 0);
    if (!bar) return;
    CRect client;
    GetClientRect(&client);
    m_addressBar->MoveWindow(CRect(0, 0, client.Width(), CHtmlAddressBar::kHeight));
}

void CVqHtmlManView::OpenUrl(const char* address) {
    m_opened.emplace_back(address ? address : "");
    Navigate(address);
}

void CVqHtmlManView::Navigate(const char* address) {
    m_address = address ? address : "";
    // The address is recorded even when there is no window yet; creating the window later does not
    // display it.
    m_navigated.push_back(m_address);
    if (!GetSafeHwnd()) return;
    CString page;
    if (m_address.IsEmpty() || IsWebAddress(m_address) || !ReadLocalFile(m_address, page)) page = NoticePage(m_address);
    SetHtml(page);
}

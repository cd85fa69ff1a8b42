/*
 * Connects the browser engine's events with the tabbed page around the view. The host is looked up
 * from the parent window at each use, so the view also works without one, for instance in a
 * dialog, and then skips the tab steps. OnBeforeNavigate2 decides whether an address is dropped,
 * run as a command or loaded; OnNewWindow2 judges an address first and passes it to a new tab
 * through OpenFromPage. A failed load is cancelled and replaced later by a message the view posts
 * to itself.
 */
#include "html/views/VqIEView.h"

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "app/ui/HtmlMessages.h"
#include "comm/RequestSending.h"
#include "html/views/BrowserTabHost.h"
#include "html/views/HtmlUrlCommand.h"
#include "info/UrlHistory.h"
#include "chart/framework/PageHostView.h"
#include "controls/BrowserLinkWords.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PrintInfo.h"

namespace {

// Both messages go to the parent window. The answer to kNewTabMessage is used as a CWnd pointer to
// the new tab; its wParam is 1 for Ctrl+N and 0 for a window a page asked for.
constexpr UINT kNewTabMessage = WM_USER + 20;
constexpr UINT kDocumentDone = WM_USER + 21;
constexpr DWORD kInternetErrorFirst = 0x800C0002;
constexpr DWORD kInternetErrorLast = 0x800C0300;

// The number is given by the system at run time, so it cannot be a case label. It has two uses:
// sent to the window above the host it carries the title, posted to this view it asks for the
// fallback page.
UINT TitleChangeMessage() {
    static const UINT message = ::RegisterWindowMessage("OnTitleChange");
    return message;
}

// The high bit tells that the key is held; the low bit is only the toggle state.
bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// The class is found by its run-time name, which spares including its header; an unknown name or a
// null window gives false.
bool IsKind(CWnd* window, const char* className) {
    const CRuntimeClass* kind = CRuntimeClass::FromName(className);
    return window && kind && window->IsKindOf(kind);
}

}  // namespace

IMPLEMENT_DYNCREATE(CVqIEView, CMoreHtmlView)

BEGIN_MESSAGE_MAP(CVqIEView, CMoreHtmlView)
    ON_COMMAND_RANGE(CVqIEView::kBack, CVqIEView::kRefresh, OnBrowserCommand)
    ON_UPDATE_COMMAND_UI_RANGE(CVqIEView::kBack, CVqIEView::kRefresh, OnUpdateBrowserCommand)
END_MESSAGE_MAP()

CVqIEView::CVqIEView() = default;

IBrowserTabHost* CVqIEView::GetManager() const { return dynamic_cast<IBrowserTabHost*>(GetParent()); }

// The search starts above the host window and takes the nearest CPageHostView. If there is none,
// the host itself is returned when it is a view.
CView* CVqIEView::GetHostView() const {
    if (!GetManager()) return nullptr;
    CWnd* manager = GetParent();
    for (CWnd* w = manager->GetParent(); w; w = w->GetParent())
        if (auto* page = dynamic_cast<CPageHostView*>(w)) return page->PageWindow();
    return dynamic_cast<CView*>(manager);
}

BOOL CVqIEView::InDialog() const {
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (dynamic_cast<CDialog*>(w)) return TRUE;
    return FALSE;
}

CString CVqIEView::TabCaption(const CString& title) {
    const int length = title.GetLength();
    int taken = 0;
    // Twelve double-byte characters (24 bytes) stop at 20, which leaves ten and the dots. With one
    // letter in front the count runs 1, 3 up to 19 and then 21, so the kept part can be one byte
    // over the limit. A lead byte at the very end counts as one.
    while (taken < length && taken < kTabTitleBytes) {
        const auto lead = static_cast<unsigned char>(title[taken]);
        // A double-byte character is never split.
        taken += lead >= 0x81 && lead != 0xFF && taken + 1 < length ? 2 : 1;
    }
    if (length <= kTabTitleBytes) return title;
    return title.Left(taken) + "...";
}

CString CVqIEView::FallbackPagePath() { return GetDirectory(DIR_SETTING) + "default.htm"; }

BOOL CVqIEView::HoldsPassword(const CString& address) {
    const CString password = GetLoginPassword();
    // Without a password the answer is FALSE before any search, so addresses still reach the
    // history.
    return !password.IsEmpty() && address.Find(password) >= 0;
}

CString CVqIEView::ReadUrlShortcut(const char* path) {
    if (!path || !*path) return {};
    char buffer[2048] = {};
    ::GetPrivateProfileString("DEFAULT", "BASEURL", "", buffer, sizeof(buffer), path);
    if (!buffer[0]) ::GetPrivateProfileString("InternetShortcut", "URL", "", buffer, sizeof(buffer), path);
    return CString(buffer);
}

void CVqIEView::OnInitialUpdate() {
    // Script error boxes never show; the page has no offline mode.
    SetSilent(TRUE);
}

// ---- navigation -------------------------------------------------------------------

void CVqIEView::OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                                  BOOL* pbCancel) {
    // Stands in for a null pbCancel, so that the steps below can write the answer without testing
    // it.
    BOOL ignored = FALSE;
    if (!pbCancel) pbCancel = &ignored;
    const CString url(lpszURL ? lpszURL : "");
    // The whole address is the key; one that is not listed reads as 0 and passes, as does one
    // listed with 0.
    if (::GetPrivateProfileInt("过滤地址", url.GetString(), 0, GetMainProfilePath()) != 0) {
        *pbCancel = TRUE;
        return;
    }
    // Program commands run only in pages from disk the program made itself
    // or shipped unchanged; no page is trusted for the host it came from.
    // A command address runs only as a clicked link of a trusted page: an
    // address navigated to any other way (an item of a delivered file, a
    // notice) is never taken as a command.
    if (RefuseCommandNavigation(GetLocationURL().GetString(), url,
                                m_openedByPage ? (nFlags | kHtmlNavigateFromLink) : nFlags)) {
        m_openedByPage = FALSE;
        *pbCancel = TRUE;
        return;
    }
    // The mark counts for one navigation. It is cleared once judged, so that a later one in this
    // tab is not taken for a page's link.
    m_openedByPage = FALSE;
    if (ParseHtmlUrlCommand(nullptr, url, nFlags, pbCancel)) {
        CWnd* parent = GetParent();
        CWnd* above = parent ? parent->GetParent() : nullptr;
        // A prompt dialog two levels up closes once its command has been taken. The message is
        // posted, so the dialog ends after this call has returned to the engine.
        if (IsKind(above, "CDlgPrompt")) above->PostMessage(WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // An address of several "&" items that is no command is an ordinary
    // address of the web.
    *pbCancel = FALSE;
    CString upper = url;
    upper.MakeUpper();
    IBrowserTabHost* manager = GetManager();
    if (upper.Find("CLOSEWINDOW") >= 0 && manager) {
        *pbCancel = TRUE;
        // Posted because closing the tab can destroy this view while the engine is still calling
        // it.
        GetParent()->PostMessage(g_uMsgHtmlClickUrl, g_uMsgHtmlClickUrl, 0);
        return;
    }
    // Tried before the test for a host, so these links work in a view outside the tabbed page as
    // well.
    if (TakeBrowserLink(this, url)) {
        *pbCancel = TRUE;
        return;
    }
    if (!manager) return;
    if (lpszTargetFrameName && *lpszTargetFrameName) {
        // A navigation aimed at a named frame brings this tab forward first; the host then
        // receives pbCancel and can still stop it.
        manager->ShowTab(this);
        manager->OnTargetFrameNavigate(url, nFlags, lpszTargetFrameName, nullptr, lpszHeaders, pbCancel);
    }
    manager->LayoutPanes();
}

void CVqIEView::OpenFromPage(const char* address) {
    // OnBeforeNavigate2 reads the mark and adds kHtmlNavigateFromLink to the flags. It is reset
    // after the call too, because an address dropped by the filter returns before the mark is
    // cleared there.
    m_openedByPage = TRUE;
    Navigate(address ? address : "");
    m_openedByPage = FALSE;
}

void CVqIEView::OnNavigateComplete2(LPCTSTR strURL) {
    if (IBrowserTabHost* manager = GetManager()) manager->ShowAddress(GetLocationURL());
}

void CVqIEView::OnDocumentComplete(LPCTSTR lpszURL) {
    // Any parent is told, tab host or not, and before the base class handles the event.
    if (CWnd* parent = GetParent()) parent->SendMessage(kDocumentDone, 0, 0);
    CMoreHtmlView::OnDocumentComplete(lpszURL);
    // Each page a tab of the browser page shows goes into the history; an
    // address holding the login password is not kept.
    if (GetManager() && !HoldsPassword(GetLocationURL()))
        AddUrlHistory(GetLocationURL(), GetTitle());
}

void CVqIEView::OnTitleChange(LPCTSTR lpszText) {
    m_title = lpszText ? lpszText : "";
    // The whole title is the window's text: a tab tip shows it.
    SetWindowText(m_title);
    IBrowserTabHost* manager = GetManager();
    if (manager) manager->SetTabCaption(TabCaption(m_title), this);
    // The text is lent from m_title for the length of the call, which is why the message is sent
    // and not posted; a receiver must copy what it wants to keep.
    CWnd* above = manager ? GetParent()->GetParent() : nullptr;
    if (above && above->GetSafeHwnd())
        above->SendMessage(TitleChangeMessage(), 0, reinterpret_cast<LPARAM>(m_title.GetString()));
}

void CVqIEView::OnCommandStateChange(long nCommand, BOOL bEnable) {
    // Command 1 is forward and 2 is back; other numbers change nothing. OnUpdateBrowserCommand
    // reads the two flags.
    if (nCommand == 1) m_forwardEnabled = bEnable;
    if (nCommand == 2) m_backEnabled = bEnable;
}

void CVqIEView::OnNewWindow2(LPCTSTR lpszURL, BOOL* pbCancel) {
    // Outside the tabbed page, or inside a dialog, pbCancel is left as it came.
    if (!GetManager() || InDialog()) return;
    const CString url(lpszURL ? lpszURL : "");
    // The page asking for the window is judged as for its own links.
    if (RefuseUntrustedCommand(GetLocationURL().GetString(), url)) {
        if (pbCancel) *pbCancel = TRUE;
        return;
    }
    // The cast checks that the parent answered with a tab of this class. Without one the request
    // is not cancelled.
    auto* opened = dynamic_cast<CVqIEView*>(reinterpret_cast<CWnd*>(GetParent()->SendMessage(kNewTabMessage, 0, 0)));
    if (!opened || !opened->GetSafeHwnd()) return;
    if (pbCancel) *pbCancel = TRUE;
    opened->OpenFromPage(url);
}

void CVqIEView::OnNavigateError(LPCTSTR lpszURL, LPCTSTR, DWORD dwError, BOOL* pbCancel) {
    // Both bounds belong to the range. A plain status such as 404 lies below it and leaves the
    // navigation alone.
    if (dwError < kInternetErrorFirst || dwError > kInternetErrorLast) return;
    // Without the local page the engine's own error page shows: never an
    // empty tab.
    if (!files::IsFile(FallbackPagePath().GetString())) return;
    if (pbCancel) *pbCancel = TRUE;
    // The fallback is opened from a posted message, so the failed navigation is cancelled and
    // finished before the next one starts.
    PostMessage(TitleChangeMessage(), 0, 0);
}

LRESULT CVqIEView::OnShowFallback(WPARAM, LPARAM) {
    const CString page = FallbackPagePath();
    // The file is tested again because it may have gone between posting and handling the message.
    if (!files::IsFile(page.GetString())) return 0;
    Navigate(page);
    return 1;
}

BOOL CVqIEView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The registered message is caught here, ahead of the base class and the message map.
    if (message == TitleChangeMessage()) {
        const LRESULT result = OnShowFallback(wParam, lParam);
        if (pResult) *pResult = result;
        return TRUE;
    }
    return CMoreHtmlView::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- commands -------------------------------------------------------------------------

void CVqIEView::OnBrowserCommand(UINT id) {
    // The message map sends the range kBack to kRefresh here, so the ids must stay consecutive
    // with these two at its ends.
    switch (id) {
        case kBack: GoBack(); break;
        case kForward: GoForward(); break;
        case kStop: Stop(); break;
        case kRefresh: Refresh(); break;
        default: break;
    }
}

void CVqIEView::OnUpdateBrowserCommand(CCmdUI* pCmdUI) {
    if (!pCmdUI) return;
    if (pCmdUI->m_nID == kBack) pCmdUI->Enable(m_backEnabled);
    else if (pCmdUI->m_nID == kForward) pCmdUI->Enable(m_forwardEnabled);
    else pCmdUI->Enable(TRUE);
}

BOOL CVqIEView::Print() {
    if (!m_browser) return FALSE;
    CPrintInfo info;
    PrintChoice choice;
    // The choice carries both a PDF path and a printer name, and the browser receives the two
    // together.
    if (!GetPrintDialogService()->Choose(GetSafeHwnd(), info, choice)) return FALSE;
    return m_browser->Print(choice.pdfPath, choice.printerName);
}

// ---- keys and mouse ---------------------------------------------------------------------

void CVqIEView::OnContextMenu(CWnd*, CPoint point) {
    if (IBrowserTabHost* manager = GetManager()) manager->ShowBrowserMenu(-1, point);
}

BOOL CVqIEView::PreTranslateMessage(MSG* pMsg) {
    IBrowserTabHost* manager = GetManager();
    if (pMsg->message == WM_RBUTTONDOWN && KeyDown(VK_CONTROL) && manager) {
        manager->ShowPageMenu(0, 0, 0);
        return TRUE;
    }
    // Only keyboard messages carry a key in wParam, so others must not reach the switch.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return CMoreHtmlView::PreTranslateMessage(pMsg);
    switch (pMsg->wParam) {
        case VK_ESCAPE:
            if (InDialog()) {
                for (CWnd* w = GetParent(); w; w = w->GetParent())
                    if (dynamic_cast<CDialog*>(w)) {
                        // The nearest dialog outward is cancelled. It may be destroyed by the
                        // call, so the loop stops without using the window again.
                        w->SendMessage(WM_COMMAND, IDCANCEL, 0);
                        break;
                    }
                return TRUE;
            }
            // Only the key press goes back, but the character and release messages of Escape are
            // swallowed too.
            if (manager && pMsg->message == WM_KEYDOWN) manager->ReturnToPreviousPage();
            return TRUE;
        case 'N':
            if (pMsg->message != WM_KEYDOWN || !KeyDown(VK_CONTROL) || !manager) break;
            // NavigateTo is used and not OpenFromPage, so the address does not count as a page's
            // link in the new tab.
            if (auto* tab = dynamic_cast<CVqIEView*>(reinterpret_cast<CWnd*>(GetParent()->SendMessage(kNewTabMessage, 1, 0))))
                tab->NavigateTo(GetLocationURL());
            return TRUE;
        case 'X':
            if (pMsg->message != WM_KEYDOWN || !KeyDown(VK_CONTROL) || !KeyDown(VK_SHIFT) || !manager) break;
            // The view may be gone after this call; nothing of it is used before returning.
            manager->CloseActiveTab();
            return TRUE;
        default: break;
    }
    return CMoreHtmlView::PreTranslateMessage(pMsg);
}

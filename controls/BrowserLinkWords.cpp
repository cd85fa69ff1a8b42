/*
 * Decides whether a link is taken from the browser pane, testing the main profile's filter first,
 * then the download word, then the words meant for the enclosing browse window. The first match
 * settles the answer.
 */
#include "controls/BrowserLinkWords.h"

#include "app/MainProfile.h"
#include "platform/Object.h"
#include "platform/Profile.h"
#include "platform/ui/Wnd.h"

namespace {

LinkDownloadStarter g_starter = nullptr;

UINT ClickUrlMessageId() {
    static const UINT message = ::RegisterWindowMessage("HTML_MSG_CLICKURL");
    return message;
}

// The nearest ancestor that is the information browse window.
CWnd* EnclosingBrowseWindow(CWnd* pane) {
    // Looked up by name, so this code needs no header of that window; an unregistered class simply
    // gives no window.
    const CRuntimeClass* browse = CRuntimeClass::FromName("CDlgZiDuroDataBrowse");
    if (!browse) return nullptr;
    for (CWnd* w = pane ? pane->GetParent() : nullptr; w; w = w->GetParent())
        if (w->IsKindOf(browse)) return w;
    return nullptr;
}

}  // namespace

LinkDownloadStarter SetLinkDownloadStarter(LinkDownloadStarter starter) {
    const LinkDownloadStarter previous = g_starter;
    g_starter = starter;
    return previous;
}

bool TakeBrowserLink(CWnd* pane, const CString& address) {
    if (address.IsEmpty()) return false;
    if (GetPrivateProfileInt("过滤地址", address.GetString(), 0, GetMainProfilePath()) != 0) return true;
    CString upper = address;
    upper.MakeUpper();
    if (upper.Find("ZIDUROVQURL") >= 0) {
        // The link counts as taken even with no starter installed or when the starter returns
        // false.
        if (g_starter) g_starter(address.GetString());
        return true;
    }
    if (upper.Find("ZIDUROATTATCH") >= 0 || upper.Find("ZIDUROQUICKUPDATE") >= 0 ||
        upper.Find("ZIDURORESERVATION") >= 0) {
        CWnd* browse = EnclosingBrowseWindow(pane);
        // SendMessage returns only after the handler has run, so the address pointer stays valid
        // throughout. Without a browse window the pane follows the link.
        return browse && browse->SendMessage(ClickUrlMessageId(), 0, reinterpret_cast<LPARAM>(address.GetString())) != 0;
    }
    return false;
}

// Browser requests that reach a page frame as "Compile Drag Data" (4107 from
// the information menus and links, 4117 without the address bar). Their
// addresses come from InfoTree.ini and other files the server writes, so
// the desktop only ever gets a web address: a text without a scheme is taken
// as http, http and https go to the desktop's browser, anything else (local
// files, programs, other schemes) is refused and noted in the run log.
#include "frames/BrowserRequests.h"

#include <cctype>

#include "app/RunLog.h"
#include "app/StockLabel.h"
#include "app/ui/PageTemplateIds.h"
#include "pages/info/ViewInfo.h"
#include "frames/VqChildFrame.h"
#include "platform/LaunchPolicy.h"
#include "platform/ui/CommonDialogs.h"

namespace {

constexpr WPARAM kBrowseWithoutBar = 4117;
enum BrowseKind : LONG { kBrowseShell = 2, kBrowseText = 3, kBrowseNoBar = 5, kBrowseClose = 6 };
constexpr UINT kCloseDelayMs = 10000;

// The scheme of a text ("http" of "http://x"), empty when it has none.
CString SchemeOf(const CString& text) {
    int i = 0;
    const int n = text.GetLength();
    if (n == 0 || !std::isalpha(static_cast<unsigned char>(text[0]))) return CString();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ':') return text.Left(i);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return CString();
        ++i;
    }
    return CString();
}

}  // namespace

CString WebAddressOf(const char* text) {
    CString address(text ? text : "");
    address.Trim();
    if (address.IsEmpty()) return CString();
    for (int i = 0; i < address.GetLength(); ++i)
        if (static_cast<unsigned char>(address[i]) < 0x20 || address[i] == 0x7F) return CString();
    const CString scheme = SchemeOf(address);
    CString web;
    if (scheme.IsEmpty()) web = CString("http://") + address;
    else if (scheme.CompareNoCase("http") == 0 || scheme.CompareNoCase("https") == 0) web = address;
    // "www.x.com:8080/a" reads as the scheme "www.x.com": a host with a port.
    else if (address.Find("//") < 0 && scheme.Find('.') >= 0) web = CString("http://") + address;
    // The shared rule of what the desktop's opener may be given (no blanks,
    // a bounded length).
    return launch::IsWebAddress(web.view()) ? web : CString();
}

BOOL OpenWebAddress(const char* text) {
    const CString address = WebAddressOf(text);
    if (address.IsEmpty()) {
        AppendRunLog((CString("拒绝打开的地址: ") + (text ? text : "")).GetString());
        return FALSE;
    }
    return OpenAddress(address);
}

LRESULT CVqChildFrame::OpenBrowserRequest(WPARAM code, const CStockLabel* label) {
    if (!label) return 0;
    if (label->m_lId == kBrowseShell) {
        OpenWebAddress(label->m_szLabel);
        return 0;
    }
    CVqChildFrame* browser = OpenSystemPage(kPageBrowser);
    auto* view = browser ? dynamic_cast<CViewInfo*>(browser->GetActiveView()) : nullptr;
    if (view) {
        if (label->m_lId == kBrowseText) return 0;
        const bool withoutBar =
            label->m_lId == kBrowseClose || label->m_lId == kBrowseNoBar || code == kBrowseWithoutBar;
        view->NuvOpenIE2(label->m_szLabel, withoutBar ? 0 : 1);
        if (label->m_lId == kBrowseClose) view->ShowWindow(SW_HIDE);
    }
    if (label->m_lId == kBrowseClose && browser) {
        // The browser frame closes the page when its timer fires.
        const auto id = reinterpret_cast<UINT_PTR>(browser->GetSafeHwnd()) + 1;
        browser->SetTimer(id, kCloseDelayMs, nullptr);
    }
    return 0;
}

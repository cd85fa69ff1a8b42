#include "info/VqBrowseWnd.h"

namespace {

// Shared by all site windows of the program; read and written on the GUI
// thread only.
BOOL g_navigationSeen = FALSE;
CString g_lastNavigateUrl;

}  // namespace

IMPLEMENT_DYNCREATE(CVqBrowseWnd, CWnd)

void CVqBrowseWnd::OnBeforeNavigate2(const CString& url, DWORD flags, const CString& target,
                                     const std::vector<BYTE>& postData, const CString& headers, BOOL* cancel) {
    g_lastNavigateUrl = url;
    // The hook may close the view and this window with it: nothing of the
    // window is used after the call.
    if (g_navigationSeen) {
        if (auto* hook = dynamic_cast<IHtmlNavigateHook*>(GetParent())) {
            const CString address = g_lastNavigateUrl;
            hook->OnBeforeNavigate(address, flags, target, postData, headers, cancel);
        }
    }
    g_navigationSeen = TRUE;
}

BOOL CVqBrowseWnd::HasSeenNavigation() { return g_navigationSeen; }

CString CVqBrowseWnd::GetLastNavigateUrl() { return g_lastNavigateUrl; }

void CVqBrowseWnd::ForgetNavigations() {
    g_navigationSeen = FALSE;
    g_lastNavigateUrl.Empty();
}

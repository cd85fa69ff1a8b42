// The window holding the browser engine inside the program's HTML page views
// (CVqHtmlView). It takes the engine's before-navigate reports and hands
// each one, with the bytes it posts and its header lines, to the navigation
// hook of the view it lies in, which runs the program's link commands and
// may cancel the navigation.
//
// The very first navigation of a run, in whichever such window it comes,
// reaches no hook; every later one, in any of them, does. The address of the
// latest navigation reported is kept for the whole program.
#pragma once

#include "platform/ui/HtmlView.h"

class CVqBrowseWnd : public CWnd, public IHtmlNavigateSink {
    DECLARE_DYNCREATE(CVqBrowseWnd)
public:
    void OnBeforeNavigate2(const CString& url, DWORD flags, const CString& target, const std::vector<BYTE>& postData,
                           const CString& headers, BOOL* cancel) override;

    // Whether a navigation was reported in any site window of this run.
    static BOOL HasSeenNavigation();
    // The address of the latest navigation reported.
    static CString GetLastNavigateUrl();
    // Forgets the navigations seen, as at the start of a run.
    static void ForgetNavigations();
};

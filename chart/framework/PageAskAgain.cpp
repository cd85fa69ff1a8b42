#include "chart/framework/PageAskAgain.h"

#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PaneRequests.h"
#include "platform/ui/Wnd.h"

CPageHostFrame* PageFrameOfWindow(CWnd* window) {
    if (!window || !::IsWindow(window->GetSafeHwnd())) return nullptr;
    for (CWnd* at = window->GetParentFrame(); at; at = at->GetParentFrame())
        if (auto* frame = dynamic_cast<CPageHostFrame*>(at)) return frame;
    return GetActivePageHost();
}

void AskAgainWithPage(CPaneRequests& requests, std::function<CWnd*()> window) {
    requests.SetAskAgain([window] { return static_cast<const void*>(PageFrameOfWindow(window())); },
                         [window] {
                             if (CPageHostFrame* frame = PageFrameOfWindow(window())) frame->RequestPageData();
                         },
                         [window] {
                             CWnd* shown = window();
                             return shown && ::IsWindow(shown->GetSafeHwnd()) && shown->IsWindowVisible();
                         });
}

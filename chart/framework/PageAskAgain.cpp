/*
 * Finds the page frame behind a window and lets a pane's repeated requests run through that frame.
 * AskAgainWithPage registers three callbacks that fetch the window afresh on each call, so the
 * pane may change or lose its window in between. The frame's own request comes first, then the
 * side strip is asked separately.
 */
#include "chart/framework/PageAskAgain.h"

#include "chart/framework/PageHostFrame.h"
#include "chart/framework/PageHostView.h"
#include "chart/framework/PaneRequests.h"
#include "chart/framework/VqDrawObj.h"
#include "chart/framework/VqView.h"
#include "platform/ui/Wnd.h"

CPageHostFrame* PageFrameOfWindow(CWnd* window) {
    // A null or destroyed window ends here with null; a live one without a page frame above it
    // falls through to the active page frame.
    if (!window || !::IsWindow(window->GetSafeHwnd())) return nullptr;
    for (CWnd* at = window->GetParentFrame(); at; at = at->GetParentFrame())
        if (auto* frame = dynamic_cast<CPageHostFrame*>(at)) return frame;
    return GetActivePageHost();
}

void AskPageFrameAgain(CPageHostFrame* frame) {
    if (!frame) return;
    frame->RequestPageData();
    // The strip beside the active page asks for its own tab (its index
    // tab shows another stock than the page).
    CPageHostView* page = frame->GetActiveCutPage();
    CVqView* host = page ? page->PageChartHost() : nullptr;
    CVqView* partner = host ? host->GetRightPanel() : nullptr;
    if (CVqDrawObj* strip = partner ? partner->GetRightPanelRegion() : nullptr) strip->AskAgainForItself();
}

void AskAgainWithPage(CPaneRequests& requests, std::function<CWnd*()> window) {
    // The first callback gives the frame's address as a key, so panes of one frame yield the same
    // value.
    requests.SetAskAgain([window] { return static_cast<const void*>(PageFrameOfWindow(window())); },
                         [window] { AskPageFrameAgain(PageFrameOfWindow(window())); },
                         [window] {
                             CWnd* shown = window();
                             return shown && ::IsWindow(shown->GetSafeHwnd()) && shown->IsWindowVisible();
                         });
}

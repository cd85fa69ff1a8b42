#include "pages/ExRightsModes.h"

#include "app/Environment.h"
#include "app/ui/VqWinApp.h"
#include "chart/regions/CutTechAnalysis.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Frame.h"

namespace {

constexpr DWORD kExRightsOn = 0x40000, kExRightsBackward = 0x80000;
constexpr UINT kForward = 29925, kBackward = 29926, kNone = 29928;

// The mode the option bits stand for: -1 forward, 1 backward, 0 none.
int ChainModeOfOptions(const CEnvironment& env) {
    if (!env.TestOptionMask(kExRightsOn, 0)) return 0;
    return env.TestOptionMask(kExRightsBackward, 0) ? 1 : -1;
}

}  // namespace

int ApplyExRightsRecords(CViewCutPage* page, const StockInfo* stock, int mode) {
    if (!page || !::IsWindow(page->GetSafeHwnd())) return 3;
    if (!stock) return -1;
    (void)mode;  // the K-line reads the mode from the environment's options
    if (auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetKLineCut(kPageKLine))) {
        kline->ApplyExRightsChoice();
        page->RerequestData();
        page->Invalidate();
    }
    return 1;
}

int ApplyExRightsModeToAllPages(UINT command) {
    CEnvironment* env = GetEnvironment();
    if (!env || (command != kForward && command != kBackward && command != kNone)) return 0;
    if (command == kForward) {
        const bool forwardOn = ChainModeOfOptions(*env) == -1;
        env->ClearOptionMask(kExRightsOn | kExRightsBackward, 0);
        if (!forwardOn) env->SetOptionMask(kExRightsOn, 0);
    } else if (command == kBackward) {
        env->SetOptionMask(kExRightsOn | kExRightsBackward, 0);
    } else {
        env->ClearOptionMask(kExRightsOn | kExRightsBackward, 0);
    }
    const int mode = ChainModeOfOptions(*env);
    CVqWinApp::ApplyExRightsModeToChain(mode);
    for (HWND window : AfxSnapshotFrameWindows()) {
        auto* frame = dynamic_cast<CVqChildFrame*>(CWnd::FromHandlePermanent(window));
        if (!frame || !::IsWindow(window)) continue;
        for (CViewCutPage* page : frame->GetLinkedObject())
            ApplyExRightsRecords(page, page->GetCurrentStock(), mode != 0 ? 1 : 0);
    }
    return 1;
}

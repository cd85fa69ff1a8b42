// The K-line page and the right-hand strip in the chart host's cut factory,
// for page tests that show a K-line page with the strip beside it. The
// factory forgets both again once the main window, and every page in it,
// is gone.
#pragma once

#include "chart/framework/VqView.h"
#include "chart/pages/KLinePageInstall.h"
#include "chart/panels/CutRMainManager.h"
#include "platform/ui/Wnd.h"

namespace pagetest {

inline void InstallRightStripPages() {
    InstallKLinePage();
    InstallRightPanel();
}

// The main window deletes itself with its window: main becomes null.
template <class Frame>
void RemoveRightStripPages(Frame*& main) {
    if (main && ::IsWindow(main->GetSafeHwnd())) main->DestroyWindow();
    main = nullptr;
    RegisterCutCreator(CutKind::KLine, {});
    RegisterCutCreator(CutKind::RightPanel, {});
}

}  // namespace pagetest

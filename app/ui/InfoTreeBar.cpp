#include "app/ui/InfoTreeBar.h"

#include "platform/ui/ControlBar.h"
#include "platform/ui/FloatingBars.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace {

CFrameWnd* MainFrame() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return frame && frame->GetSafeHwnd() ? frame : nullptr;
}

}  // namespace

bool HasInfoTreeBar() { return FindControlBar(MainFrame(), kInfoTreeBarId) != nullptr; }

bool IsInfoTreeBarVisible() {
    CControlBar* bar = FindControlBar(MainFrame(), kInfoTreeBarId);
    return bar && bar->IsWindowVisible();
}

int ShowInfoTreeBar(int, int show) {
    CFrameWnd* frame = MainFrame();
    CControlBar* bar = FindControlBar(frame, kInfoTreeBarId);
    if (!bar) return 0;
    const BOOL visible = show < 0 ? !bar->IsWindowVisible() : show != 0;
    frame->ShowControlBar(bar, visible, FALSE);
    return visible ? 1 : 0;
}

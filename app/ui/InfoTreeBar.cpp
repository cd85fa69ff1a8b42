#include "app/ui/InfoTreeBar.h"

#include "platform/ui/ControlBar.h"
#include "platform/ui/FloatingBars.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

int ShowInfoTreeBar(int, int show) {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame || !frame->GetSafeHwnd()) return 0;
    CControlBar* bar = FindControlBar(frame, kInfoTreeBarId);
    if (!bar) return 0;
    const BOOL visible = show < 0 ? !bar->IsWindowVisible() : show != 0;
    frame->ShowControlBar(bar, visible, FALSE);
    return visible ? 1 : 0;
}

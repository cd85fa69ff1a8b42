/*
 * Creates the tree bar on the main frame the first time it has to show, then shows, hides or
 * toggles it and selects its tab. The bar is looked up again on each call, so no pointer to it is
 * kept here.
 */
#include "frames/InfoTreeBar.h"

#include "app/ui/ProgramGlobals.h"
#include "frames/DlgToolBarInfoTree.h"
#include "frames/FrameBarFactory.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace {

CFrameWnd* MainFrame() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    return frame && frame->GetSafeHwnd() ? frame : nullptr;
}

}  // namespace

int ShowFrameInfoTreeBar(int page, int show) {
    CFrameWnd* frame = MainFrame();
    FrameBarMap* map = GetFrameBarMap(frame);
    if (!map) return 0;
    auto* bar = dynamic_cast<CDlgToolBarInfoTree*>(LookupWordMap(map, kInfoTreeBarKind));
    BOOL visible = FALSE;
    if (bar) {
        // A negative show toggles the bar, 0 hides it and a positive value shows it.
        visible = show < 0 ? !bar->IsWindowVisible() : show != 0;
    } else {
        // A missing bar is made for any value but 0, so a toggle creates it too.
        if (show == 0) return 0;
        bar = dynamic_cast<CDlgToolBarInfoTree*>(CreateFrameDialogBar(map, frame, nullptr, kInfoTreeBarKind));
        if (!bar) return 0;
        visible = TRUE;
    }
    frame->ShowControlBar(bar, visible, FALSE);
    if (!visible) return 0;
    bar->SelectTab(page);
    bar->PostMessage(g_uMsgCommData, g_uMsgCommData, 0);
    return 1;
}

bool IsInfoTreeBarVisible() {
    CDlgToolBarInfoTree* bar = FindInfoTreeBar();
    return bar && bar->IsWindowVisible();
}

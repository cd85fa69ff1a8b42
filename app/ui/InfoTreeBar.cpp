/*
 * Hands the bar's requests to one installed function, so this code needs no knowledge of the bar
 * itself.
 */
#include "app/ui/InfoTreeBar.h"

#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace {
InfoTreeBarShower g_infoTreeBarShower = nullptr;
}  // namespace

InfoTreeBarShower SetInfoTreeBarShower(InfoTreeBarShower shower) {
    const InfoTreeBarShower previous = g_infoTreeBarShower;
    g_infoTreeBarShower = shower;
    return previous;
}

int ShowInfoTreeBar(int page, int show) { return g_infoTreeBarShower ? g_infoTreeBarShower(page, show) : 0; }

bool HasInfoTreeBar() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    // Needs a frame whose window exists; it does not ask whether a shower is installed.
    return frame && frame->GetSafeHwnd();
}

/*
 * Holds two installable function pointers, both null until set, and calls them on request.
 */
#include "chart/panels/RightPanelMaker.h"

#include <utility>

#include "chart/panels/DefRightBase.h"

namespace {
RightPanelMaker& Installed() {
    static RightPanelMaker maker = nullptr;
    return maker;
}
MassWindowOpener& InstalledOpener() {
    static MassWindowOpener opener = nullptr;
    return opener;
}
}  // namespace

// Handing back the previous maker lets a caller put it back later.
RightPanelMaker SetRightPanelMaker(RightPanelMaker maker) { return std::exchange(Installed(), maker); }

std::unique_ptr<CDefRightBase> MakeRightPanel(int panelId) {
    return Installed() ? Installed()(panelId) : nullptr;
}

bool HasRightPanelMaker() { return Installed() != nullptr; }

MassWindowOpener SetMassWindowOpener(MassWindowOpener opener) { return std::exchange(InstalledOpener(), opener); }

bool OpenMassWindow(CWnd* page) {
    // False only means that no opener is installed; what the opener itself did is not reported.
    if (!InstalledOpener()) return false;
    InstalledOpener()(page);
    return true;
}

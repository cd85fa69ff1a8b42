/*
 * Keeps one replaceable maker of right panels. MakeRightPanel calls it, or returns null while none
 * is installed; SetRightPanelMaker hands back the previous maker.
 */
#include "pages/RightPanelMaker.h"

#include <utility>

#include "chart/panels/DefRightBase.h"

namespace {
RightPanelMaker& Installed() {
    static RightPanelMaker maker = nullptr;
    return maker;
}
}  // namespace

RightPanelMaker SetRightPanelMaker(RightPanelMaker maker) { return std::exchange(Installed(), maker); }

std::unique_ptr<CDefRightBase> MakeRightPanel(int panelId) {
    return Installed() ? Installed()(panelId) : nullptr;
}

bool HasRightPanelMaker() { return Installed() != nullptr; }

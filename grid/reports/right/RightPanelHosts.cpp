#include "grid/reports/right/RightPanelHosts.h"

#include <memory>

#include "grid/reports/right/DefBuySellOrder.h"
#include "grid/reports/right/DefFinance.h"
#include "grid/reports/right/DefMassData.h"
#include "grid/reports/right/DlgMassData.h"
#include "grid/reports/right/DefRightChartValue.h"
#include "grid/reports/right/DefRightPlacing.h"
#include "grid/reports/right/GridMassData.h"
#include "pages/RightPanelMaker.h"
#include "platform/StateProbe.h"

namespace {

std::unique_ptr<CDefRightBase> MakeHost(int panelId) {
    switch (panelId) {
    case 40030: return std::make_unique<CDefFinance>();
    case 40031: return std::make_unique<CDefBuySellOrder>();
    case 40032: return std::make_unique<CDefRightPlacing>();
    case 40033: return std::make_unique<CDefMassData>();
    case 40034: return std::make_unique<CDefRightChartValue>();
    default: return nullptr;
    }
}

void OpenMassWindowUnder(CWnd* page) { OpenMassDataWindow(page); }

// The large-order window while it is open, for the end-to-end tests: its
// class and its number of rows, "4-8:15".
void RegisterProbeField() {
    if (stateprobe::PathFromEnvironment().empty()) return;
    stateprobe::RegisterField("orders.window", [] {
        CDlgMassData* window = GetMassDataWindow();
        CGridMassData* grid = window ? window->GetGrid() : nullptr;
        if (!grid) return std::string();
        return std::to_string(grid->GetClassBegin()) + "-" + std::to_string(grid->GetClassEnd()) + ":" +
               std::to_string(grid->GetOrderStocks().size());
    });
}

}  // namespace

void InstallRightPanelHosts() {
    SetRightPanelMaker(&MakeHost);
    SetMassWindowOpener(&OpenMassWindowUnder);
    RegisterProbeField();
}

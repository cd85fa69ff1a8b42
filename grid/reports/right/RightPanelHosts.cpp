#include "grid/reports/right/RightPanelHosts.h"

#include <algorithm>
#include <memory>
#include <string>

#include "grid/reports/right/DefBuySellOrder.h"
#include "grid/reports/right/DefFinance.h"
#include "grid/reports/right/DefMassData.h"
#include "grid/reports/right/DlgMassData.h"
#include "grid/reports/right/DefRightChartValue.h"
#include "grid/reports/right/DefRightPlacing.h"
#include "grid/reports/right/GridMassData.h"
#include "grid/reports/right/GridRightPlacing.h"
#include "chart/panels/RightPanelMaker.h"
#include "platform/StateProbe.h"
#include "platform/ui/Dc.h"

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
    // Its columns: each one's width in pixels and the widest text it shows
    // measured in its cells' font, "width/text,..." (no text runs into the
    // next column while the text is the narrower).
    stateprobe::RegisterField("orders.columns", [] {
        CDlgMassData* window = GetMassDataWindow();
        CGridMassData* grid = window ? window->GetGrid() : nullptr;
        if (!grid || !grid->GetSafeHwnd()) return std::string();
        CClientDC dc(grid);
        std::string text;
        for (int column = 0; column < grid->GetColumnCount(); ++column) {
            int widest = 0;
            for (int row = 0; row < grid->GetRowCount(); ++row) {
                CFont* old = dc.SelectObject(grid->GetCellFont(row, column));
                widest = std::max(widest, static_cast<int>(dc.GetTextExtent(grid->GetItemText(row, column)).cx));
                dc.SelectObject(old);
            }
            text += (column ? "," : "") + std::to_string(grid->GetColumnWidth(column)) + "/" + std::to_string(widest);
        }
        return text;
    });
    // The rows of the rights tab that showed a stock last, while it shows:
    // each row's screen rectangle and text, "left,top,right,bottom:text|...".
    stateprobe::RegisterField("right.placing", [] {
        const HWND window = CDefRightPlacing::LastShownWindow();
        auto* host = window && ::IsWindow(window) ? dynamic_cast<CDefRightPlacing*>(CWnd::FromHandlePermanent(window))
                                                  : nullptr;
        CGridRightPlacing* grid = host && host->IsWindowVisible() ? host->GetPlacingGrid() : nullptr;
        if (!grid || !grid->GetSafeHwnd()) return std::string();
        std::string rows;
        for (int row = 0; row < grid->GetRowCount(); ++row) {
            CRect cell;
            if (!grid->GetCellRect(row, 0, cell)) continue;
            grid->ClientToScreen(&cell);
            if (!rows.empty()) rows += "|";
            rows += std::to_string(cell.left) + "," + std::to_string(cell.top) + "," + std::to_string(cell.right) +
                    "," + std::to_string(cell.bottom) + ":" + grid->GetItemText(row, 0).GetString();
        }
        return rows;
    });
}

}  // namespace

void InstallRightPanelHosts() {
    SetRightPanelMaker(&MakeHost);
    SetMassWindowOpener(&OpenMassWindowUnder);
    RegisterProbeField();
}

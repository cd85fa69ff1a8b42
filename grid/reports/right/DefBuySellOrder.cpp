/*
 * Hosts the order grid of one right-hand panel: it creates the grid on first demand, answers the
 * panel's request message from it and passes row-stepping keys on.
 */
#include "grid/reports/right/DefBuySellOrder.h"

#include <memory>

#include "grid/reports/right/GridBuySellOrder.h"

CGridBuySellOrder* CDefBuySellOrder::GetOrderGrid() const { return dynamic_cast<CGridBuySellOrder*>(GetGrid()); }

CWnd* CDefBuySellOrder::CreateGrid() {
    if (CWnd* grid = GetGrid()) return grid;
    if (!GetSafeHwnd()) return nullptr;
    auto grid = std::make_unique<CGridBuySellOrder>();
    grid->m_autoDelete = 0;
    // If creation fails, the unique_ptr frees the grid and the host stays without one.
    if (!grid->Create(CRect(0, 0, 0, 0), this, kGridId, kRightGridStyle)) return nullptr;
    GridSetup setup;
    setup.rowCount = 0;
    setup.columnCount = 4;
    setup.fixedRowCount = 0;
    setup.fixedColumnCount = 1;
    grid->SetupGrid(setup);
    grid->SetFixedColumnCount(0);
    return AdoptGrid(std::move(grid));
}

LRESULT CDefBuySellOrder::OnParentMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT collected = CollectPanelRequest(GetOrderGrid(), kPanelId, wParam, lParam, false);
    // A negative result means the message was not this panel's request, so the base class handles
    // it.
    return collected >= 0 ? collected : CDefRightBase::OnParentMessage(wParam, lParam);
}

BOOL CDefBuySellOrder::StepGridRow(UINT key) { return StepRightGridRow(GetOrderGrid(), key); }

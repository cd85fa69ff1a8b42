/*
 * Hosts a one-column CGridRightPlacing and has it list the events of the stock given to SetStock,
 * while one window handle shared by all hosts records where SetStock last ran.
 */
#include "grid/reports/right/DefRightPlacing.h"

#include <memory>

#include "grid/reports/right/GridRightPlacing.h"

CGridRightPlacing* CDefRightPlacing::GetPlacingGrid() const { return dynamic_cast<CGridRightPlacing*>(GetGrid()); }

CWnd* CDefRightPlacing::CreateGrid() {
    if (CWnd* grid = GetGrid()) return grid;
    if (!GetSafeHwnd()) return nullptr;
    auto grid = std::make_unique<CGridRightPlacing>();
    GridSetup setup;
    setup.rowCount = 1;
    setup.columnCount = 1;
    setup.fixedRowCount = 0;
    setup.fixedColumnCount = 3;
    if (!CreateHostGrid(*grid, this, kGridId, setup)) return nullptr;
    return AdoptGrid(std::move(grid));
}

HWND& CDefRightPlacing::LastShown() {
    static HWND window = nullptr;
    return window;
}

void CDefRightPlacing::SetStock(const StockInfo* stock) {
    CDefRightBase::SetStock(stock);
    if (GetSafeHwnd()) LastShown() = GetSafeHwnd();
    // The stock the base class holds decides here, not the argument, and ShowEvents waits until
    // CreateGrid has adopted a grid.
    CGridRightPlacing* grid = GetPlacingGrid();
    if (GetStock() && grid) grid->ShowEvents(GetStock()->m_code);
}

BOOL CDefRightPlacing::StepGridRow(UINT key) { return StepRightGridRow(GetPlacingGrid(), key); }

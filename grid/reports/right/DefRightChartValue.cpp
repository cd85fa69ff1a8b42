/*
 * Hosts a CGridFinance for the panel's stock: creates it on demand, passes the panel's request
 * message to it and lets the keyboard step its rows. CreateGrid needs the host's own window first;
 * until a grid has been adopted, SetStock stops after the base class has taken the stock.
 */
#include "grid/reports/right/DefRightChartValue.h"

#include <memory>

#include "grid/reports/right/DefFinance.h"
#include "grid/reports/right/GridFinance.h"
#include "platform/ui/Dc.h"

namespace {
constexpr int kNameWidthChars = 10;
}  // namespace

CGridFinance* CDefRightChartValue::GetFinanceGrid() const { return dynamic_cast<CGridFinance*>(GetGrid()); }

CWnd* CDefRightChartValue::CreateGrid() {
    if (CWnd* grid = GetGrid()) return grid;
    if (!GetSafeHwnd()) return nullptr;
    auto grid = std::make_unique<CGridFinance>();
    grid->SetSectionName("[个股-右小图值]");
    if (!CreateHostGrid(*grid, this, kGridId, FinanceGridSetup())) return nullptr;
    const int column = grid->FindColumnIndex(CGridFinance::kNameColumn);
    if (column >= 0) {
        CDC* dc = grid->GetDC();
        if (dc) {
            // Text is measured in whatever font the DC holds, so the grid's own font goes in first
            // and the old one is put back before the DC is released.
            CFont* font = grid->GetCustomFont();
            CFont* old = font ? dc->SelectObject(font) : nullptr;
            const CSize size = dc->GetTextExtent(CString('0', kNameWidthChars));
            if (old) dc->SelectObject(old);
            grid->ReleaseDC(dc);
            grid->SetColumnWidth(column, size.cx);
        }
    }
    return AdoptGrid(std::move(grid));
}

void CDefRightChartValue::SetStock(const StockInfo* stock) {
    CDefRightBase::SetStock(stock);
    CGridFinance* grid = GetFinanceGrid();
    if (!GetStock() || !grid) return;
    grid->ResetScrollBars();
    grid->RedrawVisibleCells();
}

LRESULT CDefRightChartValue::OnParentMessage(WPARAM wParam, LPARAM lParam) {
    const LRESULT collected = CollectPanelRequest(GetFinanceGrid(), kPanelId, wParam, lParam, true);
    // Only a negative result passes the message on to the base class; zero already counts as an
    // answer.
    return collected >= 0 ? collected : CDefRightBase::OnParentMessage(wParam, lParam);
}

BOOL CDefRightChartValue::StepGridRow(UINT key) { return StepRightGridRow(GetFinanceGrid(), key); }

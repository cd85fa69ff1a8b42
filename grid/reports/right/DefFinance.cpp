/*
 * Fills a two-column grid with the finance figures of a stock and keeps its columns wide enough to
 * read. SetStock copies the stock's record into m_record, writes one row per field in FieldOrder
 * and then fits the columns to the finished texts. LayoutGrid repeats the fitting whenever the
 * space changes. Widths are measured in the font of the cells, and FirstCutFinanceText uses the
 * same measurement to find a text that does not fit.
 */
#include "grid/reports/right/DefFinance.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "data/FinanceMap.h"
#include "grid/reports/right/GridFinance.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Resources.h"

namespace {
// The largest 32-bit signed integer, which marks a figure as absent; AddFinanceRow replaces it
// with 0.
constexpr double kInvalidValue = 2147483647.0;

// The caption of a field without its unit suffix.
CString FieldName(int fieldId) {
    // These captions are fixed here; the others come from the string resource with the field's id.
    // A missing resource gives an empty text, which makes AddFinanceRow skip the field.
    switch (fieldId) {
    case 11151: return "总股本";
    case 11172: return "总资产";
    case 11180: return "每股公积金";
    default: break;
    }
    CString text;
    if (!AfxLoadString(static_cast<UINT>(fieldId), text)) text.Empty();
    return text;
}

// The width each text of a column is drawn at, in row order, and the width
// of a digit in the same font.
std::vector<int> DrawnWidths(CGridFinance* grid, int column, int* digitWidth = nullptr) {
    std::vector<int> widths;
    CClientDC dc(grid);
    // The font of row 0 is used for the whole column.
    CFont* font = grid->GetCellFont(0, column);
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    for (int row = 0; row < grid->GetRowCount(); ++row)
        widths.push_back(static_cast<int>(dc.GetTextExtent(grid->GetItemText(row, column)).cx));
    if (digitWidth) *digitWidth = static_cast<int>(dc.GetTextExtent(CString("0")).cx);
    // The old font goes back before the device context is released, because a GDI font should not
    // stay selected in it.
    if (font) dc.SelectObject(old);
    return widths;
}

// The width a column needs for its widest text ("调整每股净资(元)" is wider
// than the names column's default, "3508.63万" than the values' rest once).
int NeededWidth(CGridFinance* grid, int column) {
    int digit = 0;
    const std::vector<int> widths = DrawnWidths(grid, column, &digit);
    // Half a digit and two pixels are added as margin: a widest text of 80 with digits of 8 needs
    // 86. A grid without rows needs 0.
    return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end()) + digit / 2 + 2;
}

// Both columns as wide as their widest text, the values taking the rest of
// the grid. Where the strip is too narrow for both, the names give way: a
// value cut through its first digits reads as another number.
void FitColumns(CGridFinance* grid) {
    const int name = grid->FindColumnIndex(CGridFinance::kNameColumn);
    const int value = grid->FindColumnIndex(CGridFinance::kValueColumn);
    if (name < 0 || !grid->GetSafeHwnd() || grid->GetRowCount() == 0) return;
    CRect client;
    grid->GetClientRect(&client);
    int nameWidth = NeededWidth(grid, name);
    const int valueWidth = value >= 0 ? NeededWidth(grid, value) : 0;
    // In a grid 150 wide with needs of 90 and 80, the names shrink to 70 and the values keep 80.
    // At 200 the names keep 90 and the values stretch to 110.
    if (value >= 0 && nameWidth + valueWidth > client.Width()) nameWidth = std::max(0, client.Width() - valueWidth);
    grid->SetColumnWidth(name, nameWidth);
    if (value >= 0) grid->SetColumnWidth(value, std::max(valueWidth, client.Width() - nameWidth));
}

}  // namespace

CString FirstCutFinanceText(CGridFinance* grid) {
    if (!grid || !grid->GetSafeHwnd()) return CString();
    // Names are searched before values, each from the top row down.
    for (int id : {CGridFinance::kNameColumn, CGridFinance::kValueColumn}) {
        const int column = grid->FindColumnIndex(id);
        if (column < 0) continue;
        const std::vector<int> widths = DrawnWidths(grid, column);
        for (int row = 0; row < static_cast<int>(widths.size()); ++row)
            if (widths[static_cast<size_t>(row)] > grid->GetColumnWidth(column)) return grid->GetItemText(row, column);
    }
    return CString();
}

GridSetup FinanceGridSetup() {
    GridSetup setup;
    setup.rowCount = 0;
    setup.columnCount = 2;
    setup.fixedRowCount = 0;
    setup.fixedColumnCount = 1;
    return setup;
}

const std::vector<int>& CDefFinance::FieldOrder() {
    // Built once on first use. The leading ids are picked by hand, and the ranges after them leave
    // those ids out, so no field appears twice among the 37.
    static const std::vector<int> order = [] {
        std::vector<int> ids{11151, 11157, 11199, 11182, 11183, 11190, 11194, 11152,
                             11153, 11154, 11155, 11156, 11158, 11159};
        for (int id = 11172; id <= 11181; ++id) ids.push_back(id);
        for (int id = 11184; id <= 11189; ++id) ids.push_back(id);
        for (int id = 11191; id <= 11193; ++id) ids.push_back(id);
        for (int id = 11195; id <= 11198; ++id) ids.push_back(id);
        return ids;
    }();
    return order;
}

CGridFinance* CDefFinance::GetFinanceGrid() const { return dynamic_cast<CGridFinance*>(GetGrid()); }

CWnd* CDefFinance::CreateGrid() {
    if (CWnd* grid = GetGrid()) return grid;
    if (!GetSafeHwnd()) return nullptr;
    auto grid = std::make_unique<CGridFinance>();
    if (!CreateHostGrid(*grid, this, kGridId, FinanceGridSetup())) return nullptr;
    return AdoptGrid(std::move(grid));
}

void CDefFinance::SetStock(const StockInfo* stock) {
    CDefRightBase::SetStock(stock);
    CGridFinance* grid = GetFinanceGrid();
    if (!GetStock() || !grid) return;
    const FinanceRecord* record = GetFinanceRecord(&GetStock()->m_code);
    // Without a record the copy is zeroed, so no figures of the previous stock remain. This also
    // clears m_nFlag, by which AddFinanceRow knows there is nothing to look up.
    if (record) std::memcpy(&m_record, record, sizeof m_record);
    else std::memset(&m_record, 0, sizeof m_record);
    int row = 0;
    for (int id : FieldOrder()) {
        const int next = AddFinanceRow(grid, id, row);
        // The row advances only after a successful write, so a field without a caption leaves no
        // gap.
        if (next >= 0) row = next;
    }
    // Has to follow the writing, since the widths are measured from the texts in the grid.
    FitColumns(grid);
    grid->ResetScrollBars();
    grid->RedrawVisibleCells();
}

int CDefFinance::AddFinanceRow(CGridFinance* grid, int fieldId, int row) {
    if (!grid || row < 0) return -1;
    const CString name = FieldName(fieldId);
    if (name.IsEmpty()) return -1;
    double value = 0;
    if (m_record.m_nFlag != 0) {
        value = GetFinanceFieldValue(&m_record, fieldId);
        if (value == kInvalidValue) value = 0;
    }
    grid->WriteRow(row, name, FormatFinanceValue(fieldId, value));
    return row + 1;
}

BOOL CDefFinance::StepGridRow(UINT key) { return StepRightGridRow(GetFinanceGrid(), key); }

void CDefFinance::LayoutGrid(const CRect& rect) {
    // The base call places the grid first, so that the fitting reads the new client width.
    CDefRightBase::LayoutGrid(rect);
    if (CGridFinance* grid = GetFinanceGrid()) {
        FitColumns(grid);
        grid->Invalidate();
    }
}

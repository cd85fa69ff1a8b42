// Hit testing, visibility and column fitting of the grid: client pixels to
// cells and back, over one or more column blocks.
#include "grid/VqGridCtrl.h"

namespace {

// The index whose span [start, start + size) holds pos, walking from first;
// -1 when the walk runs past last. sizeOf gives each span.
template <class SizeOf>
int Walk(int pos, int start, int first, int last, SizeOf sizeOf) {
    // The span is added before the test, so a position on a boundary belongs to the next index:
    // spans 50 and 30 from 0 put position 50 in index 1. A hidden column of width 0 is stepped
    // over.
    for (int index = first; index <= last; ++index) {
        start += sizeOf(index);
        if (pos < start) return index;
    }
    return -1;
}

}  // namespace

CellId CVqGridCtrl::GetCellFromPoint(int x, int y, BOOL allowFixed) {
    const CRect area = GetGridClientRect();
    int block = 0;
    if (m_columnBlocks > 1 && area.Width() > 0) {
        // With three blocks 300 wide, x 650 is block 2, and x becomes 50 within it.
        block = std::clamp(x / area.Width(), 0, m_columnBlocks - 1);
        x -= block * area.Width();
    }
    const CellId topLeft = GetTopLeftNonFixedCell();
    const int fixedWidth = GetFixedColumnsWidth();
    const int fixedHeight = GetFixedRowsHeight();
    auto width = [this](int c) { return GetColumnWidth(c); };
    auto height = [this](int r) { return GetRowHeight(r); };
    CellId cell;
    if (x < 0) cell.col = -1;
    else if (x < fixedWidth) cell.col = allowFixed ? Walk(x, 0, 0, m_fixedColumns - 1, width) : -1;
    else cell.col = Walk(x, fixedWidth, topLeft.col, m_columnCount - 1, width);
    if (y < 0) cell.row = -1;
    else if (y < fixedHeight) cell.row = Walk(y, 0, 0, m_fixedRows - 1, height);
    else {
        cell.row = Walk(y, fixedHeight, topLeft.row, m_rowCount - 1, height);
        // A point below the last row gives one past the last row, while a point above the grid
        // gives -1.
        if (cell.row < 0) cell.row = m_rowCount;
    }
    if (block > 0) {
        if (cell.row <= 0) return CellId{};
        // Row 3 in block 2 with 20 rows per page is row 43. In these blocks the column is not
        // kept: the result is column 1.
        cell.row += block * m_rowsPerPage;
        cell.col = 1;
    }
    return cell;
}

BOOL CVqGridCtrl::IsCellVisible(int row, int column) {
    const CellId topLeft = GetTopLeftNonFixedCell();
    if ((row >= m_fixedRows && row < topLeft.row) || (column >= m_fixedColumns && column < topLeft.col)) return FALSE;
    const CRect area = GetGridClientRect();
    int left = 0;
    if (column < m_fixedColumns) {
        for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
    } else {
        left = GetFixedColumnsWidth();
        for (int c = topLeft.col; c < column; ++c) left += GetColumnWidth(c);
    }
    if (left >= area.right) return FALSE;
    if (row < m_fixedRows) {
        int top = 0;
        for (int r = 0; r < row; ++r) top += GetRowHeight(r);
        return top < area.bottom;
    }
    // y is the row's bottom edge, worked out as if the scrolled rows all had the top row's height,
    // so a row cut off below counts as not visible.
    int y = GetFixedRowsHeight() + (row - topLeft.row + 1) * GetRowHeight(topLeft.row);
    if (m_columnBlocks > 1) y /= m_columnBlocks;
    return y <= area.bottom;
}

BOOL CVqGridCtrl::InvalidateCell(const CellId& cell) {
    if (!GetSafeHwnd() || !(m_style & GVS_REDRAW) || !IsCellVisible(cell.row, cell.col)) return FALSE;
    CRect rect;
    if (!GetCellRect(cell.row, cell.col, rect)) return FALSE;
    // Windows leaves the right and bottom edges out of a rectangle, so one more pixel brings them
    // in.
    rect.right += 1;
    rect.bottom += 1;
    GetDrawWindow()->InvalidateRect(&rect, FALSE);
    return TRUE;
}

void CVqGridCtrl::ExpandColumnsToFit() {
    const int count = m_columnCount;
    if (count < 1) return;
    const int free = GetGridClientRect().Width() - 2 - GetTotalColumnWidth();
    auto add = [this](int column, int pixels) {
        auto& width = m_columnWidths[static_cast<size_t>(column)];
        width = static_cast<UINT>(std::max(0, static_cast<int>(width) + pixels));
    };
    if (free / count != 0)
        for (int column = 0; column < count; ++column) add(column, free / count);
    // The remainder goes one pixel at a time to the first columns. With 4 columns, 10 free pixels
    // give each 2 and the first two 1 more; -10 takes 2 from each and 1 more from the first two,
    // and no width drops below 0.
    const int rest = free <= 0 ? -free % count : free % count;
    for (int column = 0; column < rest; ++column) add(column, free <= 0 ? -1 : 1);
    if (CanRedraw()) InvalidateGrid();
}

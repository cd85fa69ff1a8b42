// Painting of the grid: the off-screen paint, the walk over the visible
// band of one column block, the grid lines and the cell painters, and the
// cell geometry that painting and hit testing share.
#include <algorithm>

#include "controls/EnvironmentPainting.h"
#include "grid/GridColumn.h"
#include "grid/GridOwnScrollBars.h"
#include "grid/GridPaintSupport.h"
#include "grid/VqGridCtrl.h"
#include "chart/framework/PageHostView.h"
#include "platform/ui/ChartDC.h"
#include "platform/ui/MemDC.h"

using namespace gridpaint;

void CVqGridCtrl::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

int CVqGridCtrl::GetRowHeight(int row) const {
    return row >= 0 && row < static_cast<int>(m_rowHeights.size()) ? static_cast<int>(m_rowHeights[static_cast<size_t>(row)]) : 0;
}

// A column outside the table gives -1, which tells it apart from a column of width 0 but would
// shorten a sum by a pixel, so sums need valid columns.
int CVqGridCtrl::GetColumnWidth(int column) const {
    return column >= 0 && column < static_cast<int>(m_columnWidths.size())
               ? static_cast<int>(m_columnWidths[static_cast<size_t>(column)])
               : -1;
}

int CVqGridCtrl::GetTotalRowHeight() const {
    int height = 0;
    for (UINT h : m_rowHeights) height += static_cast<int>(h);
    return height;
}

int CVqGridCtrl::GetTotalColumnWidth() const {
    int width = 0;
    for (UINT w : m_columnWidths) width += static_cast<int>(w);
    return width;
}

int CVqGridCtrl::GetFixedRowsHeight() const {
    int height = 0;
    for (int row = 0; row < m_fixedRows; ++row) height += GetRowHeight(row);
    return height;
}

int CVqGridCtrl::GetFixedColumnsWidth() const {
    int width = 0;
    for (int column = 0; column < m_fixedColumns; ++column) width += GetColumnWidth(column);
    return width;
}

// Gives the area of the first column block only. OnDraw reaches block n by shifting right by n
// times this width, and GetCellRect shifts by the same width, so the two agree on where a block
// lies.
CRect CVqGridCtrl::GetGridClientRect() {
    CRect area;
    if (m_embedded) {
        // The page's content area less a strip at the bottom; nothing
        // without a page.
        if (CPageHostView* view = GetHostPageView()) {
            area = view->PageContentRect();
            area.bottom -= 100;
        }
    } else {
        // The painted own bars take their room at the right and bottom.
        GetClientRect(&area);
        area.right -= m_ownBars->RightInset();
        area.bottom -= m_ownBars->BottomInset();
    }
    if (m_columnBlocks > 1) area.right = area.left + area.Width() / m_columnBlocks;
    return area;
}

// Turns the two scroll positions, in pixels, into the first scrollable cell to show. DrawCells,
// GetVisibleCellRange and GetCellOrigin all start from this cell, so a change here moves drawn
// cells and cell rectangles together.
CellId CVqGridCtrl::GetTopLeftNonFixedCell() {
    // Rows are taken to share the height of the first scrollable row.
    CellId cell{m_fixedRows, m_fixedColumns};
    const int horizontal = GetScrollPos32(SB_HORZ);
    // Finds the column that contains the horizontal position: with widths 60 and 80 and a position
    // of 100, 60 is not past it but 140 is, so the second column is the first shown.
    for (int width = 0; cell.col < m_columnCount - 1; ++cell.col) {
        width += GetColumnWidth(cell.col);
        if (width > horizontal) break;
    }
    // Scrolled to the end, the last columns come in whole: the first shown
    // moves on until the rest fit.
    if (m_columnBlocks <= 1 && horizontal > 0 && horizontal >= HorzScrollLimit()) {
        const int room = GetScrollableArea().Width();
        int rest = 0;
        for (int column = cell.col; column < m_columnCount; ++column) rest += GetColumnWidth(column);
        while (cell.col < m_columnCount - 1 && rest > room) rest -= GetColumnWidth(cell.col++);
    }
    const int height = GetRowHeight(m_fixedRows);
    if (m_fixedRows < m_rowCount - 1 && height > 0) {
        const int vertical = GetScrollPos32(SB_VERT);
        // A partly scrolled row is skipped, not cut: at height 20, a position of 50 gives 2 whole
        // rows plus 1 for the remainder, so the top row is m_fixedRows + 3.
        cell.row = m_fixedRows + vertical / height + (vertical % height ? 1 : 0);
    }
    return cell;
}

// Both ends of the range are inclusive, and the optional rectangle receives the used width and
// height from the client origin. A table without data rows gives a last row below the first, so
// loops over the rows run zero times.
CellRange CVqGridCtrl::GetVisibleCellRange(CRect* rect) {
    const CRect area = GetGridClientRect();
    const CellId topLeft = GetTopLeftNonFixedCell();
    const int fixedHeight = GetFixedRowsHeight();
    const int rowHeight = std::max(1, GetRowHeight(topLeft.row));
    // Rows are counted at the first row's height: 400 pixels below the header at height 20 give
    // 380 / 20 = 19, so 20 rows with the first included. A cut row at the bottom is left out,
    // unless it is the only one.
    int lastRow = topLeft.row + (area.bottom - fixedHeight - rowHeight) / rowHeight;
    lastRow = std::min(lastRow, m_rowCount - 1);
    // Only whole columns: one that would be cut at the right edge is left
    // for the scroll bar (the first one is shown whatever its width). Side
    // by side blocks of rows end their last column at the block's edge.
    const bool wholeColumns = m_columnBlocks <= 1;
    int used = GetFixedColumnsWidth();
    // Starting one before the first keeps the range empty when the fixed columns already fill the
    // width.
    int lastColumn = topLeft.col - 1;
    for (int column = topLeft.col; column < m_columnCount && used < area.right; ++column) {
        const int width = GetColumnWidth(column);
        if (wholeColumns && column > topLeft.col && used + width > area.right) break;
        used += width;
        lastColumn = column;
    }
    used = std::min(used, static_cast<int>(area.right));
    if (rect) {
        const bool rowsShown = topLeft.row <= lastRow;
        *rect = CRect(0, 0, used, rowsShown ? area.bottom : fixedHeight);
    }
    return CellRange{topLeft.row, topLeft.col, lastRow, lastColumn};
}

// Adds up the fixed cells and the shown cells before the wanted one, leaving out what is scrolled
// away between them. A cell scrolled off at the top or left gives FALSE; one past the right or
// bottom edge still gets its place.
BOOL CVqGridCtrl::GetCellOrigin(int row, int column, CPoint& origin) {
    if (!IsValidCell(row, column)) return FALSE;
    const CellId topLeft = GetTopLeftNonFixedCell();
    if ((row >= m_fixedRows && row < topLeft.row) || (column >= m_fixedColumns && column < topLeft.col)) return FALSE;
    int x = 0;
    for (int c = 0; c < column; ++c)
        if (c < m_fixedColumns || c >= topLeft.col) x += GetColumnWidth(c);
    int y = 0;
    for (int r = 0; r < row; ++r)
        if (r < m_fixedRows || r >= topLeft.row) y += GetRowHeight(r);
    origin = CPoint(x, y);
    return TRUE;
}

BOOL CVqGridCtrl::GetCellRect(int row, int column, CRect& rect) {
    int shift = 0;
    if (m_rowsPerPage > 0 && row > m_rowsPerPage) {
        // Rows past the first block fold into their block; an exact multiple
        // is the last row of the block before.
        const int block = (row - 1) / m_rowsPerPage;
        // With 20 rows per page, row 21 gives (21 - 1) / 20 = 1, becomes row 1 and shifts by one
        // block width; row 40 also gives block 1 and becomes row 20.
        row -= block * m_rowsPerPage;
        shift = block * GetGridClientRect().Width();
    }
    CPoint origin;
    if (!GetCellOrigin(row, column, origin)) return FALSE;
    // The edges are the last pixels inside the cell, hence the - 1; DrawCells starts its cell
    // rectangles the same way.
    rect = CRect(origin.x + shift, origin.y, origin.x + shift + GetColumnWidth(column) - 1,
                 origin.y + GetRowHeight(row) - 1);
    return TRUE;
}

// Right and bottom lie one past the last cell here, unlike in GetCellRect, and rows are not folded
// into blocks. If either corner cell is scrolled away, the result is FALSE and rect stays
// unchanged.
BOOL CVqGridCtrl::GetCellRangeRect(const CellRange& range, CRect& rect) {
    CPoint first;
    CPoint last;
    if (!GetCellOrigin(range.minRow, range.minCol, first) || !GetCellOrigin(range.maxRow, range.maxCol, last))
        return FALSE;
    rect = CRect(first.x, first.y, last.x + GetColumnWidth(range.maxCol), last.y + GetRowHeight(range.maxRow));
    return TRUE;
}

// Without a paint region, as in printing, every rectangle counts as needing paint.
bool CVqGridCtrl::NeedsPainting(const CRect& rect) const { return !m_paintRegion || m_paintRegion->RectVisible(&rect); }

// Draws into the memory DC rather than the target, one block after the other. The scope object is
// declared before the memory DC, so it resets the flag and the region after that DC is gone, and
// does so on the early return too.
void CVqGridCtrl::OnDraw(CDC* target, BOOL printing) {
    // The painters draw print colours while this is set.
    struct PrintingScope {
        BOOL& flag;
        const CDC*& region;
        ~PrintingScope() {
            flag = FALSE;
            region = nullptr;
        }
    } printingScope{m_printing, m_paintRegion};
    m_printing = printing;
    m_paintRegion = printing ? nullptr : target;
    CMemDC memory(target, nullptr, printing);
    CDC* dc = memory.Draw();
    dc->SetBkMode(TRANSPARENT);
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ItemColor(kBackground));
    const CRect area = GetGridClientRect();
    CChartDC chart(dc);
    CRect clip;
    dc->GetClipBox(&clip);
    CRect visible;
    if (!visible.IntersectRect(&client, &clip)) return;
    for (int block = 0; block < std::max(1, m_columnBlocks); ++block) DrawCells(&chart, area.Width() * block, block);
}

namespace {

// The character height of a font on the DC (the font put back after).
int HeaderFontHeight(CDC* dc, CFont* font) {
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    if (old) dc->SelectObject(old);
    return static_cast<int>(metrics.tmHeight);
}

}  // namespace

// Paints one block in layers: header rows, fixed columns, data cells with their lines, then the
// frame lines, so a later layer covers an earlier one where they touch. The parameters of row 0's
// cells hold the column objects; a column without one gets no cells drawn.
void CVqGridCtrl::DrawCells(CDC* dc, int xOffset, int block) {
    const int fixedHeight = GetFixedRowsHeight();
    const int fixedWidth = GetFixedColumnsWidth();
    const CellId topLeft = GetTopLeftNonFixedCell();
    CRect used;
    const CellRange visible = GetVisibleCellRange(&used);
    const int lastRow = visible.maxRow;
    const int lastColumn = visible.maxCol;
    int rowOffset = m_pagedRows ? std::max(0, topLeft.row - m_fixedRows) : 0;
    // Later blocks go on where the one before ended: with one fixed row, no paging and a last row
    // of 20, block 1 draws row 1 as table row 21. Only the cell painters get the offset; heights
    // and positions keep using the block's own row.
    if (block > 0) rowOffset += block * lastRow;
    const bool multiBlock = m_columnBlocks > 1;
    const int blockRight = (block + 1) * GetGridClientRect().Width();

    CPen hPen, hDotted, vPen, vDotted;
    MakeLinePen(hPen, kHorizontalLine, false);
    MakeLinePen(hDotted, kHorizontalLine, true);
    MakeLinePen(vPen, kVerticalLine, false);
    MakeLinePen(vDotted, kVerticalLine, true);
    CRect area = GetGridClientRect();
    area.OffsetRect(xOffset, 0);
    area.bottom += kHorzScrollBarHeight;
    CPen* oldPen = dc->GetCurrentPen();
    CFont* oldFont = dc->GetCurrentFont();
    CFont* headerFont = GetFontByKind(0);
    CFont* fixedFont = GetFontByKind(1);
    CFont* dataFont = GetFontByKind(2);
    CFont* codeFont = GetCellFont(m_fixedRows, 0);
    // Style bit 0x2 asks for horizontal lines, 0x4 for vertical ones and 0x8 for both.
    const bool hLines = (m_style & 0xA) != 0;
    const bool vLines = (m_style & 0xC) != 0;
    const int usedRight = xOffset + used.right;

    // Header rows.
    const bool customHeader = HasCustomHeader() != FALSE;
    const bool titleStrip = HasTitleStrip() && m_fixedRows > 1;
    int y = 0;
    for (int row = 0; row < m_fixedRows; ++row) {
        const int height = GetRowHeight(row);
        if (row == 0 && titleStrip) {
            if (block == 0) DrawTitle(dc, CRect(area.left, y, area.right, y + height - 1), headerFont);
            // Header rows step by one pixel less than their height, so neighbours share a pixel
            // row; the data rows restart from fixedHeight instead. Block 0 alone draws the strip,
            // but the other blocks must step past it too.
            y += std::max(0, height - 1);
            continue;
        }
        if (customHeader) {
            // A custom header that reports success sets its row to the font's height plus 5, so 16
            // gives 21. This pass goes on with the old height and fixedHeight; the new one counts
            // from the next call.
            if (DrawCustomHeader(dc, area.left + 1, y, area.right - 1, y + height - 1, headerFont))
                m_rowHeights[static_cast<size_t>(row)] = static_cast<UINT>(HeaderFontHeight(dc, headerFont) + 5);
            y += std::max(0, height - 1);
            continue;
        }
        // A header cell outside the painted region (a push's changed cells)
        // is left as it is.
        int x = xOffset;
        for (int column = 0; column < m_fixedColumns; ++column) {
            const int width = GetColumnWidth(column);
            auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
            if (columnObject && NeedsPainting(CRect(x, y, x + width, y + height)))
                DrawCell(dc, row, column, CRect(x, y, x + width - 1, y + height - 1), FALSE, lastRow < topLeft.row ? 1 : 0,
                         columnObject, columnObject->GetCellFormatPtr(), headerFont);
            x += width;
        }
        x = xOffset + fixedWidth;
        for (int column = topLeft.col; column <= lastColumn; ++column) {
            const int width = GetColumnWidth(column);
            auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
            // The last one may draw up to the block's edge.
            const int right = column == lastColumn ? std::max(x + width, area.right) : x + width;
            if (columnObject && NeedsPainting(CRect(x, y, right, y + height))) {
                // The low word carries the edge code and the high word the block's right edge: for
                // an edge at 800, the last column of a multi-block grid gets 0x03200002.
                const UINT code = multiBlock && column == lastColumn ? 2u : 0u;
                DrawCell(dc, row, column, CRect(x, y, x + width - 1, y + height - 1), TRUE,
                         code | (static_cast<UINT>(blockRight & 0xFFFF) << 16), columnObject,
                         columnObject->GetCellFormatPtr(), headerFont);
            }
            x += width;
        }
        y += std::max(0, height - 1);
    }

    // Fixed columns of the data rows.
    y = fixedHeight;
    for (int row = topLeft.row; row <= lastRow; ++row) {
        const int height = GetRowHeight(row);
        if (!NeedsPainting(CRect(area.left, y, area.right, y + height))) {
            y += height;
            continue;
        }
        int x = xOffset;
        for (int column = 0; column < m_fixedColumns; ++column) {
            const int width = GetColumnWidth(column);
            auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
            if (columnObject)
                DrawCell(dc, row + rowOffset, column, CRect(x, y, x + width - 1, y + height - 1), FALSE,
                         row == lastRow ? 1 : 0, columnObject, columnObject->GetCellFormatPtr(),
                         columnObject->m_id == 10058 ? codeFont : fixedFont);
            x += width;
        }
        y += height;
    }

    // Data cells and the lines between them.
    CFont* decimalFont = dataFont ? MakeDecimalFont(dataFont) : nullptr;
    y = fixedHeight;
    for (int row = topLeft.row; row <= lastRow; ++row) {
        const int height = GetRowHeight(row);
        if (!NeedsPainting(CRect(area.left, y, area.right, y + height))) {
            y += height;
            continue;
        }
        int x = xOffset + fixedWidth;
        for (int column = topLeft.col; column <= lastColumn; ++column) {
            const int width = GetColumnWidth(column);
            CRect rect(x, y, x + width - 1, y + height - 1);
            UINT code = row == lastRow ? 1u : 0u;
            if (column == lastColumn) {
                // The last column gets no last-row code. With several blocks its right edge moves
                // in by 5, leaving room for the divider that a following block draws 2 pixels left
                // of its own start: in a block ending at 400, a wider column stops at 395 and the
                // divider stands at 398. The last block has no neighbour, so it takes 4 of the 5
                // back.
                code = 0;
                if (multiBlock) {
                    const bool pastEdge = blockRight < rect.right;
                    rect.right = (pastEdge ? area.right : rect.right) - 5;
                    if (pastEdge) code = 5;
                    if (block == m_columnBlocks - 1) rect.right += 4;
                }
            }
            if (!NeedsPainting(CRect(x, y, std::max(x + width, rect.right + 1), y + height))) {
                x += width;
                continue;
            }
            auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
            if (columnObject) {
                // The line is drawn before the cell is painted, so the cell's own content lies
                // over it.
                if (vLines) {
                    dc->SelectObject(&vPen);
                    Line(dc, rect.right, fixedHeight, rect.right, rect.bottom);
                }
                DrawDataCell(dc, row + rowOffset, column, rect, 0.0f, 0.0f, FALSE, code, columnObject,
                             columnObject->GetCellFormatPtr(), dataFont, decimalFont);
            }
            x += width;
        }
        if (hLines) {
            const int lineY = y + height - 1;
            dc->SelectObject(&hPen);
            Line(dc, xOffset + fixedWidth, lineY, usedRight, lineY);
            dc->SelectObject(&hDotted);
            Line(dc, usedRight, lineY, area.right, lineY);
            // A custom header draws no line of its own under it.
            if (customHeader && row == topLeft.row) {
                dc->SelectObject(&hPen);
                Line(dc, xOffset + fixedWidth, y, usedRight, y);
                dc->SelectObject(&hDotted);
                Line(dc, usedRight, y, area.right, y);
            }
        }
        y += height;
    }

    // Column lines continue below the last row.
    if (vLines) {
        // A stub of under 20 pixels is solid, a longer stretch dotted: with y at 590 and the
        // bottom at 600, the 10 pixels left are solid.
        dc->SelectObject(area.bottom - y < 20 ? &vPen : &vDotted);
        int x = xOffset + fixedWidth;
        for (int column = topLeft.col; column <= lastColumn; ++column) {
            x += GetColumnWidth(column);
            Line(dc, x - 1, y, x - 1, area.bottom);
        }
    }

    // These lines come after the cells so that no cell paints over them. Style bit 0x1 drops the
    // top line and 0x4 the line under the header.
    if (m_fixedColumns > 0) {
        dc->SelectObject(&hPen);
        if (!(m_style & 0x1)) Line(dc, area.left, area.top, area.right, area.top);
        if (block > 0) Line(dc, area.left - 2, fixedHeight, area.left - 2, area.bottom + 3);
        if (!(m_style & 0x4)) Line(dc, area.left, fixedHeight - 1, area.right, fixedHeight - 1);
    }
    // The pens are locals and must leave the DC before they are destroyed, as GDI does not delete
    // a selected pen.
    dc->SelectObject(oldPen);
    if (oldFont) dc->SelectObject(oldFont);
}


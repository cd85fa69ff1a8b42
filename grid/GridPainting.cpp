// Painting of the grid: the off-screen paint, the walk over the visible
// band of one column block, the grid lines and the cell painters, and the
// cell geometry that painting and hit testing share.
#include <algorithm>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "grid/GridColumn.h"
#include "grid/VqGridCtrl.h"
#include "platform/GdiObjects.h"
#include "platform/ui/ChartDC.h"
#include "platform/ui/MemDC.h"

namespace {

// Colour items of the environment used by the painters.
enum : SHORT {
    kBackground = 4,
    kRising = 9,
    kFalling = 10,
    kLevel = 11,
    kHorizontalLine = 78,
    kVerticalLine = 79,
    kHeaderText = 125,
    kFixedText = 126,
    kDynamicText = 127,
    kSortedDescending = 95,
    kSortedAscending = 96,
};

// Height of a horizontal scroll bar, which the painted area reaches under.
constexpr int kHorzScrollBarHeight = 16;

const CLineAttr* Item(SHORT id) {
    CEnvironment* env = GetEnvironment();
    return env ? env->FindColorItem(id) : nullptr;
}

COLORREF ItemColor(SHORT id) {
    const CLineAttr* item = Item(id);
    return item ? item->GetColor() : RGB(0, 0, 0);
}

// A pen of the item's style, width and colour; dotted keeps the width and colour.
void MakeLinePen(CPen& pen, SHORT id, bool dotted) {
    const CLineAttr* item = Item(id);
    const int width = item ? std::max(0, item->width) : 1;
    const int style = dotted ? PS_DOT : (item && item->style >= 0 ? item->style : PS_SOLID);
    pen.CreatePen(style, width, item ? item->GetColor() : RGB(128, 0, 0));
}

// The column object's mask; a missing column strips the sign only.
uint32_t ColumnMask(CGridColumn* column) { return column ? column->GetMask() : 0x100u; }

// The text without its subscript marks.
CString WithoutSubscripts(CString text) {
    text.Replace("<sub>", "");
    text.Replace("</sub>", "");
    return text;
}

// The background fill of a scrollable cell by the grid-line style.
CRect EraseRect(const CRect& r, DWORD style) {
    if (style & 0x4) return CRect(r.left, r.top, r.right, r.bottom + 1);
    if (style & 0x2) return CRect(r.left, r.top, r.right + 1, r.bottom);
    if (style & 0x8) return r;
    return CRect(r.left, r.top, r.right + 1, r.bottom + 1);
}

// The erase fill of a fixed cell by the grid-line style.
CRect FixedEraseRect(const CRect& r, DWORD style) {
    if (style & 0x2) return CRect(r.left, r.top, r.right + 2, r.bottom);
    if (style & 0x1) return CRect(r.left, r.top, r.right + 1, r.bottom + 1);
    return CRect(r.left, r.top, r.right, r.bottom + 1);
}

// A 10 x 10 sign triangle with its box's corner at (x, y), pointing up or down.
void DrawSignTriangle(CDC* dc, int x, int y, bool down, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const POINT up[] = {{x + 5, y + 1}, {x + 1, y + 8}, {x + 9, y + 8}};
    const POINT dn[] = {{x + 1, y + 1}, {x + 9, y + 1}, {x + 5, y + 8}};
    dc->Polygon(down ? dn : up, 3);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void Line(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

}  // namespace

void CVqGridCtrl::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

int CVqGridCtrl::GetRowHeight(int row) const {
    return row >= 0 && row < static_cast<int>(m_rowHeights.size()) ? static_cast<int>(m_rowHeights[static_cast<size_t>(row)]) : 0;
}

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

CRect CVqGridCtrl::GetGridClientRect() {
    CRect area;
    GetClientRect(&area);
    if (m_columnBlocks > 1) area.right = area.left + area.Width() / m_columnBlocks;
    return area;
}

CellId CVqGridCtrl::GetTopLeftNonFixedCell() {
    CellId cell;
    cell.row = std::max(m_topRow, m_fixedRows);
    cell.col = m_fixedColumns;
    return cell;
}

CellRange CVqGridCtrl::GetVisibleCellRange(CRect* rect) {
    const CRect area = GetGridClientRect();
    const CellId topLeft = GetTopLeftNonFixedCell();
    const int fixedHeight = GetFixedRowsHeight();
    const int rowHeight = std::max(1, GetRowHeight(topLeft.row));
    int lastRow = topLeft.row + (area.bottom - fixedHeight - rowHeight) / rowHeight;
    lastRow = std::min(lastRow, m_rowCount - 1);
    int used = GetFixedColumnsWidth();
    int lastColumn = topLeft.col - 1;
    for (int column = topLeft.col; column < m_columnCount && used < area.right; ++column) {
        used += GetColumnWidth(column);
        lastColumn = column;
    }
    used = std::min(used, static_cast<int>(area.right));
    if (rect) {
        const bool rowsShown = topLeft.row <= lastRow;
        *rect = CRect(0, 0, used, rowsShown ? area.bottom : fixedHeight);
    }
    return CellRange{topLeft.row, topLeft.col, lastRow, lastColumn};
}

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
        row -= block * m_rowsPerPage;
        shift = block * GetGridClientRect().Width();
    }
    CPoint origin;
    if (!GetCellOrigin(row, column, origin)) return FALSE;
    rect = CRect(origin.x + shift, origin.y, origin.x + shift + GetColumnWidth(column) - 1,
                 origin.y + GetRowHeight(row) - 1);
    return TRUE;
}

BOOL CVqGridCtrl::GetCellRangeRect(const CellRange& range, CRect& rect) {
    CPoint first;
    CPoint last;
    if (!GetCellOrigin(range.minRow, range.minCol, first) || !GetCellOrigin(range.maxRow, range.maxCol, last))
        return FALSE;
    rect = CRect(first.x, first.y, last.x + GetColumnWidth(range.maxCol), last.y + GetRowHeight(range.maxRow));
    return TRUE;
}

void CVqGridCtrl::OnDraw(CDC* target, BOOL printing) {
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

void CVqGridCtrl::DrawCells(CDC* dc, int xOffset, int block) {
    const int fixedHeight = GetFixedRowsHeight();
    const int fixedWidth = GetFixedColumnsWidth();
    const CellId topLeft = GetTopLeftNonFixedCell();
    CRect used;
    const CellRange visible = GetVisibleCellRange(&used);
    const int lastRow = visible.maxRow;
    const int lastColumn = visible.maxCol;
    int rowOffset = m_pagedRows ? std::max(0, topLeft.row - m_fixedRows) : 0;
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
    const bool hLines = (m_style & 0xA) != 0;
    const bool vLines = (m_style & 0xC) != 0;
    const int usedRight = xOffset + used.right;

    // Header rows.
    int y = 0;
    for (int row = 0; row < m_fixedRows; ++row) {
        const int height = GetRowHeight(row);
        int x = xOffset;
        for (int column = 0; column < m_fixedColumns; ++column) {
            const int width = GetColumnWidth(column);
            auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
            if (columnObject)
                DrawCell(dc, row, column, CRect(x, y, x + width - 1, y + height - 1), FALSE, lastRow < topLeft.row ? 1 : 0,
                         columnObject);
            x += width;
        }
        x = xOffset + fixedWidth;
        for (int column = topLeft.col; column <= lastColumn; ++column) {
            const int width = GetColumnWidth(column);
            auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
            if (columnObject) {
                const UINT code = multiBlock && column == lastColumn ? 2u : 0u;
                DrawCell(dc, row, column, CRect(x, y, x + width - 1, y + height - 1), TRUE,
                         code | (static_cast<UINT>(blockRight & 0xFFFF) << 16), columnObject);
            }
            x += width;
        }
        y += std::max(0, height - 1);
    }

    // Fixed columns of the data rows.
    y = fixedHeight;
    for (int row = topLeft.row; row <= lastRow; ++row) {
        const int height = GetRowHeight(row);
        int x = xOffset;
        for (int column = 0; column < m_fixedColumns; ++column) {
            const int width = GetColumnWidth(column);
            auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
            if (columnObject)
                DrawCell(dc, row + rowOffset, column, CRect(x, y, x + width - 1, y + height - 1), FALSE,
                         row == lastRow ? 1 : 0, columnObject);
            x += width;
        }
        y += height;
    }

    // Data cells and the lines between them.
    y = fixedHeight;
    for (int row = topLeft.row; row <= lastRow; ++row) {
        const int height = GetRowHeight(row);
        int x = xOffset + fixedWidth;
        for (int column = topLeft.col; column <= lastColumn; ++column) {
            const int width = GetColumnWidth(column);
            CRect rect(x, y, x + width - 1, y + height - 1);
            UINT code = row == lastRow ? 1u : 0u;
            if (column == lastColumn) {
                code = 0;
                if (multiBlock) {
                    const bool pastEdge = blockRight < rect.right;
                    rect.right = (pastEdge ? area.right : rect.right) - 5;
                    if (pastEdge) code = 5;
                    if (block == m_columnBlocks - 1) rect.right += 4;
                }
            }
            auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
            if (columnObject) {
                if (vLines) {
                    dc->SelectObject(&vPen);
                    Line(dc, rect.right, fixedHeight, rect.right, rect.bottom);
                }
                DrawDataCell(dc, row + rowOffset, column, rect, code, columnObject);
            }
            x += width;
        }
        if (hLines) {
            const int lineY = y + height - 1;
            dc->SelectObject(&hPen);
            Line(dc, xOffset + fixedWidth, lineY, usedRight, lineY);
            dc->SelectObject(&hDotted);
            Line(dc, usedRight, lineY, area.right, lineY);
        }
        y += height;
    }

    // Column lines continue below the last row.
    if (vLines) {
        dc->SelectObject(area.bottom - y < 20 ? &vPen : &vDotted);
        int x = xOffset + fixedWidth;
        for (int column = topLeft.col; column <= lastColumn; ++column) {
            x += GetColumnWidth(column);
            Line(dc, x - 1, y, x - 1, area.bottom);
        }
    }

    if (m_fixedColumns > 0) {
        dc->SelectObject(&hPen);
        if (!(m_style & 0x1)) Line(dc, area.left, area.top, area.right, area.top);
        if (block > 0) Line(dc, area.left - 2, fixedHeight, area.left - 2, area.bottom + 3);
        if (!(m_style & 0x4)) Line(dc, area.left, fixedHeight - 1, area.right, fixedHeight - 1);
    }
    dc->SelectObject(oldPen);
}

BOOL CVqGridCtrl::DrawCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                           CGridColumn* columnObject) {
    if (!dc || !(m_style & GVS_REDRAW)) return FALSE;
    if (!columnObject) columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    if (!columnObject) return FALSE;
    const uint32_t mask = ColumnMask(columnObject);
    const bool header = row < m_fixedRows;
    CString text = WithoutSubscripts(GetItemText(row, column));
    if (text.IsEmpty()) text = CString(" ");
    SHORT colour = header ? kHeaderText : kFixedText;
    if (text[0] == '!') text = CString(" ");
    else if (text[0] == '+') colour = kRising;
    else if (text[0] == '-') colour = kFalling;
    COLORREF textColour = ItemColor(colour);
    const bool sorted = (m_style & GVS_HEADER_SORT) && header && column == m_sortColumn;
    const SHORT sortItem = m_sortAscending ? kSortedAscending : kSortedDescending;
    if (sorted) {
        const COLORREF fill = ItemColor(sortItem);
        textColour = RGB(255 - GetRValue(fill), 255 - GetGValue(fill), 255 - GetBValue(fill));
    }
    if (erase) dc->FillSolidRect(FixedEraseRect(rect, m_style), ItemColor(kBackground));
    if (sorted) dc->FillSolidRect(CRect(rect.left, rect.top, rect.right + 1, rect.bottom), ItemColor(sortItem));
    dc->SetTextColor(textColour);
    const bool stripSign = ((mask & 0x400) && !(mask & 0x800)) || (mask & 0x100) || ((mask & 0x200) && text.GetLength() < 2);
    if (stripSign && (text[0] == '-' || text[0] == '+' || text[0] == ' ')) text = text.Mid(1);
    if (text.IsEmpty()) text = CString(" ");
    const int blockRight = static_cast<int16_t>(position >> 16);
    if ((position & 0xFFFF) == 2 && rect.right >= blockRight) return TRUE;
    CRect inner(rect.left + 1, rect.top, rect.right - 1, rect.bottom);
    dc->DrawText(text, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return TRUE;
}

BOOL CVqGridCtrl::DrawDataCell(CDC* dc, int row, int column, CRect rect, UINT position, CGridColumn* columnObject) {
    if (!dc || !(m_style & GVS_REDRAW)) return FALSE;
    if (!columnObject) columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    const uint32_t mask = ColumnMask(columnObject);
    int32_t* formatPtr = columnObject ? columnObject->GetCellFormatPtr() : nullptr;
    const UINT format = formatPtr ? static_cast<UINT>(*formatPtr) : 0x26u;
    CString text = WithoutSubscripts(GetItemText(row, column));
    if (text.IsEmpty()) text = CString(" ");
    SHORT colour = kLevel;
    bool down = false;
    if (text[0] == '+') colour = kRising;
    else if (text[0] == '-') colour = kFalling, down = true;
    else if (text[0] == '?') colour = kDynamicText;
    const COLORREF textColour = ItemColor(colour);
    // On screen every scrollable cell is erased.
    dc->FillSolidRect(EraseRect(rect, m_style), ItemColor(kBackground));
    dc->SetTextColor(textColour);
    CRect inner(rect.left + 1, rect.top, rect.right - 1, rect.bottom);
    const bool triangle = (mask & 0x200) && text != " ";
    if (triangle && !(format & (DT_RIGHT | DT_CENTER))) inner.left += 10;
    if ((mask & 0x700) || (mask & 0x100)) {
        const bool keepSign = (mask & 0x400) && (mask & 0x800) && !(mask & 0x300);
        if (!keepSign && (text[0] == '-' || text[0] == '+' || text[0] == ' ') && text.GetLength() > 1) text = text.Mid(1);
    }
    if ((position & 0xFFFF) != 5) {
        dc->DrawText(text, &inner, format | DT_NOPREFIX);
        if (triangle) {
            const int width = dc->GetTextExtent(text).cx;
            if (format & DT_CENTER) inner.left += (inner.Width() - width) / 2;
            else if (format & DT_RIGHT) inner.left = inner.right - width;
        }
    }
    if (triangle) DrawSignTriangle(dc, inner.left - 10, inner.top + (inner.Height() - 10) / 2, down, textColour);
    return TRUE;
}

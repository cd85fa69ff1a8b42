// Repainting single cells, rows and the visible band after a selection or
// box change, the row selection that paints the focus row highlighted, and
// the hit test of price texts.
#include <algorithm>

#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "grid/VqGridCtrl.h"

using namespace gridpaint;

namespace {

// The price columns whose texts answer a click.
bool IsPriceColumn(int id) { return id == 10158 || id == 10159 || id == 10049; }


}  // namespace

void CVqGridCtrl::DrawCellRange(CDC* dc, int firstRow, int lastRow, BOOL select, UINT flags) {
    if (firstRow < m_fixedRows || lastRow < m_fixedRows) return;
    if (dc) dc->SetBkMode(TRANSPARENT);
    // A range that runs past the last row is refused as a whole, not shortened.
    if (lastRow >= m_rowCount) return;
    const int lastVisibleColumn = GetVisibleCellRange().maxCol;
    const bool multiBlock = m_columnBlocks > 1;
    // Without a DC the painters draw nothing: the rows whose states change
    // are invalidated instead, so that the next paint shows them.
    CRect changed(0, 0, 0, 0);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = 0; column < m_columnCount; ++column) {
            CGridCell* cell = GetCell(row, column);
            if (!cell) continue;
            if (select) {
                // An entry is added only when the cell was not selected before, and erased only
                // when it was, so m_selectedCells follows the GVIS_SELECTED bits.
                if (!(cell->state & GVIS_SELECTED)) m_selectedCells[{row, column}] = CellId{row, column};
                cell->state |= GVIS_SELECTED | GVIS_HIGHLIGHTED;
            } else if (flags & 0x8) {
                // Flag 0x8 takes away the highlight alone: the cells stay selected and stay in
                // m_selectedCells.
                cell->state &= ~GVIS_HIGHLIGHTED;
            } else {
                if (cell->state & GVIS_SELECTED) m_selectedCells.erase({row, column});
                cell->state &= ~(GVIS_SELECTED | GVIS_HIGHLIGHTED);
            }
            CRect rect;
            // Columns out of sight are passed over only after their state has changed, so that
            // they show correctly once scrolled in. For the same reason the loop does not stop
            // here.
            if (column > lastVisibleColumn || !GetCellRect(row, column, rect)) continue;
            if (!dc) {
                changed.UnionRect(&changed, &rect);
                continue;
            }
            UINT code = 0;
            if (multiBlock && column == lastVisibleColumn) {
                // Finds the block a row belongs to: with 20 rows per page, rows 1 to 20 give block
                // 1 and row 21 gives block 2. The test for less than 1 avoids a division by zero.
                const int block = m_rowsPerPage < 1 ? 1 : (row - 1) / m_rowsPerPage + 1;
                const int edge = GetGridClientRect().Width() * block;
                // With an edge at 600, a cell reaching 640 is cut to 595 and loses its text
                // through code 5, while one ending at 580 just ends at 575. The last block gets 4
                // pixels back.
                if (edge < rect.right) {
                    code = 5;
                    rect.right = edge - 5;
                } else {
                    rect.right -= 5;
                }
                if (block == m_columnBlocks) rect.right += 4;
            }
            if (column < m_fixedColumns) DrawCell(dc, row, column, rect, FALSE, 0);
            else DrawDataCell(dc, row, column, rect, 0.0f, 0.0f, FALSE, code);
        }
    }
    if (!changed.IsRectEmpty() && CanRedraw()) GetDrawWindow()->InvalidateRect(&changed, FALSE);
}

BOOL CVqGridCtrl::RedrawCell(int row, int column, CDC* dc, BOOL draw) {
    CRect rect;
    if (!CanRedraw() || !IsCellVisible(row, column) || !GetCellRect(row, column, rect)) return FALSE;
    // The title strip is drawn whole with the next paint.
    if (m_columnBlocks > 1 || (row == 0 && m_fixedRows > 1 && HasTitleStrip())) {
        // Nothing is painted yet in this case; TRUE means that the cell will come with the next
        // paint.
        GetDrawWindow()->InvalidateRect(&rect, TRUE);
        return TRUE;
    }
    // A DC fetched here is released at the end, while one passed in stays with the caller.
    CDC* own = dc ? nullptr : GetDrawDC();
    CDC* target = dc ? dc : own;
    BOOL drawn = FALSE;
    if (target) {
        if (row < m_fixedRows || column < m_fixedColumns)
            drawn = HasCustomHeader() ? FALSE : DrawCell(target, row, column, rect, TRUE, 0);
        else
            drawn = DrawDataCell(target, row, column, rect, 0.0f, 0.0f, draw, 0);
        // Drawn after the cell because the painters' fills can reach over its border. As in the
        // fixed cells, 0x8 asks for both directions.
        if (m_style & 0xE) {
            CPen hPen, vPen;
            MakeLinePen(hPen, kHorizontalLine, false);
            MakeLinePen(vPen, kVerticalLine, false);
            CPen* oldPen = target->SelectObject(&hPen);
            if (m_style & 0xA) Line(target, rect.left, rect.bottom, rect.right + 1, rect.bottom);
            target->SelectObject(&vPen);
            if (m_style & 0xC) Line(target, rect.right, rect.top, rect.right, rect.bottom + 1);
            target->SelectObject(oldPen);
        }
    }
    if (own) ReleaseDC(own);
    return drawn;
}

// Returns TRUE only if RedrawCell succeeded for each column, so a row with columns out of sight
// gives FALSE. The call stands before && so that a failure does not keep later columns from being
// redrawn.
BOOL CVqGridCtrl::RedrawRow(int row) {
    if (row < 0 || row >= m_rowCount || !CanRedraw()) return FALSE;
    DrawDcScope dc(this);
    BOOL drawn = TRUE;
    for (int column = 0; column < m_columnCount; ++column) drawn = RedrawCell(row, column, dc.Get()) && drawn;
    return drawn;
}

void CVqGridCtrl::RedrawVisibleCells() {
    const CellRange visible = GetVisibleCellRange();
    DrawDcScope dc(this);
    // Starts below the fixed rows but at column 0, so fixed columns are repainted too. RedrawCell
    // itself turns down cells that are scrolled out of sight.
    for (int row = GetTopLeftNonFixedCell().row; row <= visible.maxRow; ++row)
        for (int column = 0; column <= visible.maxCol; ++column) RedrawCell(row, column, dc.Get());
}

void CVqGridCtrl::RedrawFixedRowCells() {
    const CellRange visible = GetVisibleCellRange();
    DrawDcScope dc(this);
    for (int row = 0; row < m_fixedRows; ++row)
        for (int column = 0; column <= visible.maxCol; ++column) RedrawCell(row, column, dc.Get());
}

BOOL CVqGridCtrl::HitTestCellText(int x, int y, CellId& cell) {
    // The cell found is handed back even when the result is FALSE, so callers have to check the
    // result first.
    cell = GetCellFromPoint(x, y, TRUE);
    if (!IsValidCell(cell.row, cell.col)) return FALSE;
    auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, cell.col));
    if (!columnObject || !IsPriceColumn(columnObject->m_id)) return FALSE;
    const CString text = GetItemText(cell.row, cell.col);
    CRect rect;
    if (text.IsEmpty() || text == GetEmptyValueText() || !GetCellRect(cell.row, cell.col, rect)) return FALSE;
    DrawDcScope dc(this);
    if (!dc.Get()) return FALSE;
    CFont* old = dc.Get()->SelectObject(GetFontByKind(2));
    const int width = dc.Get()->GetTextExtent(text).cx;
    dc.Get()->SelectObject(old);
    const int32_t* formatPtr = columnObject->GetCellFormatPtr();
    // Without a column format 0x26 applies: DT_RIGHT, DT_VCENTER and DT_SINGLELINE.
    const UINT format = formatPtr ? static_cast<UINT>(*formatPtr) : 0x26u;
    // The same arithmetic as the box in DrawTextCell, taken from the cell's rectangle: with right
    // 100 and a width of 40 the text answers from 56 to 102. A centred text answers over the whole
    // cell.
    if (format & DT_RIGHT) {
        rect.left = rect.right - width - 4;
        rect.right += 2;
    } else if (!(format & DT_CENTER)) {
        rect.left -= 2;
        rect.right = rect.left + width + 2;
    }
    return rect.PtInRect(CPoint(x, y));
}

void CVqGridCtrl::BoxCell(int row, int column, BOOL remove) {
    CGridCell* cell = GetCell(row, column);
    CRect rect;
    if (!cell || !GetCellRect(row, column, rect)) return;
    // The state changes only if the cell has a rectangle; otherwise the method has already
    // returned. Without a DC the painter draws nothing, but the bit stays for the next paint.
    if (remove) cell->state &= ~0x40u;
    else cell->state |= 0x40u;
    DrawDcScope dc(this);
    DrawDataCell(dc.Get(), row, column, rect, 0.0f, 0.0f, FALSE, 0);
}

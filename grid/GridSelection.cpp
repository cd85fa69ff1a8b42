// Selection and the clipboard: the focus cell, the selected cells and the
// range selections of the mouse, and the copy, cut, paste and select-all
// commands. In the quote tables the clipboard carries the current stock's
// 8-byte code rather than cell texts.
#include <algorithm>
#include <cstring>

#include "app/StockCode.h"
#include "grid/VqGridCtrl.h"
#include "platform/ui/Clipboard.h"

namespace {

constexpr UINT kCopyCommand = 57634;
constexpr UINT kCutCommand = 57635;
constexpr UINT kPasteCommand = 57637;
constexpr UINT kSelectAllCommand = 57642;

}  // namespace

// Only records the cell: it checks nothing and repaints nothing. The former cell is returned so
// that the caller can redraw or restore it.
CellId CVqGridCtrl::SetFocusCell(int row, int column) {
    const CellId previous = m_focusCell;
    m_focusCell = CellId{row, column};
    return previous;
}

BOOL CVqGridCtrl::IsCellEditable(int row, int column) const {
    const CGridCell* cell = GetCell(row, column);
    return (m_style & GVS_EDITABLE) && cell && !(cell->state & GVIS_READONLY);
}

// Changes the state bit of the cell and nothing else; the collection m_selectedCells is not
// touched. With a dc the cell is painted at once, without one it is invalidated for the next
// paint. The dc stays the caller's.
void CVqGridCtrl::MarkCellSelected(int row, int column, bool selected, CDC* dc) {
    CGridCell* cell = GetCell(row, column);
    if (!cell) return;
    if (selected) cell->state |= GVIS_SELECTED;
    else cell->state &= ~static_cast<UINT>(GVIS_SELECTED);
    if (dc) RedrawCell(row, column, dc);
    else if (GetSafeHwnd()) InvalidateCell(CellId{row, column});
}

// Works in three passes whose order matters: unmark the selected cells, mark the previous
// selection again, then mark the new range. Unmarking later would wipe cells that the other two
// passes share with it. An invalid range skips the last pass, which leaves just the previous
// selection.
void CVqGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, BOOL redraw) {
    if (!(m_style & GVS_SELECTABLE)) return;
    // One dc serves all cells and is released at the end. When it is null, the cells are
    // invalidated instead of painted.
    CDC* dc = redraw && CanRedraw() ? GetDrawDC() : nullptr;
    const CellRange range{minRow, minCol, maxRow, maxCol};
    const bool valid = IsValidRange(range);
    auto inRange = [&](const CellId& cell) {
        return valid && cell.row >= minRow && cell.row <= maxRow && cell.col >= minCol && cell.col <= maxCol;
    };
    for (const auto& [key, cell] : m_selectedCells) {
        // Rows or columns may have gone since the cell was recorded, so its position is checked
        // before use.
        if (!IsValidCell(cell.row, cell.col)) continue;
        // A cell that is also in the new range is not painted unselected here, as the last pass
        // paints it selected: with rows 2 to 6 marked and a new range of 2 to 4, only 5 and 6 are
        // drawn now.
        MarkCellSelected(cell.row, cell.col, false, inRange(cell) ? nullptr : dc);
    }
    for (const auto& [key, cell] : m_previousSelection)
        if (IsValidCell(cell.row, cell.col)) MarkCellSelected(cell.row, cell.col, true, dc);
    if (valid) {
        for (int row = minRow; row <= maxRow; ++row)
            for (int column = minCol; column <= maxCol; ++column)
                if (!(GetItemState(row, column) & GVIS_SELECTED)) MarkCellSelected(row, column, true, dc);
    }
    if (dc) ReleaseDC(dc);
}

void CVqGridCtrl::SelectAllCells() {
    SetSelectedRange(m_fixedRows, m_fixedColumns, m_rowCount - 1, m_columnCount - 1, TRUE);
}

// The range runs between the anchor and the cell in either direction: anchor column 5 and cell
// column 3 select 3 to 5. The row of the cell matters only for its validity.
void CVqGridCtrl::SelectColumns(const CellId& cell) {
    if (!IsValidCell(cell.row, cell.col) || cell.col < m_fixedColumns) return;
    SetSelectedRange(m_fixedRows, std::min(m_selectionAnchor.col, cell.col), m_rowCount - 1,
                     std::max(m_selectionAnchor.col, cell.col), TRUE);
}

// Starts at column 0, so the fixed columns are marked with the row, unlike in SelectCells.
void CVqGridCtrl::SelectRows(const CellId& cell) {
    if (!IsValidCell(cell.row, cell.col) || cell.row < m_fixedRows) return;
    SetSelectedRange(std::min(m_selectionAnchor.row, cell.row), 0, std::max(m_selectionAnchor.row, cell.row),
                     m_columnCount - 1, TRUE);
}

void CVqGridCtrl::SelectCells(const CellId& cell) {
    if (!IsValidCell(cell.row, cell.col) || cell.row < m_fixedRows || cell.col < m_fixedColumns) return;
    SetSelectedRange(std::min(m_selectionAnchor.row, cell.row), std::min(m_selectionAnchor.col, cell.col),
                     std::max(m_selectionAnchor.row, cell.row), std::max(m_selectionAnchor.col, cell.col), TRUE);
}

void CVqGridCtrl::OnSelecting(const CellId& cell) {
    switch (m_mouseMode) {
    case 1:
        SelectAllCells();
        break;
    case 2:
        SelectColumns(cell);
        break;
    case 3:
        SelectRows(cell);
        break;
    case 4:
        SelectCells(cell);
        break;
    default:
        break;
    }
}

// The range of -1 is invalid on purpose, so SetSelectedRange only unmarks. Without a focus cell, a
// later paste starts at the top left cell.
void CVqGridCtrl::ResetSelectedRange() {
    SetSelectedRange(-1, -1, -1, -1, TRUE);
    m_focusCell = CellId{-1, -1};
}

// The smallest rectangle around the selected cells; cells within it need not be selected. Cells
// (2,1) and (5,3) give rows 2 to 5 and columns 1 to 3. With nothing selected the minimums stay
// above the maximums.
CellRange CVqGridCtrl::GetSelectedCellRange() const {
    CellRange range{m_rowCount, m_columnCount, -1, -1};
    for (const auto& [key, cell] : m_selectedCells) {
        range.minRow = std::min(range.minRow, cell.row);
        range.minCol = std::min(range.minCol, cell.col);
        range.maxRow = std::max(range.maxRow, cell.row);
        range.maxCol = std::max(range.maxCol, cell.col);
    }
    return range;
}

// Read-only cells are passed over, and the grid counts as modified only when a cell was really
// cleared.
void CVqGridCtrl::ClearSelectedCells() {
    if (!(m_style & GVS_EDITABLE)) return;
    for (const auto& [key, id] : m_selectedCells) {
        if (!IsCellEditable(id.row, id.col)) continue;
        ClearCell(GetCell(id.row, id.col), id.row, id.col);
        m_style |= GVS_MODIFIED;
    }
    if (GetSafeHwnd()) InvalidateGrid();
}

BOOL CVqGridCtrl::CreateStockClipboardData(std::string& bytes) {
    const auto* record = static_cast<const BYTE*>(GetCurrentStock());
    if (!record) return FALSE;
    // The stock record's code follows its first 32-bit word.
    StockCode code;
    std::memcpy(&code, record + 4, sizeof code);
    // The length is given explicitly, because a code may hold zero bytes that would end a C string
    // early.
    bytes.assign(reinterpret_cast<const char*>(&code), sizeof code);
    return TRUE;
}

void CVqGridCtrl::OnEditCopy() {
    std::string bytes;
    // Without a current stock the clipboard keeps what it had.
    if (CreateStockClipboardData(bytes)) SetClipboardBytes(CF_TEXT, bytes);
}

void CVqGridCtrl::OnEditCut() {
    if (!(m_style & GVS_EDITABLE)) return;
    OnEditCopy();
    ClearSelectedCells();
}

void CVqGridCtrl::OnEditPaste() {
    if (!(m_style & GVS_EDITABLE)) return;
    CellId cell = m_focusCell;
    // Falls back to the first scrollable cell when there is no valid focus cell; an empty grid
    // fails the second check and nothing is pasted.
    if (!IsValidCell(cell.row, cell.col)) cell = GetTopLeftNonFixedCell();
    if (!IsValidCell(cell.row, cell.col)) return;
    CString text;
    if (GetClipboardTextGbk(text)) PasteClipboardData(cell.row, cell.col, text);
}

void CVqGridCtrl::OnEditSelectAll() { SelectAllCells(); }

BOOL CVqGridCtrl::IsEditCommandEnabled(UINT id) {
    const CellRange selected = GetSelectedCellRange();
    const bool anySelected = IsValidRange(selected);
    switch (id) {
    case kCopyCommand:
        return anySelected;
    case kCutCommand:
        return anySelected && (m_style & GVS_EDITABLE);
    case kPasteCommand:
        return IsCellEditable(m_focusCell.row, m_focusCell.col) && IsClipboardFormatAvailable(CF_TEXT);
    case kSelectAllCommand:
        return (m_style & GVS_SELECTABLE) != 0;
    default:
        return FALSE;
    }
}

BOOL CVqGridCtrl::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    if (id != kCopyCommand && id != kCutCommand && id != kPasteCommand && id != kSelectAllCommand)
        return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
    if (code == CN_UPDATE_COMMAND_UI) {
        // The framework asks here whether to enable the menu item or button; answering TRUE keeps
        // the question from being passed on.
        if (extra) static_cast<CCmdUI*>(extra)->Enable(IsEditCommandEnabled(id));
        return TRUE;
    }
    if (code != CN_COMMAND) return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
    // With handlerInfo set, the framework only asks whether a handler exists, so the command must
    // not run.
    if (handlerInfo) return TRUE;
    switch (id) {
    case kCopyCommand:
        OnEditCopy();
        break;
    case kCutCommand:
        OnEditCut();
        break;
    case kPasteCommand:
        OnEditPaste();
        break;
    // Only select-all can arrive here, since the test at the top lets just the four edit commands
    // through.
    default:
        OnEditSelectAll();
        break;
    }
    return TRUE;
}

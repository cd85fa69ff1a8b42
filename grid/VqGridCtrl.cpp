/*
 * Runs a grid control that keeps row heights, column widths and heap-allocated cells in step with
 * its counts, and builds sorting, paging, key handling and pasting on them. The param of a
 * column's cell in row 0 holds the address of its column object, through which captions, formats,
 * colours and sort rules are found. A header click settles column and direction, reorders the data
 * rows and then calls a hook. Paging builds a page table, chooses a page and hands it to
 * ShowRowRange, which does nothing here. Fixed rows come first in the arrays, so data row n stands
 * at n plus m_fixedRows.
 */
#include "grid/VqGridCtrl.h"

#include <algorithm>
#include <cstring>

#include "app/EnvItems.h"
#include "app/Environment.h"
#include "app/MainProfile.h"
#include "app/NameTables.h"
#include "app/StockCode.h"
#include "chart/framework/PageHostFrame.h"
#include "app/ProfileHelpers.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "grid/GridOwnScrollBars.h"
#include "grid/GridRowSort.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WaitCursor.h"

namespace {

// Shared by the grids of the process. Create raises it before use, so the first automatic id is
// 1002.
UINT g_lastControlId = 1001;
// The value -1 means that the option has not been read from the profile yet.
int32_t g_bigFontOption = -1;
// GetItemFormat hands out this address when a column has no format of its own, so such a pointer
// is shared between cells and must not be kept.
UINT g_scratchFormat = kDefaultCellFormat;
COLORREF g_defaultColour = 0xFF000000;
constexpr const char* kBigFontKey = "报价表大字体";
// With this flag BuildPageTable leaves the choice of the page to its caller.
constexpr DWORD kKeepCurrentPage = 0x1000000;

// Ids never sorted by a header click.
bool IsUnsortableId(int id) {
    return id == 10073 || (id >= 10075 && id <= 10076) || (id >= 10078 && id <= 10082);
}

}  // namespace

CVqGridCtrl::CVqGridCtrl(int rows, int columns, int fixedRows, int fixedColumns)
    : m_ownBars(std::make_unique<CGridOwnScrollBars>()) {
    BuildColumnCatalogue();
    m_style = GVS_DEFAULT | BigFontOption(0);
    m_sortState.m_grid = this;
    // A fixed count above its total raises that total, so one row with two fixed rows ends as two
    // rows.
    SetRowCount(rows);
    SetColumnCount(columns);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedColumns);
    m_pages.m_fixedRows = m_fixedRows;
}

CVqGridCtrl::~CVqGridCtrl() {
    // DestroyWindow below leads to PostNcDestroy, which would delete the object a second time if
    // the flag were still 1.
    m_autoDelete = 0;
    DeleteAllItems(FALSE);
    if (GetSafeHwnd()) DestroyWindow();
    // Rows cut off by SetRowCount may still wait for their timer, which cannot fire any more.
    m_pendingRows.Free();
}

// Returns the control id, or 0 when the window or its arrays cannot be made. An id of 0 asks for
// one from the shared counter, which goes up even when the caller gives an id.
UINT CVqGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
    ++g_lastControlId;
    if (id == 0) id = g_lastControlId;
    if (!CWnd::Create("NuvGridCtrl", "", style, rect, parent, id)) return 0;
    try {
        // OnCreate has run inside CWnd::Create and read the profile, so the sizes are filled in
        // here with the defaults it found. Fixed rows get the default row height as well.
        m_rowHeights.assign(static_cast<size_t>(m_rowCount), static_cast<UINT>(m_defaultRowHeight));
        m_columnWidths.resize(static_cast<size_t>(m_columnCount));
    } catch (const std::bad_alloc&) {
        // A window without sized arrays would be used by nobody: take it down.
        const BYTE autoDelete = m_autoDelete;
        // With the flag at 1, DestroyWindow would delete this object while Create is still
        // running. The old value is put back for the caller, who still holds the grid.
        m_autoDelete = 0;
        DestroyWindow();
        m_autoDelete = autoDelete;
        return 0;
    }
    for (int column = 0; column < m_columnCount; ++column)
        m_columnWidths[static_cast<size_t>(column)] = static_cast<UINT>(GetDefaultColumnWidth(column));
    return id;
}

int CVqGridCtrl::OnCreate(LPCREATESTRUCT createStruct) {
    if (CWnd::OnCreate(createStruct) == -1) return -1;
    ReadProfileDefaults();
    RefreshLayout(TRUE);
    return 0;
}

void CVqGridCtrl::ReadProfileDefaults() {
    CEnvironment* environment = GetEnvironment();
    int value = 0;
    // Heights and widths end in unsigned arrays: a value that is not
    // positive keeps the default.
    m_defaultRowHeight = environment->ReadProfileInt("system", "表格行高度", value) && value > 0 ? value : 20;
    m_defaultColumnWidth = environment->ReadProfileInt("system", "表格列宽度", value) && value > 0 ? value : 49;
    // The four extra pixels are added to a profile value too: 30 gives 34, and the default gives
    // 27.
    m_headerHeight = (environment->ReadProfileInt("system", "表格头高度", value) && value > 0 ? value : 23) + 4;
}

void CVqGridCtrl::RefreshLayout(BOOL flag) {
    if (!flag) return;
    // The line bits are replaced and the other style bits stay as they are.
    m_style = (m_style & ~GVS_LINE_BITS) | GetGridLineStyle();
}

// The first character of the option's value picks the style bit, so a value starting with '2'
// gives 0x4. A page table with more than one block, a missing option or another character gives no
// lines.
UINT CVqGridCtrl::GetGridLineStyle() {
    if (m_pages.m_blockCount > 1) return GVS_NO_LINES;
    EnvOptionItem* option = GetEnvironment()->FindOptionByKey(static_cast<DWORD>(GetGridLineOptionId()));
    if (!option) return GVS_NO_LINES;
    switch (option->value.GetAt(0)) {
    case '1':
        return 0x2;
    case '2':
        return 0x4;
    case '3':
        return 0x8;
    default:
        return GVS_NO_LINES;
    }
}

// A zero value asks for the option, a nonzero one stores it. The first call reads the profile and
// does not look at the value; the constructor's call with zero does that reading, so later calls
// can store.
UINT CVqGridCtrl::BigFontOption(UINT value) {
    const CString profile = GetMainProfilePath();
    if (g_bigFontOption == -1) {
        g_bigFontOption = GetIniInt(kBigFontKey, kBigFontKey, 0, profile);
        // A stored -1 would look like an option not yet read and make the next call read it again.
        if (g_bigFontOption == -1) g_bigFontOption = 0;
    } else if (value != 0) {
        g_bigFontOption = static_cast<int32_t>(value);
        WriteIniInt(kBigFontKey, kBigFontKey, g_bigFontOption, profile);
    }
    return static_cast<UINT>(g_bigFontOption) & GVS_BIG_FONT;
}

void CVqGridCtrl::OnDestroy() {
    DeleteAllItems(FALSE);
    CWnd::OnDestroy();
}

// A grid with the flag at 1 must have been made with new, and nothing may touch it after its
// window is destroyed.
void CVqGridCtrl::PostNcDestroy() {
    if (m_autoDelete == 1) delete this;
}

// Reports the background as erased, so the painting has to cover the whole client area itself.
BOOL CVqGridCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CVqGridCtrl::OnTimer(UINT_PTR id) {
    if (id == kPageKeyTimerId) {
        // The timer is used as a single shot. OnPageKey restarts it at each key, so a run of quick
        // page keys ends in one call of the hook, after the last of them.
        KillTimer(id);
        m_pageKeyTimer = 0;
        OnVisibleRowsChanged(0, 0);
        return;
    }
    if (id == kAutoScrollTimerId) {
        OnAutoScrollTimer();
        return;
    }
    if (id == kRowRemovalTimerId) {
        KillTimer(id);
        m_rowRemovalTimer = 0;
        m_pendingRows.Free();
        return;
    }
    CWnd::OnTimer(id);
}

// ---- counts -----------------------------------------------------------------

CGridRow* CVqGridCtrl::MakeRow(int row) {
    // The caller owns the row and has to put it into m_rows. While CreateCell runs the row is not
    // there yet, so GetCell cannot reach the new cells.
    auto* made = new CGridRow;
    made->cells.reserve(static_cast<size_t>(m_columnCount));
    for (int column = 0; column < m_columnCount; ++column) made->cells.push_back(CreateCell(row, column));
    return made;
}

BOOL CVqGridCtrl::SetRowCount(int count) {
    // A negative count is taken as zero.
    count = std::max(0, count);
    if (count == m_rowCount) return TRUE;
    if (count < m_fixedRows) m_fixedRows = count;
    if (m_focusCell.row >= count) m_focusCell = CellId{};
    if (count < m_rowCount && KeepsCells()) {
        // The removed rows are handed over before the resize below drops their pointers from
        // m_rows. They are freed later by the timer, and another shrink meanwhile restarts the
        // delay.
        m_pendingRows.Set(m_rows, count, m_rowCount);
        if (GetSafeHwnd()) {
            if (m_rowRemovalTimer) KillTimer(m_rowRemovalTimer);
            m_rowRemovalTimer = SetTimer(kRowRemovalTimerId, kRowRemovalDelayMs);
        } else {
            m_pendingRows.Free();  // no window, no timer: nothing can hold them
        }
    }
    const int old = m_rowCount;
    m_rowHeights.resize(static_cast<size_t>(count));
    m_rowCount = count;
    if (KeepsCells()) m_rows.resize(static_cast<size_t>(count), nullptr);
    // Going from 3 to 5 rows makes rows 3 and 4; when the count shrinks, the loop does not run.
    for (int row = old; row < count; ++row) {
        m_rowHeights[static_cast<size_t>(row)] =
            static_cast<UINT>(row < m_fixedRows ? GetHeaderHeight(row) : m_defaultRowHeight);
        if (KeepsCells()) m_rows[static_cast<size_t>(row)] = MakeRow(row);
    }
    if (CanRedraw()) ResetScrollBars();
    return TRUE;
}

BOOL CVqGridCtrl::SetColumnCount(int count) {
    count = std::max(0, count);
    if (count == m_columnCount) return TRUE;
    if (count < m_fixedColumns) m_fixedColumns = count;
    if (m_focusCell.col >= count) m_focusCell = CellId{};
    if (KeepsCells() && count < m_columnCount) {
        for (int row = 0; row < m_rowCount; ++row) {
            CGridRow* gridRow = m_rows[static_cast<size_t>(row)];
            for (int column = count; column < m_columnCount; ++column) {
                CGridCell*& cell = gridRow->cells[static_cast<size_t>(column)];
                // The hook sees the cell with its old position before it is deleted, while
                // m_columnCount still has the old value.
                ClearCell(cell, row, column);
                delete cell;
                cell = nullptr;
            }
        }
    }
    const int old = m_columnCount;
    // The count is raised before CreateCell is called, so a grid that makes its own cells finds
    // the new columns counted already. The cell slots are null until the loop below fills them.
    m_columnCount = count;
    m_columnWidths.resize(static_cast<size_t>(count));
    for (CGridRow* gridRow : m_rows) gridRow->cells.resize(static_cast<size_t>(count), nullptr);
    for (int column = old; column < count; ++column) {
        m_columnWidths[static_cast<size_t>(column)] = static_cast<UINT>(GetDefaultColumnWidth(column));
        if (KeepsCells())
            for (int row = 0; row < m_rowCount; ++row)
                m_rows[static_cast<size_t>(row)]->cells[static_cast<size_t>(column)] = CreateCell(row, column);
    }
    if (CanRedraw()) {
        ResetScrollBars();
        InvalidateGrid();
    }
    return TRUE;
}

BOOL CVqGridCtrl::SetFixedRowCount(int count) {
    // The total is raised first, so the fixed rows cannot outnumber the rows. A focus that would
    // fall inside the fixed part is reset, and the page table keeps its own copy of the count,
    // which has to follow.
    if (m_rowCount < count) SetRowCount(count);
    if (m_focusCell.row < count) m_focusCell = CellId{};
    m_fixedRows = std::max(0, count);
    m_pages.m_fixedRows = m_fixedRows;
    if (CanRedraw()) InvalidateGrid();
    return TRUE;
}

BOOL CVqGridCtrl::SetFixedColumnCount(int count) {
    if (m_columnCount < count) SetColumnCount(count);
    if (m_focusCell.col < count) m_focusCell = CellId{};
    m_fixedColumns = std::max(0, count);
    if (CanRedraw()) InvalidateGrid();
    return TRUE;
}

// ---- rows and columns -------------------------------------------------------

int CVqGridCtrl::InsertRow(const char* heading, int index) {
    // A negative index appends. An index equal to the row count is refused, not taken as an
    // append.
    if (index >= 0 && index >= m_rowCount) return -1;
    if (m_columnCount == 0) SetColumnCount(1);
    const int row = index < 0 ? m_rowCount : index;
    m_rowHeights.insert(m_rowHeights.begin() + row, 0);
    if (KeepsCells()) m_rows.insert(m_rows.begin() + row, MakeRow(row));
    // The count goes up before the heading is set, because GetCell refuses a row at or beyond it.
    ++m_rowCount;
    SetItemText(row, 0, heading);
    m_rowHeights[static_cast<size_t>(row)] = static_cast<UINT>(m_defaultRowHeight);
    ResetScrollBars();
    return row;
}

// The common part of the three column inserts: a negative index appends, and the return value is
// the new column or -1. The callback runs once per row before that row takes the new cell, so the
// other cells still have their old indexes; the row owns what it returns. Scroll bars and hooks
// are left to the callers.
int CVqGridCtrl::InsertColumnSlot(int index, UINT width, const std::function<CGridCell*(int row, int column)>& cellAt) {
    if (index >= 0 && index >= m_columnCount) return -1;
    // The selection is dropped because its column indexes may shift with the insert.
    SetSelectedRange(-1, -1, -1, -1, FALSE);
    if (m_rowCount == 0) SetRowCount(1);
    const int column = index < 0 ? m_columnCount : index;
    m_columnWidths.insert(m_columnWidths.begin() + column, width);
    if (KeepsCells()) {
        for (int row = 0; row < m_rowCount; ++row) {
            CGridRow* gridRow = m_rows[static_cast<size_t>(row)];
            if (!gridRow) return -1;
            gridRow->cells.insert(gridRow->cells.begin() + column, cellAt(row, column));
        }
    }
    ++m_columnCount;
    return column;
}

int CVqGridCtrl::InsertColumnById(int columnId, int index, BOOL reset) {
    if (index >= 0 && index >= m_columnCount) return -1;
    // A column id can stand in the grid once: a second insert returns -2, which callers can tell
    // from the -1 of a bad index.
    if (GetColumnById(columnId)) return -2;
    const int column = InsertColumnSlot(index, static_cast<UINT>(MeasureColumnWidth(columnId)),
                                        [this](int row, int col) { return CreateCell(row, col); });
    if (column < 0) return column;
    // The hook comes after the cells, width and count are in place, so it can reach the new column
    // by its index.
    OnColumnInserted(columnId, column);
    if (reset) ResetScrollBars();
    return column;
}

int CVqGridCtrl::InsertColumnCopy(int source, int index, BOOL reset) {
    if (source < 0 || source >= m_columnCount) return -1;
    const UINT width = m_columnWidths[static_cast<size_t>(source)];
    // Each row's cell is made before the row takes the new column, so the
    // source is still at its index.
    const int column = InsertColumnSlot(index, width, [this, source](int row, int col) {
        CGridCell* cell = CreateCell(row, col);
        if (const CGridCell* original = GetCell(row, source); cell && original) {
            cell->state = original->state;
            cell->text = original->text;
            cell->secondText = original->secondText;
            // In row 0 the param is the column object's address, so both columns name the same
            // object when OnColumnCopied is called.
            cell->param = original->param;
        }
        return cell;
    });
    if (column < 0) return column;
    // The hook gets the source index from before the insert. Copying column 2 to index 1 passes 2
    // and 1, although the original now stands at 3.
    OnColumnCopied(source, column);
    if (reset) ResetScrollBars();
    return column;
}

int CVqGridCtrl::InsertColumn(const char* heading, UINT format, int index) {
    // The width starts at 0 because the heading is measured on the column itself, which has to
    // exist first.
    const int column = InsertColumnSlot(index, 0, [this](int row, int col) { return CreateCell(row, col); });
    if (column < 0) return column;
    // The focus stays on its cell.
    if (m_focusCell.col >= column) ++m_focusCell.col;
    SetItemText(0, column, heading, 0x4);
    for (int row = 0; row < m_rowCount; ++row) SetItemFormat(row, column, format);
    m_columnWidths[static_cast<size_t>(column)] =
        static_cast<UINT>(std::max(0L, static_cast<long>(GetTextExtent(0, column, CString(heading ? heading : "")).cx)));
    ResetScrollBars();
    return column;
}

BOOL CVqGridCtrl::DeleteRow(int row) {
    // Grids that keep no cells refuse the deletion, so their row count changes through SetRowCount
    // instead.
    if (row < 0 || row >= m_rowCount || !KeepsCells()) return FALSE;
    m_focusCell = CellId{};
    delete m_rows[static_cast<size_t>(row)];
    m_rows.erase(m_rows.begin() + row);
    m_rowHeights.erase(m_rowHeights.begin() + row);
    --m_rowCount;
    // Removing a fixed row shrinks the fixed part: with two fixed rows, deleting row 0 leaves one.
    if (row < m_fixedRows) --m_fixedRows;
    ResetScrollBars();
    return TRUE;
}

void CVqGridCtrl::DeleteColumn(int column, BOOL reset) {
    if (column < 0 || column >= m_columnCount) return;
    if (KeepsCells()) {
        for (int row = 0; row < m_rowCount; ++row) {
            CGridRow* gridRow = m_rows[static_cast<size_t>(row)];
            CGridCell* cell = gridRow->cells[static_cast<size_t>(column)];
            ClearCell(cell, row, column);
            delete cell;
            gridRow->cells.erase(gridRow->cells.begin() + column);
        }
    }
    m_columnWidths.erase(m_columnWidths.begin() + column);
    --m_columnCount;
    if (column < m_fixedColumns) --m_fixedColumns;
    // By now the cells, the width and the count are without the column; the hook gets the index it
    // had.
    OnColumnDeleted(column);
    if (reset) ResetScrollBars();
}

BOOL CVqGridCtrl::DeleteNonFixedRows() {
    // Runs from the bottom up, because each deletion moves the rows below it and an ascending
    // index would skip some.
    for (int row = m_rowCount - 1; row >= m_fixedRows; --row) DeleteRow(row);
    m_sortColumn = -1;
    return TRUE;
}

// Brings the grid back to zero rows and columns, fixed ones included. The destructor and OnDestroy
// both call it without notify, which leaves the scroll bars alone; the second call finds empty
// arrays and does no harm. Rows waiting for the removal timer are not touched here.
BOOL CVqGridCtrl::DeleteAllItems(BOOL notify) {
    m_pages.Clear();
    m_columnWidths.clear();
    m_rowHeights.clear();
    for (CGridRow* row : m_rows) delete row;
    m_rows.clear();
    m_focusCell = CellId{};
    m_fixedColumns = m_columnCount = m_fixedRows = m_rowCount = 0;
    if (notify) ResetScrollBars();
    return TRUE;
}

// ---- cells and items --------------------------------------------------------

CGridRow* CVqGridCtrl::GetRow(int row) const {
    // A grid that keeps no cells gets null here even for a valid index, so GetCell and what is
    // built on it fall back to their defaults.
    if (row < 0 || row >= m_rowCount || !KeepsCells()) return nullptr;
    return m_rows[static_cast<size_t>(row)];
}

CGridCell* CVqGridCtrl::GetCell(int row, int column) const {
    CGridRow* gridRow = GetRow(row);
    // The column is checked against the row's own cells and not against m_columnCount, since the
    // two differ while columns are being inserted.
    if (!gridRow || column < 0 || column >= static_cast<int>(gridRow->cells.size())) return nullptr;
    return gridRow->cells[static_cast<size_t>(column)];
}

// Puts the pointer into the row, which deletes it with its column later on. The cell that stood
// there is not deleted, so the caller has to take care of it first.
BOOL CVqGridCtrl::SetCell(int row, int column, CGridCell* cell) {
    if (!GetRow(row) || column < 0 || column >= m_columnCount) return FALSE;
    m_rows[static_cast<size_t>(row)]->cells[static_cast<size_t>(column)] = cell;
    return TRUE;
}

BOOL CVqGridCtrl::IsValidCell(int row, int column) const {
    return row >= 0 && row < m_rowCount && column >= 0 && column < m_columnCount;
}

BOOL CVqGridCtrl::IsValidRange(const CellRange& range) const {
    // Both ends belong to the range: a single cell has equal minimum and maximum, and the last
    // valid row is m_rowCount - 1.
    return range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0 &&
           range.maxRow < m_rowCount && range.maxCol < m_columnCount && range.minRow <= range.maxRow &&
           range.minCol <= range.maxCol;
}

// Fills in the parts named by the item's mask. Text, format and colours go through the getters, so
// a fixed row gives the column's caption. Format and colours are addresses inside the column
// object or of shared defaults, not copies.
BOOL CVqGridCtrl::GetItem(GridItem& item) {
    CGridCell* cell = GetCell(item.row, item.column);
    if (!cell) return FALSE;
    const UINT mask = item.GetMask();
    if (mask & GVIF_TEXT) item.text = GetItemText(item.row, item.column);
    if (mask & GVIF_PARAM) item.param = cell->param;
    if (mask & GVIF_STATE) item.state = cell->state;
    if (mask & GVIF_FORMAT) item.format = GetItemFormat(item.row, item.column);
    if (mask & GVIF_BKCLR) item.backColor = const_cast<COLORREF*>(GetItemBkColour(item.row, item.column));
    if (mask & GVIF_FGCLR) item.textColor = const_cast<COLORREF*>(GetItemTextColour(item.row, item.column));
    return TRUE;
}

// Stores text, param and state; format and colours belong to the column object and are not taken
// from the item. The second text, which GetCellText returns, keeps its value, while SetItemText
// sets both.
BOOL CVqGridCtrl::SetItem(const GridItem& item) {
    CGridCell* cell = GetCell(item.row, item.column);
    if (!cell) return FALSE;
    const UINT mask = item.GetMask();
    if (mask & GVIF_TEXT) cell->text = item.text;
    if (mask & GVIF_PARAM) cell->param = item.param;
    if (mask & GVIF_STATE) cell->state = item.state;
    return TRUE;
}

BOOL CVqGridCtrl::SetItemText(int row, int column, const char* text, UINT flags, BOOL) {
    CGridCell* cell = GetCell(row, column);
    if (!cell) return FALSE;
    cell->text = text;
    cell->secondText = text;
    // The flag 0x4 asks for a repaint after the change. Without it the caller has to invalidate
    // the grid, which suits a run of many changes.
    if ((flags & 0x4) && CanRedraw()) InvalidateGrid();
    return TRUE;
}

BOOL CVqGridCtrl::SetItemParam(int row, int column, LPARAM value) {
    CGridCell* cell = GetCell(row, column);
    if (!cell) return FALSE;
    cell->param = value;
    return TRUE;
}

BOOL CVqGridCtrl::SetItemState(int row, int column, UINT state) {
    CGridCell* cell = GetCell(row, column);
    if (!cell) return FALSE;
    cell->state = state;
    return TRUE;
}

UINT CVqGridCtrl::GetItemState(int row, int column) const {
    CGridCell* cell = GetCell(row, column);
    return cell ? cell->state : 0;
}

BOOL CVqGridCtrl::SetItemFormat(int row, int column, UINT format) {
    // Row 0 is read whatever the row asked for, as that is where the column object hangs. Storing
    // something else in the param of a row 0 cell would break this cast and the others like it.
    auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    if (!KeepsCells() || !columnObject) return FALSE;
    // Data rows share the format of the column's definition; the header
    // row has the column object's own.
    columnObject->SetCellOrHeaderFormat(static_cast<int>(format), row >= m_fixedRows);
    return TRUE;
}

void* CVqGridCtrl::GetItemFormat(int row, int column) {
    auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    if (columnObject) {
        if (row >= m_fixedRows) return columnObject->GetCellFormatPtr();
        if (columnObject->format) return columnObject->format;
    }
    // Set afresh at each use, so that a change made through an earlier pointer does not show up in
    // the next cell.
    g_scratchFormat = kDefaultCellFormat;
    return &g_scratchFormat;
}

const COLORREF* CVqGridCtrl::GetItemBkColour(int row, int column) {
    auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    // A cell in a fixed row or a fixed column takes the column's colour; data cells get the shared
    // default.
    const bool fixed = row < m_fixedRows || column < m_fixedColumns;
    if (columnObject && fixed && columnObject->backColor) return columnObject->backColor;
    g_defaultColour = 0xFF000000;
    return &g_defaultColour;
}

const COLORREF* CVqGridCtrl::GetItemTextColour(int row, int column) {
    auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    const bool fixed = row < m_fixedRows || column < m_fixedColumns;
    if (columnObject && fixed && columnObject->textColor) return columnObject->textColor;
    g_defaultColour = 0xFF000000;
    return &g_defaultColour;
}

// Returns the owner's answer, or 0 when the style does not ask for notices or there is no window
// or owner. The notice lies on the stack and is gone once SendMessage returns, so the owner must
// copy what it wants to keep.
LRESULT CVqGridCtrl::SendNotifyToOwner(int row, int column, UINT code) {
    if (!(m_style & GVS_NOTIFY_OWNER) || !GetSafeHwnd()) return 0;
    GridNotify notify{};
    notify.hdr.hwndFrom = GetSafeHwnd();
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = code;
    notify.row = row;
    notify.column = column;
    CWnd* owner = GetOwner();
    if (!owner || !owner->GetSafeHwnd()) return 0;
    return owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notify));
}

// ---- hooks and defaults -----------------------------------------------------

int CVqGridCtrl::GetColumnIndexById(int) { return -1; }
// With these two defaults InsertColumnById finds no duplicates and SortByColumnId returns FALSE; a
// grid with column ids has to answer both.
CWnd* CVqGridCtrl::GetColumnById(int) { return nullptr; }

CString CVqGridCtrl::GetItemText(int row, int column) {
    if (row < m_fixedRows) {
        auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
        if (columnObject) return columnObject->GetCaption();
    }
    CGridCell* cell = GetCell(row, column);
    return cell ? cell->text : CString();
}

// Differs from GetItemText in the data rows, where it gives the second text. For fixed rows both
// give the caption of the column object if there is one.
CString CVqGridCtrl::GetCellText(int row, int column) {
    if (row < m_fixedRows) {
        auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
        if (columnObject) return columnObject->GetCaption();
    }
    CGridCell* cell = GetCell(row, column);
    return cell ? cell->secondText : CString();
}

LPARAM CVqGridCtrl::GetCellParam(int row, int column) {
    CGridCell* cell = GetCell(row, column);
    // The 0 for a missing cell becomes a null column pointer in the callers that cast it, and they
    // test for that.
    return cell ? cell->param : 0;
}

void CVqGridCtrl::OnColumnInserted(int, int) {}
void CVqGridCtrl::OnColumnCopied(int, int) {}
void CVqGridCtrl::OnColumnDeleted(int) {}
void CVqGridCtrl::OnAfterHeaderSort() {}
void CVqGridCtrl::ShowRowRange(const GridPageEntry*) {}
void CVqGridCtrl::OnVisibleRowsChanged(int, int) {}
CGridCell* CVqGridCtrl::CreateCell(int, int) { return new CGridCell; }

// The cell is made for the item's own row and column, and the first two arguments are not used. It
// is not put into the grid: the caller owns it until it passes it to SetCell.
CGridCell* CVqGridCtrl::SetCellFromItem(int, int, const GridItem& item) {
    CGridCell* cell = CreateCell(item.row, item.column);
    if (!cell) return nullptr;
    const UINT mask = item.GetMask();
    if (mask & GVIF_TEXT) cell->text = item.text;
    if (mask & GVIF_PARAM) cell->param = item.param;
    if (mask & GVIF_STATE) cell->state = item.state;
    return cell;
}

// Leaves the second text and the param in place, so a header cell that is cleared still points to
// its column object.
void CVqGridCtrl::ClearCell(CGridCell* cell, int, int) {
    if (!cell) return;
    cell->state = 0;
    cell->text.Empty();
}

void CVqGridCtrl::ClearAllCellTexts() {
    for (int row = m_fixedRows; row < m_rowCount; ++row)
        for (int column = m_fixedColumns; column < m_columnCount; ++column)
            if (CGridCell* cell = GetCell(row, column)) {
                cell->state = 0;
                cell->text.Empty();
                cell->secondText.Empty();
            }
}

int CVqGridCtrl::GetGridLineOptionId() { return 0; }
int CVqGridCtrl::GetHeaderHeight(int) { return m_headerHeight; }
int CVqGridCtrl::GetDefaultColumnWidth(int) { return m_defaultColumnWidth; }
int CVqGridCtrl::GetDefaultRowHeight() { return m_defaultRowHeight; }

// ---- sorting ----------------------------------------------------------------

BOOL CVqGridCtrl::IsColumnSortable(int, int column) {
    auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    // A column without a column object counts as sortable here, though SortColumn turns it down.
    return columnObject && IsUnsortableId(columnObject->m_id) ? FALSE : TRUE;
}

// Returns 1 when a sort was in force and 0 otherwise, by which OnEscapeKey decides what to do
// next. The rows stay in their present order; what goes is the remembered column and the sort
// snapshot.
int CVqGridCtrl::ClearSort(BOOL) {
    m_sortState.Clear();
    if (m_sortColumn == -1) return 0;
    m_sortColumn = -1;
    if (CanRedraw()) InvalidateGrid();
    return 1;
}

// Reorders the data rows by the texts GetItemText gives for the column. Returns FALSE, with the
// rows as they were, when the window is hidden, the column has no object or forbids sorting, or
// there are fewer than two data rows.
BOOL CVqGridCtrl::SortColumn(int column, BOOL ascending, BOOL keepFocus) {
    auto* columnObject = reinterpret_cast<CGridColumn*>(GetCellParam(0, column));
    if (!columnObject || !GetSafeHwnd() || !IsWindowVisible()) return FALSE;
    m_sortColumnMask = columnObject->GetMask();
    if (m_sortColumnMask & COLMASK_NO_SORT) return FALSE;
    if (column >= m_columnCount || m_rowCount - m_fixedRows < 2 || !KeepsCells()) return FALSE;

    // Used just to tell whether the focus was on an existing cell before the rows moved.
    const CGridCell* focusObject = GetCell(m_focusCell.row, m_focusCell.col);

    std::vector<CString> texts;
    texts.reserve(static_cast<size_t>(m_rowCount - m_fixedRows));
    for (int row = m_fixedRows; row < m_rowCount; ++row) texts.push_back(GetItemText(row, column));
    const std::vector<int> order = OrderRowsByTexts(texts, m_sortColumnMask, ascending != 0);

    // A paged grid keeps its focus on its row index, and the selection marks
    // stay on their indexes with it; otherwise they move with their rows.
    std::vector<std::vector<UINT>> marks;
    if (m_pagedRows) marks = SelectionMarks();

    // Only the part after the fixed rows is reordered. The pointers move and not the cells, so
    // texts, params and states travel with their row, and the heights follow by the same order.
    std::vector<CGridRow*> rows(m_rows.begin() + m_fixedRows, m_rows.end());
    std::vector<UINT> heights(m_rowHeights.begin() + m_fixedRows, m_rowHeights.end());
    ApplyRowOrder(rows, order);
    ApplyRowOrder(heights, order);
    std::copy(rows.begin(), rows.end(), m_rows.begin() + m_fixedRows);
    std::copy(heights.begin(), heights.end(), m_rowHeights.begin() + m_fixedRows);

    if (m_pagedRows) {
        PutSelectionMarks(marks);
    } else {
        const std::vector<int> where = InvertOrder(order);
        // A new map is built because a moved key may equal that of a cell not moved yet; changing
        // the old map in place could overwrite it. Cells in fixed rows keep their keys.
        std::map<std::pair<int, int>, CellId> selected;
        for (const auto& [key, cell] : m_selectedCells) {
            CellId moved = cell;
            if (moved.row >= m_fixedRows && moved.row < m_rowCount)
                moved.row = where[static_cast<size_t>(moved.row - m_fixedRows)] + m_fixedRows;
            selected[{moved.row, moved.col}] = moved;
        }
        m_selectedCells = std::move(selected);
    }

    if (focusObject && keepFocus && !m_pagedRows) {
        const std::vector<int> where = InvertOrder(order);
        // The table is indexed by the old data row and gives the new one. With one fixed row, a
        // focus on row 3 looks up entry 2, and a value of 0 there puts it on row 1.
        const int newRow = where[static_cast<size_t>(m_focusCell.row - m_fixedRows)] + m_fixedRows;
        m_focusCell.row = newRow;
        m_buttonDownCell.row = newRow;
    } else if (m_focusCell.row >= 0) {
        // Otherwise the focus keeps its index, but is moved down to the first data row if it was
        // in the fixed part.
        m_focusCell.row = std::max(m_fixedRows, m_focusCell.row);
    }
    return TRUE;
}

// One line per data row, the first for row m_fixedRows, holding just the selected and highlighted
// bits. A missing cell counts as unmarked.
std::vector<std::vector<UINT>> CVqGridCtrl::SelectionMarks() {
    std::vector<std::vector<UINT>> marks;
    for (int row = m_fixedRows; row < m_rowCount; ++row) {
        std::vector<UINT>& line = marks.emplace_back(static_cast<size_t>(m_columnCount), 0u);
        for (int column = 0; column < m_columnCount; ++column)
            if (const CGridCell* cell = GetCell(row, column))
                line[static_cast<size_t>(column)] = cell->state & (GVIS_SELECTED | GVIS_HIGHLIGHTED);
    }
    return marks;
}

void CVqGridCtrl::PutSelectionMarks(const std::vector<std::vector<UINT>>& marks) {
    for (int row = m_fixedRows; row < m_rowCount; ++row) {
        const size_t line = static_cast<size_t>(row - m_fixedRows);
        // Rows beyond the saved lines keep the marks they have.
        if (line >= marks.size()) break;
        for (int column = 0; column < m_columnCount; ++column)
            if (CGridCell* cell = GetCell(row, column))
                cell->state = (cell->state & ~(GVIS_SELECTED | GVIS_HIGHLIGHTED)) |
                              marks[line][static_cast<size_t>(column)];
    }
}

void CVqGridCtrl::OnFixedRowClick(const CellId& cell, int direction) {
    if (!(m_style & GVS_LIST_MODE) || !(m_style & GVS_HEADER_SORT)) return;
    CWaitCursor wait;
    // This sets m_sortColumn and m_sortAscending, which the next line reads, so the order of the
    // two calls matters.
    TakeHeaderSortOrder(cell.col, direction);
    SortColumn(m_sortColumn, m_sortAscending, TRUE);
    OnAfterHeaderSort();
    if (CanRedraw()) InvalidateGrid();
}

// A direction of -1 is a plain click: on the sorted column it flips the order, on another it
// starts ascending there. A given direction is taken as it is and the column argument is ignored,
// so the caller must have set m_sortColumn before.
void CVqGridCtrl::TakeHeaderSortOrder(int column, int direction) {
    if (direction != -1) {
        m_sortAscending = static_cast<BYTE>(direction);
    } else if (column == m_sortColumn) {
        m_sortAscending = m_sortAscending ? 0 : 1;
    } else {
        m_sortColumn = static_cast<int16_t>(column);
        m_sortAscending = 1;
    }
}

CGridColumn* CVqGridCtrl::GetColumn(int) { return nullptr; }

// Tells whether the column now at the sorted index has another id than the one the sort snapshot
// was made for, as after columns were inserted or removed. Without a sort or a column object there
// it is FALSE.
BOOL CVqGridCtrl::IsSortColumnMoved() {
    if (m_sortColumn < 0) return FALSE;
    const CGridColumn* column = GetColumn(m_sortColumn);
    return column && column->m_id != m_sortState.m_columnId;
}

BOOL CVqGridCtrl::SortByColumnId(int columnId, BOOL ascending) {
    const int column = GetColumnIndexById(columnId);
    if (column == -1) return FALSE;
    m_sortColumn = static_cast<int16_t>(column);
    m_sortAscending = static_cast<BYTE>(ascending);
    // The column 0 passed here has no effect, because the direction is not -1 and m_sortColumn is
    // already set.
    OnFixedRowClick(CellId{0, 0}, ascending);
    return TRUE;
}

// ---- paging -----------------------------------------------------------------

BOOL CVqGridCtrl::BuildPageTable(int total, int absoluteFocusRow, DWORD flags) {
    m_pages.m_fixedRows = m_fixedRows;
    // The height of the page area is brought up to date first, since the number of rows on a page
    // follows from it.
    if (total > 0) UpdatePageArea();
    if (!m_pages.Build(total, m_pageAreaHeight, m_defaultRowHeight)) return FALSE;
    UpdateScrollBarsForPages();
    if (!(flags & kKeepCurrentPage)) SetCurrentPage(absoluteFocusRow, TRUE);
    return TRUE;
}

// A row of -1 means none given; a saved row then takes its place once. With find, the page holding
// the row is chosen, or the first page without a row; otherwise the current page stays. Without a
// current page nothing is shown.
void CVqGridCtrl::SetCurrentPage(int absoluteRow, BOOL find) {
    if (m_savedRow != -1 && absoluteRow == -1) {
        absoluteRow = m_savedRow;
        m_savedRow = -1;
    }
    if (find) {
        if (absoluteRow != -1) {
            m_pages.FindPageOfRow(absoluteRow);
        } else {
            m_pages.m_currentPage = 0;
        }
    }
    const GridPageEntry* page = m_pages.GetCurrentPage();
    if (!page) return;
    // Turns a row of the whole list into a grid row. On a page that starts at 20, row 25 gives
    // focus row 6, and the page's first record stands on grid row 1.
    if (absoluteRow != -1) m_focusCell = CellId{absoluteRow - page->firstRow + 1, m_fixedColumns};
    ShowRowRange(page);
}

int CVqGridCtrl::GetAbsoluteFocusRow() const { return m_pages.GetAbsoluteRow(m_focusCell.row); }

// Returns TRUE when the height left for data rows has changed. A client area of 400 with 27 of
// fixed rows gives 373.
BOOL CVqGridCtrl::UpdatePageArea() {
    CRect area = GetGridClientRect();
    if (area.IsRectEmpty()) {
        CWnd* outer = GetParent();
        // An empty grid is measured by the window three levels up instead; if the chain of parents
        // is shorter, there is nothing to measure by.
        for (int level = 0; outer && level < 2; ++level) outer = outer->GetParent();
        if (outer) outer->GetClientRect(&area);
    }
    // Nothing to measure: the area the owner gave stays.
    if (area.IsRectEmpty()) return FALSE;
    int fixedHeight = GetFixedRowsHeight();
    // Before the grid has fixed rows, the height of a header stands in for them.
    if (fixedHeight <= 0) fixedHeight = GetHeaderHeight(-1);
    area.top += fixedHeight;
    if (area.Height() == m_pageAreaHeight) return FALSE;
    m_pageAreaHeight = area.Height();
    return TRUE;
}

void CVqGridCtrl::EndPageScroll(int flag) {
    // The rebuild gets the focus as a row of the whole list, so the page that holds it is found
    // again even if the pages have changed size.
    if (flag == 0 && m_pages.GetPageCount() > 1) BuildPageTable(m_pages.m_pagedTotal, GetAbsoluteFocusRow(), 0);
    SetCurrentPage(-1, FALSE);
}

// ---- keys -------------------------------------------------------------------

const void* CVqGridCtrl::GetCurrentStock() { return nullptr; }
CString CVqGridCtrl::GetColumnSetName() { return CString(); }
int CVqGridCtrl::SetColumnSetName(const char*) { return 0; }
BOOL CVqGridCtrl::CanSwitchColumnSet() { return TRUE; }
int CVqGridCtrl::OnFocusRowChanged(int) { return 0; }

CPageHostFrame* CVqGridCtrl::GetParentChildFrame() {
    for (CWnd* window = GetParent(); window; window = window->GetParent())
        if (auto* frame = dynamic_cast<CPageHostFrame*>(window)) return frame;
    return nullptr;
}

int CVqGridCtrl::CountVisibleDataRows() {
    const int rowHeight = m_rowCount > m_fixedRows ? GetRowHeight(m_fixedRows) : m_defaultRowHeight;
    // Both limits matter: a row height of 0 would divide by zero, and callers count on at least
    // one row even in a very low window.
    return std::max(1, GetScrollableArea().Height() / std::max(1, rowHeight));
}

// Takes the highlight off the old row, moves the focus and highlights the new one, then scrolls if
// it is out of sight. Moving to the same row does nothing.
void CVqGridCtrl::MoveFocusRow(int row) {
    if (row == m_focusCell.row) return;
    // The focus row is shown highlighted.
    if (IsValidCell(m_focusCell.row, 0) && m_focusCell.row >= m_fixedRows)
        DrawCellRange(nullptr, m_focusCell.row, m_focusCell.row, FALSE, 0);
    m_focusCell.row = row;
    if (IsValidCell(row, 0) && row >= m_fixedRows) DrawCellRange(nullptr, row, row, TRUE, 0);
    if (m_mouseMode == 0) {
        m_previousSelection.clear();
        // The sign bit of the key state is set while Shift is down. The anchor then stays, so a
        // range can grow from it; otherwise it goes along with the focus.
        if (GetKeyState(VK_SHIFT) >= 0) m_selectionAnchor = m_focusCell;
    }
    const int top = GetTopLeftNonFixedCell().row;
    const int visible = CountVisibleDataRows();
    if (row >= m_fixedRows && row < top) ScrollToRow(row, 0);
    else if (row >= top + visible) ScrollToRow(row, visible - 1);
    if (CanRedraw()) InvalidateGrid();
}

bool CVqGridCtrl::OnEscapeKey() {
    // The first Escape ends a sort, and the next one asks the page frame to close the table. The
    // key counts as handled even when there is no such frame.
    if (ClearSort(TRUE)) return true;
    if (CPageHostFrame* frame = GetParentChildFrame()) frame->SendMessage(WM_COMMAND, kCloseTableCommand, 0);
    return true;
}

void CVqGridCtrl::OnDeleteKey() {
    CGridCell* cell = GetCell(m_focusCell.row, m_focusCell.col);
    // The same condition as for a paste: style bit 0x10 set and the cell not read-only. Bit 0x20
    // is set after the change, as it is for a pasted field.
    if (!cell || !(m_style & 0x10) || (cell->state & GVIS_READONLY)) return;
    SetItemText(m_focusCell.row, m_focusCell.col, "", 0x4);
    m_style |= 0x20;
}

void CVqGridCtrl::OnTabKey() {
    if (!CanSwitchColumnSet()) return;
    const auto* record = static_cast<const BYTE*>(GetCurrentStock());
    if (record) {
        StockCode code;
        // The record comes as untyped bytes with the code at offset 4; copying it needs no
        // alignment, but a change of the record's layout has to be followed here.
        std::memcpy(&code, record + 4, sizeof(code));
        if (GetMarketClass(code.m_wMarket) != 0x1000) return;
    }
    // A column set other than "股票" leads back to it, so the key switches between two sets. Without
    // a current record the market is not checked.
    SetColumnSetName(GetColumnSetName().CompareNoCase("股票") == 0 ? "财务" : "股票");
    m_focusCell.col = m_fixedColumns;
}

UINT_PTR CVqGridCtrl::OnPageKey(UINT key, UINT, UINT) {
    SetScrollPos32(SB_VERT, m_pages.MovePageByKey(key));
    if (m_pages.m_currentPage == 0 && m_pages.GetPageCount() > 1) {
        const int current = m_pages.m_currentPage;
        // On the first of several pages the table is built again for the present page area. The
        // current page is kept in a local and put back, so that the rebuild cannot change it.
        m_pages.Build(m_pages.m_pagedTotal, m_pageAreaHeight, m_defaultRowHeight);
        m_pages.m_currentPage = current;
    }
    if (const GridPageEntry* page = m_pages.GetCurrentPage()) ShowRowRange(page);
    // The old timer is stopped so that the delay counts from this key.
    if (m_pageKeyTimer) KillTimer(m_pageKeyTimer);
    m_pageKeyTimer = SetTimer(kPageKeyTimerId, kPageKeyDelayMs);
    return m_pageKeyTimer;
}

void CVqGridCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!IsValidCell(m_focusCell.row, m_focusCell.col))
        m_focusCell = CellId{GetTopLeftNonFixedCell().row - 1, m_fixedColumns};
    const int lastRow = m_rowCount - 1;
    const int firstRow = m_fixedRows;
    // There is no return after these commands; the letter goes on to the switch below and reaches
    // the base class.
    if (GetKeyState(VK_CONTROL) < 0) {
        if (key == 'A') OnEditSelectAll();
        else if (key == 'X') OnEditCut();
        else if (key == 'C') OnEditCopy();
        else if (key == 'V') OnEditPaste();
    }
    switch (key) {
    case VK_ESCAPE:
        OnEscapeKey();
        return;
    case VK_F1:
    case VK_F2:
    case VK_F10:
        if (OnFunctionKey(key)) return;
        CWnd::OnKeyDown(key, repeat, flags);
        return;
    case VK_DELETE:
        OnDeleteKey();
        return;
    case VK_TAB:
        OnTabKey();
        return;
    case VK_DOWN:
        // In a paged grid, Down on the last row of the screen turns to the next page instead of
        // moving. A repeat argument equal to the key code does so from any row.
        if (m_pagedRows && (repeat == VK_DOWN || m_focusCell.row == m_pages.RowsPerScreen())) {
            OnPageKey(VK_NEXT, repeat, flags);
            return;
        }
        if (m_focusCell.row < lastRow) MoveFocusRow(m_focusCell.row + 1);
        break;
    case VK_UP:
        if (m_pagedRows && (repeat == VK_UP || m_focusCell.row == firstRow)) {
            OnPageKey(VK_PRIOR, repeat, flags);
            return;
        }
        if (m_focusCell.row > firstRow) MoveFocusRow(m_focusCell.row - 1);
        break;
    case VK_NEXT:
    case VK_PRIOR:
    case VK_HOME:
    case VK_END: {
        if (m_pagedRows) {
            OnPageKey(key, repeat, flags);
            return;
        }
        // Page Down on the last row wraps round to the top.
        if (key == VK_NEXT && m_focusCell.row >= lastRow) key = VK_HOME;
        if (key == VK_PRIOR && m_focusCell.row <= 0) return;
        if (key == VK_NEXT || key == VK_PRIOR) {
            const int moved = ScrollVertically(key == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP);
            // If nothing scrolled, the key is turned into Home or End and handled by the tests
            // below. Otherwise the focus moves by as many rows as the view did, held within the
            // data rows: from row 5, a move of 20 gives 25.
            if (moved == 0) key = key == VK_NEXT ? VK_HOME : VK_END;
            else MoveFocusRow(std::clamp(m_focusCell.row + moved, firstRow, lastRow));
        }
        if (key == VK_HOME) {
            ScrollVertically(SB_TOP);
            MoveFocusRow(firstRow);
        } else if (key == VK_END) {
            ScrollVertically(SB_BOTTOM);
            MoveFocusRow(lastRow);
        }
        // The paging keys leave here, so the two hooks after the switch run for Up and Down alone.
        return;
    }
    default:
        CWnd::OnKeyDown(key, repeat, flags);
        return;
    }
    OnFocusRowChanged(0);
    if (!m_pagedRows) OnVisibleRowsChanged(0, 0);
}

// ---- clipboard --------------------------------------------------------------

namespace {

std::vector<CString> SplitAt(const CString& text, const char* separators, bool keepEmpty) {
    std::vector<CString> pieces;
    CString piece;
    // Goes one step past the last character so that the final piece is stored too. With keepEmpty,
    // "a" followed by a line break gives "a" and an empty piece.
    for (int i = 0; i <= text.GetLength(); ++i) {
        const char ch = text.GetAt(i);
        if (i == text.GetLength() || std::strchr(separators, ch)) {
            if (keepEmpty || !piece.IsEmpty()) pieces.push_back(piece);
            piece.Empty();
        } else {
            piece += ch;
        }
    }
    return pieces;
}

}  // namespace

BOOL CVqGridCtrl::PasteClipboardData(int row, int column, const CString& text) {
    auto editable = [this](int r, int c) {
        CGridCell* cell = GetCell(r, c);
        return cell && (m_style & 0x10) && !(cell->state & GVIS_READONLY);
    };
    // The starting cell decides about the paste as a whole; further cells that cannot be edited
    // are passed over one by one.
    if (!editable(row, column)) return FALSE;
    const std::vector<CString> lines = SplitAt(text, "\n", true);
    for (size_t i = 0; i < lines.size(); ++i) {
        const int r = row + static_cast<int>(i);
        if (lines[i].IsEmpty()) {
            // An empty line in the middle clears the cell in the first pasted column. The last one
            // is left out, as it comes from a line break at the end of the text.
            if (i + 1 < lines.size() && editable(r, column)) SetItemText(r, column, "", 0x4);
            continue;
        }
        // Empty fields are dropped, so two tabs in a row count as one separator and the next field
        // goes into the next column.
        const std::vector<CString> fields = SplitAt(lines[i], "\t,\n", false);
        for (size_t j = 0; j < fields.size(); ++j) {
            const int c = column + static_cast<int>(j);
            // A field whose cell is outside the grid or read-only is lost, but still uses up its
            // column, so the fields after it keep their places.
            if (!editable(r, c)) continue;
            CString field = fields[j];
            // Trimming also takes off the carriage return that Windows line ends leave after
            // splitting at the line feed.
            field.Trim();
            SetItemText(r, c, field, 0x4);
            m_style |= 0x20;
            GetCell(r, c)->state &= ~static_cast<UINT>(GVIS_SELECTED);
        }
    }
    if (CanRedraw()) InvalidateGrid();
    return TRUE;
}

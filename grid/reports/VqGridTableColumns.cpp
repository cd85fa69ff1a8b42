// CVqGridTable: report columns, grid set-up, filling rows from their stock
// entries, the cell setters and column widths.
#include <algorithm>
#include <vector>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "data/FinanceRecord.h"
#include "data/NegativeIndexTexts.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "grid/reports/VqGridTable.h"
#include "platform/ui/Dc.h"

namespace {

// The largest signed 32-bit value marks a figure that does not exist. FillCellFromStock shows it
// as blank, and ComputeColumnRange leaves it as the bounds when no row was read.
constexpr double kInvalidFormulaValue = 2147483647.0;

// Ids whose columns belong to the fixed part at the left. AddColumn uses this both to raise the
// fixed count and to choose the position.
bool IsFixedColumnId(int id) {
    switch (id) {
    case 10047: case 10058: case 10073: case 10075: case 10076:
    case 11000: case 11020: case 11040: case 11066: case 11082:
        return true;
    default:
        return false;
    }
}

// Rows measured for the columns' texts (the rows a page shows, and more).
constexpr int kMeasuredRows = 120;
// Pixels beside a text in its cell, and for the sorted column's mark.
constexpr int kTextMargin = 6;
constexpr int kSortMarkRoom = 12;

// Two ranges, both ends included; 11160 to 11171 lie between them and are not finance fields.
bool IsFinanceId(int id) { return (id >= 11151 && id <= 11159) || (id >= 11172 && id <= 11199); }

// The text length without the subscript marks.
int MeasuredLength(const CString& text) {
    CString plain = text;
    plain.Replace("<sub>", "");
    plain.Replace("</sub>", "");
    return plain.GetLength();
}

// The pixels each column's texts need as they are drawn now: the widest of
// its caption (in the header's font, with room for the sort mark on the
// sorted column) and of its rows' texts (in their cells' fonts), a margin
// added; 0 for a column without texts.
std::vector<int> MeasureColumnTexts(CVqGridTable& grid) {
    // The smaller of the two counts is used, so that a column list and a grid of different lengths
    // cannot be read past either end.
    const int count = std::min(static_cast<int>(grid.m_columns.size()), grid.GetColumnCount());
    std::vector<int> needs(static_cast<size_t>(std::max(0, count)), 0);
    // Without a window there is no device context to measure with. The needs stay 0, which later
    // widens nothing.
    if (!grid.GetSafeHwnd() || count < 1) return needs;
    CClientDC dc(&grid);
    const int rows = std::min(grid.GetRowCount(), kMeasuredRows);
    for (int index = 0; index < count; ++index) {
        int widest = 0;
        for (int row = 0; row < rows; ++row) {
            CString text = grid.GetItemText(row, index);
            text.Replace("<sub>", "");
            text.Replace("</sub>", "");
            if (text.IsEmpty()) continue;
            // The extent depends on the selected font, so the cell's own font goes in before
            // measuring and the old one comes back before the next cell.
            CFont* old = dc.SelectObject(grid.GetCellFont(row, index));
            int width = static_cast<int>(dc.GetTextExtent(text).cx);
            // The sort mark is drawn in the header, so its room is added for fixed rows of the
            // sorted column alone.
            if (row < grid.GetFixedRowCount() && index == grid.m_sortColumn) width += kSortMarkRoom;
            dc.SelectObject(old);
            widest = std::max(widest, width);
        }
        needs[static_cast<size_t>(index)] = widest > 0 ? widest + kTextMargin : 0;
    }
    return needs;
}

// After the widths in characters: a column narrower than its texts widens
// to them, then, while the columns run past the window's width (limit, in
// pixels), the widest column that keeps its texts gives a character, so
// every column ends inside the window where the texts allow it; what still
// does not fit is reached with the horizontal bar.
void FitColumnsToTexts(CVqGridTable& grid, int limit, int fixedDigit, int digit) {
    const std::vector<int> needs = MeasureColumnTexts(grid);
    const int count = static_cast<int>(needs.size());
    // The mark columns keep their one character.
    auto sized = [&](int index) {
        const int id = grid.m_columns[static_cast<size_t>(index)]->m_id;
        return id != 10075 && id != 10076;
    };
    // Pixels per character of a column: fixed columns use the fixed font's digit, the others the
    // cell font's.
    auto digitOf = [&](int index) { return index < grid.GetFixedColumnCount() ? fixedDigit : digit; };
    // The character width must be turned into pixels at once, because both passes below read
    // GetColumnWidth right after it.
    auto setChars = [&](int index, int chars) {
        grid.m_columns[static_cast<size_t>(index)]->SetWidth(chars);
        grid.ResetColumnWidth(index);
    };
    for (int index = 0; index < count; ++index) {
        const int need = needs[static_cast<size_t>(index)], width = grid.GetColumnWidth(index);
        if (!sized(index) || width >= need) continue;
        const int chars = grid.m_columns[static_cast<size_t>(index)]->GetWidth();
        // The missing pixels are rounded up to whole characters. With 7 pixels a character, a need
        // of 51 against a width of 43 gives (8 + 6) / 7 = 2 more characters; a need of 50 gives 1.
        setChars(index, chars + (need - width + digitOf(index) - 1) / digitOf(index));
    }
    int total = 0;
    for (int index = 0; index < count; ++index) total += grid.GetColumnWidth(index);
    // Takes one character per turn. The widest column is chosen anew each time, so the loss
    // spreads over the wide columns instead of emptying one.
    while (total > limit) {
        int widest = -1;
        for (int index = 0; index < count; ++index) {
            const int width = grid.GetColumnWidth(index);
            // A column may give a character when it has more than one and its text still fits
            // afterwards. With a need of 40 and 7 pixels a character, a width of 47 may shrink and
            // 46 may not.
            if (!sized(index) || grid.m_columns[static_cast<size_t>(index)]->GetWidth() <= 1 ||
                width - digitOf(index) < needs[static_cast<size_t>(index)])
                continue;
            // Of equally wide columns the leftmost gives first.
            if (widest < 0 || width > grid.GetColumnWidth(widest)) widest = index;
        }
        // No column can give any more, so the loop ends although the total is still above the
        // limit.
        if (widest < 0) break;
        const int before = grid.GetColumnWidth(widest);
        setChars(widest, grid.m_columns[static_cast<size_t>(widest)]->GetWidth() - 1);
        // The real change in pixels is subtracted, not the digit width, so the total stays equal
        // to the sum of the columns.
        total -= before - grid.GetColumnWidth(widest);
    }
}

}  // namespace

// ---- lookups ----------------------------------------------------------------

CGridColumn* CVqGridTable::FindColumnIndexById(int id, int* index) {
    // Scans the column list itself, so the answer is right even while the id index is out of date,
    // as it is between AddColumn and RebuildColumnIndex. The leftmost match wins; without one the
    // index is set to -1.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] && m_columns[i]->m_id == id) {
            if (index) *index = static_cast<int>(i);
            return m_columns[i];
        }
    if (index) *index = -1;
    return nullptr;
}

CGridColumn* CVqGridTable::GetColumnObjectById(int id) { return FindColumnIndexById(id, nullptr); }

int CVqGridTable::GetColumnIndexById(int id) {
    int index = -1;
    FindColumnIndexById(id, &index);
    return index;
}

// The quick lookup through the id index. It is as good as the last RebuildColumnIndex, so code
// that changes m_columns must rebuild before calling it.
int CVqGridTable::FindColumnIndex(int id) const {
    // Keys are 16 bits wide, so the id is cut to match them.
    auto found = m_columnIndexById.find(static_cast<uint16_t>(id));
    return found == m_columnIndexById.end() ? -1 : found->second;
}

// Looks up a text from outside that replaces a stock's own text in a column. The text is emptied
// first, so a caller that gets -1 for a missing column is not left with an old one.
int CVqGridTable::FindColumnAndExternalText(int id, const char* code, WORD marketType, CString& text) {
    const int index = FindColumnIndex(id);
    text.Empty();
    if (index < 0) return -1;
    char key[32];
    // The key is code, hyphen and id: code 600000 in column 10047 gives "600000-10047". A null
    // code counts as empty, and the key is cut at 31 characters.
    std::snprintf(key, sizeof key, "%s-%d", code ? code : "", id);
    GetNegativeIndexText(key, marketType, text);
    return index;
}

CGridColumn* CVqGridTable::GetColumn(int index) {
    if (index < 0 || index >= ColumnCount()) return nullptr;
    return m_columns[static_cast<size_t>(index)];
}

// The id index holds one position per id, so a hit there gives a single result. The scan for
// several columns runs when the index does not know the id.
int CVqGridTable::CollectColumnIndexes(int id, std::vector<int>& indexes) {
    indexes.clear();
    const int index = FindColumnIndex(id);
    if (index >= 0) {
        indexes.push_back(index);
    } else {
        for (size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i] && m_columns[i]->m_id == id) indexes.push_back(static_cast<int>(i));
    }
    return static_cast<int>(indexes.size());
}

LPARAM CVqGridTable::GetCellParam(int row, int column) {
    // Header cells answer with their CGridColumn object instead of a row's parameter. The object
    // belongs to m_columns, so the value must not be kept after the column is deleted.
    if (row == 0 || row < GetFixedRowCount()) return reinterpret_cast<LPARAM>(GetColumn(column));
    return CVqGridCtrl::GetCellParam(row, column);
}

CString CVqGridTable::GetItemText(int row, int column) {
    if (row < GetFixedRowCount()) {
        if (CGridColumn* columnObject = GetColumn(column)) {
            // A caption override is found by column id, so it follows the column when it moves. It
            // changes what is shown and leaves the column's own caption alone.
            auto mapped = m_captionOverrides.find(columnObject->m_id);
            if (mapped != m_captionOverrides.end()) return mapped->second;
        }
    }
    return CVqGridCtrl::GetItemText(row, column);
}

// Moves the column object within the list; positions outside the list are ignored. The target
// counts after the removal: in A B C D, moving 1 to 3 gives A C D B.
void CVqGridTable::OnColumnMoved(int from, int to) {
    const int count = static_cast<int>(m_columns.size());
    if (from < 0 || to < 0 || from >= count || to >= count) return;
    CGridColumn* moved = m_columns[static_cast<size_t>(from)];
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, moved);
    RebuildColumnIndex();
}

void CVqGridTable::RebuildColumnIndex() {
    m_columnIndexById.clear();
    m_columnIndexById.reserve(m_columns.size() + m_columns.size() / 5);
    // emplace keeps an entry that is already there, so an id that occurs twice leads to its
    // leftmost column.
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i]) m_columnIndexById.emplace(m_columns[i]->m_id, static_cast<int>(i));
}

// ---- column changes -------------------------------------------------------------

void CVqGridTable::AddColumn(int id) {
    // An undefined id or one already in the list adds nothing, which keeps the ids unique among
    // columns added this way.
    if (!IsColumnDefined(id)) return;
    if (GetColumnObjectById(id)) return;
    // The fixed count grows only with a column really added: a set that
    // names 代码 twice must not fix a scrollable column.
    if (IsFixedColumnId(id)) SetFixedColumnCount(GetFixedColumnCount() + 1);
    auto* column = new CGridColumn(id);
    if (id == 10048 || id == 10049) *column->GetCellFormatPtr() |= COLMASK_SORT_ABS;
    auto indexOf = [this](int columnId) { return GetColumnIndexById(columnId); };
    int position = ColumnCount();
    if (IsFixedColumnId(id)) {
        // The neighbours are searched before the insertion and through the list itself, because
        // the id index has not yet taken in columns added just before. -1 means absent.
        const int sequence = indexOf(10073), mine = indexOf(10075), code = indexOf(10058), name = indexOf(10047);
        auto after = [](int index) { return index + 1; };
        // Keeps the order 10073, 10075, 10058, 10047, 10076 whatever order the ids arrive in. With
        // 10073 at 0 and 10047 at 1, adding 10058 takes position 1 and pushes 10047 to 2. The
        // remaining fixed ids go to the front.
        switch (id) {
        case 10047:
            position = code >= 0 ? after(code) : mine >= 0 ? after(mine) : sequence >= 0 ? after(sequence) : 0;
            break;
        case 10058:
            position = name >= 0 ? name : mine >= 0 ? after(mine) : sequence >= 0 ? after(sequence) : 0;
            break;
        case 10075:
            position = sequence >= 0 ? after(sequence) : name >= 0 ? name : code >= 0 ? code : 0;
            break;
        case 10076:
            position = name >= 0 ? after(name) : code >= 0 ? code : sequence >= 0 ? sequence : 0;
            break;
        default:
            position = 0;
            break;
        }
    }
    // The id index is not rebuilt here; whoever adds a run of columns does that once at the end.
    // Until then FindColumnIndex does not know the new column.
    m_columns.insert(m_columns.begin() + position, column);
}

// Makes a new column of this id at the position and deletes the first one already there, so its
// recorded width and own text are lost. Returns the position used, or -1 for an undefined id.
int CVqGridTable::InsertColumnAt(int position, int id) {
    if (!IsColumnDefined(id)) return -1;
    int existing = -1;
    if (CGridColumn* old = FindColumnIndexById(id, &existing)) {
        m_columns.erase(m_columns.begin() + existing);
        delete old;
    }
    // Clamped after the old column is gone, so the position counts in the shortened list. In A B
    // C, putting A at 2 gives B C A.
    position = std::clamp(position, 0, ColumnCount());
    m_columns.insert(m_columns.begin() + position, new CGridColumn(id));
    RebuildColumnIndex();
    return position;
}

int CVqGridTable::InsertColumnCopy(int sourceIndex, int position) {
    if (position < 0) return 1;
    CGridColumn* source = GetColumn(sourceIndex);
    if (!source) return -1;
    // The copy is built from the id and takes over the recorded text width; other changes made to
    // the source column are not carried across.
    auto* column = new CGridColumn(source->m_id);
    column->m_fitWidth = source->m_fitWidth;
    m_columns.insert(m_columns.begin() + std::min(position, ColumnCount()), column);
    RebuildColumnIndex();
    return position;
}

// The id is taken without asking whether it is defined or already present, unlike in AddColumn. If
// it occurs twice, lookups by id find the leftmost column.
int CVqGridTable::InsertReportColumnById(int id, int position) {
    if (position < 0) return -1;
    m_columns.insert(m_columns.begin() + std::min(position, ColumnCount()), new CGridColumn(id));
    RebuildColumnIndex();
    return position;
}

int CVqGridTable::DeleteReportColumn(int index) {
    if (index < 0 || index >= ColumnCount()) return 0;
    CGridColumn* column = m_columns[static_cast<size_t>(index)];
    m_columns.erase(m_columns.begin() + index);
    // The list and the index let go of the column before it is deleted, so no lookup can return a
    // freed object.
    RebuildColumnIndex();
    delete column;
    return 1;
}

void CVqGridTable::RemoveColumns(int first, int end) {
    // -1 stands for the start of the list in the first argument and for its end in the second, so
    // (-1, -1) covers every column.
    if (first == -1) first = 0;
    if (end == -1) end = ColumnCount();
    first = std::clamp(first, 0, ColumnCount());
    end = std::clamp(end, first, ColumnCount());
    for (int i = first; i < end; ++i) delete m_columns[static_cast<size_t>(i)];
    m_columns.erase(m_columns.begin() + first, m_columns.end());
    // AddColumn raises the fixed count by one for each fixed column it adds, so loading a new set
    // has to start from zero.
    SetFixedColumnCount(0);
    RebuildColumnIndex();
}

// Takes the columns as they stand and brings the id index into step with them; the set name is not
// used here.
void CVqGridTable::LoadColumns(const char*) { RebuildColumnIndex(); }

// ---- set-up ---------------------------------------------------------------------

int CVqGridTable::SetupGrid(const GridSetup& setup) {
    const int fixedRows = GetFixedRowCount();
    const int listSize = static_cast<int>(m_stockList.size());
    try {
        if (setup.flags & kSetupFull) {
            ResetSortState();
            LoadColumns(setup.text);
            const int columns = ColumnCount();
            if (columns < 1) return 0;
            // The fixed count comes from the loaded columns. It is read before the grid is resized
            // and set again once the new columns exist.
            const int fixedColumns = GetFixedColumnCount();
            SetRowCount(setup.rowCount);
            SetColumnCount(columns);
            SetFixedColumnCount(fixedColumns);
            SetFixedRowCount(setup.fixedRowCount);
            for (int row = 0; row < GetFixedRowCount(); ++row)
                for (int index = 0; index < columns; ++index)
                    if (CGridCell* cell = GetCell(row, index)) {
                        cell->text = m_columns[static_cast<size_t>(index)]->GetCaption();
                        // The header cell points to its column object, which RemoveColumns
                        // deletes; this stage has to run again after the columns are replaced.
                        cell->param = reinterpret_cast<LPARAM>(m_columns[static_cast<size_t>(index)]);
                    }
        }
        if (setup.flags & kSetupRowsFromList) {
            // Paged rows come before virtual ones. Virtual rows need just the count, since no
            // cells are filled for them here.
            if (m_pagedRows) {
                BuildPageTable(listSize, -1, 0);
            } else if (m_virtualRows) {
                SetRowCount(listSize);
            } else if (setup.flags & kSetupFillAll) {
                FillRows(listSize, TRUE);
            } else {
                // A long list is filled in two steps, so that the first rows appear without
                // waiting for the rest. The total is kept in m_pendingFillCount for the timer.
                const int now = fixedRows + kImmediateFillRows;
                FillRows(std::min(listSize, now), TRUE);
                if (listSize > now) {
                    m_pendingFillCount = listSize;
                    if (GetSafeHwnd()) {
                        // The earlier timer is stopped first, so one delayed fill at most is
                        // waiting.
                        if (m_fillTimer) KillTimer(m_fillTimer);
                        m_fillTimer = SetTimer(kFillTimerId, kFillDelayMs);
                    } else {
                        // Without a window no timer can be started; the id is stored all the same,
                        // so m_fillTimer still shows that a fill is pending.
                        m_fillTimer = kFillTimerId;
                    }
                }
            }
        }
        if (setup.flags & kSetupAppendRows) {
            if (m_pagedRows) {
                BuildPageTable(listSize, -1, 0);
            } else if (listSize > 0) {
                // Rows that existed before keep their contents; the loop starts at the first new
                // row.
                const int previous = GetRowCount();
                SetRowCount(fixedRows + listSize);
                for (int row = previous; row < GetRowCount(); ++row) {
                    const StockInfo* stock = GetRowRecord(row);
                    if (!stock) return 0;
                    SetItemText(row, 0, stock->GetName());
                    std::vector<int> codes;
                    CollectColumnIndexes(10058, codes);
                    for (int index : codes) SetItemText(row, index, stock->GetCode());
                }
            }
        }
        if ((setup.flags & kSetupBlankRows) && setup.rowCount >= 0) {
            if (m_pagedRows) {
                BuildPageTable(setup.rowCount + fixedRows, -1, 0x1000000);
            } else {
                // The requested count is of data rows, so the fixed rows are added. The fixed
                // columns then get the empty-value text in each data row.
                SetRowCount(setup.rowCount + fixedRows);
                const CString empty = GetEmptyValueText();
                for (int row = fixedRows; row < GetRowCount(); ++row)
                    for (int column = 0; column < GetFixedColumnCount(); ++column) SetItemText(row, column, empty);
            }
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

// Rebuilds the rows when the wait ends with 0. Another result is handed back to the caller and the
// rows stay as they were.
int CVqGridTable::RebuildAfterLoad() {
    const int result = WaitForAnswer();
    if (result == 0) RebuildRows();
    return result;
}

// ---- filling cells from stock entries -----------------------------------------------

int CVqGridTable::GetTopVisibleRow() {
    const CellId top = GetTopLeftNonFixedCell();
    // The header rows are held out even if the grid reports a top cell above them, so loops over
    // visible rows start with data.
    return std::max(GetFixedRowCount(), top.row);
}

int CVqGridTable::GetLastVisibleRow() { return GetVisibleCellRange().maxRow; }

// Fills one cell from the source that belongs to the column's id. The row number is the absolute
// row, or -1 when the caller has none. Mode 0 records the text width, mode 1 records it and queues
// a repaint, and mode 2 does neither. A null stock leaves the cell blank in the columns that need
// one.
void CVqGridTable::FillCellFromStock(int row, int index, CGridCell* cell, const StockInfo* stock, int rowNumber,
                                     int mode, const std::map<uint16_t, CGridCell>* cellMap) {
    CGridColumn* column = GetColumn(index);
    if (!column || !cell) return;
    const int id = column->m_id;
    char text[64];
    CString external;
    if (IsFinanceId(id)) {
        cell->text.Empty();
        double value = 0;
        // While the grid is sorted by this field, the figures come from the sort's own answer,
        // which starts at firstRow: with firstRow 100, row number 105 reads values[5]. A number
        // outside the answer leaves the cell blank.
        if (m_sortState.fieldId == id && !m_sortState.values.empty()) {
            const int at = rowNumber - m_sortState.firstRow;
            if (at >= 0 && at < static_cast<int>(m_sortState.values.size())) value = m_sortState.values[static_cast<size_t>(at)];
        } else if (stock) {
            value = GetFinanceFieldValue(LookupFinanceRecord(stock->m_code), id);
            if (value == kInvalidFormulaValue) value = 0;
        }
        // Zero and a missing figure look the same here: the cell stays empty.
        if (value != 0) {
            std::snprintf(text, sizeof text, "%.3f", value);
            // A negative figure gets a blank in front, so -1.5 becomes " -1.500".
            cell->text = text[0] == '-' ? CString(" ") + text : CString(text);
        }
    } else if (id == 10047) {
        cell->text.Empty();
        if (stock) {
            cell->text = stock->GetName();
            // The stock's own name stands unless the column is in the index and an outside text
            // exists for this code.
            if (FindColumnAndExternalText(10047, stock->GetCode(), stock->m_code.m_wMarket, external) >= 0 &&
                !external.IsEmpty())
                cell->text = external;
        }
        // The cell keeps a pointer to the stock and not a copy; the stock is owned elsewhere.
        cell->param = reinterpret_cast<LPARAM>(stock);
    } else if (id == 10058) {
        cell->text.Empty();
        if (stock) cell->text = stock->GetCode();
        cell->param = reinterpret_cast<LPARAM>(stock);
    } else if (id == 10059) {
        cell->text.Empty();
        if (stock) {
            // The previous close is passed both as the value and as its own reference.
            FormatSignedLong(stock->m_lPrevClose, stock->m_lPrevClose, GetPriceUnitOfCode(&stock->m_code),
                             static_cast<SHORT>(GetPriceDecimalsEx(&stock->m_code)), text, 0);
            cell->text = text;
            if (FindColumnAndExternalText(10059, stock->GetCode(), stock->m_code.m_wMarket, external) >= 0 &&
                !external.IsEmpty())
                cell->text = external;
        }
    } else if (id == 10073) {
        // Without a row number the position on screen counts: with one fixed row, grid row 1 shows
        // 1.
        std::snprintf(text, sizeof text, "%i", rowNumber == -1 ? row - GetFixedRowCount() + 1 : rowNumber);
        cell->text = text;
    } else if (id == 10075 || id == 10076) {
        // The information-mine map is empty until the information client exists.
        cell->text = " ";
    } else if (id >= 10078 && id <= 10082) {
        cell->text.Empty();  // no stock-pool entries yet
    } else {
        // The other columns have no direct source here. They show the cell kept for this id in the
        // caller's map, or nothing when there is no map or no entry.
        const CGridCell* mapped = nullptr;
        if (cellMap) {
            auto found = cellMap->find(static_cast<uint16_t>(id));
            if (found != cellMap->end()) mapped = &found->second;
        }
        if (mapped) {
            cell->state = mapped->state;
            cell->text = mapped->text;
            cell->secondText = mapped->secondText;
            cell->param = mapped->param;
        } else {
            cell->text.Empty();
        }
        // Forces the width to be recorded and the repaint left out, whatever mode the caller
        // passed.
        mode = 0;
    }
    if (mode != 2) RecordTextWidth(index, MeasuredLength(cell->text));
    if (mode != 0 && mode != 2) RedrawCellNow(row, index, nullptr);
}

// Shows a stock in a row; null means the stock the row's list entry names. Returns the stock
// shown, which may still be null.
const StockInfo* CVqGridTable::FillRowFromStock(int row, const StockInfo* stock, UINT flags) {
    if (!stock) stock = GetRowRecord(row);
    // A row that already shows this stock is left alone unless flag bit 0 is set, so its
    // scrollable cells keep the figures they have.
    if (!(flags & 1) && stock == GetRowStock(row)) return stock;
    for (int index = 0; index < ColumnCount(); ++index) {
        CGridCell* cell = GetCell(row, index);
        if (!cell) continue;
        // Scrollable cells are cleared first, so figures of the previous stock do not stay beside
        // the new name.
        if (index >= GetFixedColumnCount()) ClearCell(cell, row, index);
        FillCellFromStock(row, index, cell, stock, -1, 1);
    }
    return stock;
}

void CVqGridTable::RefreshVisibleRows() {
    const int last = GetLastVisibleRow();
    // Flag 1 forces the fill, so rows showing the same stock as before are refreshed too.
    for (int row = GetTopVisibleRow(); row <= last; ++row) FillRowFromStock(row, GetRowRecord(row), 1);
}

int CVqGridTable::SearchedRowsEnd() {
    int end = GetLastVisibleRow() + 1;
    // With several blocks of columns side by side, a screen line holds one row per block. With one
    // fixed row, two blocks and row 20 last on screen, the end is 1 + 20 * 2 = 41.
    if (m_columnBlocks > 1) end = GetFixedRowCount() + (end - GetFixedRowCount()) * m_columnBlocks;
    // An export's whole list is filled off screen too.
    return m_wholeListShown ? GetRowCount() : std::min(end, GetRowCount());
}

// Rebuilds the shared row index from the rows worth searching. It must be sorted after the last
// Add. The reference leads to the member itself, so the next call changes what an earlier caller
// holds.
const StockRowIndex& CVqGridTable::IndexSearchedRows() {
    m_rowIndex.Clear();
    const int end = SearchedRowsEnd();
    for (int r = GetFixedRowCount(); r < end; ++r) m_rowIndex.Add(GetRowStock(r), r);
    m_rowIndex.Sort();
    return m_rowIndex;
}

// Searches the same rows as IndexSearchedRows, one after another, and stops at the first match.
// Without a match it returns null and leaves the row argument untouched.
const StockInfo* CVqGridTable::FindStockRow(const StockCode* code, int* row) {
    if (!code) return nullptr;
    const int end = SearchedRowsEnd();
    for (int r = GetFixedRowCount(); r < end; ++r) {
        const StockInfo* stock = GetRowStock(r);
        // The whole StockCode is compared byte by byte, so the market has to match as well as the
        // code.
        if (stock && std::memcmp(&stock->m_code, code, sizeof(StockCode)) == 0) {
            if (row) *row = r;
            return stock;
        }
    }
    return nullptr;
}

// Resizes the grid and writes the fixed cells from m_stockList, where the row number is also the
// list index. Null entries are passed over. The loop stops at the end of the list even if the
// count asks for more.
void CVqGridTable::FillRows(int count, BOOL fromTop) {
    // Must be read before SetRowCount below; afterwards it would give the new size and no row
    // would be filled.
    const int start = fromTop ? 0 : GetRowCount();
    count *= std::max(1, m_columnBlocks);
    try {
        SetRowCount(std::max(count, GetFixedRowCount()));
    } catch (const std::bad_alloc&) {
        return;
    }
    const int firstVisible = GetTopVisibleRow();
    int lastVisible = GetLastVisibleRow();
    // A negative last row means the grid has no visible range yet, so the first rows up to 25 are
    // treated as visible.
    if (lastVisible < 0) lastVisible = 25;
    int mode = 1;
    for (int row = start; row < count && row < static_cast<int>(m_stockList.size()); ++row) {
        const StockInfo* stock = m_stockList[static_cast<size_t>(row)];
        if (!stock) continue;
        for (int index = 0; index < GetFixedColumnCount(); ++index) {
            FillCellFromStock(row, index, GetCell(row, index), stock, -1, mode);
            // After the first fixed cell the mode stays 2 for the rest of the run, so a long list
            // does not queue a repaint for each cell.
            mode = 2;
        }
        // Clearing is limited to the rows on screen, which keeps the cost of a long list down.
        if (row >= firstVisible && row <= lastVisible)
            for (int index = GetFixedColumnCount(); index < ColumnCount(); ++index)
                if (CGridCell* cell = GetCell(row, index)) {
                    ClearCell(cell, row, index);
                    if (row == m_focusCell.row) cell->state = 34;
                }
    }
}

// Shows one page of the list: the grid holds just the page's rows, and a grid row is mapped to its
// absolute row by the page's start.
void CVqGridTable::ShowRowRange(const GridPageEntry* page) {
    if (!page) return;
    const int fixedRows = GetFixedRowCount();
    // Page entries count absolute rows; list indexes equal them.
    const int first = page->firstRow, last = page->lastRow;
    try {
        // Both ends of the page count: rows 41 to 80 with one fixed row give 1 + 80 - 41 + 1 = 41
        // grid rows, and grid row 1 then shows list row 41.
        SetRowCount(fixedRows + last - first + 1);
    } catch (const std::bad_alloc&) {
        return;
    }
    // Without a focus yet, the first data row's first scrollable cell takes it; an existing focus
    // stays at its row on the new page.
    if (m_focusCell.row < 0) m_focusCell = CellId{fixedRows, GetFixedColumnCount()};
    int mode = 0;
    for (int row = fixedRows; row < GetRowCount(); ++row) {
        const int listIndex = first + row - fixedRows;
        const StockInfo* stock = GetRowRecord(listIndex);
        const std::map<uint16_t, CGridCell>* cellMap = nullptr;
        // Indexing creates an empty entry for a stock that has none, so the fill below finds no
        // figure and blanks the cell.
        if (stock) cellMap = &m_stockCellMap[stock];
        for (int index = 0; index < ColumnCount(); ++index) {
            CGridCell* cell = GetCell(row, index);
            FillCellFromStock(row, index, cell, stock, listIndex, mode, cellMap);
            if (cell && row == m_focusCell.row) cell->state = 34;
        }
        // The first row is filled in mode 0 and records widths; the later rows skip that, except
        // in the columns filled from the cell map, which set mode 0 themselves.
        mode = 2;
    }
    RenumberRows();
    if (GetSafeHwnd()) Invalidate();
}

// Writes running numbers into the 10073 column, starting at the current page's first row, or at 1
// without a page. A grid without that column is left alone.
void CVqGridTable::RenumberRows() {
    const int column = FindColumnIndex(10073);
    if (column < 0) return;
    const GridPageEntry* page = m_pages.GetCurrentPage();
    int number = page ? page->firstRow : 1;
    int longest = 0;
    char text[16];
    for (int row = GetFixedRowCount(); row < GetRowCount(); ++row, ++number) {
        std::snprintf(text, sizeof text, "%i", number);
        SetItemText(row, column, text);
        longest = std::max(longest, static_cast<int>(std::strlen(text)));
    }
    if (CColumnDef* def = m_columns[static_cast<size_t>(column)]->GetColumnDef())
        def->m_width = static_cast<int8_t>(longest + 1);
}

// ---- cell setters -----------------------------------------------------------------

int CVqGridTable::StoreCellText(int row, int index, const char* text, WORD flags, const void* highlight) {
    if (!SetItemText(row, index, text, flags & ~kCellRedraw)) return -1;
    if (flags & kCellRedraw) RedrawCellNow(row, index, highlight);
    return 1;
}

void CVqGridTable::RedrawCellNow(int row, int column, const void*) {
    // Without a window nothing is queued, since there is nothing to paint.
    if (!GetSafeHwnd()) return;
    // Painted with the others of the pushes when the push timer runs out
    // (SchedulePushRepaint); a cell changed by several pushes is painted
    // once. Bounded: past the bound the whole board is painted.
    if (m_pushedCells.size() < 65536) m_pushedCells.push_back(CellId{row, column});
    else m_pushedWhole = true;
    SchedulePushRepaint();
}

namespace {

// The column index the setters work on, or 0 / -1 per their contract.
int ResolveColumn(const CVqGridTable& grid, int column, WORD flags, int count, bool* ok) {
    *ok = false;
    // A grid without columns gives -1 and an unknown column gives 0. Since 0 is also a valid
    // index, callers must look at ok before using the result.
    if (count == 0) return -1;
    // With both flags set the index flag wins, and the number is taken as a position.
    if ((flags & kCellById) && !(flags & kCellByIndex)) column = grid.FindColumnIndex(column);
    if (column < 0 || column >= count) return 0;
    *ok = true;
    return column;
}

}  // namespace

// Formats a whole number and stores it in the cell. Returns 1 when the cell shows the value,
// including when it already did, 0 for an unknown column, and -1 when there are no columns, no
// cell or the text cannot be stored.
int CVqGridTable::SetCellNumber(int row, int column, LONG value, LONG reference, LONG unit, WORD decimals,
                                WORD flags, const void* highlight) {
    static char buffer[64];
    bool ok = false;
    const int index = ResolveColumn(*this, column, flags, ColumnCount(), &ok);
    if (!ok) return index;
    FormatSignedLong(value, reference, unit, static_cast<SHORT>(decimals), buffer,
                     (flags & kCellZeroDecimal) ? kFmtZeroDecimal : 0);
    // The second call overwrites the buffer without the zero-decimal option, so this flag
    // overrides kCellZeroDecimal.
    if (flags & kCellReparse)
        FormatSignedLong(value, reference, unit, static_cast<SHORT>(decimals), buffer, 0);
    CGridCell* cell = GetCell(row, index);
    if (!cell) return -1;
    // An unchanged text ends here, without a repaint and without recording a width.
    if (cell->text == buffer) return 1;
    if (StoreCellText(row, index, buffer, flags, highlight) < 0) return -1;
    // Without the flag the length passed is 0, which still lets RecordTextWidth secure room for
    // the caption.
    RecordTextWidth(index, (flags & kCellRecordWidth) ? static_cast<int>(std::strlen(buffer)) : 0);
    return 1;
}

// Works like SetCellNumber for a float given by pointer. A null pointer gives -1, but an
// unresolved column is reported first.
int CVqGridTable::SetCellReal(int row, int column, const float* value, LONG reference, LONG unit, WORD decimals,
                              WORD flags, const void* highlight) {
    static char buffer[64];
    bool ok = false;
    const int index = ResolveColumn(*this, column, flags, ColumnCount(), &ok);
    if (!ok || !value) return ok ? -1 : index;
    FormatSignedDouble(*value, reference, unit, static_cast<SHORT>(decimals), buffer, 0);
    CGridCell* cell = GetCell(row, index);
    if (!cell) return -1;
    if (cell->text == buffer) return 1;
    if (StoreCellText(row, index, buffer, flags, highlight) < 0) return -1;
    RecordTextWidth(index, (flags & kCellRecordWidth) ? static_cast<int>(std::strlen(buffer)) : 0);
    return 1;
}

// Returns the row on success, not 1 as the number setters do, and -1 for each failure, an unknown
// column included. A caller must therefore test for a negative result.
int CVqGridTable::SetCellString(int row, int column, const char* text, WORD flags, const void* highlight) {
    bool ok = false;
    const int index = ResolveColumn(*this, column, flags, ColumnCount(), &ok);
    if (!ok) return -1;
    CGridCell* cell = GetCell(row, index);
    if (!cell || !text) return -1;
    if (cell->text == text) return row;
    if (StoreCellText(row, index, text, flags, highlight) < 0) return -1;
    // A text written into a header row also becomes the column's own text, so the caption used for
    // widths and later set-ups agrees with the cell.
    if (row < GetFixedRowCount()) m_columns[static_cast<size_t>(index)]->text = text;
    RecordTextWidth(index, (flags & kCellRecordWidth) ? MeasuredLength(CString(text)) : 0);
    return row;
}

// ---- widths -------------------------------------------------------------------------

void CVqGridTable::RecordTextWidth(int index, int length) {
    CGridColumn* column = GetColumn(index);
    if (!column) return;
    auto mapped = m_captionOverrides.find(column->m_id);
    const int captionLength =
        (mapped != m_captionOverrides.end() ? mapped->second : column->GetCaption()).GetLength();
    if (column->m_fitWidth == 0) column->m_fitWidth = captionLength + 1;
    column->m_fitWidth = std::max(column->m_fitWidth, length + 1);
    // Makes room for the sort mark: a caption of 4 with a record of 5 is below 6 and becomes 7.
    if (index == m_sortColumn && column->m_fitWidth < captionLength + 2) column->m_fitWidth += 2;
}

// Turns the recorded text widths into column widths and shares out the spare room of the window.
// Columns without a record keep their width here, though their space is counted. With a window,
// FitColumnsToTexts then corrects the result by the measured texts.
void CVqGridTable::AutoSizeColumns() {
    const int count = ColumnCount();
    if (count < 1) return;
    // The width each column gets before its share of the spare, in
    // characters: its recorded width, else its definition's.
    std::vector<int> widths(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index) {
        CGridColumn* column = m_columns[static_cast<size_t>(index)];
        int width = column->m_fitWidth ? column->m_fitWidth : column->GetWidth();
        // These marker columns and the code column get a set width of 1 or 9 characters and take
        // no share of the spare below.
        if (column->m_fitWidth && (column->m_id == 10075 || column->m_id == 10076)) width = 1;
        else if (column->m_fitWidth && column->m_id == 10058) width = 9;
        widths[static_cast<size_t>(index)] = width;
    }
    // If the digit widths cannot be read, the client width stays 0, the spare comes out as 0 and
    // the columns get their recorded widths alone.
    int fixedDigit = 7, digit = 7, clientWidth = 0;
    if (ReadDigitWidths(fixedDigit, digit)) {
        fixedDigit = std::max(1, fixedDigit);
        digit = std::max(1, digit);
        CRect client;
        GetClientRect(&client);
        clientWidth = client.Width();
    }
    // The spare is counted in the pixels the columns take in their own
    // fonts (a character of a fixed column in the fixed font, of the others
    // in the cells' font, one pixel more per column) and shared out in
    // characters of the wider font, so columns that fit the window end
    // inside it.
    int used = 0;
    for (int index = 0; index < count; ++index)
        used += widths[static_cast<size_t>(index)] * (index < GetFixedColumnCount() ? fixedDigit : digit) + 1;
    // One and a half digits are held back at the edge. With a client width of 800, 7-pixel digits
    // and 600 pixels used, 800 - 11 - 600 = 189 pixels are left, which is 27 characters.
    const int pixels = clientWidth - (3 * fixedDigit + 1) / 2 - used;
    const int spare = pixels > 0 ? pixels / std::max(fixedDigit, digit) : 0;
    int share = 0, ones = 0;
    // With fewer spare characters than columns, the first columns that qualify get one each.
    // Otherwise each gets the whole-number share: 27 characters for 10 columns give 2, and the
    // remainder is not used.
    if (spare > 0 && spare < count) ones = spare;
    else share = spare >= count ? spare / count : 0;
    for (int index = 0; index < count; ++index) {
        CGridColumn* column = m_columns[static_cast<size_t>(index)];
        if (!column->m_fitWidth) continue;
        int width = widths[static_cast<size_t>(index)];
        if (column->m_id != 10075 && column->m_id != 10076 && column->m_id != 10058) {
            width += share;
            if (ones > 0) {
                ++width;
                --ones;
            }
        }
        column->SetWidth(width);
        // Clears the record, so the next round measures the texts then shown and a column can
        // become narrower again.
        column->m_fitWidth = 0;
        ResetColumnWidth(index);
    }
    if (!GetSafeHwnd()) return;
    // The same edge margin is used as for the spare, so both steps aim at the same right border.
    FitColumnsToTexts(*this, clientWidth - (3 * fixedDigit + 1) / 2, fixedDigit, digit);
    // The bars follow the new widths: the last column stays reachable.
    ResetScrollBars();
    Invalidate();
}

// Finds the smallest and largest figure among the visible rows for a column whose definition has
// one of the bar bits; other columns keep their bounds.
void CVqGridTable::ComputeColumnRange(CGridColumn* column, int index) {
    if (!column) return;
    CColumnDef* def = column->GetColumnDef();
    if (!def || !(def->m_columnMask & (COLMASK_BAR_HORZ | COLMASK_BAR_VERT | COLMASK_BAR))) return;
    // The constant is rounded when cast to float, so a test for it has to compare with the same
    // cast. The bounds keep it when no row is visible.
    column->m_lowerBound = column->m_upperBound = static_cast<float>(kInvalidFormulaValue);
    bool any = false;
    const int last = GetLastVisibleRow();
    for (int row = GetTopVisibleRow(); row <= last; ++row) {
        // The figure is read back from the displayed text. A blank or non-numeric cell counts as 0
        // and can therefore become a bound.
        const float value = static_cast<float>(std::atof(GetItemText(row, index)));
        if (!any) {
            // The first figure replaces both bounds; otherwise the marker value would remain as
            // the upper one.
            column->m_lowerBound = column->m_upperBound = value;
            any = true;
        }
        column->m_lowerBound = std::min(column->m_lowerBound, value);
        column->m_upperBound = std::max(column->m_upperBound, value);
    }
}

void CVqGridTable::ComputeAllColumnRanges() {
    for (int index = 0; index < ColumnCount(); ++index) ComputeColumnRange(m_columns[static_cast<size_t>(index)], index);
}

// ---- sorting --------------------------------------------------------------------------

BOOL CVqGridTable::IsLocallySorted() {
    CGridColumn* column = GetColumn(m_sortColumn);
    if (!column) return FALSE;
    const int id = column->m_id;
    return id == 10047 || id == 10058 || IsFinanceId(id);
}

// Collects one bit for each group of column ids present: 0x10 for 10204 to 10215, 0x20 for 10216
// to 10227 and 0x40 for 10228 to 10236. Columns outside these ranges add nothing.
WORD CVqGridTable::GetColumnBits() {
    WORD bits = 0;
    for (CGridColumn* column : m_columns) {
        const int id = column->m_id;
        if (id >= 10204 && id <= 10215) bits |= 0x10;
        else if (id >= 10216 && id <= 10227) bits |= 0x20;
        else if (id >= 10228 && id <= 10236) bits |= 0x40;
    }
    return bits;
}

BOOL CVqGridTable::IsColumnSortable(int row, int column) {
    CGridColumn* columnObject = GetColumn(column);
    if (columnObject) {
        int count = 0, kind = 0;
        // A copy is passed, so the scope lookup cannot alter the grid's own parameter.
        CStockParam param = m_stockParam;
        if (GetRequestScope(param, columnObject->m_id, &count, &kind)) {
            // A market list asks by its market type: its class decides.
            switch (kind == 0x800 ? kind : kind & 0xF000) {
            case 0x1000: case 0x2000: case 0x4000: case 0x5000: case 0x8000: case 0x800: break;
            default: return FALSE;
            }
        }
    }
    // Reached when the class allows sorting, when there is no scope or when the column is unknown;
    // the base grid then decides.
    return CVqGridCtrl::IsColumnSortable(row, column);
}

/*
 * Edits tables in the document tree through light handles for cells, rows and tables, each holding
 * a node that its constructor drops when the tag does not fit. A column is a grid position, the
 * sum of the column spans to its left, and is worked out again from the row's cells on each call,
 * so no stored grid can go stale. Column changes at table level walk the rows and let each one
 * widen, shrink, insert or remove a cell. Merging cells and deleting a row end in
 * RemoveRedundantColumns, which takes out grid columns where no cell starts.
 */
#include "html/editor/HtmlTable.h"

#include <cstdint>

#include "html/editor/HtmlEditText.h"

using htmldom::Document;

namespace {
// A grid larger than this (rows times columns) is no table a user edits.
constexpr int64_t kMaxGridCells = 4 << 20;
}  // namespace

// ---- Cells ----------------------------------------------------------------

CHtmlTableCell::CHtmlTableCell(const CHtmlElement& element) : CHtmlElement(element) {
    // IsValid is virtual, but inside a constructor it resolves to this class's version. An element
    // that is neither TD nor TH therefore leaves a handle with a null node, and callers need only
    // test IsValid.
    if (!IsValid()) m_node = nullptr;
}

CHtmlTableRow CHtmlTableCell::GetRow() const { return CHtmlTableRow(FindAncestorByTag("TR")); }

// Gives -1 when the cell has no row above it.
int CHtmlTableCell::GetRowIndex() const { return GetRow().GetRowIndex(); }

// Adds up the spans of the cells to the left: behind cells of spans 2 and 1 the position is 3,
// although the cell's index in the row is 2. Use this value for column arguments and the index
// only for GetCell and InsertCell.
int CHtmlTableCell::GetColumnPosition() const {
    int p = 0;
    for (CHtmlTableCell c(GetPreviousSiblingElement()); c.IsValid(); c = CHtmlTableCell(c.GetPreviousSiblingElement()))
        p += c.GetColSpan();
    return p;
}

int CHtmlTableCell::GetColSpan() const { return Document::Span(m_node, "colSpan"); }
int CHtmlTableCell::GetRowSpan() const { return Document::Span(m_node, "rowSpan"); }

BOOL CHtmlTableCell::SetColSpan(int span) {
    if (!IsValid() || span < 1) return FALSE;
    m_node->SetAttribute("colSpan", std::to_string(span));
    return TRUE;
}

// Replaces the whole content of the cell by one paragraph, so anything to be kept must be read
// first, as MergeWithNext does.
BOOL CHtmlTableCell::SetParagraphContent(std::string_view html) {
    return SetInnerHtml("<P>" + std::string(html) + "</P>");
}

BOOL CHtmlTableCell::SetBackgroundColor(std::string_view color) { return SetAttribute("bgColor", color); }

// Joins this cell with its right neighbour and keeps the row's total: spans 1 and 2 become one
// cell of span 3. Both texts are read before the first write, and the partner's span before its
// node goes. If no other row has a cell starting where the partner did, that column is dropped
// afterwards, so merging the two cells of a one-row table ends with span 1 and not 2.
BOOL CHtmlTableCell::MergeWithNext() {
    CHtmlTableCell partner(GetNextSiblingElement());
    if (!IsValid() || !partner.IsValid()) return FALSE;
    const std::string mine = StripAffix(StripOuterTag(GetInnerHtml(), "P"), "&nbsp;", TRUE);
    const std::string theirs = StripAffix(StripOuterTag(partner.GetInnerHtml(), "P"), "&nbsp;", FALSE);
    SetParagraphContent(mine + "&nbsp;" + theirs);
    SetColSpan(GetColSpan() + partner.GetColSpan());
    partner.RemoveNode(TRUE);
    GetTable().RemoveRedundantColumns();
    return TRUE;
}

// Puts a new cell right behind this one. Position and span are taken first, because the insertion
// needs the old right edge p + s, which is a cell boundary, so a cell is inserted and none
// widened.
void CHtmlTableCell::Split() {
    if (!IsValid()) return;
    const int r = GetRowIndex();
    const int p = GetColumnPosition();
    const int s = GetColSpan();
    CHtmlTableRow row = GetRow();
    CHtmlTableCell added = row.InsertCellAtColumn(p + s);
    // A cell of span 1 has nothing to share, so its row grows by one column and each other row
    // must widen the cell at position p by one to keep the totals equal.
    if (s == 1) {
        CHtmlTable table = GetTable();
        const int rows = table.GetRowCount();
        for (int i = 0; i < rows; ++i) {
            if (i == r) continue;
            CHtmlTableCell covering = table.GetCellAt(i, p, TRUE);
            if (covering.IsValid()) covering.SetColSpan(covering.GetColSpan() + 1);
        }
    } else {
        // The old span is divided and the row's total stays: 3 becomes 1 here and 2 in the new
        // cell.
        SetColSpan(s / 2);
        added.SetColSpan(s - s / 2);
    }
}

// ---- Rows -----------------------------------------------------------------

CHtmlTableRow::CHtmlTableRow(const CHtmlElement& element) : CHtmlElement(element) {
    if (!IsValid()) m_node = nullptr;
}

int CHtmlTableRow::GetRowIndex() const { return IsValid() ? Document::RowIndex(m_node) : -1; }

// An index out of range gives an invalid cell, which the loops of this class use as their end
// mark.
CHtmlTableCell CHtmlTableRow::GetCell(int index) const {
    const std::vector<htmldom::Node*> cells = Document::RowCells(m_node);
    if (index < 0 || index >= static_cast<int>(cells.size())) return {};
    return CHtmlTableCell(CHtmlElement(m_doc, cells[static_cast<size_t>(index)]));
}

int CHtmlTableRow::GetCellCount() const { return static_cast<int>(Document::RowCells(m_node).size()); }

// A new cell starts with a non-breaking space in a paragraph instead of being empty.
CHtmlTableCell CHtmlTableRow::InsertCell(int index) {
    if (!IsValid()) return {};
    CHtmlTableCell cell(CHtmlElement(m_doc, m_node->owner->InsertCell(m_node, index)));
    if (cell.IsValid()) cell.SetParagraphContent("&nbsp;");
    return cell;
}

// Makes the row one column wider at a grid position. With spans 2 and 1, column 2 inserts a cell
// before the second one, column 1 lies inside the first cell and widens it to 3, and column 5 lies
// past the end and appends. The result is the new or the widened cell, so a valid result means
// success but not that a cell was added.
CHtmlTableCell CHtmlTableRow::InsertCellAtColumn(int column) {
    // As unsigned, a negative column becomes a huge one and ends up as a cell appended to the row.
    const unsigned c = static_cast<unsigned>(column);
    unsigned p = 0;
    for (int k = 0;; ++k) {
        CHtmlTableCell cell = GetCell(k);
        if (!cell.IsValid() || p == c) return InsertCell(k);
        const unsigned span = static_cast<unsigned>(cell.GetColSpan());
        if (p < c && c < p + span) {
            cell.SetColSpan(static_cast<int>(span) + 1);
            return cell;
        }
        p += span;
    }
}

// Takes one grid column out of the row: with spans 3 and 1, column 1 shrinks the first cell to 2
// and column 3 removes the second. FALSE when the row does not reach that column.
BOOL CHtmlTableRow::DeleteColumn(int column) {
    int p = 0;
    for (CHtmlTableCell cell = GetCell(0); cell.IsValid(); cell = CHtmlTableCell(cell.GetNextSiblingElement())) {
        const int span = cell.GetColSpan();
        if (span == 1 && p == column) {
            CHtmlTable table = GetTable();
            const BOOL removed = cell.RemoveNode(TRUE);
            // A row that has lost its last cell takes the whole table with it.
            if (GetCellCount() == 0 && table.IsValid()) table.RemoveNode(TRUE);
            return removed;
        }
        if (span > 1 && p <= column && column < p + span) return cell.SetColSpan(span - 1);
        p += span;
    }
    return FALSE;
}

// Returns the cell starting at the column. With covering set, the last cell starting before it
// will do: for spans 2 and 2, column 3 gives the second cell, and so does any column past the end.
// A negative column finds nothing.
CHtmlTableCell CHtmlTableRow::FindCellAtColumn(int column, BOOL covering) const {
    CHtmlTableCell last;
    int p = 0;
    for (int k = 0;; ++k) {
        CHtmlTableCell cell = GetCell(k);
        if (!cell.IsValid() || column < p) break;
        if (column == p) return cell;
        last = cell;
        p += cell.GetColSpan();
    }
    return covering ? last : CHtmlTableCell();
}

std::string CHtmlTableRow::GetBackgroundColor() const { return GetAttribute("bgColor"); }
BOOL CHtmlTableRow::SetBackgroundColor(std::string_view color) { return SetAttribute("bgColor", color); }

// ---- Tables ---------------------------------------------------------------

CHtmlTable::CHtmlTable(const CHtmlElement& element, CWnd* owner) : CHtmlElement(element), m_owner(owner) {
    if (!IsValid()) m_node = nullptr;
}

CHtmlTableRow CHtmlTable::GetRow(int index) const {
    const std::vector<htmldom::Node*> rows = Document::TableRows(m_node);
    if (index < 0 || index >= static_cast<int>(rows.size())) return {};
    return CHtmlTableRow(CHtmlElement(m_doc, rows[static_cast<size_t>(index)]));
}

int CHtmlTable::GetRowCount() const { return static_cast<int>(Document::TableRows(m_node).size()); }

// Only the first row is counted; BuildColumnGrid checks that the others agree.
int CHtmlTable::GetColumnCount() const {
    CHtmlTableRow row = GetRow(0);
    if (!row.IsValid()) return 0;
    int columns = 0;
    for (int k = 0, n = row.GetCellCount(); k < n; ++k) columns += row.GetCell(k).GetColSpan();
    return columns;
}

CHtmlTableCell CHtmlTable::GetCellAt(int row, int column, BOOL covering) const {
    CHtmlTableRow r = GetRow(row);
    return r.IsValid() ? r.FindCellAtColumn(column, covering) : CHtmlTableCell();
}

CHtmlTableRow CHtmlTable::InsertRow(int index, int cellCount) {
    if (!IsValid()) return {};
    // Must be read before the row goes in: a new row at index 0 would be the first one, still
    // empty, and the count would be 0.
    if (cellCount < 0) cellCount = GetColumnCount();
    CHtmlTableRow row(CHtmlElement(m_doc, m_node->owner->InsertRow(m_node, index)));
    if (!row.IsValid()) return row;
    for (int i = 0; i < cellCount; ++i) row.InsertCell(0);
    return row;
}

// The deleted row may have been the only one with a cell starting at some column. Of rows with
// spans 1, 1 and 2, deleting the first leaves a single cell that then shrinks to span 1. Without
// rows the table itself is removed.
BOOL CHtmlTable::DeleteRow(int index) {
    if (!IsValid() || !m_node->owner->DeleteRow(m_node, index)) return FALSE;
    if (GetRowCount() > 0)
        RemoveRedundantColumns();
    else
        RemoveNode(TRUE);
    return TRUE;
}

// Goes on after a row that fails, so FALSE means at least one row was not widened, while the
// others were.
BOOL CHtmlTable::InsertColumn(int column) {
    BOOL all = TRUE;
    for (int i = 0;; ++i) {
        CHtmlTableRow row = GetRow(i);
        if (!row.IsValid()) break;
        if (!row.InsertCellAtColumn(column).IsValid()) all = FALSE;
    }
    return all;
}

BOOL CHtmlTable::DeleteColumn(int column) {
    BOOL all = TRUE;
    for (int i = 0;; ++i) {
        CHtmlTableRow row = GetRow(i);
        if (!row.IsValid()) break;
        if (!row.DeleteColumn(column)) all = FALSE;
    }
    return all;
}

// Lays out the spans by position: a row with spans 2 and 1 gives 2, 0, 1. The outputs rows and
// columns are written only on success. An empty table or one over the size limit gives FALSE
// without a message.
BOOL CHtmlTable::BuildColumnGrid(int& rows, int& columns, std::vector<int>& grid) const {
    grid.clear();
    const int R = GetRowCount();
    const int C = GetColumnCount();
    // Multiplied in 64 bits, so that the product cannot overflow before it is compared.
    if (R == 0 || C == 0 || static_cast<int64_t>(R) * C > kMaxGridCells) return FALSE;
    grid.assign(static_cast<size_t>(R) * static_cast<size_t>(C), 0);
    for (int i = 0; i < R; ++i) {
        CHtmlTableRow row = GetRow(i);
        int p = 0;
        bool mismatch = false;
        for (int k = 0, n = row.GetCellCount(); k < n; ++k) {
            CHtmlTableCell cell = row.GetCell(k);
            if (cell.GetRowSpan() > 1) {
                htmledit::ShowMessage(m_owner, "Cells which span over multiple rows are NOT supported !", "Error",
                                      htmledit::kIconError);
                grid.clear();
                return FALSE;
            }
            // Keeps the write below inside the row's part of the grid. A last cell that starts in
            // range but reaches too far is caught by the total after the loop.
            if (p >= C) {
                mismatch = true;
                break;
            }
            grid[static_cast<size_t>(i) * static_cast<size_t>(C) + static_cast<size_t>(p)] = cell.GetColSpan();
            p += cell.GetColSpan();
        }
        if (mismatch || p != C) {
            htmledit::ShowMessage(m_owner, "All rows must contain the same amount of columns!", "Error",
                                  htmledit::kIconError);
            grid.clear();
            return FALSE;
        }
    }
    rows = R;
    columns = C;
    return TRUE;
}

void CHtmlTable::RemoveRedundantColumns() {
    int rows = 0, columns = 0;
    std::vector<int> grid;
    if (!BuildColumnGrid(rows, columns, grid)) return;
    // Runs from right to left, since the grid is not rebuilt: removing a column leaves the
    // positions to its left as they were. No cell starts in a removed column, so DeleteColumn only
    // shrinks spans here and removes no cell.
    for (int c = columns - 1; c >= 0; --c) {
        bool starts = false;
        for (int r = 0; r < rows && !starts; ++r)
            starts = grid[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] != 0;
        if (!starts) DeleteColumn(c);
    }
}

namespace {
std::string OrDefault(std::string value, const char* fallback) { return value.empty() ? fallback : value; }
}  // namespace

std::string CHtmlTable::GetCellSpacing() const { return OrDefault(GetAttribute("cellSpacing"), "2"); }
std::string CHtmlTable::GetCellPadding() const { return OrDefault(GetAttribute("cellPadding"), "1"); }
std::string CHtmlTable::GetBorder() const { return OrDefault(GetAttribute("border"), "0"); }
BOOL CHtmlTable::SetCellSpacing(std::string_view value) { return SetAttribute("cellSpacing", value); }
BOOL CHtmlTable::SetCellPadding(std::string_view value) { return SetAttribute("cellPadding", value); }
BOOL CHtmlTable::SetBorder(std::string_view value) { return SetAttribute("border", value); }
std::string CHtmlTable::GetBorderColor() const { return htmledit::ToUpper(GetAttribute("borderColor")); }
BOOL CHtmlTable::SetBorderColor(std::string_view color) { return SetAttribute("borderColor", color); }

// A missing or unknown value reads as kRulesAll.
int CHtmlTable::GetRules() const {
    const std::string rules = GetAttribute("rules");
    if (htmledit::EqualNoCase(rules, "cols")) return kRulesCols;
    if (htmledit::EqualNoCase(rules, "rows")) return kRulesRows;
    if (htmledit::EqualNoCase(rules, "none")) return kRulesNone;
    return kRulesAll;
}

BOOL CHtmlTable::SetRules(int rules) {
    // The order must match the values of TableRules, which index this array.
    static const char* const kNames[] = {"all", "rows", "cols", "none"};
    if (!IsValid()) return FALSE;
    // Any other number removes the attribute, and GetRules then answers kRulesAll.
    if (rules < 0 || rules > 3) {
        m_node->RemoveAttribute("rules");
        return TRUE;
    }
    return SetAttribute("rules", kNames[rules]);
}

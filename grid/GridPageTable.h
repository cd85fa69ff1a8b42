// The page table of a grid in paged-rows mode: the whole list of rows,
// counted in absolute row numbers (the header rows included), divided into
// pages of rows per page × column block count rows each. The grid keeps only
// the rows of the current page; keys, the scroll bar and the report's answers
// move through this table.
//
// Entries hold 32-bit row numbers, so lists above 32,767 rows page
// correctly; a page area lower than one row still gives one row per page.
#pragma once

#include <vector>

struct GridPageEntry {
    int firstRow = 0;
    int lastRow = 0;  // inclusive
    bool operator==(const GridPageEntry&) const = default;
};

class CGridPageTable {
public:
    // The rows before the first data row (never paged).
    int m_fixedRows = 1;
    int m_blockCount = 1;
    int m_rowsPerPage = 0;
    int m_pagedTotal = 0;
    int m_currentPage = 0;
    // The last page ends at the last row and holds a whole screen of rows
    // (overlapping the page before it) when the list has that many: a
    // table that opens at its newest rows opens with every block full.
    bool m_fullLastPage = false;

    int RowsPerScreen() const { return m_blockCount * m_rowsPerPage; }

    // Pages for one column block, and the rows per page (at least 1 when
    // the area is not empty); 0 for a total that is not positive or an
    // empty area. A row height that is not positive counts as 10.
    int CountPages(int total, int areaHeight, int rowHeight, int& rowsPerPage) const;
    // Divides total rows into pages; FALSE (old table kept) when no page
    // comes out.
    bool Build(int total, int areaHeight, int rowHeight);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    const GridPageEntry* GetPage(int index) const;
    const GridPageEntry* GetCurrentPage() const { return GetPage(m_currentPage); }
    const GridPageEntry* GetLastPage() const { return GetPage(GetPageCount() - 1); }
    const std::vector<GridPageEntry>& Pages() const { return m_pages; }
    void Clear() { m_pages.clear(); }

    // Sets the current page to the (last) page holding the row.
    void FindPageOfRow(int row);
    // Absolute row of a grid focus row on the current page.
    int GetAbsoluteRow(int focusRow) const;
    // Grid row of an absolute row on the current page.
    int GetGridRow(int absoluteRow) const;

    // Rows appended at the end of the list: TRUE when a new page opened.
    bool AddRowsToLastPage(int added);
    // Moves every page after the first by one row (up or down) so that the
    // arrow keys pass a page border one row at a time. FALSE when refused.
    // Sets rebuild when the caller must build the table again.
    bool ShiftPagesByRow(bool up, int absoluteFocusRow, bool& rebuild);

    // Page Up, Page Down, End, Home (0x21-0x24): moves the current page,
    // wrapping at either end. Returns the scroll position to show: the page
    // count when the last page was reached, else the current page.
    int MovePageByKey(unsigned key);

private:
    std::vector<GridPageEntry> m_pages;
};

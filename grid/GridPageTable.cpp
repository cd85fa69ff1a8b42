/*
 * Divides a list of rows into pages and tracks the current one. Build fills the table using
 * CountPages; ShiftPagesByRow and AddRowsToLastPage then edit the entries in place, so pages may
 * come to overlap or differ from a fresh division. Build leaves m_currentPage as it was, and
 * GetCurrentPage gives null while that index lies outside the table.
 */
#include "grid/GridPageTable.h"

#include <algorithm>

namespace {
constexpr unsigned kPageUp = 0x21, kPageDown = 0x22, kEnd = 0x23, kHome = 0x24;
constexpr int kFallbackRowHeight = 10;
}  // namespace

int CGridPageTable::CountPages(int total, int areaHeight, int rowHeight, int& rowsPerPage) const {
    rowsPerPage = 0;
    if (total <= 0 || areaHeight <= 0) return 0;
    if (rowHeight <= 0) rowHeight = kFallbackRowHeight;
    rowsPerPage = std::max(1, areaHeight / rowHeight);
    const long long dataRows = std::max(0, total - m_fixedRows);
    // Rounds up. With one fixed row, 102 rows in all, height 200 and row height 20, 101 data rows
    // at 10 each give 11 pages. A list of header rows alone still gets one page.
    return static_cast<int>(std::max(1LL, (dataRows + rowsPerPage - 1) / rowsPerPage));
}

bool CGridPageTable::Build(int total, int areaHeight, int rowHeight) {
    int rowsPerPage = 0;
    const int perBlock = CountPages(total, areaHeight, rowHeight, rowsPerPage);
    const int blocks = std::max(1, m_blockCount);
    // Blocks stand side by side on one screen, so 11 single-block pages over 3 blocks make 4
    // pages: 1-30, 31-60, 61-90 and 91-101.
    const int pages = perBlock / blocks + (perBlock % blocks ? 1 : 0);
    if (pages <= 0) return false;
    m_pagedTotal = total;
    m_rowsPerPage = rowsPerPage;
    const int perScreen = blocks * rowsPerPage;
    m_pages.assign(static_cast<size_t>(pages), GridPageEntry{});
    for (int p = 0; p < pages; ++p) {
        const long long first = m_fixedRows + static_cast<long long>(p) * perScreen;
        m_pages[static_cast<size_t>(p)] = {static_cast<int>(first),
                                           static_cast<int>(std::min<long long>(first + perScreen - 1, total - 1))};
    }
    if (m_fullLastPage && pages > 1) {
        GridPageEntry& last = m_pages.back();
        // In that example the last page becomes 72-101 and overlaps 61-90.
        last.firstRow = std::max(m_fixedRows, last.lastRow - perScreen + 1);
    }
    return true;
}

const GridPageEntry* CGridPageTable::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return &m_pages[static_cast<size_t>(index)];
}

void CGridPageTable::FindPageOfRow(int row) {
    // No early exit: where pages overlap the last match wins, and a row on no page leaves the
    // current page unchanged.
    for (int i = 0; i < GetPageCount(); ++i)
        if (m_pages[static_cast<size_t>(i)].firstRow <= row && row <= m_pages[static_cast<size_t>(i)].lastRow)
            m_currentPage = i;
}

int CGridPageTable::GetAbsoluteRow(int focusRow) const {
    const GridPageEntry* page = GetCurrentPage();
    return (page ? page->firstRow : -1) + focusRow - m_fixedRows;
}

// Inverse of GetAbsoluteRow: on page 31-60 with one fixed row, absolute row 35 is grid row 5.
int CGridPageTable::GetGridRow(int absoluteRow) const {
    const GridPageEntry* page = GetCurrentPage();
    return page ? absoluteRow - page->firstRow + m_fixedRows : -1;
}

bool CGridPageTable::AddRowsToLastPage(int added) {
    if (m_pages.empty()) m_pages.push_back({m_fixedRows, m_fixedRows});
    GridPageEntry& last = m_pages.back();
    // Page 91-101 with 30 rows per screen takes 19 more rows; a 20th fills it to 120 and opens a
    // page at 121.
    if (last.lastRow - last.firstRow + added < RowsPerScreen()) {
        last.lastRow += added;
        return false;
    }
    last.lastRow = last.firstRow + RowsPerScreen() - 1;
    const int next = last.lastRow + 1;
    m_pages.push_back({next, next});
    // A viewer who was on the old last page follows to the new one.
    if (m_currentPage == GetPageCount() - 2) m_currentPage = GetPageCount() - 1;
    return true;
}

bool CGridPageTable::ShiftPagesByRow(bool up, int focusRow, bool& rebuild) {
    rebuild = false;
    const int total = m_pagedTotal;
    if (total <= 0 || m_rowsPerPage <= 0 || GetPageCount() <= 1) return false;
    if (up && m_currentPage == 0) return false;
    if (!up && m_currentPage == GetPageCount() - 1 && focusRow == total - 1) return false;
    const int e = up ? 1 : -1;
    // Page 0 stays put; up starts the later pages one row earlier, down one row later.
    for (size_t i = 1; i < m_pages.size(); ++i) {
        GridPageEntry& entry = m_pages[i];
        if (i + 1 < m_pages.size()) {
            entry.firstRow -= e;
            entry.lastRow = std::min(entry.lastRow - e, total - 1);
            continue;
        }
        entry.firstRow -= e;
        if (entry.firstRow >= total) {
            const int previousLast = m_pages[i - 1].lastRow;
            // With only two pages the previous one is page 0, which did not move, so the final
            // rows would otherwise belong to no page.
            if (previousLast < total - 1) {
                entry = {previousLast + 1, total - 1};
            } else {
                m_pages.pop_back();
            }
        } else if (entry.lastRow - entry.firstRow + 1 > RowsPerScreen() && entry.lastRow + 1 <= total) {
            entry.lastRow -= e;
            const int next = entry.lastRow + 1;
            m_pages.push_back({next, total - 1});
        }
        // Stops the loop from shifting a page that was just appended.
        break;
    }
    // Page 2-31 moved up equals page 0 at 1-30, so the table must be divided afresh.
    if (up && m_pages.size() > 1 && m_pages[1].firstRow == m_pages[0].firstRow) {
        rebuild = true;
    } else if (!up && m_pages.size() > 1 && m_pages[0].lastRow + 1 < m_pages[1].firstRow) {
        // Moving down from 1-30 and 31-60 leaves 1-30 and 32-61; inserting 2-31 covers row 31 and
        // scrolls the view by one row.
        const GridPageEntry inserted{m_pages[0].firstRow + 1, std::min(m_pages[0].lastRow + 1, total - 1)};
        m_pages.insert(m_pages.begin() + 1, inserted);
    }
    // The row the focus is moving to, not the one it leaves.
    FindPageOfRow(focusRow - e);
    return true;
}

int CGridPageTable::MovePageByKey(unsigned key) {
    const int count = GetPageCount();
    bool last = false;
    switch (key) {
    case kPageUp:
        if (--m_currentPage < 0) {
            m_currentPage = count - 1;
            last = true;
        }
        break;
    case kPageDown:
        if (++m_currentPage >= count) {
            m_currentPage = 0;
        } else if (m_currentPage == count - 1) {
            last = true;
        }
        break;
    case kEnd:
        m_currentPage = count - 1;
        last = true;
        break;
    case kHome:
        m_currentPage = 0;
        break;
    default:
        break;
    }
    // On an empty table Page Up and End arrive here with -1.
    if (m_currentPage < 0) m_currentPage = 0;
    // With 4 pages, reaching index 3 returns 4, while Page Down from there wraps and returns 0.
    return last ? m_currentPage + 1 : m_currentPage;
}

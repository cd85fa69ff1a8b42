#include <gtest/gtest.h>

#include "grid/GridPageTable.h"

namespace {

using Pages = std::vector<GridPageEntry>;

CGridPageTable Table(int blocks, int total, int area = 200, int rowHeight = 20) {
    CGridPageTable table;
    table.m_blockCount = blocks;
    EXPECT_TRUE(table.Build(total, area, rowHeight));
    return table;
}

TEST(GridPageTable, BuildsPagesOfOneScreenEach) {
    struct Case {
        const char* name;
        int blocks, total, area, rowHeight;
        Pages pages;
    };
    const Case cases[] = {
        {"one block", 1, 45, 200, 20, {{1, 10}, {11, 20}, {21, 30}, {31, 40}, {41, 44}}},
        {"two blocks", 2, 45, 200, 20, {{1, 20}, {21, 40}, {41, 44}}},
        {"exact pages", 1, 41, 200, 20, {{1, 10}, {11, 20}, {21, 30}, {31, 40}}},
        {"no data rows", 1, 1, 200, 20, {{1, 0}}},
        {"row height 0 counts as 10", 1, 45, 200, 0, {{1, 20}, {21, 40}, {41, 44}}},
        {"area below one row", 1, 4, 5, 20, {{1, 1}, {2, 2}, {3, 3}}},
        {"three blocks, area below one row", 3, 8, 5, 20, {{1, 3}, {4, 6}, {7, 7}}},
    };
    for (const Case& c : cases) {
        CGridPageTable table;
        table.m_blockCount = c.blocks;
        ASSERT_TRUE(table.Build(c.total, c.area, c.rowHeight)) << c.name;
        EXPECT_EQ(table.Pages(), c.pages) << c.name;
    }
}

// A table that opens at its newest rows fills its last page: it ends at the
// last row and reaches back a whole screen, over the page before it; a list
// of one screen or less keeps its one page.
TEST(GridPageTable, AFullLastPageReachesBackAWholeScreen) {
    struct Case {
        const char* name;
        int blocks, total;
        Pages pages;
    };
    const Case cases[] = {
        {"two blocks, 12 rows over", 2, 53, {{1, 20}, {21, 40}, {33, 52}}},
        {"one block", 1, 45, {{1, 10}, {11, 20}, {21, 30}, {31, 40}, {35, 44}}},
        {"exact pages stay", 2, 41, {{1, 20}, {21, 40}}},
        {"one short page stays", 2, 13, {{1, 12}}},
    };
    for (const Case& c : cases) {
        CGridPageTable table;
        table.m_blockCount = c.blocks;
        table.m_fullLastPage = true;
        ASSERT_TRUE(table.Build(c.total, 200, 20)) << c.name;
        EXPECT_EQ(table.Pages(), c.pages) << c.name;
        // A row appended to a full last page opens the next one.
        if (table.GetPageCount() > 1) {
            EXPECT_TRUE(table.AddRowsToLastPage(1)) << c.name;
            EXPECT_EQ(*table.GetLastPage(), (GridPageEntry{c.total, c.total})) << c.name;
        }
    }
}

TEST(GridPageTable, EntriesHoldRowsBeyondSixteenBits) {
    CGridPageTable table = Table(1, 100001);
    ASSERT_EQ(table.GetPageCount(), 10000);
    EXPECT_EQ(*table.GetLastPage(), (GridPageEntry{99991, 100000}));
    table.FindPageOfRow(70000);
    EXPECT_EQ(table.m_currentPage, 6999);
}

TEST(GridPageTable, NothingToPageKeepsTheOldTable) {
    CGridPageTable table = Table(1, 45);
    EXPECT_FALSE(table.Build(0, 200, 20));
    EXPECT_FALSE(table.Build(45, 0, 20));
    EXPECT_EQ(table.GetPageCount(), 5);
    EXPECT_EQ(table.GetPage(5), nullptr);
    EXPECT_EQ(table.GetPage(-1), nullptr);
}

TEST(GridPageTable, PageKeysWrapAndReportTheScrollPosition) {
    CGridPageTable table = Table(1, 45);
    table.m_currentPage = 3;
    EXPECT_EQ(table.MovePageByKey(0x22), 5);  // onto the last page: the page count
    EXPECT_EQ(table.m_currentPage, 4);
    EXPECT_EQ(table.MovePageByKey(0x22), 0);  // past it: page 0
    EXPECT_EQ(table.MovePageByKey(0x21), 5);  // Page Up on page 0: the last page
    EXPECT_EQ(table.m_currentPage, 4);
    EXPECT_EQ(table.MovePageByKey(0x24), 0);
    EXPECT_EQ(table.MovePageByKey(0x23), 5);
    EXPECT_EQ(table.MovePageByKey(0x41), 4);  // other keys keep the page, unmarked
}

TEST(GridPageTable, FindingARowSelectsItsPageAndGridRow) {
    CGridPageTable table = Table(1, 45);
    table.FindPageOfRow(37);
    EXPECT_EQ(*table.GetCurrentPage(), (GridPageEntry{31, 40}));
    EXPECT_EQ(table.GetGridRow(37), 7);
    EXPECT_EQ(table.GetAbsoluteRow(7), 37);
    table.m_currentPage = 9;
    EXPECT_EQ(table.GetCurrentPage(), nullptr);
    EXPECT_EQ(table.GetAbsoluteRow(7), 5);  // -1 + 7 - 1, as without a page
}

TEST(GridPageTable, AppendedRowsFillTheLastPageThenOpenANewOne) {
    CGridPageTable table = Table(1, 20);  // (1,10), (11,19)
    table.m_currentPage = 1;
    EXPECT_FALSE(table.AddRowsToLastPage(1));
    EXPECT_EQ(*table.GetLastPage(), (GridPageEntry{11, 20}));
    EXPECT_TRUE(table.AddRowsToLastPage(1));
    EXPECT_EQ(table.Pages(), (Pages{{1, 10}, {11, 20}, {21, 21}}));
    EXPECT_EQ(table.m_currentPage, 2);  // the full page was on screen
    CGridPageTable empty;
    empty.m_rowsPerPage = 10;
    EXPECT_FALSE(empty.AddRowsToLastPage(3));
    EXPECT_EQ(empty.Pages(), (Pages{{1, 4}}));
}

TEST(GridPageTable, RowShiftsPassPageBordersAndRefuseAtTheEnds) {
    CGridPageTable table = Table(1, 45);
    bool rebuild = false;
    EXPECT_FALSE(table.ShiftPagesByRow(true, 1, rebuild));  // up on page 0
    ASSERT_TRUE(table.ShiftPagesByRow(false, 10, rebuild));   // down from the last row of page 0
    EXPECT_FALSE(rebuild);
    // Later pages move down a row; a page one row on from page 0 is put in.
    EXPECT_EQ(table.Pages(), (Pages{{1, 10}, {2, 11}, {12, 21}, {22, 31}, {32, 41}, {42, 44}}));
    EXPECT_EQ(table.m_currentPage, 1);  // the page of the next row
    table.m_currentPage = table.GetPageCount() - 1;
    EXPECT_FALSE(table.ShiftPagesByRow(false, 44, rebuild));  // the very last row
}

}  // namespace

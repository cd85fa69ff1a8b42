/*
 * Checks how a report grid orders and counts its columns, fills rows from a stock list and writes
 * single cells. Columns are added by id before the rows are filled, and cells are read back as
 * text by the same ids. The recording grid counts redraws instead of painting, so a changed cell
 * can be told from an unchanged one.
 */
#include <gtest/gtest.h>

#include "data/FinanceRecord.h"
#include "tests/frames/reports/ReportFixture.h"

namespace reporttest {
namespace {

class ReportColumnsTest : public ReportFixture {};

std::vector<int> ColumnIds(CVqGridTable& grid) {
    std::vector<int> ids;
    for (CGridColumn* column : grid.m_columns) ids.push_back(column->m_id);
    return ids;
}

TEST_F(ReportColumnsTest, FixedColumnsKeepTheirOrderWhateverTheOrderOfAdding) {
    struct Case {
        const char* name;
        std::vector<int> added;
        std::vector<int> expected;
    };
    // In the fourth case 10076 is added first yet lands behind 10058 and 10047; in the last, 10058
    // moves ahead of 10049, while 10049 and 10050 keep the order they came in.
    const Case cases[] = {
        {"名称 after 代码", {10073, 10075, 10058, 10047}, {10073, 10075, 10058, 10047}},
        {"代码 before 名称", {10073, 10075, 10047, 10058}, {10073, 10075, 10058, 10047}},
        {"雷 after 序, before 名称", {10047, 10073, 10075}, {10073, 10075, 10047}},
        {"10076 after 名称", {10076, 10058, 10047}, {10058, 10047, 10076}},
        {"scrollable columns appended", {10049, 10058, 10050}, {10058, 10049, 10050}},
    };
    for (const Case& c : cases) {
        RecordingTable grid;
        for (int id : c.added) grid.AddColumn(id);
        EXPECT_EQ(ColumnIds(grid), c.expected) << c.name;
    }
}

TEST_F(ReportColumnsTest, AnIdTwiceKeepsOneColumnAndFixesOnlyOne) {
    RecordingTable grid;
    for (int id : {10058, 10058, 10047, 10049}) grid.AddColumn(id);
    EXPECT_EQ(ColumnIds(grid), (std::vector<int>{10058, 10047, 10049}));
    // Raising the count for the second 代码 would fix the scrollable 现价.
    EXPECT_EQ(grid.GetFixedColumnCount(), 2);
    grid.AddColumn(99999);  // not in the catalogue
    EXPECT_EQ(grid.m_columns.size(), 3u);
    grid.RemoveColumns(-1, -1);
    EXPECT_TRUE(grid.m_columns.empty());
    EXPECT_EQ(grid.GetFixedColumnCount(), 0);
    EXPECT_EQ(grid.FindColumnIndex(10058), -1);
}

TEST_F(ReportColumnsTest, FinanceCellsShowThreeDecimalsAndNothingForZero) {
    AddShanghai(3);
    // Static, so the lookup lambda can use it without a capture and the pointer it returns
    // outlives the test body.
    static FinanceRecord record{};
    record.m_nFlag = 1;
    SetFinanceRecordLookup([](const StockCode& code) -> const FinanceRecord* {
        return code.GetCode() == CString("600000") ? &record : nullptr;
    });
    RecordingTable& grid = MakeTable({10058, 11151, 11195});
    ShowStocks(grid, {Stock(0x1101, "600000"), Stock(0x1101, "600001")});
    record.m_fValues[2] = 0.0f;    // 11151
    record.m_fValues[34] = -1.5f;  // 11195
    // The values were set after ShowStocks had filled the rows, so the row is filled again to pick
    // them up.
    grid.FillRowFromStock(1, nullptr, 1);
    EXPECT_EQ(grid.Text(1, 11151), CString(""));
    EXPECT_EQ(grid.Text(1, 11195), CString(" -1.500"));
    grid.FillRowFromStock(2, nullptr, 1);
    EXPECT_EQ(grid.Text(2, 11195), CString(""));  // no finance record
    // The lookup is global and outlives the grid; left in place it would hand this record to later
    // tests.
    SetFinanceRecordLookup(nullptr);
}

TEST_F(ReportColumnsTest, ALongListFillsThirtyRowsNowAndTheRestWhenTheFillTimerFires) {
    AddShanghai(100);
    std::vector<StockInfo*> stocks;
    for (int i = 0; i < 100; ++i) stocks.push_back(Stock(0x1101, CString::Formatted("%06d", 600000 + i)));
    RecordingTable& grid = MakeTable({10073, 10058, 10047, 10049});
    grid.SetStockPointers(stocks.data(), 100);
    GridSetup setup;
    setup.flags = kSetupRowsFromList;
    grid.SetupGrid(setup);
    // Without kSetupFillAll 30 stocks are filled at once, 31 rows with the header. The pending
    // count of 101 is the final row count, 100 stocks plus header, not the 70 rows still to come.
    EXPECT_EQ(grid.GetRowCount(), 31);
    EXPECT_EQ(grid.Text(30, 10058), CString("600029"));
    EXPECT_EQ(grid.Text(1, 10073), CString("1"));
    EXPECT_EQ(grid.m_fillTimer, kFillTimerId);
    EXPECT_EQ(grid.m_pendingFillCount, 101);
    grid.SendMessage(WM_TIMER, kFillTimerId, 0);  // one second later
    EXPECT_EQ(grid.GetRowCount(), 101);
    EXPECT_EQ(grid.Text(100, 10058), CString("600099"));
    EXPECT_EQ(grid.m_fillTimer, 0u);

    // MakeTable destroys the table it made before, so grid must not be used from here on.
    RecordingTable& all = MakeTable({10058, 10047});
    all.SetStockPointers(stocks.data(), 100);
    setup.flags = kSetupRowsFromList | kSetupFillAll;
    all.SetupGrid(setup);
    EXPECT_EQ(all.GetRowCount(), 101);
    EXPECT_EQ(all.Text(100, 10047), CString("S99"));
    EXPECT_EQ(all.m_fillTimer, 0u);
}

TEST_F(ReportColumnsTest, SettersWriteAndRedrawOnlyChangedTexts) {
    AddShanghai(1);
    RecordingTable& grid = MakeTable({10058, 10049});
    ShowStocks(grid, {Stock(0x1101, "600000")});
    const int column = grid.FindColumnIndex(10049);
    grid.cellRedraws = 0;
    // 1050 over the unit 100 with 2 decimals is 10.50; the plus comes from comparing with the
    // reference 1000.
    EXPECT_EQ(grid.SetCellNumber(1, column, 1050, 1000, 100, 2, kPushCellFlags, nullptr), 1);
    EXPECT_EQ(grid.Text(1, 10049), CString("+10.50"));
    EXPECT_EQ(grid.cellRedraws, 1);
    EXPECT_EQ(grid.SetCellNumber(1, column, 1050, 1000, 100, 2, kPushCellFlags, nullptr), 1);
    EXPECT_EQ(grid.cellRedraws, 1);  // unchanged: nothing drawn
    // By id, out of range, and zero with the " 0.00" flag.
    EXPECT_EQ(grid.SetCellNumber(1, 10049, 0, 1000, 100, 2, kCellById | kCellZeroDecimal, nullptr), 1);
    EXPECT_EQ(grid.Text(1, 10049), CString(" 0.00"));
    // The grid has two columns, so index 5 is out of range: the number setter answers 0, the
    // string setter -1.
    EXPECT_EQ(grid.SetCellNumber(1, 5, 1, 0, 1, 0, kCellByIndex, nullptr), 0);
    EXPECT_EQ(grid.SetCellString(1, 5, "x", kCellByIndex, nullptr), -1);
    EXPECT_EQ(grid.SetCellString(1, column, "abc", kCellByIndex, nullptr), 1);
    float amount = 123456.0f;
    // 123456 / 10000 = 12.3456, rounded to 12.35; it is above the reference 0, hence the plus.
    EXPECT_EQ(grid.SetCellReal(1, column, &amount, 0, 10000, 2, kCellByIndex, nullptr), 1);
    EXPECT_EQ(grid.Text(1, 10049), CString("+12.35"));
}

}  // namespace
}  // namespace reporttest

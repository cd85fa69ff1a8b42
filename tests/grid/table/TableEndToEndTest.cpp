// The quote-table window over the demo program folder: the start report
// under its tab and a click on another market's tab.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/SnapshotFiles.h"
#include "grid/reports/GridTableReport.h"
#include "grid/table/TableBaseWnd.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/grid/reports/ReportFixture.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

class TableEndToEndTest : public reporttest::ReportFixture {
protected:
    // The demo folder must be complete before the data files are opened, since they are read from
    // it. Thirty stocks per market is the number the click test counts on later.
    void SetUp() override {
        ReportFixture::SetUp();
        demodata::DemoOptions options;
        options.stocksPerMarket = 30;
        options.dayCount = 20;
        options.minuteDays = 1;
        ASSERT_EQ(demodata::MakeDemoFolder(m_home, options, nullptr), demodata::DemoResult::Made);
        ASSERT_GT(OpenAllFenFiles(), 0);
    }
    // The window goes first, then its object, and only then the data files the table draws on. The
    // pointer is null when a test stopped before making the table.
    void TearDown() override {
        if (m_table) m_table->DestroyWindow();
        m_table.reset();
        CloseAllFenFiles();
        ReportFixture::TearDown();
    }
    std::unique_ptr<CTableBaseWnd> m_table;
};

TEST_F(TableEndToEndTest, TheStartReportShowsItsTabAndAClickOnShenzhenListsThatMarket) {
    CStockParam start;
    // Clears the whole parameter first, so the fields not set below hold no stray values.
    start.Zero();
    start.m_lId = 0x82;
    start.m_lKind = 0x8100;
    start.m_code.m_wMarket = 0x1101;
    m_table = std::make_unique<CTableBaseWnd>();
    ASSERT_TRUE(m_table->Create(&start, CRect(0, 0, 800, 600), m_frame, 9));
    ASSERT_EQ(m_table->ShowReport(&start, nullptr, FALSE), 1);
    CNuvCoolTab& strip = m_table->GetTabStrip();
    ASSERT_EQ(strip.GetItemCount(), 4);
    EXPECT_EQ(strip.GetCurSel(), 0);
    EXPECT_EQ(strip.GetItemAt(0)->caption, CString("上证A股"));
    CVqGridTable* grid = m_table->GetGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_FALSE(grid->m_stockList.empty());
    // The header row has no stock; the market's first stock is the first data row.
    ASSERT_EQ(grid->GetFixedRowCount(), 1);
    EXPECT_EQ(grid->GetRowRecord(0), nullptr);
    ASSERT_NE(grid->GetRowRecord(1), nullptr);
    EXPECT_EQ(grid->GetRowRecord(1)->m_code.GetCode(), CString("600000"));
    EXPECT_EQ(grid->GetItemText(1, grid->FindColumnIndex(10058)), CString("600000"));

    // The items get their rectangles from the layout; without it the click could miss the second
    // tab.
    strip.Layout();
    SimulateClick(&strip, strip.GetItemAt(1)->rect.CenterPoint());
    EXPECT_EQ(strip.GetCurSel(), 1);
    int shenzhen = 0;
    // List entries may be null, so each is tested before its market is read. The expected 30
    // equals stocksPerMarket.
    for (const StockInfo* stock : grid->m_stockList) shenzhen += stock && stock->m_code.m_wMarket == 0x1201;
    EXPECT_EQ(shenzhen, 30);

    m_table->UpdateWindow();
    // The picture is written to the current directory, and the test checks only that writing
    // succeeds.
    const std::string path = std::filesystem::current_path().string() + "/table-tabs.png";
    EXPECT_TRUE(RenderWindowToPng(m_table.get(), path.c_str()));
}

}  // namespace

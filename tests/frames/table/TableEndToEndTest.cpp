// The quote-table window over the demo program folder: the start report
// under its tab and a click on another market's tab.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/PageFile.h"
#include "data/SnapshotFiles.h"
#include "grid/reports/GridTableReport.h"
#include "pages/ViewReport.h"
#include "grid/table/TableBaseWnd.h"
#include "chart/framework/PageFrames.h"
#include "chart/framework/TableWindowOps.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/TestInput.h"
#include "tests/frames/reports/ReportFixture.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

// Runs the table window on a generated program folder instead of hand-written settings, so tabs,
// code tables and stock lists come from files as they do in the program.
class TableEndToEndTest : public reporttest::ReportFixture {
protected:
    void SetUp() override {
        ReportFixture::SetUp();
        demodata::DemoOptions options;
        // The tests below rely on this number: a full list of one market holds 30 stocks.
        options.stocksPerMarket = 30;
        options.dayCount = 20;
        options.minuteDays = 1;
        // The folder has to be complete before the data files in it are opened. Both checks are
        // fatal, since no test here means anything without the data.
        ASSERT_EQ(demodata::MakeDemoFolder(m_home, options, nullptr), demodata::DemoResult::Made);
        ASSERT_GT(OpenAllFenFiles(), 0);
    }
    void TearDown() override {
        // The window goes before the files it shows data from are closed. TearDown also runs when
        // SetUp failed or a test made no table, hence the null check.
        if (m_table) m_table->DestroyWindow();
        m_table.reset();
        CloseAllFenFiles();
        ReportFixture::TearDown();
    }
    std::unique_ptr<CTableBaseWnd> m_table;
};

TEST_F(TableEndToEndTest, TheStartReportShowsItsTabAndAClickOnShenzhenListsThatMarket) {
    CStockParam start;
    start.Zero();
    start.m_lId = 0x82;
    start.m_lKind = 0x8100;
    start.m_code.m_wMarket = 0x1101;
    m_table = std::make_unique<CTableBaseWnd>();
    ASSERT_TRUE(m_table->Create(&start, CRect(0, 0, 800, 600), m_frame, 9));
    ASSERT_EQ(m_table->ShowReport(&start, nullptr, FALSE), 1);
    CNuvCoolTab& strip = m_table->GetTabStrip();
    // The four tabs come from the demo folder's own tab file. The start report has to match the
    // first of them by name, since no record is passed in.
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
    // FindColumnIndex turns the column's id into its present position, so the check holds wherever
    // the code column stands.
    EXPECT_EQ(grid->GetItemText(1, grid->FindColumnIndex(10058)), CString("600000"));

    strip.Layout();
    SimulateClick(&strip, strip.GetItemAt(1)->rect.CenterPoint());
    EXPECT_EQ(strip.GetCurSel(), 1);
    // The grid pointer from before the click is still used: the click refills the same grid. Null
    // entries in the list are skipped in the count.
    int shenzhen = 0;
    for (const StockInfo* stock : grid->m_stockList) shenzhen += stock && stock->m_code.m_wMarket == 0x1201;
    EXPECT_EQ(shenzhen, 30);

    m_table->UpdateWindow();
    // The picture is written to the working directory for a person to look at. The test itself
    // checks only that it could be written.
    const std::string path = std::filesystem::current_path().string() + "/table-tabs.png";
    EXPECT_TRUE(RenderWindowToPng(m_table.get(), path.c_str()));
}

// The page frames as the report page sees them: the test's frame is the
// report template's.
struct ReportPageFrames : IPageFrames {
    CWnd* reportFrame = nullptr;
    const PageRecord* ActivePageRecord() override { return nullptr; }
    bool IsPageOpen(const char*) override { return false; }
    int CountPageFrames() override { return 1; }
    bool IsProgramClosing() override { return false; }
    void ClosePage(const char*) override {}
    int SaveNewPage(const char*) override { return 0; }
    CWnd* ActiveFrame() override { return reportFrame; }
    void AddPageCounter(int) override {}
    CWnd* ActivePageView() override { return nullptr; }
    CWnd* SelectedPane() override { return nullptr; }
    void SelectPane(CWnd*) override {}
    void ActivatePage(CWnd*) override {}
    // The page asks for its frame by template id. One id gets the test's frame and the others get
    // null.
    CWnd* FindTemplateFrame(int pageId) override { return pageId == 26201 ? reportFrame : nullptr; }
};

TEST_F(TableEndToEndTest, AReportPageShowsEachNewListInItsOneTableWindow) {
    ReportPageFrames frames;
    frames.reportFrame = m_frame;
    // The page finds its frames through this global hook. The object lives on the test's stack, so
    // the previous one must be put back before the test returns.
    IPageFrames* previousFrames = SetPageFrames(&frames);
    // Setting an empty set of operations hands back the previous one for later. The install call
    // then registers the table window's own, without which the report page could not create its
    // table.
    TableWindowOps previousOps = SetTableWindowOps({});
    InstallTableWindowOps();
    auto* page = new CViewReport;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 860, 600), m_frame, 77));
    // The frame must know its current page before OnInitialUpdate, which is the step that gives
    // the page its table window.
    m_frame->m_hCurrentPage = page->GetSafeHwnd();
    page->OnInitialUpdate();
    CWnd* shown = page->GetTableWindow();
    ASSERT_NE(shown, nullptr);
    auto* table = dynamic_cast<CTableBaseWnd*>(shown);
    ASSERT_NE(table, nullptr);
    // Asks the table for its grid on each call instead of keeping the pointer, so the count is
    // right even if the page replaced the grid.
    auto marketsListed = [table](WORD market) {
        int count = 0;
        CVqGridTable* grid = table->GetGrid();
        if (grid)
            for (const StockInfo* stock : grid->m_stockList) count += stock && stock->m_code.m_wMarket == market;
        return count;
    };
    EXPECT_EQ(marketsListed(0x1101), 30);
    // What the keyboard's "2" and Enter hand the report page: the Shenzhen A list.
    CStockParam shenzhen;
    shenzhen.Zero();
    // 130 is 0x82, the same id as in the start report of the test above.
    shenzhen.m_lId = 130;
    shenzhen.m_lKind = 0x8100;
    shenzhen.m_code.m_wMarket = 0x1201;
    page->ShowPageDescription(shenzhen, TRUE, TRUE);
    EXPECT_EQ(page->GetTableWindow(), shown) << "the same window";
    EXPECT_EQ(marketsListed(0x1201), 30);
    // No Shanghai stock may be left: the new list replaces the old one and is not appended to it.
    EXPECT_EQ(marketsListed(0x1101), 0);
    // The page goes first, while the hooks it uses are still in place. Then they are restored in
    // the reverse order of their setting.
    page->DestroyWindow();
    SetTableWindowOps(std::move(previousOps));
    SetPageFrames(previousFrames);
}

// A report page saved with a column set shows it again when the page file
// is opened, on a page whose table starts with the default columns.
TEST_F(TableEndToEndTest, AReportPageSavedWithAColumnSetReopensWithIt) {
    // Defines a set of just two columns, fewer than the default set has, so the column count alone
    // tells which set a grid shows.
    WriteSetting("TableColGroup.cfg", "[两列]\n1=10058;\n2=10049;\n");
    ReportPageFrames frames;
    frames.reportFrame = m_frame;
    IPageFrames* previousFrames = SetPageFrames(&frames);
    TableWindowOps previousOps = SetTableWindowOps({});
    InstallTableWindowOps();
    // Creates a report page the way the test above does. It is used three times: for the page that
    // is saved, for the one that resets the profile and for the one that is reopened.
    auto makePage = [this] {
        auto* page = new CViewReport;
        EXPECT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 860, 600), m_frame, 77));
        m_frame->m_hCurrentPage = page->GetSafeHwnd();
        page->OnInitialUpdate();
        return page;
    };
    // Gives null when the page has no table window or the table no grid, so the callers check the
    // result or compare it first.
    auto gridOf = [](CViewReport* page) {
        auto* table = dynamic_cast<CTableBaseWnd*>(page->GetTableWindow());
        return table ? table->GetGrid() : nullptr;
    };
    CViewReport* page = makePage();
    ASSERT_NE(gridOf(page), nullptr);
    const int defaultColumns = gridOf(page)->GetColumnCount();
    ASSERT_GT(defaultColumns, 2);
    ASSERT_TRUE(gridOf(page)->ApplyColumnSet("两列"));
    ASSERT_EQ(gridOf(page)->GetColumnCount(), 2);
    PageFileDocument document;
    document.pages.emplace_back();
    // The record is taken while the page still exists and its grid shows the two columns. hasGrid
    // tells that the grid's settings went into it.
    page->StorePageRecord(document.pages[0]);
    ASSERT_TRUE(document.pages[0].hasGrid);
    page->DestroyWindow();
    // Another report page showed the default set since: the profile
    // names it, so only the page file can bring the saved set back.
    CViewReport* other = makePage();
    ASSERT_TRUE(gridOf(other)->ApplyColumnSet("缺省"));
    other->DestroyWindow();

    // The document goes through the real file format in memory, so the test covers writing and
    // reading and not just the record's copy.
    const std::string bytes = WritePageFile(document);
    PageFileDocument read;
    ASSERT_TRUE(ReadPageFile(bytes.data(), bytes.size(), read).ok());
    ASSERT_EQ(read.pages.size(), 1u);
    EXPECT_TRUE(read.pages[0].hasGrid);
    CViewReport* reopened = makePage();
    // The page has already started with the default columns. Loading the record has to change a
    // grid that is set up, not one still to be made.
    reopened->LoadPageRecord(read.pages[0]);
    CVqGridTable* grid = gridOf(reopened);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    // The name is checked as well as the count, since two columns alone would not prove that the
    // named set was applied.
    EXPECT_EQ(grid->m_tabTitle, CString("两列"));
    reopened->DestroyWindow();
    SetTableWindowOps(std::move(previousOps));
    SetPageFrames(previousFrames);
}

}  // namespace

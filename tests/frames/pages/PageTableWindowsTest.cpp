// Report pages' table windows: one window per family of report kinds,
// reused across switches, shown by the page of the family's template, and
// gone with the page that owns it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/PageViewClasses.h"
#include "pages/ViewReport.h"
#include "chart/framework/TableWindowOps.h"
#include "tests/frames/pages/PageFixture.h"

namespace {

using pagetest::Description;
using pagetest::PageFramesFixture;

// One recorded call of ops.show. The windows are borrowed pointers, kept for comparing table, page
// and order of calls.
struct Shown {
    CWnd* table;
    CWnd* page;
    LONG kind;
};

class PageTableWindowsTest : public PageFramesFixture<> {
protected:
    // Replaces the table window operations, which the pages reach through a global setting, with
    // recorders. They capture this, so TearDown must take them out before the fixture is gone.
    void SetUp() override {
        PageFramesFixture::SetUp();
        TableWindowOps ops;
        ops.create = [this](int family, const CStockParam&, CWnd* parent) -> CWnd* {
            auto* table = new CWnd;
            // A window that cannot be created is deleted and answered with null, and its family is
            // not recorded. The created list therefore names only tables that exist.
            if (!table->Create(nullptr, "table", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, 101)) {
                delete table;
                return nullptr;
            }
            created.push_back(family);
            return table;
        };
        ops.show = [this](CWnd* table, CWnd* page, const CStockParam& d) {
            // Moves the table under the page that shows it. The tests rely on this when they look
            // at the table's parent, which may differ from the page that owns the table.
            table->SetParent(page);
            shown.push_back({table, page, d.m_lId});
        };
        ops.currentReportTab = [this](CWnd*, CStockParam& d) {
            if (!hasReportTab) return false;
            // The tab answers with market 0x1202, which the tests give to no page, so a
            // description carrying it must have come from here.
            d = Description(130, 0x8100, 0x1202, "");
            return true;
        };
        previous = SetTableWindowOps(std::move(ops));
    }
    void TearDown() override {
        // Done before the base class tears down, so windows destroyed there no longer reach the
        // recorders.
        SetTableWindowOps(std::move(previous));
        PageFramesFixture::TearDown();
    }
    // Goes the way of a normal page switch with an empty code. The default flags 0x8100 make kind
    // 272 a ranking that opens a table; other flags may not.
    static void Show(CViewCutPage* page, LONG kind, LONG flags = 0x8100) {
        page->ShowPageDescription(Description(kind, flags, 0x1101, ""), TRUE, TRUE);
    }
    TableWindowOps previous;
    std::vector<int> created;
    std::vector<Shown> shown;
    bool hasReportTab = true;
};

TEST_F(PageTableWindowsTest, ABlockListAndARankingShareOneTableWindow) {
    auto* report = PageInNewFrame<CViewReport>(26201);
    Show(report, 130);
    Show(report, 272);
    // Two switches but one creation: the second finds the window already made for the block family
    // and only shows it again.
    EXPECT_EQ(created, std::vector<int>{kBlockTable});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].table, shown[0].table);
    EXPECT_EQ(shown[1].kind, 272);
    EXPECT_EQ(report->GetMainTable(), report->m_pBlockTable);
    // A disabled table is enabled again when it is reused.
    report->m_pBlockTable->EnableWindow(FALSE);
    Show(report, 130);
    EXPECT_TRUE(report->m_pBlockTable->IsWindowEnabled());
    // A quote list has its own window.
    Show(report, 131);
    // After four switches the list has just two entries, so neither the ranking nor the return to
    // kind 130 made a second block window.
    EXPECT_EQ(created, (std::vector<int>{kBlockTable, kQuoteTable}));
    EXPECT_EQ(report->GetMainTable(), report->m_pQuoteTable);
}

// A report page saved under its own name and opened again after a restart:
// the start page (the template's first frame) is open already, and the
// saved page must keep the table it made rather than hand it over.
TEST_F(PageTableWindowsTest, ASavedReportPageOpenedBesideTheStartPageKeepsItsOwnTable) {
    auto* start = PageInNewFrame<CViewReport>(26201);
    Show(start, 130);
    CWnd* startTable = start->GetMainTable();
    ASSERT_NE(startTable, nullptr);
    auto* saved = PageInNewFrame<CViewReport>(26201);
    fakes.templateFrames[26201] = start->GetParentFrame();  // the template's first frame
    // The description is in place before OnInitialUpdate runs, as for a page whose saved state was
    // read back first. Its market 0x1201 differs from the 0x1101 that Show passes afterwards.
    saved->SetPageRequest(Description(130, 0x8100, 0x1201, ""));
    saved->OnInitialUpdate();
    Show(saved, 130);
    ASSERT_NE(saved->m_pBlockTable, nullptr);
    EXPECT_EQ(saved->GetMainTable(), saved->m_pBlockTable);
    // Owning the table is not enough: ops.show must have been called with the saved page itself,
    // since that call is what sets the parent here.
    EXPECT_EQ(saved->m_pBlockTable->GetParent(), saved) << "the table is shown in the saved page";
    EXPECT_EQ(start->GetMainTable(), startTable) << "the start page keeps its own table";
    EXPECT_EQ(shown.back().page, saved);
    EXPECT_EQ(shown.back().kind, 130);
    // A chart page of no template still shows its list in the start page.
    auto* chart = PageInNewFrame<CViewCutPage>();
    Show(chart, 130);
    // Showing and owning part company here: the chart page holds the pointer, while the start page
    // has the window as its main table in place of its own.
    EXPECT_EQ(start->GetMainTable(), chart->m_pBlockTable);
}

TEST_F(PageTableWindowsTest, RankingsOfSeveralMarketsAndKind100OpenNoTable) {
    auto* report = PageInNewFrame<CViewReport>(26201);
    // Kind 272 opened a block table with the flags 0x8100 in the first test, so it is the flags,
    // here 'J' or 0x4A, that keep the table away.
    Show(report, 272, 'J');
    Show(report, 100);
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(report->GetMainTable(), nullptr);
}

TEST_F(PageTableWindowsTest, AChartPagesListShowsInTheReportPageAndGoesWithTheChartPage) {
    auto* report = PageInNewFrame<CViewReport>(26201);
    auto* chart = PageInNewFrame<CViewCutPage>();
    Show(chart, 130);
    ASSERT_EQ(created, std::vector<int>{kBlockTable});
    EXPECT_EQ(report->GetMainTable(), chart->m_pBlockTable) << "the report page shows it";
    EXPECT_EQ(report->m_pBlockTable, nullptr) << "the chart page owns it";
    // By now the table is a child window of the report page, so it does not go with the chart's
    // frame by itself. Its owner has to dispose of it, and the report page is then left without a
    // main table.
    chart->GetParentFrame()->DestroyWindow();
    EXPECT_EQ(report->GetMainTable(), nullptr);
}

TEST_F(PageTableWindowsTest, ADetailPageInABackgroundFrameShowsTheDescriptionItself) {
    auto* detail = PageInNewFrame<CViewDetail>(26023);
    auto* chart = PageInNewFrame<CViewCutPage>();  // the active frame now
    Show(chart, 97);
    // The chart page only passes the description on. It must not make a table of its own, or the
    // list would exist twice.
    EXPECT_EQ(chart->m_pDetailTable, nullptr);
    EXPECT_EQ(detail->GetPageRequest().m_lId, 97);
    ASSERT_NE(detail->m_pDetailTable, nullptr) << "the detail page made its own table";
    EXPECT_EQ(detail->GetMainTable(), detail->m_pDetailTable);
}

TEST_F(PageTableWindowsTest, ALinkedPageShowsTheTableItself) {
    auto* report = PageInNewFrame<CViewReport>(26201);
    auto* pane = PageInNewFrame<CViewCutPage>();
    // This flag is the only difference from the chart page above, whose list went to the report
    // page. With it cleared the pane keeps the table, even though a report page is open.
    pane->SetHostFlag(2, FALSE);
    Show(pane, 130);
    EXPECT_EQ(pane->GetMainTable(), pane->m_pBlockTable);
    EXPECT_EQ(report->GetMainTable(), nullptr);
}

TEST_F(PageTableWindowsTest, APageOfTheSplitPageShowsTheTableItself) {
    auto* report = PageInNewFrame<CViewReport>(26201);
    auto* pane = PageInNewFrame<CViewCutPage>();
    PageRecord split;
    // The page id in the frame's record decides here. The rest of the set-up is that of the chart
    // page whose list shows in the report page.
    split.m_nPageId = kSplitPageId;
    static_cast<CVqChildFrame*>(pane->GetParentFrame())->GetPageRecord(&split);
    Show(pane, 130);
    EXPECT_EQ(pane->GetMainTable(), pane->m_pBlockTable);
    EXPECT_EQ(report->GetMainTable(), nullptr);
}

TEST_F(PageTableWindowsTest, BlockAnalysisCommandsShowTheTablesCurrentReportAsARanking) {
    auto* page = PageInNewFrame<CViewCutPage>();
    page->SetPageRequest(Description(105, 0, 0x1101, "600000"));
    EXPECT_EQ(0, page->OnBlockCommand(27324)) << "no block-analysis table: nothing";
    EXPECT_EQ(page->GetPageRequest().m_lId, 105);
    page->m_pBlockAnalysisTable = new CWnd;
    ASSERT_TRUE(page->m_pBlockAnalysisTable->Create(nullptr, "analysis", WS_CHILD, CRect(0, 0, 0, 0), page, 5));
    // A block-analysis table alone does not suffice: without a current tab there is no description
    // to rank, and the command answers 0.
    hasReportTab = false;
    EXPECT_EQ(0, page->OnBlockCommand(27321));
    hasReportTab = true;
    EXPECT_EQ(1, page->OnBlockCommand(27324));
    const CStockParam d = page->GetPageRequest();
    EXPECT_EQ(d.m_lId, 272);
    // The command picks the ranking through the flags: 27324 gives 0x103 here, and 27322 gives
    // 0x101 in the next test. The market is the tab's 0x1202, not the page's 0x1101.
    EXPECT_EQ(d.m_lKind, 0x103);
    EXPECT_EQ(d.m_code.m_wMarket, 0x1202);
}

TEST_F(PageTableWindowsTest, TheHotBlockAnalysisFillsTheBlockAnalysisTableThatItsCommandsRank) {
    auto* analysis = PageInNewFrame<CViewReportAnalysis>(26024);
    Show(analysis, 135);
    Show(analysis, 144);
    // Two families on one page: kind 135 makes the analysis table and 144 the block-analysis
    // table, which then takes over as main table.
    EXPECT_EQ(created, (std::vector<int>{kAnalysisTable, kBlockAnalysisTable}));
    ASSERT_NE(analysis->m_pBlockAnalysisTable, nullptr);
    EXPECT_EQ(analysis->GetMainTable(), analysis->m_pBlockAnalysisTable);
    // "打开领涨股票" and the like rank the table's current report.
    auto* report = PageInNewFrame<CViewReport>(26201);
    EXPECT_EQ(1, analysis->OnBlockCommand(27322));
    EXPECT_EQ(analysis->GetPageRequest().m_lId, 272);
    EXPECT_EQ(analysis->GetPageRequest().m_lKind, 0x101);
    EXPECT_EQ(report->GetMainTable(), analysis->m_pBlockTable) << "the ranking shows in the report page";
}

TEST_F(PageTableWindowsTest, TheAnalysisTableMayTakeABlockCommandFirst) {
    auto* report = PageInNewFrame<CViewReport>(26201);
    auto* analysis = PageInNewFrame<CViewReportAnalysis>(26024);
    Show(analysis, 135);
    std::vector<std::pair<UINT, LONG>> offered;
    // Neither 0 nor 1, so that getting 7 back proves the table's answer is passed through
    // unchanged.
    int answer = 7;
    // Starts from a copy of the operations in force, so the fixture's recorders go on working and
    // only takeCommand is added.
    TableWindowOps ops = GetTableWindowOps();
    ops.takeCommand = [&](CWnd* table, UINT command, CWnd* page, const CStockParam& d) {
        EXPECT_EQ(table, analysis->m_pAnalysisTable);
        EXPECT_EQ(page, analysis);
        offered.emplace_back(command, d.m_lKind);
        return answer;
    };
    SetTableWindowOps(ops);
    EXPECT_EQ(7, analysis->OnBlockCommand(26212));
    EXPECT_EQ(report->GetMainTable(), nullptr) << "taken: nothing else shows it";
    // Zero means the table did not take the command. The page then carries it out itself, answers
    // 1, and the report page receives market 0x1201.
    answer = 0;
    EXPECT_EQ(1, analysis->OnBlockCommand(26212));
    EXPECT_EQ(report->GetPageRequest().m_code.m_wMarket, 0x1201);
    // Both offers carry the flags 0x8100 from the Show above, so the table is asked with the
    // page's description as it stood before the command.
    EXPECT_EQ(offered, (std::vector<std::pair<UINT, LONG>>{{26212, 0x8100}, {26212, 0x8100}}));
    // Other pages' tables are not asked.
    auto* chart = PageInNewFrame<CViewCutPage>();
    // The chart page borrows the very table that took commands before, so only the kind of page
    // can be the reason it is not asked.
    chart->m_hMainTable = analysis->m_pAnalysisTable->GetSafeHwnd();
    chart->OnBlockCommand(26203);
    EXPECT_EQ(offered.size(), 2u);
    // The handle belongs to the other page's table and is taken back before the pages are torn
    // down.
    chart->m_hMainTable = nullptr;
}

}  // namespace

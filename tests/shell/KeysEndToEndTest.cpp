// The keyboard over the whole program on the demo folder: the start report,
// the main menu's technical analysis, typing a code into the wizard, the
// quick numbers and F5, as a user drives the off-screen main window.
#include <gtest/gtest.h>

#include <string>

#include "app/Environment.h"
#include "app/PendingKeyInput.h"
#include "controls/AgainMessageBox.h"
#include "pages/ViewReport.h"
#include "chart/framework/FrameRoutes.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/KLinePageInstall.h"
#include "dialogs/KeyboardWizard.h"
#include "frames/MainFrame.h"
#include "frames/VqChildFrame.h"
#include "grid/reports/VqGridTable.h"
#include "grid/table/TableBaseWnd.h"
#include "chart/framework/PageFrames.h"
#include "pages/PageRequests.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/TestInput.h"
#include "plugins/Comp/KeyboardWizard.h"
#include "tasks/alarms/AlarmFrameCodes.h"
#include "tests/shell/StartupFixture.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

class KeysEndToEndTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        CMainFrame::s_askBeforeExit = 0;
        demodata::DemoOptions options;
        options.stocksPerMarket = 20;
        options.dayCount = 30;
        options.minuteDays = 1;
        ASSERT_EQ(demodata::MakeDemoFolder(home, options, nullptr), demodata::DemoResult::Made);
        // The program's own wiring (shell/main.cpp).
        InstallTableWindowOps();
        InstallChartFrameRoutes();
        InstallIntradayPage();
        InstallKLinePage();
        InstallPageCodeCollector();
        InstallKeyboardWizardOpener([](CWnd* target, const MSG* message) -> BOOL {
            return CVqChildFrame::OpenKeyboardWizard(target, message) != nullptr;
        });
        CVqChildFrame::SetPageNameOpener([](const char* name) { return PageFrames().OpenLayout(name); });
        InstallPageTabHooks();
        ASSERT_TRUE(app->InitInstance());
        main = app->m_pMainWnd;
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override {
        if (CWnd* wizard = KeyboardWizardWindow()) wizard->ShowWindow(SW_HIDE);
        ClearPendingKeyInput();
        ReleaseSimulatedKeys();
        StartupTest::TearDown();
    }
    // The page the user looks at: the active page frame's current page.
    CWnd* ActivePage() {
        CVqChildFrame* frame = GetActiveChildFrame(nullptr);
        if (!frame) return nullptr;
        if (CWnd* current = CWnd::FromHandlePermanent(frame->m_hCurrentPage)) return current;
        return frame->GetActiveView();
    }
    CViewCutPage* ActiveCutPage() { return dynamic_cast<CViewCutPage*>(ActivePage()); }
    static std::string Code(CViewCutPage* page) { return page->GetPageRequest().m_code.GetCode().GetString(); }
    // The start report's table grid.
    CVqGridTable* ReportGrid() {
        auto* report = dynamic_cast<CViewReport*>(ActivePage());
        auto* table = report ? dynamic_cast<CTableBaseWnd*>(report->GetTableWindow()) : nullptr;
        return table ? table->GetGrid() : nullptr;
    }
    // A click on the report's row and Enter.
    void OpenRow(CVqGridTable* grid, int row) {
        ASSERT_NE(grid, nullptr) << "no report page in front";
        CRect cell;
        ASSERT_TRUE(grid->GetCellRect(row, 1, cell));
        SimulateClick(grid, cell.CenterPoint());
        SimulateKey(grid, VK_RETURN);
        ProcessPendingEvents();
    }
    // The start report's row opened, then the main menu's 技术分析: the
    // K-line page of the row's stock (null when it did not open).
    CViewCutPage* OpenKLineOfRow(int row) {
        CVqGridTable* grid = ReportGrid();
        if (!grid) return nullptr;
        OpenRow(grid, row);
        main->SendMessage(WM_COMMAND, 30012, 0);
        ProcessPendingEvents();
        CViewCutPage* chart = ActiveCutPage();
        return chart && chart->GetPageRequest().m_lId == 105 ? chart : nullptr;
    }
    CKeyboardWizardWnd* Wizard() { return static_cast<CKeyboardWizardWnd*>(KeyboardWizardWindow()); }
    void Type(CWnd* window, const std::string& text) {
        for (char c : text) SimulateKey(window, c, std::string(1, c).c_str());
        ProcessPendingEvents();
    }

    CWnd* main = nullptr;
};

TEST_F(KeysEndToEndTest, TheReportRowTheMainMenuTheWizardF5AndTheNumbers) {
    // The start report lists Shanghai A; the user clicks the third row and
    // presses Enter: the row's stock opens in its intraday page.
    auto* report = dynamic_cast<CViewReport*>(ActivePage());
    ASSERT_NE(report, nullptr);
    CVqGridTable* grid = ReportGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->GetRowRecord(3), nullptr);
    const std::string chosen = grid->GetRowRecord(3)->m_code.GetCode().GetString();
    OpenRow(grid, 3);
    CViewCutPage* chart = ActiveCutPage();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetPageRequest().m_lId, 96);
    EXPECT_EQ(Code(chart), chosen);

    // The main menu's technical analysis shows the stock's K-line page.
    main->SendMessage(WM_COMMAND, 30012, 0);
    ProcessPendingEvents();
    chart = ActiveCutPage();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetPageRequest().m_lId, 105);
    EXPECT_EQ(Code(chart), chosen);

    // Six digits of another stock: the wizard opens with the first and
    // lists the stock; Enter shows it on the page and uses the input up.
    const std::string other = chosen == "600005" ? "600006" : "600005";
    SimulateKey(chart, other[0], other.substr(0, 1).c_str());
    ProcessPendingEvents();
    ASSERT_NE(Wizard(), nullptr);
    ASSERT_TRUE(Wizard()->IsWindowVisible());
    Type(Wizard(), other.substr(1));
    ASSERT_FALSE(Wizard()->Matches().empty());
    SimulateKey(Wizard(), VK_RETURN);
    ProcessPendingEvents();
    EXPECT_FALSE(Wizard()->IsWindowVisible());
    chart = ActiveCutPage();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetPageRequest().m_lId, 105);
    EXPECT_EQ(Code(chart), other);
    EXPECT_EQ(GetPendingKeyInput().GetText(), CString(""));
    EXPECT_FALSE(GetPendingKeyInput().HasCode());

    // "+" and "*" open nothing.
    SimulateKey(chart, VK_ADD, "+");
    SimulateKey(chart, VK_MULTIPLY, "*");
    ProcessPendingEvents();
    EXPECT_FALSE(Wizard()->IsWindowVisible());

    // F5: the intraday chart of the stock, and back.
    SimulateKey(chart, VK_F5);
    ProcessPendingEvents();
    ASSERT_NE(ActiveCutPage(), nullptr);
    EXPECT_EQ(ActiveCutPage()->GetPageRequest().m_lId, 96);
    EXPECT_EQ(Code(ActiveCutPage()), other);
    SimulateKey(ActiveCutPage(), VK_F5);
    ProcessPendingEvents();
    ASSERT_NE(ActiveCutPage(), nullptr);
    EXPECT_EQ(ActiveCutPage()->GetPageRequest().m_lId, 105);
    EXPECT_EQ(Code(ActiveCutPage()), other);

    // "1" and Enter: the Shanghai A quote list, in the report page.
    SimulateKey(ActiveCutPage(), '1', "1");
    ProcessPendingEvents();
    ASSERT_TRUE(Wizard()->IsWindowVisible());
    SimulateKey(Wizard(), VK_RETURN);
    ProcessPendingEvents();
    const CStockParam shown = report->GetPageRequest();
    EXPECT_EQ(shown.m_lId, 130);
    EXPECT_EQ(shown.m_lKind, 0x8100);
    EXPECT_EQ(shown.m_code.m_wMarket, 0x1101);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(KeysEndToEndTest, EscapeLeavesKLinePanModeAndStaysOnThePage) {
    CViewCutPage* chart = OpenKLineOfRow(2);
    ASSERT_NE(chart, nullptr);
    CVqDrawObj* kline = chart->GetCurrentCut();
    ASSERT_NE(kline, nullptr);
    int notices = 0;
    CAgainBoxDialog::SetShownHook([&](CAgainBoxDialog& box) {
        ++notices;
        box.SendMessage(WM_COMMAND, IDOK);
    });
    chart->SendMessage(WM_USER + 101, 0x8000, 0);
    CAgainBoxDialog::SetShownHook(nullptr);
    EXPECT_EQ(notices, 1);
    ASSERT_TRUE(kline->TestState(0x8000));
    // The notice's promise: Escape ends pan mode; the page stays.
    SimulateKey(chart, VK_ESCAPE);
    ProcessPendingEvents();
    EXPECT_FALSE(kline->TestState(0x8000));
    EXPECT_EQ(ActiveCutPage(), chart);
    EXPECT_EQ(chart->GetPageRequest().m_lId, 105);
}

TEST_F(KeysEndToEndTest, InsertF6AndAltF5OnTheKLinePage) {
    CVqGridTable* grid = ReportGrid();
    ASSERT_NE(grid, nullptr);
    auto* report = dynamic_cast<CViewReport*>(ActivePage());
    ASSERT_NE(report, nullptr);
    ASSERT_NE(grid->GetRowRecord(4), nullptr);
    const StockCode code = grid->GetRowRecord(4)->m_code;
    CViewCutPage* chart = OpenKLineOfRow(4);
    ASSERT_NE(chart, nullptr);
    auto inOwnBlock = [&] { return GetEnvironment()->LoadBlockFile(nullptr, "自选板块", TRUE, &code) != 0; };
    const bool member = inOwnBlock();  // the demo's own block may hold it

    // Insert puts the stock into the own block or takes it out.
    SimulateKey(chart, VK_INSERT);
    ProcessPendingEvents();
    EXPECT_NE(inOwnBlock(), member);
    SimulateKey(chart, VK_INSERT);
    ProcessPendingEvents();
    EXPECT_EQ(inOwnBlock(), member);

    // Alt with F5 is F5: the intraday chart of the stock.
    SimulateKey(chart, VK_F5, "", false, false, true);
    ProcessPendingEvents();
    ASSERT_NE(ActiveCutPage(), nullptr);
    EXPECT_EQ(ActiveCutPage()->GetPageRequest().m_lId, 96);
    EXPECT_EQ(ActiveCutPage()->GetPageRequest().m_code.GetCode(), code.GetCode());

    // F6: the own block's list in the report page.
    SimulateKey(ActiveCutPage(), VK_F6);
    ProcessPendingEvents();
    const CStockParam shown = report->GetPageRequest();
    EXPECT_EQ(shown.m_lId, 130);
    EXPECT_EQ(shown.m_lKind, 0x8300);
    EXPECT_EQ(shown.GetName32(), CString("自选板块"));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(KeysEndToEndTest, IndexPagesStepWithThePagingKeysAndTheWheel) {
    CViewCutPage* chart = OpenKLineOfRow(2);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->m_nContentKind, 4) << "a K-line page";

    // F3: the Shanghai lead index page of 1A0001; Page Down and Page Up
    // step through the index pages the demo market has (1A0001-1A0003).
    SimulateKey(chart, VK_F3);
    ProcessPendingEvents();
    chart = ActiveCutPage();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->GetPageRequest().m_lId, 18);
    SimulateKey(chart, VK_NEXT);
    ProcessPendingEvents();
    EXPECT_EQ(chart->GetPageRequest().m_lId, 19);
    EXPECT_EQ(Code(chart), "1A0002");
    EXPECT_EQ(chart->m_nContentKind, 6) << "an index intraday page";
    EXPECT_NE(chart->GetPageTitle().Find("大盘分时走势"), -1);
    SimulateKey(chart, VK_PRIOR);  // 18 is stepped over
    ProcessPendingEvents();
    EXPECT_EQ(chart->GetPageRequest().m_lId, 17);
    EXPECT_EQ(chart->m_nContentKind, 6);

    // The wheel pages as the keys do: two notches down, one up; less than
    // a notch does nothing.
    const CPoint centre = CRect(0, 0, 200, 200).CenterPoint();
    SimulateWheel(chart, centre, -240);
    ProcessPendingEvents();
    EXPECT_EQ(chart->GetPageRequest().m_lId, 20);
    EXPECT_EQ(Code(chart), "1A0003");
    SimulateWheel(chart, centre, 120);
    ProcessPendingEvents();
    EXPECT_EQ(chart->GetPageRequest().m_lId, 19);
    SimulateWheel(chart, centre, -119);
    ProcessPendingEvents();
    EXPECT_EQ(chart->GetPageRequest().m_lId, 19);
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(KeysEndToEndTest, EscAndTheBackCommandReturnToTheBoardAndTheMenuPeriodsShowTheKLine) {
    auto* report = dynamic_cast<CViewReport*>(ActivePage());
    ASSERT_NE(report, nullptr);
    CVqGridTable* grid = ReportGrid();
    ASSERT_NE(grid, nullptr);
    OpenRow(grid, 2);
    CViewCutPage* chart = ActiveCutPage();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart, report);
    // Esc on the intraday page opened from the board: the board again.
    SimulateKey(chart, VK_ESCAPE);
    ProcessPendingEvents();
    EXPECT_EQ(ActivePage(), report);
    // 分析 → 返回 does the same.
    OpenRow(ReportGrid(), 3);
    ASSERT_NE(ActivePage(), report);
    main->SendMessage(WM_COMMAND, 30009, 0);
    ProcessPendingEvents();
    EXPECT_EQ(ActivePage(), report);
    // F5 on the intraday page opens the K-line's own page window; F8 there.
    // Esc (or 返回) goes back to the intraday page it came from, and again to
    // the board, whose table has the keys: every window is reached, the
    // last two never take turns.
    for (const bool escape : {true, false}) {
        const char* how = escape ? "Esc" : "返回";
        OpenRow(ReportGrid(), 4);
        CViewCutPage* intraday = ActiveCutPage();
        ASSERT_NE(intraday, report);
        SimulateKey(intraday, VK_F5);
        ProcessPendingEvents();
        SimulateKey(ActiveCutPage(), VK_F8);
        ProcessPendingEvents();
        ASSERT_EQ(ActiveCutPage()->GetPageRequest().m_lId, 105);
        for (CWnd* expected : {static_cast<CWnd*>(intraday), static_cast<CWnd*>(report)}) {
            if (escape) SimulateKey(CWnd::GetFocus(), VK_ESCAPE);
            else main->SendMessage(WM_COMMAND, 30009, 0);
            ProcessPendingEvents();
            EXPECT_EQ(ActivePage(), expected) << how;
        }
        EXPECT_EQ(CWnd::GetFocus(), ReportGrid()) << how;
    }

    // 分析 → 分析周期 → 周线图 shows the row's stock as weekly K-lines, and the
    // menu marks it; 日线图 goes back to days.
    OpenRow(ReportGrid(), 2);
    const std::string code = Code(ActiveCutPage());
    auto radioOf = [&](UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(main->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << id;
        return std::make_pair(ui.m_bEnabled, ui.m_nCheck);
    };
    main->SendMessage(WM_COMMAND, 29850, 0);
    ProcessPendingEvents();
    chart = ActiveCutPage();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetPageRequest().m_lId, 105);
    EXPECT_EQ(chart->GetPageRequest().m_lKind & 0xFF, 7);
    EXPECT_EQ(Code(chart), code);
    EXPECT_EQ(radioOf(29850), std::make_pair(TRUE, 1));
    EXPECT_EQ(radioOf(29849).second, 0);
    SimulateKey(chart, VK_F8);  // week → month
    ProcessPendingEvents();
    EXPECT_EQ(ActiveCutPage()->GetPageRequest().m_lKind & 0xFF, 8);
    main->SendMessage(WM_COMMAND, 29849, 0);
    ProcessPendingEvents();
    EXPECT_EQ(ActiveCutPage()->GetPageRequest().m_lKind & 0xFF, 6);
    // The day counts belong to charts (past days come from the quote server
    // only, and none is connected) and the ex-rights modes show their mark.
    EXPECT_TRUE(radioOf(29858).first);
    EXPECT_FALSE(radioOf(29937).first);
    main->SendMessage(WM_COMMAND, 29926, 0);
    EXPECT_EQ(radioOf(29926).second, 1);
    EXPECT_EQ(radioOf(29928).second, 0);
    main->SendMessage(WM_COMMAND, 29928, 0);
    EXPECT_EQ(radioOf(29928).second, 1);

    // 报价 → 沪深报价 from the chart: the board comes to the front with the
    // Shanghai indexes listed; again from the board itself.
    for (int i = 0; i < 2; ++i) {
        main->SendMessage(WM_COMMAND, 28768, 0);
        ProcessPendingEvents();
        ASSERT_EQ(ActivePage(), report) << i;
        ASSERT_NE(ReportGrid(), nullptr);
        EXPECT_EQ(ReportGrid()->GetStockParam().m_code.m_wMarket, 0x1100) << i;
        EXPECT_GT(ReportGrid()->GetRowCount(), ReportGrid()->GetFixedRowCount()) << i;
    }

    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(KeysEndToEndTest, AStockChosenInTheWizardOverTheBoardOpensItsPage) {
    auto* report = dynamic_cast<CViewReport*>(ActivePage());
    ASSERT_NE(report, nullptr);
    CVqGridTable* grid = ReportGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->GetRowRecord(5), nullptr);
    const std::string chosen = grid->GetRowRecord(5)->m_code.GetCode().GetString();
    SimulateKey(grid, chosen[0], chosen.substr(0, 1).c_str());
    ProcessPendingEvents();
    ASSERT_NE(Wizard(), nullptr);
    ASSERT_TRUE(Wizard()->IsWindowVisible());
    Type(Wizard(), chosen.substr(1));
    SimulateKey(Wizard(), VK_RETURN);
    ProcessPendingEvents();
    CViewCutPage* chart = ActiveCutPage();
    ASSERT_NE(chart, nullptr);
    EXPECT_NE(chart, report);
    EXPECT_EQ(chart->GetPageRequest().m_lId, 96);
    EXPECT_EQ(Code(chart), chosen);
    EXPECT_FALSE(GetPendingKeyInput().HasCode());
}

}  // namespace

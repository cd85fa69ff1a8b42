// The main menu road through the real window: a menu item reaches the page
// in front (技术分析, then a period for its chart), and an item whose window
// is not there yet says so in Chinese instead of doing nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/E2ESession.h"

namespace {

// Menu places on the 1600 x 1000 display (menu bar, then items).
constexpr int kAnalysisMenuX = 176, kToolsMenuX = 412, kMenuBarY = 10;
constexpr int kTechAnalysisY = 31, kPeriodsY = 143;
constexpr int kFirstItemX = 197, kWeekX = 450, kWeekY = 297;
constexpr int kCalculatorX = 473, kCalculatorY = 31;
// The title strip's 排序 button (the indicator ranking), after the demo's four label buttons.
constexpr int kSortButtonX = 382, kToolBarY = 51;

int Period(const e2e::Session& session) {
    return static_cast<int>(std::strtol(session.ProbeField("page.kind").c_str(), nullptr, 16) & 0xFF);
}

class MainMenuScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    e2e::Session session;
};

TEST_F(MainMenuScenario, MenuItemsReachTheChartInFrontAndTheToolWindows) {
    ASSERT_TRUE(session.Start()) << session.Error();
    // 分析 → 技术分析: the K-line of the board's stock.
    session.Click(kAnalysisMenuX, kMenuBarY);
    session.Click(kFirstItemX, kTechAnalysisY);
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    EXPECT_EQ(Period(session), 6);

    // 分析 → 分析周期 → 周线图 reaches that chart.
    session.Click(kAnalysisMenuX, kMenuBarY);
    session.Click(kFirstItemX, kPeriodsY);
    session.Screenshot("menu-periods");
    session.Click(kWeekX, kWeekY);
    EXPECT_TRUE(session.WaitUntil([&] { return Period(session) == 7; })) << session.ProbeField("page.kind");
    session.Screenshot("kline-week");

    // 工具 → 股市计算器 opens the calculator; Esc closes it.
    const std::string calculator = e2e::Utf8(u8"股市计算器");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(calculator); ++attempt) {
        session.Click(kToolsMenuX, kMenuBarY);
        session.Click(kCalculatorX, kCalculatorY);
        session.WaitUntil([&] { return session.HasWindow(calculator); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(calculator)) << session.Log();
    session.Screenshot("calculator");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(calculator); }));

    // The tool bar's 排序 button opens the indicator ranking: the history
    // data warning, then the indicator chooser.
    // A click under load can come while the calculator's focus is still
    // being handed back: the button is clicked again while nothing opened.
    const std::string warning = e2e::Utf8(u8"提示");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(warning); ++attempt) {
        session.Click(kSortButtonX, kToolBarY);
        session.WaitUntil([&] { return session.HasWindow(warning); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(warning)) << session.Log();
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"请选择技术指标")); }));
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(e2e::Utf8(u8"请选择技术指标")); }));
    EXPECT_EQ(session.ProbeField("page.class"), "CViewReportAnalysis");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The session ends (SIGTERM) while the 排序 button's history warning waits,
// and again while the indicator chooser after it waits: each box is
// cancelled first and the program ends as after a close, not by a crash of
// the command that waited on it.
TEST_F(MainMenuScenario, TheSessionEndingWhileABoxWaitsEndsTheProgramCleanly) {
    for (const bool chooser : {false, true}) {
        SCOPED_TRACE(chooser ? "the chooser waits" : "the warning waits");
        e2e::Session run;
        ASSERT_TRUE(run.Start()) << run.Error();
        ASSERT_TRUE(run.WaitForField("board.top", "600000"));
        const std::string warning = e2e::Utf8(u8"提示");
        for (int attempt = 0; attempt < 3 && !run.HasWindow(warning); ++attempt) {
            run.Click(kSortButtonX, kToolBarY);
            run.WaitUntil([&] { return run.HasWindow(warning); }, e2e::milliseconds(3000));
        }
        ASSERT_TRUE(run.HasWindow(warning)) << run.Log();
        if (chooser) {
            run.Key("Return");
            ASSERT_TRUE(run.WaitUntil([&] { return run.HasWindow(e2e::Utf8(u8"请选择技术指标")); }));
        }
        EXPECT_EQ(run.Stop(), 0) << run.Log();
    }
}

// The keyboard road: Alt and a title's letter opens its menu with the first
// item current, so Return runs it (公式 → 公式管理); Ctrl+F, the shortcut the
// menu shows, opens the same window from the board.
TEST_F(MainMenuScenario, TheKeyboardRunsMenuItemsAndTheirShortcuts) {
    ASSERT_TRUE(session.Start()) << session.Error();
    const std::string manager = e2e::Utf8(u8"公式管理");
    session.Key("alt+f");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(manager); })) << "Alt+F, Return";
    session.Screenshot("manager-from-menu");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(manager); }));
    session.Key("ctrl+f");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(manager); })) << "Ctrl+F";
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(manager); }));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

// The demo's Level-2 page through the real window: its frame carries the
// Level-2 right bar and the simple bar beside the chart, the simple bar
// with its tabs 逐 and 龙 on the ticks; the empty bottom bar stays hidden.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

TEST(Level2PageScenario, TheLevel2PageShowsItsRightAndSimpleBars) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        // The page is the start page (the file's texts are GBK).
        std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary) << "[启动首页]\r\n定制页面=演示Level2\r\n";
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    std::string bars;
    ASSERT_TRUE(session.WaitUntil([&] {
        bars = session.ProbeField("level2.bars");
        return bars.find("right:226,") == 0;
    })) << bars << " " << session.ProbeField("page.class");
    const std::string right = bars.substr(0, bars.find(';'));
    EXPECT_NE(right.find(":shown"), std::string::npos) << bars;
    EXPECT_NE(bars.find(";simple:226,"), std::string::npos) << bars;
    // The simple bar's strip ends with its two tabs, has no detail tab and
    // shows the ticks.
    const std::string simple = bars.substr(bars.find(";simple:") + 1, bars.find(";bottom:") - bars.find(";simple:") - 1);
    EXPECT_NE(simple.find(":shown:"), std::string::npos) << simple;
    EXPECT_NE(simple.find(",40054,40035:40054"), std::string::npos) << simple;
    EXPECT_EQ(simple.find("40001"), std::string::npos) << simple;
    EXPECT_NE(bars.find(";bottom:"), std::string::npos) << bars;
    EXPECT_NE(bars.find(":hidden", bars.find(";bottom:")), std::string::npos) << bars;
    session.Screenshot("level2-page");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 窗口 → 演示Level2: the page's record names its own class, which the
// sub-page table does not hold; it still loads, so the page shows its
// stock's intraday chart before any code is typed (it stayed black).
TEST(Level2PageScenario, ThePageOpenedFromTheWindowMenuShowsItsStocksChart) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    auto minutes = [&] {
        const std::string shown = session.ProbeField("chart.minutes");
        return shown.empty() ? 0 : std::stoi(shown);
    };
    for (int attempt = 0; attempt < 3 && session.ProbeField("page.class") != "CViewLevel2Quote"; ++attempt) {
        session.Click(497, 10);   // 窗口
        session.Click(540, 233);  // 7、演示Level2
        session.WaitUntil([&] { return session.ProbeField("page.class") == "CViewLevel2Quote"; }, e2e::milliseconds(4000));
    }
    ASSERT_EQ(session.ProbeField("page.class"), "CViewLevel2Quote") << session.Log();
    EXPECT_TRUE(session.WaitUntil([&] { return minutes() > 0; })) << "cut " << session.ProbeField("chart.cut");
    EXPECT_EQ(session.ProbeField("page.stock"), "600000");
    session.Screenshot("level2-from-menu");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

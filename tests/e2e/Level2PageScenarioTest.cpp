// The demo's Level-2 page through the real window: its frame carries the
// Level-2 right bar and the simple bar beside the chart, the simple bar
// with its tabs 逐 and 龙 on the ticks; the empty bottom bar stays hidden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// Clicks the page tab of that caption (probe page.tabs: "<selected>|
// <caption>@x,y[+];..."); false without such a tab.
bool ClickPageTab(e2e::Session& session, const std::string& caption) {
    const std::string tabs = session.ProbeField("page.tabs");
    const size_t at = tabs.find(caption + "@");
    if (at == std::string::npos) return false;
    const size_t x = at + caption.size() + 1, comma = tabs.find(',', x);
    if (comma == std::string::npos) return false;
    session.Click(std::stoi(tabs.substr(x, comma - x)), std::stoi(tabs.substr(comma + 1)));
    return true;
}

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

// A code typed on the Level-2 page reaches both bars: their panels show it,
// and the simple bar's strip is fitted to the code's market with its own two
// tabs; another page in front and back again changes nothing.
TEST(Level2PageScenario, BothBarsFollowTheCodeTypedOnThePage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary) << "[启动首页]\r\n定制页面=演示Level2\r\n";
        const std::string command =
            std::string(CORVEL_E2E_BINARY_DIR) + "/bin/corvel-demodata --other-markets '" + home + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("level2.stocks", "600000|600000")) << session.ProbeField("level2.stocks");
    // Typed in lower case: the wizard finds the code whatever its case.
    auto show = [&](const std::string& typed, const std::string& code) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            session.Type(typed);
            session.Key("Return");
            if (session.WaitForField("page.stock", code)) return true;
            session.Key("Escape");
        }
        return false;
    };
    auto simpleTabs = [&] {
        const std::string bars = session.ProbeField("level2.bars");
        const size_t at = bars.find(";simple:");
        return at == std::string::npos ? std::string() : bars.substr(at, bars.find(";bottom:") - at);
    };
    for (const auto& [typed, code] : {std::pair<std::string, std::string>{"600001", "600001"}, {"000001", "000001"},
                                      {"cu01", "CU01"}}) {
        ASSERT_TRUE(show(typed, code)) << code << " " << session.ProbeField("page.stock");
        EXPECT_TRUE(session.WaitForField("level2.stocks", code + "|" + code)) << code << " " << session.ProbeField("level2.stocks");
        EXPECT_NE(simpleTabs().find(",40054,40035:"), std::string::npos) << code << " " << simpleTabs();
        EXPECT_EQ(simpleTabs().find("40001"), std::string::npos) << code << " " << simpleTabs();
    }
    // The futures strip: 笔 (40025) and 价 before the bar's tabs.
    EXPECT_NE(simpleTabs().find(":40025,40002,40054,40035:"), std::string::npos) << simpleTabs();
    session.Screenshot("level2-futures");

    // The board in front and the Level-2 page back: the bars still show
    // the page's contract.
    ASSERT_TRUE(ClickPageTab(session, e2e::Utf8(u8"动态显示牌"))) << session.ProbeField("page.tabs");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("level2.stocks").empty(); }));
    // 窗口 lists the two open pages first (the board, then the Level-2 page);
    // the other row is tried too, should the order differ.
    for (int attempt = 0; attempt < 4 && session.ProbeField("level2.stocks").empty(); ++attempt) {
        session.Click(497, 10);  // 窗口
        session.Click(540, attempt % 2 ? 77 : 99);  // 2、演示Level2
        session.WaitUntil([&] { return !session.ProbeField("level2.stocks").empty(); }, e2e::milliseconds(4000));
    }
    EXPECT_TRUE(session.WaitForField("level2.stocks", "CU01|CU01")) << session.ProbeField("level2.stocks");
    ASSERT_TRUE(show("600000", "600000"));
    EXPECT_TRUE(session.WaitForField("level2.stocks", "600000|600000")) << session.ProbeField("level2.stocks");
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

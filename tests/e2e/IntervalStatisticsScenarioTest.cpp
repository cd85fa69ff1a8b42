// 分析 → 区间统计 through the real window: on 600000's K-line page the
// interval statistics window opens over the bars the chart shows first, with
// its prices, sums and bar count; Esc closes it and the chart stays. On the
// intraday page it opens over the day's trades, which it asks the server for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kAnalysisMenuX = 176, kMenuBarY = 10, kIntervalStatsX = 196, kIntervalStatsY = 367, kTries = 3;

TEST(IntervalStatisticsScenario, TheKLinesItemShowsTheStatisticsOfItsBars) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine(std::chrono::milliseconds(5000), kTries)) << session.ProbeField("page.id");

    // The window's caption is the stock's name followed by " 区间统计".
    const std::string title = e2e::Utf8(u8"宏安华 区间统计");
    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kIntervalStatsX, kIntervalStatsY);
        shown = session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(5000));
        if (!shown) session.Key("Escape");
    }
    ASSERT_TRUE(shown) << session.Log();
    // Ten values and the bar count, once the window has painted.
    std::string values;
    ASSERT_TRUE(session.WaitUntil([&] {
        values = session.ProbeField("interval.values");
        return values.size() > 3 && values.substr(values.size() - 3) == e2e::Utf8(u8"个");
    })) << values;
    EXPECT_EQ(std::count(values.begin(), values.end(), '|'), 10) << values;
    EXPECT_NE(values.find('.'), std::string::npos) << "prices with decimals: " << values;
    session.Screenshot("interval-statistics");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_EQ(session.ProbeField("page.id"), "105");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The "|"-separated values of the probe.
std::vector<std::string> Values(const std::string& text) {
    std::vector<std::string> values;
    std::stringstream stream(text);
    for (std::string value; std::getline(stream, value, '|');) values.push_back(value);
    return values;
}

TEST(IntervalStatisticsScenario, TheIntradayItemShowsTheStatisticsOfTheDaysTrades) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");
    ASSERT_NE(session.ProbeField("page.id"), "105");

    const std::string title = e2e::Utf8(u8"宏安华 区间统计");
    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kIntervalStatsX, kIntervalStatsY);
        shown = session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(5000));
        if (!shown) session.Key("Escape");
    }
    ASSERT_TRUE(shown) << session.Log();
    // The answer of the trades request fills the eighteen values: the whole
    // A-share day (09:30 to 15:00, 241 minutes) with its trades counted.
    std::vector<std::string> values;
    ASSERT_TRUE(session.WaitUntil([&] {
        values = Values(session.ProbeField("interval.values"));
        return values.size() == 18 && !values[13].empty();
    }, std::chrono::milliseconds(15000))) << session.ProbeField("interval.values");
    EXPECT_NE(values[0].find("09:30"), std::string::npos) << values[0];
    EXPECT_NE(values[1].find("15:00"), std::string::npos) << values[1];
    EXPECT_EQ(values[2], e2e::Utf8(u8"241个"));
    EXPECT_GT(std::atoi(values[13].c_str()), 0) << "trades: " << values[13];
    EXPECT_NE(values[3].find('.'), std::string::npos) << "a first price: " << values[3];
    session.Screenshot("interval-statistics-trades");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

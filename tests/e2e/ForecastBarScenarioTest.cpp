// The forecast bar window through the real window: 分析 → 未来预测... on
// 600000's day K-line, "下一天" adds the next trading day's bar to the chart
// at once, and "取消" keeps it.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kAnalysisMenuX = 176, kMenuBarY = 10, kForecastX = 200, kForecastY = 433;
// The window's buttons from its top-left corner.
constexpr int kNextDayX = 313, kNextDayY = 55, kCancelX = 325, kCancelY = 301;
constexpr int kTries = 3;

// kline.period is "<period title>,<bar count>,<last date>".
bool ReadPeriod(const std::string& field, int& count, std::string& date) {
    const size_t first = field.find(',');
    const size_t second = field.find(',', first == std::string::npos ? first : first + 1);
    if (first == std::string::npos || second == std::string::npos) return false;
    count = std::atoi(field.substr(first + 1, second - first - 1).c_str());
    date = field.substr(second + 1);
    return count > 0;
}

class ForecastBarScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
    e2e::Session session;
};

TEST_F(ForecastBarScenario, NextDayAddsTheNextTradingDaysBarAndCancelKeepsIt) {
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    int bars = 0;
    std::string last;
    ASSERT_TRUE(session.WaitUntil([&] { return ReadPeriod(session.ProbeField("kline.period"), bars, last); }))
        << session.ProbeField("kline.period");
    // The demo's day bars end on Tuesday 2024-12-31.
    ASSERT_EQ(last, "20241231");

    const std::string title = e2e::Utf8(u8"未来预测：");
    e2e::Window window;
    for (int attempt = 0; attempt < kTries && !session.FindWindow(title, window); ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kForecastX, kForecastY);
        if (!session.WaitUntil([&] { return session.FindWindow(title, window); }, std::chrono::milliseconds(4000)))
            session.Key("Escape");
    }
    ASSERT_TRUE(session.FindWindow(title, window)) << session.Log();
    session.Screenshot("forecast-window");

    // One press; pressed again only while the chart has not taken the bar.
    int now = 0;
    std::string date;
    bool added = false;
    for (int attempt = 0; attempt < kTries && !added; ++attempt) {
        session.Click(window.x + kNextDayX, window.y + kNextDayY);
        added = session.WaitUntil(
            [&] { return ReadPeriod(session.ProbeField("kline.period"), now, date) && now == bars + 1; },
            std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(added) << session.ProbeField("kline.period");
    EXPECT_EQ(date, "20250101");
    session.Screenshot("forecast-600000");

    session.Click(window.x + kCancelX, window.y + kCancelY);
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    ASSERT_TRUE(ReadPeriod(session.ProbeField("kline.period"), now, date));
    EXPECT_EQ(now, bars + 1) << "取消 keeps the bar written";
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

// 分析 → 区间统计 through the real window: on the K-line page the item says
// that its window is not there yet (it never silently does nothing); the
// box closes with Enter and the chart stays.
#include <gtest/gtest.h>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kAnalysisMenuX = 176, kMenuBarY = 10, kIntervalStatsX = 196, kIntervalStatsY = 367, kTries = 3;

TEST(IntervalStatisticsScenario, TheKLinesItemSaysItsWindowIsNotThereYet) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine(std::chrono::milliseconds(5000), kTries)) << session.ProbeField("page.id");

    const std::string box = e2e::Utf8(u8"提示");
    bool said = false;
    for (int attempt = 0; attempt < kTries && !said; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kIntervalStatsX, kIntervalStatsY);
        said = session.WaitUntil([&] { return session.HasWindow(box); }, std::chrono::milliseconds(5000));
        if (!said) session.Key("Escape");
    }
    ASSERT_TRUE(said) << session.Log();
    session.Screenshot("interval-statistics");
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(box); }));
    EXPECT_EQ(session.ProbeField("page.id"), "105");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

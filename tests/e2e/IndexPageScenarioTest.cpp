// The market index pages through the real window: F3 and F4 on the board
// open the Shanghai and Shenzhen leading pages with the day's minutes, the
// index in the status bar opens its page, and Esc goes back to the board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

bool HasMinutes(const e2e::Session& session) { return std::atoi(session.ProbeField("chart.minutes").c_str()) > 0; }

TEST(IndexPageScenario, F3AndF4OnTheBoardOpenTheLeadingIndexPages) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");

    session.Key("F3");
    ASSERT_TRUE(session.WaitForField("page.id", "18"))
        << session.ProbeField("page.id") << " " << session.ProbeField("page.class") << " " << session.ProbeField("chart.cut");
    EXPECT_TRUE(session.WaitForField("chart.cut", "CCutMajorIndexTrend")) << session.ProbeField("chart.cut");
    EXPECT_EQ(session.ProbeField("page.stock"), "1A0001");
    EXPECT_TRUE(session.WaitUntil([&] { return HasMinutes(session); })) << session.ProbeField("chart.minutes");
    session.Screenshot("index-lead-1A0001");

    session.Key("F4");
    ASSERT_TRUE(session.WaitForField("page.id", "27")) << session.ProbeField("page.id");
    EXPECT_TRUE(session.WaitForField("chart.cut", "CCutMajorIndexTrend"));
    EXPECT_NE(session.ProbeField("page.stock"), "1A0001");
    EXPECT_TRUE(session.WaitUntil([&] { return HasMinutes(session); })) << session.ProbeField("chart.minutes");
    session.Screenshot("index-lead-shenzhen");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The Shanghai index at the status bar's left end opens its page; Esc goes
// back to the board.
TEST(IndexPageScenario, TheStatusBarIndexOpensItsPageAndEscGoesBack) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    // Under load the first double click can come before the status bar has
    // laid out its index panes; it is given again while the board stays up.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.DoubleClick(40, 990);
        opened = session.WaitForField("page.stock", "1A0001", std::chrono::milliseconds(4000));
    }
    ASSERT_TRUE(opened) << session.ProbeField("page.stock");
    EXPECT_EQ(session.ProbeField("page.id"), "18");
    EXPECT_TRUE(session.WaitForField("chart.cut", "CCutMajorIndexTrend")) << session.ProbeField("chart.cut");
    EXPECT_TRUE(session.WaitUntil([&] { return HasMinutes(session); })) << session.ProbeField("chart.minutes");
    session.Screenshot("index-page");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitForField("page.class", "CViewReport"));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

// The history-day viewer through the real window: Enter on an earlier bar of
// the K-line page opens the viewer on that day beside the main window;
// PageUp and PageDown step a trading day back and forward, Esc hides it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kTries = 3;

TEST(HistoryViewerScenario, EnterOnAnEarlierBarOpensTheDayAndThePagingKeysStepIt) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine(std::chrono::milliseconds(5000), kTries)) << session.ProbeField("page.id");

    // The keyboard cursor on a bar a few days back, then Enter.
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        session.Keys({"Left", "Left", "Left", "Return"});
        opened = session.WaitUntil([&] { return !session.ProbeField("history.day").empty(); },
                                   std::chrono::milliseconds(5000));
    }
    ASSERT_TRUE(opened) << session.Log();
    const int day = std::atoi(session.ProbeField("history.day").c_str());
    EXPECT_GT(day, 19900101);
    session.Screenshot("history-day");

    // PageUp: an earlier trading day; PageDown: back to the day.
    bool earlier = false;
    for (int attempt = 0; attempt < kTries && !earlier; ++attempt) {
        session.Key("Prior");
        earlier = session.WaitUntil([&] { return std::atoi(session.ProbeField("history.day").c_str()) < day; },
                                    std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(earlier) << session.ProbeField("history.day");
    session.Screenshot("history-day-before");
    bool back = false;
    for (int attempt = 0; attempt < kTries && !back; ++attempt) {
        session.Key("Next");
        back = session.WaitForField("history.day", std::to_string(day), std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(back) << session.ProbeField("history.day");

    // Esc hides the viewer; the K-line page is still in front of the main window.
    bool hidden = false;
    for (int attempt = 0; attempt < kTries && !hidden; ++attempt) {
        session.Key("Escape");
        hidden = session.WaitForField("history.day", "", std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(hidden) << session.ProbeField("history.day");
    EXPECT_EQ(session.ProbeField("page.id"), "105");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

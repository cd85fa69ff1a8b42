// The multi-index page through the real window: the index page's menu opens
// the six trends of the Shanghai market, and a dragged column divider moves
// with the figures beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

bool HasMinutes(const e2e::Session& session) { return std::atoi(session.ProbeField("chart.minutes").c_str()) > 0; }

// The n-th rectangle of a ";"-separated list.
bool NthRect(const std::string& list, int n, int& l, int& t, int& r, int& b) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = list.find(';', start);
        if (start == std::string::npos) return false;
        ++start;
    }
    return e2e::Session::ParseRect(list.substr(start, list.find(';', start) - start), l, t, r, b);
}

TEST(MultiIndexScenario, TheIndexMenuOpensSixTrendsAndADividerDrags) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    session.Key("F3");
    ASSERT_TRUE(session.WaitForField("chart.cut", "CCutMajorIndexTrend")) << session.ProbeField("chart.cut");

    // The index page's menu: its third item opens the Shanghai multi-index page.
    const size_t windows = session.Windows().size();
    session.Click(700, 400, 3);
    ASSERT_TRUE(session.WaitUntil([&] { return session.Windows().size() > windows; })) << "no menu";
    session.Click(740, 449);
    ASSERT_TRUE(session.WaitForField("page.id", "24")) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitForField("chart.cut", "CCutMulIndex")) << session.ProbeField("chart.cut");
    EXPECT_TRUE(session.WaitUntil([&] { return HasMinutes(session); })) << session.ProbeField("chart.minutes");
    session.Screenshot("multi-index");

    // Row divider first, then the two column dividers.
    const std::string before = session.ProbeField("chart.bars");
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(NthRect(before, 1, l, t, r, b)) << before;
    // Above the row divider, which crosses the column dividers halfway down.
    const int x = (l + r) / 2, y = t + (b - t) / 4;
    // A page's first click may only make it current: one more drag then.
    bool moved = false;
    for (int attempt = 0; attempt < 2 && !moved; ++attempt) {
        session.Drag(x, y, x + 150, y);
        moved = session.WaitUntil([&] { return session.ProbeField("chart.bars") != before; }, std::chrono::milliseconds(4000));
    }
    ASSERT_TRUE(moved) << before;
    int l2 = 0, t2 = 0, r2 = 0, b2 = 0;
    ASSERT_TRUE(NthRect(session.ProbeField("chart.bars"), 1, l2, t2, r2, b2));
    EXPECT_EQ(l2 - l, 150) << session.ProbeField("chart.bars");
    EXPECT_EQ(t2, t);
    session.Screenshot("multi-index-dragged");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

// The multi-chart page through the real window: 分析 → 多周期组合 shows one
// stock in eight panes (the intraday trend, then 15, 30 and 60 minutes,
// day, week, month and the multi period) and Page Down steps the stock in
// all of them; Ctrl+M on a chart shows four stocks from the chart's one,
// and Page Down shows the next four; the wizard's 81 shows the nine
// ranking grids of 综合排名 in the same page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

// Bounds every retry loop below, and ShowStock gets it too. Each attempt waits up to 5 seconds, so
// a loop that never succeeds gives up after about 15 seconds of waiting.
constexpr int kTries = 3;
using std::chrono::milliseconds;

// The panes of the probe's multi.panes after the style ("kind:period:code").
std::vector<std::string> Panes(const std::string& field) {
    // Cuts at the first semicolon: "512;105:6:600000,105:6:600004" gives two panes. A field
    // without a semicolon gives an empty list, so check the size before calling front() or
    // indexing.
    const size_t semicolon = field.find(';');
    if (semicolon == std::string::npos) return {};
    return e2e::Split(field.substr(semicolon + 1), ',');
}

// The code is the last part between colons: "105:3:600000" gives "600000".
std::string CodeOf(const std::string& pane) { return e2e::Split(pane, ':').back(); }

// rfind from position 0 can match only at the start, which makes this a plain prefix test. Callers
// pass the style with its semicolon, so "512;" does not match a longer number such as "5120;".
bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

TEST(MultiChartScenario, ThePeriodLayoutFromTheMenuShowsOneStockInEightPeriods) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", milliseconds(12000), kTries)) << session.ProbeField("page.stock");

    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        session.Keys({"alt+a", "m"});
        shown = session.WaitUntil([&] { return StartsWith(session.ProbeField("multi.panes"), "2048;"); },
                                  milliseconds(5000));
        // A menu left open by a failed attempt would take the next Alt+A, so it is closed before
        // trying again.
        if (!shown) session.Key("Escape");
    }
    ASSERT_TRUE(shown) << session.ProbeField("multi.panes") << session.Log();
    session.Screenshot("multi-period");
    // The wait above looks only at the style number. This compares the whole field, so the order
    // of the panes counts too: one of kind 96, then seven of kind 105 with periods 3 to 9.
    EXPECT_EQ(session.ProbeField("multi.panes"),
              "2048;96:48:600000,105:3:600000,105:4:600000,105:5:600000,105:6:600000,105:7:600000,105:8:600000,"
              "105:9:600000");

    // Page Down steps the one stock in every pane.
    const std::string before = CodeOf(Panes(session.ProbeField("multi.panes")).front());
    bool stepped = false;
    for (int attempt = 0; attempt < kTries && !stepped; ++attempt) {
        session.Key("Next");
        stepped = session.WaitUntil(
            [&] {
                const std::vector<std::string> panes = Panes(session.ProbeField("multi.panes"));
                // The size is tested first, so front() is never called on an empty list. A pane
                // still on the old code makes the poll go on, so a page caught halfway through its
                // update does not count as stepped.
                if (panes.size() != 8 || CodeOf(panes.front()) == before) return false;
                for (const std::string& pane : panes)
                    if (CodeOf(pane) != CodeOf(panes.front())) return false;
                return true;
            },
            milliseconds(5000));
    }
    EXPECT_TRUE(stepped) << session.ProbeField("multi.panes");
    session.Screenshot("multi-period-next");

    // The layout built again in the open page still takes Page Down.
    const std::string stepped1 = CodeOf(Panes(session.ProbeField("multi.panes")).front());
    // No wait for "2048;" here: the field already starts with it from the first layout, so such a
    // wait would prove nothing. The loop below presses Page Down again if a press brings no new
    // code.
    session.Keys({"alt+a", "m"});
    bool again = false;
    for (int attempt = 0; attempt < kTries && !again; ++attempt) {
        session.Key("Next");
        again = session.WaitUntil(
            [&] {
                const std::vector<std::string> panes = Panes(session.ProbeField("multi.panes"));
                return panes.size() == 8 && CodeOf(panes.front()) != stepped1;
            },
            milliseconds(5000));
    }
    EXPECT_TRUE(again) << session.ProbeField("multi.panes") << " focus " << session.ProbeField("focus");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

TEST(MultiChartScenario, CtrlMShowsFourStocksFromTheChartsOneAndPageDownTheNextFour) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", milliseconds(12000), kTries)) << session.ProbeField("page.stock");

    std::vector<std::string> panes;
    // The pane count ends this loop; the result of the wait is not used. The field is read again
    // after each wait.
    for (int attempt = 0; attempt < kTries && panes.size() != 4; ++attempt) {
        session.Key("ctrl+m");
        session.WaitUntil([&] { return StartsWith(session.ProbeField("multi.panes"), "512;"); }, milliseconds(5000));
        panes = Panes(session.ProbeField("multi.panes"));
    }
    // Must stop the test on failure, since panes[0] and codes[0] are indexed below.
    ASSERT_EQ(panes.size(), 4u) << session.ProbeField("multi.panes") << session.Log();
    session.Screenshot("multi-stock");
    EXPECT_EQ(CodeOf(panes[0]), "600000");
    std::vector<std::string> codes;
    for (const std::string& pane : panes) codes.push_back(CodeOf(pane));
    // Starts at 1 so that codes[i - 1] exists; four panes give three comparisons of neighbours.
    for (size_t i = 1; i < codes.size(); ++i) EXPECT_NE(codes[i], codes[i - 1]);

    bool next = false;
    for (int attempt = 0; attempt < kTries && !next; ++attempt) {
        session.Key("Next");
        next = session.WaitUntil(
            [&] {
                const std::vector<std::string> now = Panes(session.ProbeField("multi.panes"));
                return now.size() == 4 && CodeOf(now[0]) != codes[0];
            },
            milliseconds(5000));
    }
    ASSERT_TRUE(next) << session.ProbeField("multi.panes");
    const std::vector<std::string> now = Panes(session.ProbeField("multi.panes"));
    // The wait checked only the first pane. These 16 comparisons require that none of the first
    // four stocks remains: moving on by a single stock would pass the wait but fail here.
    for (const std::string& pane : now)
        for (const std::string& code : codes) EXPECT_NE(CodeOf(pane), code);
    session.Screenshot("multi-stock-next");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

TEST(MultiChartScenario, TheRankingQuickKeyShowsNineRankingGridsInTheMultiChartPage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    bool shown = false;
    for (int attempt = 0; attempt < kTries && !shown; ++attempt) {
        // Escape comes before the digits on every attempt, so that a retry does not add its 81 to
        // what the last one typed.
        session.Key("Escape");
        session.Type("81");
        session.Key("Return");
        // Whole-field equality, not a prefix: with this style nothing follows the semicolon, so
        // Panes could not count the grids. The style and the page id must both match in the same
        // poll.
        shown = session.WaitUntil(
            [&] { return session.ProbeField("multi.panes") == "256;" && session.ProbeField("page.id") == "272"; },
            milliseconds(5000));
    }
    ASSERT_TRUE(shown) << session.ProbeField("multi.panes") << " " << session.ProbeField("page.class") << " "
                       << session.ProbeField("page.id");
    EXPECT_EQ(session.ProbeField("page.class"), "CViewMulti");
    session.Screenshot("multi-ranking");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

// The market index pages through the real window: F3 and F4 on the board
// open the Shanghai and Shenzhen leading pages with the day's minutes (a
// line without a cliff), the index in the status bar opens its page, and
// Esc goes back to the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

bool HasMinutes(const e2e::Session& session) { return std::atoi(session.ProbeField("chart.minutes").c_str()) > 0; }

// The index line of the page in front runs the whole day without a cliff:
// 241 points, none more than 0.25 % of the open from the one before (the
// probe's "minutes,largest move,first price").
bool RunsWithoutACliff(const e2e::Session& session, std::string& steepest) {
    steepest = session.ProbeField("trend.steepest");
    const std::vector<std::string> parts = e2e::Split(steepest, ',');
    if (parts.size() != 3) return false;
    const long minutes = std::atol(parts[0].c_str()), move = std::atol(parts[1].c_str()), first = std::atol(parts[2].c_str());
    return minutes == 241 && first > 0 && move * 400 <= first;
}

// The tallest column of the index line's white pixels in the upper chart
// of the maximised index page (inside its axes, below its title). A minute
// spans about six columns: a gentle step draws one to three pixels a column,
// a step of half a percent a dozen.
int TallestLineColumn(const ImageData& shot) {
    int tallest = 0;
    for (int x = 90; x < std::min(1480, shot.width); ++x) {
        int top = -1, bottom = -1;
        for (int y = 90; y < std::min(620, shot.height); ++y) {
            const COLORREF c = shot.ColorAt(x, y);
            if (GetRValue(c) < 200 || GetGValue(c) < 200 || GetBValue(c) < 200) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        if (top >= 0) tallest = std::max(tallest, bottom - top);
    }
    return tallest;
}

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
    std::string steepest;
    EXPECT_TRUE(session.WaitUntil([&] { return RunsWithoutACliff(session, steepest); })) << steepest;
    // Drawn so: no column of the line is taller than a gentle step's.
    int tallest = 0;
    EXPECT_TRUE(session.WaitUntil([&] {
        tallest = TallestLineColumn(session.Screenshot("index-lead-1A0001"));
        return tallest > 0 && tallest < 6;
    })) << tallest;

    session.Key("F4");
    ASSERT_TRUE(session.WaitForField("page.id", "27")) << session.ProbeField("page.id");
    EXPECT_TRUE(session.WaitForField("chart.cut", "CCutMajorIndexTrend"));
    EXPECT_NE(session.ProbeField("page.stock"), "1A0001");
    EXPECT_TRUE(session.WaitUntil([&] { return HasMinutes(session); })) << session.ProbeField("chart.minutes");
    EXPECT_TRUE(session.WaitUntil([&] { return RunsWithoutACliff(session, steepest); })) << steepest;
    EXPECT_TRUE(session.WaitUntil([&] {
        tallest = TallestLineColumn(session.Screenshot("index-lead-shenzhen"));
        return tallest > 0 && tallest < 6;
    })) << tallest;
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
    // The default chart page had nothing to show and handed the index to a
    // page of its own; it closed, leaving the board and the index page.
    EXPECT_TRUE(session.WaitUntil([&] {
        const std::string frames = session.ProbeField("pages.frames");
        return !frames.empty() && std::count(frames.begin(), frames.end(), ';') == 1;
    })) << session.ProbeField("pages.frames");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitForField("page.class", "CViewReport"))
        << session.ProbeField("page.class") << " " << session.ProbeField("page.id") << " " << session.ProbeField("focus");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The terminal's resident memory in KiB: the process started on the
// session's program folder, read from /proc; 0 when it is not found.
long TerminalResidentKb(const e2e::Session& session) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string command = e2e::ReadBytes(entry.path().string() + "/cmdline");
        std::replace(command.begin(), command.end(), '\0', ' ');
        if (command.find("corvelstar") == std::string::npos || command.find(session.Home()) == std::string::npos)
            continue;
        std::istringstream status(e2e::ReadBytes(entry.path().string() + "/status"));
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return 0;
}

size_t FrameCount(const e2e::Session& session) {
    const std::string frames = session.ProbeField("pages.frames");
    return frames.empty() ? 0 : static_cast<size_t>(std::count(frames.begin(), frames.end(), ';')) + 1;
}

// F3, Esc, F4, Esc again and again from the board: the index page opens in
// one frame that comes forward each time, so the frames and the memory stay
// as they were after the first round.
TEST(IndexPageScenario, PagingKeysBringTheOneIndexFrameForward) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    const auto round = [&](const char* key, const char* kind) {
        session.Key(key);
        if (!session.WaitForField("page.id", kind)) return false;
        session.Key("Escape");
        return session.WaitForField("page.class", "CViewReport");
    };
    ASSERT_TRUE(round("F3", "18")) << session.ProbeField("page.id") << " " << session.ProbeField("page.class");
    ASSERT_TRUE(round("F4", "27")) << session.ProbeField("page.id") << " " << session.ProbeField("page.class");
    const size_t frames = FrameCount(session);
    const long resident = TerminalResidentKb(session);
    ASSERT_GT(resident, 0);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(round("F3", "18")) << "round " << i << ": " << session.ProbeField("page.id");
        ASSERT_TRUE(round("F4", "27")) << "round " << i << ": " << session.ProbeField("page.id");
    }
    EXPECT_EQ(FrameCount(session), frames) << session.ProbeField("pages.frames");
    // A frame of its own cost about 13 MB: twenty more would be far above this.
    const long after = TerminalResidentKb(session);
    EXPECT_LT(after - resident, 40 * 1024) << resident << " KiB before, " << after << " KiB after";
    session.Screenshot("index-paging-back-on-board");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The index page's menu lists every index page under 大盘分析: 上证走势
// (kind 17), 上证ＡＤＬ指标 (21) and 上证深证走势 (34) open their pages.
TEST(IndexPageScenario, TheIndexMenuOpensTheTrendTheAdlAndTheCombinedPages) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    session.Key("F3");
    ASSERT_TRUE(session.WaitForField("chart.cut", "CCutMajorIndexTrend")) << session.ProbeField("chart.cut");

    struct Page {
        int row;  // in the 大盘分析 list, from 0
        const char* kind;
        const char* cut;
        const char* picture;
    } pages[] = {
        {1, "17", "CCutMajorIndexTrend", "index-trend-1A0001"},
        {5, "21", "CCutMajorIndexADLBBI", "index-adl-1A0001"},
        {18, "34", "CCutSHSZIndex", "shsz-index"},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.kind);
        // The menu opens at the click; 大盘分析 is its last entry and its
        // list opens to the right. A menu that came too early is given again.
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            const size_t windows = session.Windows().size();
            session.Click(700, 400, 3);
            if (!session.WaitUntil([&] { return session.Windows().size() > windows; })) continue;
            session.MoveMouse(760, 576);
            session.Click(760, 576);
            if (!session.WaitUntil([&] { return session.Windows().size() > windows + 1; })) {
                session.Key("Escape");
                continue;
            }
            session.MoveMouse(931, 577);
            session.Click(931, 577 + 20 * page.row);
            shown = session.WaitForField("page.id", page.kind);
        }
        ASSERT_TRUE(shown) << session.ProbeField("page.id");
        EXPECT_TRUE(session.WaitForField("chart.cut", page.cut)) << session.ProbeField("chart.cut");
        EXPECT_TRUE(session.WaitUntil([&] { return HasMinutes(session); })) << session.ProbeField("chart.minutes");
        session.Screenshot(page.picture);
    }
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

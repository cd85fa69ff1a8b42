// A trader's files and chart layout through the real window: an exit after
// paging another stock's chart or after the multi-period page leaves every
// bar file as it was, a stock typed on a K-line page and the period ring
// show every stored day, a window squeezed and restored keeps the K-line
// panels, runs leave no stray files in the program folder, and a start and
// an exit that change nothing write no file of it.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <thread>

#include "tests/e2e/E2ESession.h"

namespace {

namespace fs = std::filesystem;

// Leaves through 系统 → 退出 and expects every file of data/ as it was.
void ExpectTheExitKeepsTheData(e2e::Session& session, const std::map<std::string, std::string>& before) {
    EXPECT_EQ(session.ExitThroughTheMenu(), 0) << session.Log();
    EXPECT_EQ(e2e::ChangedFiles(before, e2e::FolderBytes(session.Path("data"))), std::vector<std::string>{});
}

// Starts, keeps the image of data/ and opens 600000's day K-line.
void StartOnTheDayKLine(e2e::Session& session, std::map<std::string, std::string>& before) {
    ASSERT_TRUE(session.Start()) << session.Error();
    before = e2e::FolderBytes(session.Path("data"));
    ASSERT_FALSE(before.empty());
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000))) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
}

// The panels of the K-line page in front as "name:height" items.
std::vector<std::pair<std::string, int>> Panels(const e2e::Session& session) {
    std::vector<std::pair<std::string, int>> panels;
    const std::string text = session.ProbeField("kline.panels");
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(start, comma - start);
        const size_t colon = item.rfind(':');
        if (colon != std::string::npos) panels.emplace_back(item.substr(0, colon), std::atoi(item.c_str() + colon + 1));
        start = comma + 1;
    }
    return panels;
}

// Opens the K-line page of the board's fourth row (600003) through its
// intraday page.
bool OpenChartOfFourthRow(e2e::Session& session) {
    session.DoubleClick(53, 160);
    if (!session.WaitForField("page.stock", "600003")) return false;
    session.Key("F5");
    return session.WaitUntil([&] { return Panels(session).size() >= 3; });
}

TEST(TraderDataScenario, AnExitAfterPagingAChartKeepsEveryDataFileByteForByte) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    const std::map<std::string, std::string> before = e2e::FolderBytes(session.Path("data"));
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(OpenChartOfFourthRow(session)) << session.ProbeField("page.class");
    session.Click(800, 400);
    session.Type("600000");
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("page.stock", "600000"));
    session.Keys({"Left", "Left", "Left"});
    session.Screenshot("paged");
    ExpectTheExitKeepsTheData(session, before);
}

// The multi-period page shows ten-day, week and month bars built from the
// day file; its exit writes none of them into the day file.
TEST(TraderDataScenario, AnExitFromTheMultiPeriodPageKeepsEveryDataFileByteForByte) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    std::map<std::string, std::string> before;
    ASSERT_NO_FATAL_FAILURE(StartOnTheDayKLine(session, before));
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        session.Keys({"alt+a", "m"});
        shown = session.WaitUntil([&] { return session.ProbeField("multi.panes").rfind("2048;", 0) == 0; },
                                  std::chrono::milliseconds(5000));
        if (!shown) session.Key("Escape");
    }
    ASSERT_TRUE(shown) << session.ProbeField("multi.panes");
    EXPECT_NE(session.ProbeField("multi.panes").find("105:9:600000"), std::string::npos) << "the multi-day pane";
    std::this_thread::sleep_for(std::chrono::seconds(2));  // every pane has its bars
    session.Screenshot("multi-period");
    ExpectTheExitKeepsTheData(session, before);
}

// The title of the K-line's period in front ("日线" of "日线,783,20241231").
std::string PeriodTitle(const e2e::Session& session) {
    const std::vector<std::string> parts = e2e::Split(session.ProbeField("kline.period"), ',');
    return parts.size() == 3 && std::atoi(parts[1].c_str()) > 0 ? parts[0] : std::string();
}

// The demo day file of a stock holds 783 days up to the last of 2024.
constexpr const char* kWholeDayHistory = "日线,783,20241231";

// A stock typed on a K-line page shows every stored day, as the first
// stock opened from the board does; zooming out shows them all, and the
// exit leaves every data file as it was.
TEST(TraderDataScenario, AStockTypedOnAKLinePageShowsItsWholeHistory) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    std::map<std::string, std::string> before;
    ASSERT_NO_FATAL_FAILURE(StartOnTheDayKLine(session, before));
    ASSERT_TRUE(session.WaitForField("kline.period", kWholeDayHistory)) << session.ProbeField("kline.period");
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");
    EXPECT_EQ(session.ProbeField("page.id"), "105") << "still the K-line page";
    EXPECT_TRUE(session.WaitForField("kline.period", kWholeDayHistory)) << session.ProbeField("kline.period");
    for (int i = 0; i < 10; ++i) session.Key("Down");
    EXPECT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("kline.bars").c_str()) > 700; }))
        << "bars in view: " << session.ProbeField("kline.bars");
    EXPECT_EQ(session.ProbeField("kline.period"), kWholeDayHistory);
    session.Screenshot("typed-zoomed-out");
    ExpectTheExitKeepsTheData(session, before);
}

// Once round the periods with F8 and back with F7, the day chart shows
// every stored day again; the exit leaves every data file as it was.
TEST(TraderDataScenario, OnceRoundThePeriodsTheDayChartKeepsItsWholeHistory) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    std::map<std::string, std::string> before;
    ASSERT_NO_FATAL_FAILURE(StartOnTheDayKLine(session, before));
    ASSERT_TRUE(session.WaitForField("kline.period", kWholeDayHistory)) << session.ProbeField("kline.period");
    // Nine periods in the ring: each key shows the next one with its bars.
    for (const char* key : {"F8", "F7"}) {
        std::vector<std::string> seen;
        for (int step = 0; step < 9; ++step) {
            const std::string shown = PeriodTitle(session);
            session.Key(key);
            ASSERT_TRUE(session.WaitUntil([&] {
                const std::string now = PeriodTitle(session);
                return !now.empty() && now != shown;
            })) << key << " step " << step << ": " << session.ProbeField("kline.period");
            seen.push_back(PeriodTitle(session));
        }
        EXPECT_EQ(seen.back(), "日线") << key;
        EXPECT_TRUE(session.WaitForField("kline.period", kWholeDayHistory)) << key << ": " << session.ProbeField("kline.period");
    }
    session.Screenshot("round-the-periods");
    ExpectTheExitKeepsTheData(session, before);
}

// The files of a folder image that differ from another's, the run log
// (which records each run) aside.
std::vector<std::string> ChangedBesidesTheRunLog(const std::map<std::string, std::string>& before,
                                                 const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed = e2e::ChangedFiles(before, after);
    std::erase(changed, "Setting/runlog.dat");
    return changed;
}

// Starts on the folder, waits past the first ten-second ticks and leaves
// through 系统 → 退出 with nothing done; the folder's image before the start.
std::map<std::string, std::string> RunWithNothingDone(e2e::Session& session, e2e::SessionOptions options,
                                                      const std::string& shot) {
    std::map<std::string, std::string> before;
    const auto prepare = options.prepareHome;
    options.prepareHome = [&](const std::string& home) {
        if (prepare) prepare(home);
        before = e2e::FolderBytes(home);
    };
    EXPECT_TRUE(session.Start(options)) << session.Error();
    std::this_thread::sleep_for(std::chrono::seconds(12));
    session.Screenshot(shot);
    EXPECT_EQ(session.ExitThroughTheMenu(), 0) << session.Log();
    return before;
}

// A start on a fresh demo folder and an exit with nothing done make no block
// list copy, user list or information file, no settings file or profile
// entry holding only defaults, and leave the server settings as they are; a second such run, on what the first left, writes no file of the
// program folder at all. Offline, nothing is dialled.
TEST(TraderDataScenario, AStartAndAnExitThatChangeNothingWriteNoFile) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session first;
    const std::map<std::string, std::string> fresh = RunWithNothingDone(first, {}, "first");
    ASSERT_FALSE(fresh.empty());
    const std::map<std::string, std::string> left = e2e::FolderBytes(first.Home());
    for (const std::string& name : ChangedBesidesTheRunLog(fresh, left)) {
        EXPECT_NE(name.rfind("Block/", 0), 0u) << name;
        EXPECT_NE(name, "Setting/Communication.ini");
    }
    // Nor a file or profile entry holding only what the program starts with:
    // the index table, the ticker's settings, the tool bar's text option, the
    // tab group, the information provider, columns never shown.
    EXPECT_EQ(left.count("UserDefineIndex/UserDefineIndex.dat"), 0u);
    const std::string profile = left.count("Setting/CorvelStar.ini") ? left.at("Setting/CorvelStar.ini") : "";
    for (const char* section : {"[NuvDynNews]", "[指数状态条]", "[工具条]", "[TAB页面分组]", "[资讯商配置]"})
        EXPECT_EQ(profile.find(section), std::string::npos) << section;
    if (left.count("Setting/ColProperty.cfg")) {
        EXPECT_EQ(left.at("Setting/ColProperty.cfg").find("[明细表]"), std::string::npos);
    }
    EXPECT_EQ(first.Log().find("Connection refused"), std::string::npos) << "no connection attempt offline";

    e2e::Session second;
    const std::map<std::string, std::string> before = RunWithNothingDone(second, e2e::RestartOn(first.Home()), "second");
    EXPECT_EQ(before, left);
    EXPECT_EQ(ChangedBesidesTheRunLog(before, e2e::FolderBytes(second.Home())), std::vector<std::string>{});
}

TEST(TraderDataScenario, ASqueezedWindowKeepsTheKLinePanels) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(OpenChartOfFourthRow(session)) << session.ProbeField("page.class");
    const std::vector<std::pair<std::string, int>> shown = Panels(session);
    session.ResizeMainWindow(380, 250);
    session.ResizeMainWindow(200, 150);
    session.ResizeMainWindow(1600, 1000);
    ASSERT_TRUE(session.WaitUntil([&] {
        const auto panels = Panels(session);
        return panels.size() == shown.size() && panels.back().second > 60;
    })) << session.ProbeField("kline.panels");
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(Panels(session)[i].first, shown[i].first);
        EXPECT_GT(Panels(session)[i].second, 60) << shown[i].first;
    }
    session.Screenshot("restored");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    const std::string profile = e2e::ReadBytes(session.Path("Setting/CorvelStar.ini"));
    const size_t set = profile.find("日线初始指标组合=");
    ASSERT_NE(set, std::string::npos);
    const std::string line = profile.substr(set, profile.find('\n', set) - set);
    EXPECT_NE(line.find("VOL"), std::string::npos) << line;
    EXPECT_NE(line.find("MACD"), std::string::npos) << line;
}

TEST(TraderDataScenario, TwoRunsLeaveNoStrayFiles) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session first;
    ASSERT_TRUE(first.Start()) << first.Error();
    EXPECT_EQ(first.Stop(), 0) << first.Log();
    // The second run starts on what the first one left.
    const std::string firstHome = first.Home();
    const e2e::SessionOptions options = e2e::RestartOn(firstHome);
    e2e::Session second;
    ASSERT_TRUE(second.Start(options)) << second.Error();
    EXPECT_EQ(second.Stop(), 0) << second.Log();
    for (const char* stray : {"FenshiDat/-4096.fen", "FenshiDat/5120.fen"})
        EXPECT_FALSE(fs::exists(second.Path(stray))) << stray;
    // The demo folder's system block list has nothing to merge: both runs
    // keep it byte for byte and make no copy of it.
    const std::string demoList = e2e::ReadBytes(std::string(CORVEL_E2E_BINARY_DIR) + "/e2e/demo-home/Block/block.def");
    EXPECT_FALSE(demoList.empty());
    EXPECT_EQ(e2e::ReadBytes(second.Path("Block/block.def")), demoList);
    EXPECT_FALSE(fs::exists(second.Path("Block/block.def.def")));
    EXPECT_TRUE(fs::exists(second.Path("FenshiDat/4352.fen"))) << "a market with quotes keeps its file";
}

}  // namespace

// The whole terminal against a hostile quote server (seed 7): after each
// normal login a fifth of the answers and pushes go out cut, with lying
// counts, random bytes or wild prices, followed by an unasked file answer,
// flooded, or closed midway (tools/quoteserver/HostileMix.h). For two
// minutes the window goes round the board, the intraday page with its right
// strip, the K-line page, F1, F2, the leading index page, the two markets'
// leading page (上证领先/深证领先), the multi-index page and the demo split
// page; the terminal keeps running and reaching every page, the price axes of
// the intraday, index and K-line pages stay within the market's daily band, it
// ends in order, leaves no crash report, tells in its run log the answers
// it dropped, leaves every file of data/ and Block/ as it was or whole
// (tests/e2e/WholeFiles.h) with no temp file, and a second start over the
// same folder shows the board again. scripts/hostile-run.sh runs the same
// round longer with other seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"
#include "tests/e2e/WholeFiles.h"

namespace {

namespace fs = std::filesystem;

int EnvNumber(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

bool ClickRect(e2e::Session& session, const std::string& rect) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!e2e::Session::ParseRect(rect, left, top, right, bottom)) return false;
    session.Click((left + right) / 2, (top + bottom) / 2);
    return true;
}

// The board: its page tab when another page frame is in front (the split
// page has one of its own and takes no Escape), else Escape.
bool BackToTheBoard(e2e::Session& session) {
    const std::string boardTab = e2e::Utf8(u8"动态显示牌@");
    for (int attempt = 0; attempt < 4 && session.ProbeField("page.class") != "CViewReport"; ++attempt) {
        const std::string tabs = session.ProbeField("page.tabs");
        const size_t tab = tabs.find(boardTab);
        if (tab != std::string::npos && tabs.rfind("0|", 0) != 0) {
            const size_t x = tab + boardTab.size(), comma = tabs.find(',', x);
            session.Click(std::atoi(tabs.c_str() + x), std::atoi(tabs.c_str() + comma + 1));
        } else {
            session.Key("Escape");
        }
        session.WaitForField("page.class", "CViewReport", e2e::milliseconds(1500));
    }
    return session.ProbeField("page.class") == "CViewReport";
}

// 窗口 → 3、演示拆分: the menu lists one line per open page frame (one per
// page tab) above the pages, so the item moves down with each frame. Once
// open, the split page's own page tab brings it back.
bool OpenTheDemoSplitPage(e2e::Session& session) {
    const std::string units = "沪深报价*;走势图*;日线图*;报*";  // the probe's text, in the program's charset
    const std::string splitTab = e2e::Utf8(u8"演示拆分@");   // page tabs are UTF-8
    // "<selected>|<caption>@x,y[+];..."
    const std::string tabs = session.ProbeField("page.tabs");
    const size_t tab = tabs.find(splitTab);
    if (tab != std::string::npos) {
        const size_t x = tab + splitTab.size(), comma = tabs.find(',', x);
        session.Click(std::atoi(tabs.c_str() + x), std::atoi(tabs.c_str() + comma + 1));
        session.WaitUntil([&] { return session.ProbeField("split.units") == units; }, e2e::milliseconds(3000));
    }
    for (int attempt = 0; attempt < 3 && session.ProbeField("split.units") != units; ++attempt) {
        const std::string tabs = session.ProbeField("page.tabs");
        const int frames = tabs.empty() ? 1 : static_cast<int>(e2e::Split(tabs, ';').size());
        session.Click(497, 10);                // 窗口
        session.Click(540, 123 + 22 * frames);  // 3、演示拆分
        session.WaitUntil([&] { return session.ProbeField("split.units") == units; }, e2e::milliseconds(4000));
    }
    return session.ProbeField("split.units") == units;
}

// From an index page in front: its menu's 大盘分析 list, row `row` (from 0),
// opens the index page of kind `kind` (18: 上证深证走势, the two markets'
// leading page). A menu that came too early is given again.
bool OpenFromTheIndexAnalysisList(e2e::Session& session, int row, const std::string& kind) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const size_t windows = session.Windows().size();
        session.Click(700, 400, 3);
        if (!session.WaitUntil([&] { return session.Windows().size() > windows; }, e2e::milliseconds(3000))) continue;
        session.MoveMouse(760, 576);
        session.Click(760, 576);
        if (!session.WaitUntil([&] { return session.Windows().size() > windows + 1; }, e2e::milliseconds(3000))) {
            session.Key("Escape");
            continue;
        }
        session.MoveMouse(931, 577);
        session.Click(931, 577 + 20 * row);
        if (session.WaitForField("page.id", kind, e2e::milliseconds(4000))) return true;
        session.Key("Escape");
    }
    return false;
}

// From the leading index page (F3): the third item of its menu opens the
// Shanghai multi-index page (kind 24).
bool OpenTheMultiIndexPage(e2e::Session& session) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const size_t windows = session.Windows().size();
        session.Click(700, 400, 3);
        if (!session.WaitUntil([&] { return session.Windows().size() > windows; }, e2e::milliseconds(3000))) continue;
        session.Click(740, 449);
        if (session.WaitForField("page.id", "24", e2e::milliseconds(4000))) return true;
        session.Key("Escape");
    }
    return false;
}

// Files left by saves cut short, under folder.
std::vector<std::string> LeftoverTemps(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 12 && name[0] == '.' && name.find(".tmp-") == name.size() - 11) found.push_back(it->path());
    }
    return found;
}

// The files of data/ and Block/ with their bytes, keyed "data/..." and
// "Block/...".
std::map<std::string, std::string> TraderFiles(const std::string& home) {
    std::map<std::string, std::string> files;
    for (const char* folder : {"data", "Block"})
        for (auto& [name, bytes] : e2e::FolderBytes(home + "/" + folder))
            files.emplace(std::string(folder) + "/" + name, std::move(bytes));
    return files;
}

// The lowest low and highest high of a day file's bars from `first` to
// `last` (dates), with the 60 bars before `first` that the longest moving
// average drawn over the bars reaches back to, and the daily band around
// the last stored close when `last` lies past it (the day the live quotes
// build).
std::pair<int64_t, int64_t> DayFileBand(const std::string& bytes, uint32_t first, uint32_t last) {
    constexpr size_t kBar = 40;
    const size_t count = bytes.size() / kBar;
    auto field = [&](size_t bar, size_t offset) {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + bar * kBar + offset, 4);
        return value;
    };
    size_t from = 0;
    while (from < count && static_cast<uint32_t>(field(from, 0)) < first) ++from;
    from = from > 60 ? from - 60 : 0;
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (size_t bar = from; bar < count && static_cast<uint32_t>(field(bar, 0)) <= last; ++bar) {
        high = std::max<int64_t>(high, field(bar, 8));
        low = std::min<int64_t>(low, field(bar, 12));
    }
    if (count > 0 && last > static_cast<uint32_t>(field(count - 1, 0))) {
        const int64_t close = field(count - 1, 16);
        high = std::max(high, close * 110 / 100);
        low = std::min(low, close * 90 / 100);
    }
    return {low, high};
}

// The run log's lines that tell of a dropped answer or file.
int DroppedLines(const std::string& runLog) {
    int dropped = 0;
    for (const std::string& line : e2e::Split(runLog, '\n')) {
        for (const char* mark : {"丢弃", "超出", "delivery refused"}) {
            if (line.find(mark) != std::string::npos) {
                ++dropped;
                break;
            }
        }
    }
    return dropped;
}

TEST(FaultMixScenario, TheTerminalOutlastsTwoMinutesOfAHostileServer) {
    E2E_SKIP_UNLESS_AVAILABLE();
    const int seed = EnvNumber("CORVEL_HOSTILE_SEED", 7);
    const int seconds = EnvNumber("CORVEL_HOSTILE_SECONDS", 120);
    e2e::LiveServer server;
    e2e::Session session;
    e2e::SessionOptions options;
    std::map<std::string, std::string> before;
    // CORVEL_HOSTILE_ONLY names one fault for every damaged answer.
    std::vector<std::string> hostile = {"--hostile", std::to_string(seed)};
    if (const char* only = std::getenv("CORVEL_HOSTILE_ONLY"); only && *only) {
        hostile.push_back("--hostile-only");
        hostile.push_back(only);
    }
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home, false, hostile))
            << e2e::ReadBytes(server.TracePath());
        before = TraderFiles(home);
    };
    options.arguments = {"/StartAutoConnect"};
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000)))
        << e2e::ReadBytes(server.TracePath());

    const char* const kCodes[] = {"600000", "600001", "600002", "600005"};
    std::map<std::string, int> reached, tried;
    std::map<std::string, int> checkedAxes;  // by page: intraday, index, k-line
    // The intraday price axis in front stays within the daily band around
    // the close: a share's 10 % limit (a tick of room for rounding); an
    // index has no limit, and no index moves 40 % in a day (with the axis
    // widened to the next whole percent).
    auto checkTrendScale = [&](const std::string& page, const std::string& what, double band) {
        std::string scale;
        if (!session.WaitUntil([&] { return !(scale = session.ProbeField("trend.scale")).empty(); },
                               e2e::milliseconds(3000)))
            return;
        const std::vector<std::string> parts = e2e::Split(scale, ',');
        ASSERT_EQ(parts.size(), 3u) << scale;
        const double top = std::atof(parts[0].c_str()), bottom = std::atof(parts[1].c_str()),
                     close = std::atof(parts[2].c_str());
        EXPECT_LE(top, close * (1 + band) + 10) << what << " " << scale;
        EXPECT_GE(bottom, close * (1 - band) - 10) << what << " " << scale;
        ++checkedAxes[page];
    };
    // The day K-line's price axis stays within the prices its stored bars
    // reach and the day's band, with the axis's room of a twentieth of the
    // range above and below: no wild price stretches it.
    auto checkKLineScale = [&](const std::string& code) {
        std::string scale;
        if (!session.WaitUntil([&] { return !(scale = session.ProbeField("kline.scale")).empty(); },
                               e2e::milliseconds(3000)))
            return;
        const std::vector<std::string> parts = e2e::Split(scale, ',');
        ASSERT_EQ(parts.size(), 4u) << scale;
        const auto [low, high] =
            DayFileBand(before[e2e::Utf8(u8"data/国内股票-上证证券/day/") + code + ".day"],
                        std::strtoul(parts[2].c_str(), nullptr, 10), std::strtoul(parts[3].c_str(), nullptr, 10));
        const double room = (high - low) * 0.06 + 10;
        const std::string band = code + " " + scale + " within " + std::to_string(low) + ".." + std::to_string(high);
        EXPECT_LE(std::atof(parts[0].c_str()), high + room) << band;
        EXPECT_GE(std::atof(parts[1].c_str()), low - room) << band;
        ++checkedAxes["k-line"];
    };
    // The index figures of the two-market and the multi-index pages: each
    // axis within 40 % of its base, as the leading index page's.
    auto checkIndexScales = [&](const std::string& page) {
        std::string scales;
        if (!session.WaitUntil([&] { return !(scales = session.ProbeField("index.scales")).empty(); },
                               e2e::milliseconds(3000)))
            return;
        for (const std::string& figure : e2e::Split(scales, ';')) {
            const std::vector<std::string> parts = e2e::Split(figure, ',');
            ASSERT_EQ(parts.size(), 3u) << scales;
            const double top = std::atof(parts[0].c_str()), bottom = std::atof(parts[1].c_str()),
                         base = std::atof(parts[2].c_str());
            EXPECT_LE(top, base * 1.41 + 10) << page << " " << scales;
            EXPECT_GE(bottom, base * 0.59 - 10) << page << " " << scales;
        }
        ++checkedAxes[page];
    };
    auto step = [&](const std::string& name, bool ok) {
        ++tried[name];
        if (ok) ++reached[name];
        ASSERT_TRUE(session.Running()) << "after " << name << "\n" << session.Log();
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
        step("board", BackToTheBoard(session));
        step("intraday", session.ShowStock(kCodes[round % 4]));
        checkTrendScale("intraday", kCodes[round % 4], 0.10);
        step("right strip", ClickRect(session, session.ProbeField("right.button")));
        step("k-line", session.ShowKLine());
        checkKLineScale(kCodes[round % 4]);
        session.Key("F1");
        step("F1", session.WaitForField("page.class", "CViewDetail", e2e::milliseconds(5000)));
        session.Key("F2");
        step("F2", session.WaitUntil([&] { return !session.ProbeField("detail.table").empty(); }));
        step("board", BackToTheBoard(session));
        session.Key("F3");
        step("index", session.WaitForField("page.id", "18"));
        checkTrendScale("index", "the index", 0.41);
        step("two markets", OpenFromTheIndexAnalysisList(session, 18, "34"));
        checkIndexScales("two markets");
        session.Key("F3");
        step("multi-index", session.WaitForField("page.id", "18") && OpenTheMultiIndexPage(session));
        checkIndexScales("multi-index");
        step("split", OpenTheDemoSplitPage(session));
        if (round == 0) session.Screenshot("hostile-first-round");
        if (::testing::Test::HasFatalFailure()) return;
    }
    session.Screenshot("hostile-end");
    // Every page in most rounds: a damaged answer may cost a step now and
    // then, but the round must not get stuck on one page.
    std::string missed;
    for (const auto& [name, count] : tried)
        if (reached[name] * 2 < count)
            missed += name + " (" + std::to_string(reached[name]) + " of " + std::to_string(count) + ") ";
    EXPECT_TRUE(missed.empty()) << "seldom reached: " << missed;
    for (const char* page : {"intraday", "index", "k-line", "two markets", "multi-index"})
        EXPECT_GT(checkedAxes[page], 0) << "no price axis of the " << page << " page was checked";

    const std::string home = session.Home();
    // How long the asked exit took, for the record (an exit once hung 15 s).
    const auto stopping = std::chrono::steady_clock::now();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    const auto exitMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopping).count();
    const std::string trace = e2e::ReadBytes(server.TracePath());
    server.Stop();
    int faults = 0;
    for (size_t at = trace.find("hostile "); at != std::string::npos; at = trace.find("hostile ", at + 1)) ++faults;
    EXPECT_GT(faults, 20) << "the server damaged too little to tell anything";
    const int dropped = DroppedLines(e2e::ReadBytes(home + "/Setting/runlog.dat"));
    EXPECT_GT(dropped, 0) << "the run log tells of no dropped answer";
    std::printf("hostile seed %d: %d faults sent, %d dropped answers in the run log, %d logins, price axes checked: "
                "%d intraday, %d index, %d k-line, %d two markets, %d multi-index; exit in %lld ms\n",
                seed, faults, dropped, server.Logins(), checkedAxes["intraday"], checkedAxes["index"],
                checkedAxes["k-line"], checkedAxes["two markets"], checkedAxes["multi-index"],
                static_cast<long long>(exitMs));
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(home + "/HqLog", ec))
        if (entry.path().extension() == ".RPT")
            ADD_FAILURE() << "crash report " << entry.path() << ":\n" << e2e::ReadBytes(entry.path());
    for (const char* folder : {"data", "Block"})
        for (const std::string& temp : LeftoverTemps(home + "/" + folder)) ADD_FAILURE() << "left behind: " << temp;
    // Every file of data/ and Block/ is as it was or whole: the day bar the
    // live quotes add, but no cut bar, lost day or wild price.
    const auto after = TraderFiles(home);
    for (const std::string& broken : e2e::BrokenFiles(before, after)) ADD_FAILURE() << broken;
    std::printf("%zu of %zu files of data/ and Block/ rewritten\n", e2e::ChangedFiles(before, after).size(),
                before.size());

    // The same folder starts again, offline, and shows the board.
    e2e::Session again;
    ASSERT_TRUE(again.Start(e2e::RestartOn(home))) << again.Error();
    EXPECT_TRUE(again.WaitForField("page.class", "CViewReport")) << again.ProbeField("page.class");
    again.Screenshot("hostile-restart");
    EXPECT_EQ(again.Stop(), 0) << again.Log();
}

}  // namespace

// The terminal connected to the loopback quote server (a child process on
// 127.0.0.1 over the session's demo folder, a trading morning at 60 times
// speed): the board moves with the server's pushes, a stopped server leaves
// the terminal running with its last values and the connection lamp off,
// and a server back on the same port is logged in to again and moves the
// board again; a board sorted by 涨幅% takes the new order as prices move;
// a price alarm just above the price fires when the market crosses it; the
// K-line day page's last bar closes at the quote's price after each refresh,
// and zooming out past the server's first window of bars brings older ones.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"
#include "tests/e2e/RightStripControl.h"

namespace {

using e2e::LiveServer;

// The rows of the board (below the header, left of the scroll bar).
bool BoardDiffers(const ImageData& a, const ImageData& b) {
    for (int y = 110; y < 900; y += 3)
        for (int x = 200; x < 1500; x += 5)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return true;
    return false;
}

// The status bar's connection lamp: "73" offline, any other image a
// connection (IndexStatusBar.h).
constexpr const char* kLampOffline = "73";

// The price alarm's settings file with one watched stock: the default
// thresholds, no relative kinds, the break prices, the pop-up flag on.
// With a kind mask, those kinds too, the 量比 threshold at volumeRatio.
void WriteAlarm(const std::string& path, const std::string& code, uint16_t market, double upper, int32_t kinds = 0,
                double volumeRatio = 5.0, double lower = 0.0) {
    std::string bytes;
    auto put = [&](const auto& value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    for (const double threshold : {5.0, 5.0, volumeRatio, 0.1, 50.0, 0.1, 50.0, 500.0}) put(threshold);
    put(int32_t{1});  // conditions
    put(kinds);       // kind mask (0: the price break alone)
    put(int32_t{0});
    put(static_cast<uint8_t>(code.size()));
    bytes += code;
    put(market);
    put(upper);
    put(lower);
    put(int32_t{0});
    put(int32_t{0});
    put(int32_t{0});
    put(int32_t{1});  // pop-up flag
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The terminal connected at start-up to a server on the session's folder.
class LiveMarketScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        e2e::SessionOptions options;
        options.prepareHome = [&](const std::string& home) {
            scratch = home + "/..";
            if (alarmAbove > 0)
                WriteAlarm(home + "/Setting/HqAlarm.Dat", "600000", 0x1101, alarmAbove, alarmKinds, alarmVolumeRatio,
                           alarmBelow);
            ASSERT_TRUE(server.ServeSession(home, false, serverArguments)) << e2e::ReadBytes(server.TracePath());
        };
        options.arguments = {"/StartAutoConnect"};
        ASSERT_TRUE(session.Start(options)) << session.Error();
        ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, std::chrono::milliseconds(20000)))
            << session.Log();
        ASSERT_TRUE(session.WaitUntil(
            [&] {
                const std::string lamp = session.ProbeField("status.connection");
                return !lamp.empty() && lamp != kLampOffline;
            },
            std::chrono::milliseconds(10000)))
            << session.ProbeField("status.connection");
    }

    LiveServer server;
    std::string scratch;
    e2e::Session session;
    double alarmAbove = 0;  // a price alarm on 600000 breaking above this price, set before start
    int32_t alarmKinds = 0;        // and its kinds besides the price break
    double alarmVolumeRatio = 5.0;  // and its 量比 threshold
    double alarmBelow = 0;          // and its lower break price
    std::vector<std::string> serverArguments;  // more for the server, set before start
};


// Where the board's header row lies on the maximised window.
constexpr int kHeaderY = 76;

TEST_F(LiveMarketScenario, TheBoardMovesWithTheServerAndComesBackAfterTheServerDoes) {
    // Pushes move the board: two pictures a few seconds apart differ.
    ImageData before = session.Screenshot("live-1");
    ASSERT_TRUE(session.WaitUntil([&] { return BoardDiffers(before, session.Screenshot("live-2")); },
                                  std::chrono::milliseconds(15000)));

    // The server goes: the terminal stays, the lamp goes off and the board
    // keeps its last values.
    const int port = server.Port();
    server.Stop();
    ASSERT_TRUE(session.WaitForField("status.connection", kLampOffline, std::chrono::milliseconds(15000)))
        << session.ProbeField("status.connection");
    ASSERT_TRUE(session.Running()) << session.Log();
    ImageData stopped = session.Screenshot("live-stopped");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_FALSE(BoardDiffers(stopped, session.Screenshot("live-still")));

    // Back on the same port: logged in again by the reconnect timer, the lamp
    // on and the board moving again.
    LiveServer again;
    ASSERT_TRUE(again.Start(session.Home(), port, scratch, "again")) << e2e::ReadBytes(again.TracePath());
    ASSERT_TRUE(session.WaitUntil([&] { return again.Logins() >= 1; }, std::chrono::milliseconds(40000)))
        << session.Log();
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("status.connection") != kLampOffline; },
                                  std::chrono::milliseconds(10000)));
    ImageData back = session.Screenshot("live-back");
    EXPECT_TRUE(session.WaitUntil([&] { return BoardDiffers(back, session.Screenshot("live-back-2")); },
                                  std::chrono::milliseconds(15000)));
    // The restarted server trades on the day it was trading (the folder
    // holds that day's tables now), not the one after.
    auto tradingDay = [](const std::string& trace) {
        const size_t at = trace.find("trading day ");
        return at == std::string::npos ? std::string() : trace.substr(at + 12, 8);
    };
    EXPECT_EQ(tradingDay(e2e::ReadBytes(again.TracePath())), "20250102");
    EXPECT_EQ(tradingDay(e2e::ReadBytes(server.TracePath())), "20250102");
    // ... and goes on from where the first one stopped, not from 09:30.
    const std::string againTrace = e2e::ReadBytes(again.TracePath());
    const size_t resumed = againTrace.find("resumed at ");
    ASSERT_NE(resumed, std::string::npos) << againTrace.substr(0, 400);
    EXPECT_GT(againTrace.substr(resumed + 11, 5), "09:30");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

// Sorted by 涨幅%, the board takes the server's new order as prices move: the
// stock on top changes while the sort stays.
TEST_F(LiveMarketScenario, ABoardSortedByTheRiseReSortsAsPricesMove) {
    // The live columns take the widths of their values, so the header is
    // clicked along until the sort is by 涨幅% (10057), then made falling.
    int x = 1000;
    for (; x <= 1360; x += 40) {
        session.Click(x, kHeaderY);
        if (session.WaitUntil([&] { return session.ProbeField("board.sort").rfind("10057", 0) == 0; },
                              std::chrono::milliseconds(1000)))
            break;
    }
    if (session.ProbeField("board.sort") == "10057+") session.Click(x, kHeaderY);
    ASSERT_TRUE(session.WaitForField("board.sort", "10057-")) << session.ProbeField("board.sort");
    const std::string first = session.ProbeField("board.top");
    session.Screenshot("sorted-1");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.top") != first; },
                                  std::chrono::milliseconds(30000)))
        << first;
    EXPECT_EQ(session.ProbeField("board.sort"), "10057-");
    session.Screenshot("sorted-2");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 60 ranks every A share of both exchanges by 涨幅%: the server sorts the
// two markets as one list, so the top rows mix Shanghai and Shenzhen codes.
TEST_F(LiveMarketScenario, TheAllASharesRankingSortsBothExchangesAsOneList) {
    for (int tries = 0; tries < 3 && session.ProbeField("board.tab") != "所有A股"; ++tries) {
        session.Type("60");
        session.Key("Return");
        session.WaitForField("board.tab", "所有A股", std::chrono::milliseconds(4000));
    }
    ASSERT_EQ(session.ProbeField("board.tab"), "所有A股");
    ASSERT_TRUE(session.WaitForField("board.sort", "10057-")) << session.ProbeField("board.sort");
    auto mixed = [&] {
        const std::string rows = session.ProbeField("board.quotes");
        bool shanghai = false, shenzhen = false;
        for (size_t at = 0; at < rows.size(); at = rows.find(',', at) + 1) {
            shanghai |= rows[at] == '6';
            shenzhen |= rows[at] == '0';
            if (rows.find(',', at) == std::string::npos) break;
        }
        return shanghai && shenzhen;
    };
    EXPECT_TRUE(session.WaitUntil(mixed, std::chrono::milliseconds(30000))) << session.ProbeField("board.quotes");
    session.Screenshot("all-a-shares");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The K-line day page of 600000 follows the market: after each refresh its
// last bar closes at the last price of the terminal's quote record.
TEST_F(LiveMarketScenario, TheKLineDayPagesLastBarClosesAtTheQuotesPrice) {
    session.MoveMouse(60, 960);
    // Typed again when the busy terminal lost a key (the board stays, 130).
    for (int tries = 0; tries < 3 && session.ProbeField("page.id") != "96"; ++tries) {
        session.Type("600000");
        session.Key("Return");
        session.WaitForField("page.id", "96");
    }
    ASSERT_EQ(session.ProbeField("page.stock"), "600000");
    ASSERT_EQ(session.ProbeField("page.id"), "96");
    // F5 again when the busy terminal lost the key (each press switches).
    for (int press = 0; press < 3 && session.ProbeField("page.id") != "105"; ++press) {
        session.Key("F5");
        session.WaitForField("page.id", "105", std::chrono::milliseconds(4000));
    }
    ASSERT_EQ(session.ProbeField("page.id"), "105");
    EXPECT_EQ(std::strtol(session.ProbeField("page.kind").c_str(), nullptr, 16) & 0xFF, 6);
    auto agreed = [&](std::string& price) {
        const std::map<std::string, std::string> probe = session.Probe();
        const auto close = probe.find("kline.close"), quote = probe.find("quote.price");
        if (close == probe.end() || quote == probe.end() || quote->second.empty()) return false;
        price = quote->second;
        return close->second == quote->second;
    };
    std::string price;
    ASSERT_TRUE(session.WaitUntil([&] { return agreed(price); }, std::chrono::milliseconds(15000)))
        << session.ProbeField("kline.close") << " " << session.ProbeField("quote.price");
    session.Screenshot("kline-live-1");
    // Several refreshes, each with a new price the last bar takes.
    for (int refresh = 0; refresh < 4; ++refresh) {
        const std::string before = price;
        ASSERT_TRUE(session.WaitUntil([&] { return agreed(price) && price != before; },
                                      std::chrono::milliseconds(20000)))
            << "refresh " << refresh << ": close " << session.ProbeField("kline.close") << ", quote "
            << session.ProbeField("quote.price") << ", before " << before;
    }
    session.Screenshot("kline-live-2");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The day files of a data folder, by relative path.
std::map<std::string, std::string> DayFiles(const std::string& folder) {
    std::map<std::string, std::string> days;
    for (const auto& [name, bytes] : e2e::FolderBytes(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".day") == 0) days[name] = bytes;
    return days;
}

uint32_t DateOfRecord(const std::string& bytes, size_t record) {
    uint32_t date = 0;
    std::memcpy(&date, bytes.data() + record * 40, 4);
    return date;
}

// Ten simulated minutes on the K-line page of 600000, then 系统 → 退出: the
// server trades the day after the folder's last stored day, which ran ten
// minutes of its 240: every stored day bar stays as it was and the day so
// far is no day bar (it waits for the close).
TEST_F(LiveMarketScenario, APartDayIsNoDayBarAndNoStoredDayChanges) {
    const std::map<std::string, std::string> before =
        DayFiles(std::string(CORVEL_E2E_BINARY_DIR) + "/e2e/demo-home/data");
    ASSERT_FALSE(before.empty());
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000))) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("quote.price").empty() &&
                                               session.ProbeField("kline.close") == session.ProbeField("quote.price"); },
                                  std::chrono::milliseconds(20000)))
        << session.ProbeField("kline.close") << " " << session.ProbeField("quote.price");
    // The live day shows as the K-line's last bar while it runs.
    EXPECT_NE(session.ProbeField("kline.period").find("20250102"), std::string::npos) << session.ProbeField("kline.period");
    std::this_thread::sleep_for(std::chrono::seconds(10));  // ten minutes at 60 times speed
    session.Screenshot("live-day");
    ASSERT_EQ(session.ExitThroughTheMenu(), 0) << session.Log();

    const std::map<std::string, std::string> after = DayFiles(session.Path("data"));
    for (const auto& [name, stored] : before) {
        SCOPED_TRACE(name);
        const auto it = after.find(name);
        ASSERT_NE(it, after.end());
        EXPECT_EQ(it->second, stored) << "a stored day changed or a part day was stored";
    }
}

// The K-line's bar count of the period in front ("日线,300,20250102" -> 300).
int KLineBarCount(const e2e::Session& session) {
    const std::vector<std::string> parts = e2e::Split(session.ProbeField("kline.period"), ',');
    return parts.size() == 3 ? std::atoi(parts[1].c_str()) : 0;
}

// A stock typed on the K-line page gets the server's first window of 300
// days; zooming out past them asks the server for a window reaching
// further back, until every stored day and the live one are shown.
TEST_F(LiveMarketScenario, ZoomingOutPastTheServersBarsBringsTheOlderDays) {
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000))) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitUntil([&] { return KLineBarCount(session) >= 300; }, std::chrono::milliseconds(15000)))
        << session.ProbeField("kline.period");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(KLineBarCount(session), 300) << "the server's first window";
    for (int i = 0; i < 10; ++i) session.Key("Down");
    EXPECT_TRUE(session.WaitUntil([&] { return KLineBarCount(session) == 784; }, std::chrono::milliseconds(15000)))
        << session.ProbeField("kline.period");
    EXPECT_EQ(e2e::Split(session.ProbeField("kline.period"), ',').back(), "20250102") << "the live day last";
    session.Screenshot("live-zoomed-out");
}

// Enter on an earlier K-line bar opens the history-day viewer, whose chart
// draws that day's minutes as the server answers them; PageUp draws the day
// before.
// The analysis report in front as "code:running:results:columns".
int HotBlockResults(const e2e::Session& session) {
    const std::string report = session.ProbeField("analysis.report");
    if (report.rfind("29896:0:", 0) != 0) return 0;
    return std::atoi(report.c_str() + 8);
}

// 板块 → 热门板块分析 online: the members' quotes are fetched in one request,
// the engine fills a row per block and the results are kept in
// BlockReport.dat; 打开领涨股票 on a row opens the block's leading stock.
TEST_F(LiveMarketScenario, TheHotBlockReportRanksTheBlocksFromTheirMembersQuotes) {
    session.Keys({"Escape", "alt+b", "Up", "Up", "Return"});
    ASSERT_TRUE(session.WaitUntil([&] { return HotBlockResults(session) > 0; }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report") << session.Log();
    EXPECT_EQ(session.ProbeField("page.class"), "CViewReportAnalysis");
    EXPECT_FALSE(e2e::ReadBytes(session.Path("Setting/BlockReport.dat")).empty());
    EXPECT_EQ(session.ProbeField("wait.windows"), "") << "the refresh's wait window is gone";
    session.Screenshot("hot-blocks");
    // The first row's menu: 打开领涨股票 lies four rows below the pointer.
    constexpr int kRowX = 130, kRowY = 134, kLeaderItemY = kRowY + 57;
    for (int i = 0; i < 3 && session.ProbeField("page.class") == "CViewReportAnalysis"; ++i) {
        session.Click(kRowX, kRowY);
        session.Click(kRowX, kRowY, 3);
        session.Click(kRowX + 35, kLeaderItemY);
        if (!session.WaitUntil([&] { return session.ProbeField("page.class") != "CViewReportAnalysis"; },
                               std::chrono::milliseconds(3000)))
            session.Key("Escape");
    }
    EXPECT_NE(session.ProbeField("page.class"), "CViewReportAnalysis") << session.Log();
    session.Screenshot("hot-blocks-leader");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 重新计算 with a server that stopped answering: the refresh's wait window
// stays on the quote request until the 30 s time-out closes it and says so;
// the report's own menu still offers 重新计算 on the emptied grid.
TEST_F(LiveMarketScenario, AStalledQuoteRequestKeepsTheWaitWindowUntilTheTimeOut) {
    session.Keys({"Escape", "alt+b", "Up", "Up", "Return"});
    ASSERT_TRUE(session.WaitUntil([&] { return HotBlockResults(session) > 0; }, std::chrono::milliseconds(30000)))
        << session.ProbeField("analysis.report") << session.Log();
    server.Pause();
    // 重新计算 is the fifth item of the row menu.
    constexpr int kRowX = 300, kRowY = 134, kRecomputeDx = 53, kRecomputeDy = 98;
    const std::string fetching = e2e::Utf8(u8"正在刷新行情数据...");
    bool waiting = false;
    for (int i = 0; i < 3 && !waiting; ++i) {
        session.Click(kRowX, kRowY, 3);
        session.Click(kRowX + kRecomputeDx, kRowY + kRecomputeDy);
        waiting = session.WaitForField("wait.windows", fetching, std::chrono::milliseconds(5000));
    }
    ASSERT_TRUE(waiting) << session.ProbeField("wait.windows") << session.Log();
    session.Screenshot("hot-blocks-waiting");
    const std::string caption = e2e::Utf8(u8"报表分析提示");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(caption); }, std::chrono::milliseconds(45000)))
        << session.Log();
    // The window goes before the box opens; the probe is rewritten on its own tick.
    EXPECT_TRUE(session.WaitForField("wait.windows", "", std::chrono::milliseconds(3000)))
        << session.ProbeField("wait.windows");
    session.Screenshot("hot-blocks-timeout");
    session.Key("Return");
    server.Resume();
    // The emptied grid's menu still recomputes once the terminal is back online.
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(caption); }, std::chrono::milliseconds(5000)));
    const std::string saved = session.Path("Setting/BlockReport.dat");
    const auto before = std::filesystem::last_write_time(saved);
    auto savedAgain = [&] {
        std::error_code error;
        return std::filesystem::last_write_time(saved, error) != before && !error;
    };
    bool again = false;
    for (int i = 0; i < 10 && !again; ++i) {
        session.Click(500, 500, 3);
        session.Click(500 + kRecomputeDx, 500 + kRecomputeDy);
        again = session.WaitUntil(savedAgain, std::chrono::milliseconds(6000));
        if (!again && session.HasWindow(caption)) session.Key("Return");
    }
    EXPECT_TRUE(again) << session.ProbeField("analysis.report") << session.Log();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

TEST_F(LiveMarketScenario, TheHistoryViewerDrawsThePastDaysMinutes) {
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), 3)) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine(std::chrono::milliseconds(5000), 3)) << session.ProbeField("page.id");
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Keys({"Left", "Left", "Return"});
        opened = session.WaitUntil([&] { return !session.ProbeField("history.day").empty(); },
                                   std::chrono::milliseconds(5000));
    }
    ASSERT_TRUE(opened) << session.Log();
    auto drawn = [&] { return std::atoi(session.ProbeField("history.minutes").c_str()) > 200; };
    EXPECT_TRUE(session.WaitUntil(drawn, std::chrono::milliseconds(15000))) << session.ProbeField("history.minutes");
    session.Screenshot("history-live-day");
    const int day = std::atoi(session.ProbeField("history.day").c_str());
    bool earlier = false;
    for (int attempt = 0; attempt < 3 && !earlier; ++attempt) {
        session.Key("Prior");
        earlier = session.WaitUntil([&] { return std::atoi(session.ProbeField("history.day").c_str()) < day; },
                                    std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(earlier) << session.ProbeField("history.day");
    EXPECT_TRUE(session.WaitUntil(drawn, std::chrono::milliseconds(15000))) << session.ProbeField("history.minutes");
    session.Screenshot("history-live-day-before");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The board's first rows as the probe tells them: code -> (现价, 总手).
using BoardQuotes = std::map<std::string, std::pair<double, double>>;

BoardQuotes ParseBoardQuotes(const std::string& text) {
    BoardQuotes quotes;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        const size_t equals = item.find('='), slash = item.find('/');
        if (equals != std::string::npos && slash != std::string::npos && slash > equals) {
            // The price carries the board's rise or fall mark in front.
            std::string price = item.substr(equals + 1, slash - equals - 1);
            while (!price.empty() && (price[0] == '+' || price[0] == '-' || price[0] == ' ')) price.erase(0, 1);
            quotes[item.substr(0, equals)] = {std::atof(price.c_str()), std::atof(item.c_str() + slash + 1)};
        }
        at = end + 1;
    }
    return quotes;
}

// Why the board's rows are not the sound successors of before's, or empty:
// the same codes, each price within a daily limit's reach of its former
// value and a volume that did not shrink.
std::string BoardUnsound(const BoardQuotes& before, const BoardQuotes& after) {
    if (after.size() != before.size()) return "rows " + std::to_string(after.size());
    for (const auto& [code, quote] : after) {
        const auto was = before.find(code);
        if (was == before.end()) return "new row " + code;
        const double price = quote.first, former = was->second.first;
        if (!(price > 0) || price > former * 1.25 || price < former * 0.75)
            return code + " price " + std::to_string(price) + " after " + std::to_string(former);
        if (quote.second < was->second.second)
            return code + " volume " + std::to_string(quote.second) + " after " + std::to_string(was->second.second);
    }
    return {};
}

// The server's faults against the logged-in terminal: a broken frame (bad
// magic, a length over the cap, half a frame before the link closes) ends
// the session and the reconnect timer logs in again; a wrapped answer that
// does not inflate (a damaged stream, a lying unpacked size) and a
// real-time answer claiming 30,000 records are dropped on a link that
// stays. The terminal keeps running and the board never shows anything
// but the market's values, before the fault and after it.
TEST_F(LiveMarketScenario, TheServersFaultsLeaveTheBoardSoundAndALostSessionComesBack) {
    struct Fault {
        const char* name;
        bool endsSession;
    };
    const Fault faults[] = {
        {"count-30000", false}, {"corrupt-zlib", false}, {"lying-size", false},
        {"bad-magic", true},    {"over-cap", true},      {"truncate", true},
    };
    auto quotes = [&] { return ParseBoardQuotes(session.ProbeField("board.quotes")); };
    // A login of the terminal's session is followed by the side connection
    // that carries its initial transfer: the count once no login came for
    // two seconds (bounded).
    auto settledLogins = [&] {
        int count = server.Logins();
        for (int round = 0; round < 10; ++round) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            const int now = server.Logins();
            if (now == count) break;
            count = now;
        }
        return count;
    };
    // The server's values: the board moved from the folder's values to the
    // server's, then soundly on with a push.
    BoardQuotes shown = quotes();
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            const BoardQuotes now = quotes();
            if (now == shown) return false;
            const bool sound = shown.size() == 10 && BoardUnsound(shown, now).empty();
            shown = now;
            return sound;
        },
        std::chrono::milliseconds(15000)))
        << session.ProbeField("board.quotes");
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        const BoardQuotes before = quotes();
        const int logins = settledLogins();
        ASSERT_TRUE(server.Command(std::string("fault ") + fault.name));
        // Every probe the terminal writes while the fault passes shows sound
        // rows: until the server applied it and a second after.
        const std::string applied = std::string("fault ") + fault.name + " applied\n";
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10000);
        bool seen = false;
        while (std::chrono::steady_clock::now() < until) {
            const std::string why = BoardUnsound(before, quotes());
            ASSERT_TRUE(why.empty()) << why << "\n" << session.ProbeField("board.quotes");
            if (!seen && e2e::ReadBytes(server.TracePath()).find(applied) != std::string::npos) {
                seen = true;
                until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(seen) << "not applied";
        ASSERT_TRUE(session.Running()) << session.Log();
        if (fault.endsSession) {
            EXPECT_TRUE(session.WaitUntil([&] { return server.Logins() > logins; }, std::chrono::milliseconds(30000)))
                << e2e::ReadBytes(server.TracePath());
            EXPECT_TRUE(session.WaitUntil(
                [&] { return session.ProbeField("status.connection") != kLampOffline; },
                std::chrono::milliseconds(10000)));
        } else {
            EXPECT_EQ(server.Logins(), logins);
        }
        // The board moves on from sound values.
        const std::string shown = session.ProbeField("board.quotes");
        EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.quotes") != shown; },
                                      std::chrono::milliseconds(10000)));
        const std::string why = BoardUnsound(before, quotes());
        EXPECT_TRUE(why.empty()) << why;
    }
    session.Screenshot("faults-after");
    // The first session, three that came back, and their side connections.
    EXPECT_GE(server.Logins(), 4);
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// Seed 1 opens 600000 at 23.88 and takes it past 24.00 within the first half
// hour of the simulated morning: an alarm above 24.00, switched on through
// 公式 → 预警开关, pops up the alarm list with its hits.
class LiveAlarmScenario : public LiveMarketScenario {
protected:
    void SetUp() override {
        alarmAbove = 24.00;
        LiveMarketScenario::SetUp();
    }
};

// The flags of a command in the open menu (menu.items: "id:flags@x,y;..."),
// -1 while the menu does not show it.
int OpenMenuItemFlags(e2e::Session& session, unsigned command) {
    const std::string items = ";" + session.ProbeField("menu.items");
    const size_t at = items.find(";" + std::to_string(command) + ":");
    if (at == std::string::npos) return -1;
    return static_cast<int>(std::strtol(items.c_str() + at + std::to_string(command).size() + 2, nullptr, 16));
}

// 公式 → 预警开关 (29812), until the menu shows the switch on. Under load a
// key can reach the window before the menu is up, or the menu before it is
// filled: the item is chosen only once the menu lists it, and the switch
// toggles, so the menu is looked at again rather than the key given twice.
bool SwitchAlarmsOn(e2e::Session& session) {
    constexpr unsigned kAlarmSwitch = 29812;
    constexpr int kChecked = 0x8;
    for (int attempt = 0; attempt < 4; ++attempt) {
        session.Key("alt+f");
        int flags = -1;
        session.WaitUntil([&] { return (flags = OpenMenuItemFlags(session, kAlarmSwitch)) >= 0; },
                          std::chrono::milliseconds(5000));
        if (flags >= 0 && (flags & kChecked)) {
            session.Key("Escape");
            session.WaitUntil([&] { return session.ProbeField("menu.items").empty(); }, std::chrono::milliseconds(3000));
            return true;
        }
        session.Key(flags >= 0 ? "o" : "Escape");
        session.WaitUntil([&] { return session.ProbeField("menu.items").empty(); }, std::chrono::milliseconds(3000));
    }
    return false;
}

// The switch sends the alarm's push request for its stock; on a loaded
// machine another pane's request came within the coalescing time and the
// alarm's was dropped unsent, so no record ever reached the alarm.
TEST_F(LiveAlarmScenario, APriceAlarmJustAboveThePriceFiresWhenTheMarketCrossesIt) {
    auto alarmListShown = [&] { return session.HasWindow(e2e::Utf8(u8"预警列表")); };
    EXPECT_FALSE(alarmListShown());
    ASSERT_TRUE(SwitchAlarmsOn(session)) << session.Log();
    EXPECT_TRUE(session.WaitUntil(alarmListShown, std::chrono::milliseconds(60000)));
    // The alarm fires when the price crosses its level, not on every trade
    // beyond it: eight seconds of pushes add a row only for a price that
    // came back under the level and crossed it again.
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("alarm.list").rfind("0", 0) != 0; },
                                  std::chrono::milliseconds(30000)))
        << session.ProbeField("alarm.list");
    const std::string first = session.ProbeField("alarm.list");
    EXPECT_NE(first.find(":" + e2e::Utf8(u8"冲破上破价预警")), std::string::npos) << first;
    std::this_thread::sleep_for(std::chrono::seconds(8));
    const std::string later = session.ProbeField("alarm.list");
    EXPECT_LE(std::atoi(later.c_str()), 3) << later;
    session.Screenshot("alarm-list");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 600000 watched for 量比 above 0.3 (a ratio: it passes it in its first
// minutes and stays above, its volume following its usual pace): one
// "量比预警" row for the crossing, not one a trade (every trade added a row,
// 564 in 30 s, and the list kept popping up).
class LiveVolumeRatioAlarmScenario : public LiveMarketScenario {
protected:
    void SetUp() override {
        alarmAbove = 99.00;  // never crossed
        alarmKinds = 16;     // 量比
        alarmVolumeRatio = 0.3;
        LiveMarketScenario::SetUp();
    }
};

// The 量比 rows of the alarm list.
int VolumeRatioRows(const std::string& list) {
    const std::string reason = ":" + e2e::Utf8(u8"量比预警");
    int rows = 0;
    for (size_t at = list.find(reason); at != std::string::npos; at = list.find(reason, at + 1)) ++rows;
    return rows;
}

TEST_F(LiveVolumeRatioAlarmScenario, AVolumeRatioAlarmFiresOncePerCrossing) {
    ASSERT_TRUE(SwitchAlarmsOn(session)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return VolumeRatioRows(session.ProbeField("alarm.list")) >= 1; },
                                  std::chrono::milliseconds(30000)))
        << session.ProbeField("alarm.list");
    // Over ten simulated minutes of trades no further row comes (a flood
    // shows within the first second).
    EXPECT_FALSE(session.WaitUntil([&] { return std::atoi(session.ProbeField("alarm.list").c_str()) > 2; },
                                   std::chrono::milliseconds(10000)))
        << session.ProbeField("alarm.list");
    session.Screenshot("alarm-volume-ratio");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The server starts at 11:45 with the morning traded (seed 1 takes 600000
// from 23.88 to a high of 24.27 and leaves it at 24.08 for the break); an
// alarm on 600000 with the levels 24.20 and 24.10 and the new-high and
// new-low kinds is switched on at the break. Its first row is the lower
// break: 24.08 lies below the morning's high and above its low, so the row
// claims neither a new high nor a new low.
class LiveNoonAlarmScenario : public LiveMarketScenario {
protected:
    void SetUp() override {
        server.clock = "11:45";
        server.opened = "09:30";
        alarmAbove = 24.20;
        alarmBelow = 24.10;
        alarmKinds = 1 | 2;  // 创新高, 创新低
        LiveMarketScenario::SetUp();
    }
};

TEST_F(LiveNoonAlarmScenario, TheFirstRowAtTheBreakClaimsNoNewHighBelowTheMorningsHigh) {
    ASSERT_TRUE(SwitchAlarmsOn(session)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("alarm.list").c_str()) >= 1; },
                                  std::chrono::milliseconds(30000)))
        << session.ProbeField("alarm.list");
    session.Screenshot("alarm-noon");
    const std::vector<std::string> rows = e2e::Split(session.ProbeField("alarm.list"), '|');
    ASSERT_GE(rows.size(), 2u);
    // The row stands on the break's price, below the lower level.
    EXPECT_EQ(rows[1], "24.08:" + e2e::Utf8(u8"冲破下破价预警")) << session.ProbeField("alarm.list");
    const std::string all = session.ProbeField("alarm.list");
    EXPECT_EQ(all.find(e2e::Utf8(u8"创新高预警")), std::string::npos) << all;
    EXPECT_EQ(all.find(e2e::Utf8(u8"创新低预警")), std::string::npos) << all;
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The strip's 配 tab beside a live page is never an empty black pane: it
// lists the stock's ex-rights events or says that none are held.
TEST_F(LiveMarketScenario, TheStripsPlacingTabListsTheEventsOrSaysThatNoneAreHeld) {
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000))) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitForField("page.id", "96")) << session.ProbeField("page.id");
    ASSERT_TRUE(e2e::ShowStrip(session)) << session.ProbeField("right.strip");
    ASSERT_TRUE(e2e::ChooseTab(session, "配", "40032")) << session.ProbeField("right.tabs");
    std::string rows;
    EXPECT_TRUE(session.WaitUntil([&] { return !(rows = session.ProbeField("right.placing")).empty(); }))
        << "an empty pane";
    const bool events = rows.find(':') != std::string::npos && rows.find('/') != std::string::npos;
    EXPECT_TRUE(events || rows.find("没有这只股票的除权配股资料") != std::string::npos) << rows;
    session.Screenshot("strip-placing-live");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

namespace {

// 系统 opened by its key, once the menu is up (under load a key can arrive
// before the window takes it), then the item's key or keys.
bool ChooseFromSystemMenu(e2e::Session& session, const std::vector<std::string>& keys) {
    bool open = false;
    for (int attempt = 0; attempt < 3 && !open; ++attempt) {
        const size_t windows = session.Windows().size();
        session.Key("alt+s");
        open = session.WaitUntil([&] { return session.Windows().size() > windows; }, std::chrono::milliseconds(5000));
        if (!open) session.Key("Escape");
    }
    if (open) session.Keys(keys);
    return open;
}

// 断开连接 puts the lamp out and keeps the board's values (no reconnect
// behind the trader's back); 连接主站 lists the folder's server with its
// address and port, and 连接 logs in to it again. 通讯设置 refuses a port
// above 65535 with a message and stores a good server, which the connect
// dialog lists after a restart.
TEST_F(LiveMarketScenario, TheSystemMenuDisconnectsConnectsAndEditsTheServers) {
    const std::string connectTitle = e2e::Utf8(u8"连接主站"), settingsTitle = e2e::Utf8(u8"通讯设置");
    const std::string notice = e2e::Utf8(u8"提示");
    ASSERT_TRUE(ChooseFromSystemMenu(session, {"d"}));
    ASSERT_TRUE(session.WaitForField("status.connection", kLampOffline, std::chrono::milliseconds(10000)))
        << session.ProbeField("status.connection");
    const std::string kept = session.ProbeField("board.quotes");
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const int logins = server.Logins();
    EXPECT_EQ(session.ProbeField("status.connection"), kLampOffline) << "no reconnect after 断开连接";
    EXPECT_EQ(session.ProbeField("board.quotes"), kept) << "the board keeps its values";
    session.Screenshot("menu-disconnected");

    ASSERT_TRUE(ChooseFromSystemMenu(session, {"c"}));
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(connectTitle); })) << "连接主站 opens its dialog";
    const std::string listed = connectTitle + "|" + e2e::Utf8(u8"行情本机") + "  127.0.0.1:" +
                               std::to_string(server.Port()) + "*";
    // The window shows before the probe names it the active one.
    EXPECT_TRUE(session.WaitForField("dialog.lists", listed)) << session.ProbeField("dialog.lists");
    session.Screenshot("connect-dialog");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() > logins; }, std::chrono::milliseconds(20000)))
        << session.Log();
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("status.connection") != kLampOffline; },
                                  std::chrono::milliseconds(10000)));
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.quotes") != kept; },
                                  std::chrono::milliseconds(15000)))
        << "the board moves again";
    session.Screenshot("menu-connected");

    // 通讯设置 (the fourth item from the menu's end): the list first, then
    // name, address and port, then 添加.
    ASSERT_TRUE(ChooseFromSystemMenu(session, {"Up", "Up", "Up", "Up", "Return"}));
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(settingsTitle); })) << "通讯设置 opens its dialog";
    session.Keys({"Tab", "End"});
    session.Type("B");
    session.Keys({"Tab", "Tab", "ctrl+a"});
    session.Type("70000");
    session.Keys({"Tab", "Return"});
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(notice); })) << "port 70000 is refused";
    session.Screenshot("settings-refused");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(notice); }));
    // The refusal left the port selected in its field.
    session.Key("ctrl+a");
    session.Type("7710");
    session.Keys({"Tab", "Return"});
    const std::string added = e2e::Utf8(u8"行情本机B") + "  127.0.0.1:7710*";
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("dialog.lists").find(added) != std::string::npos; }))
        << session.ProbeField("dialog.lists");
    session.Screenshot("settings-added");
    session.Keys({"Tab", "Tab", "Tab", "Return"});
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(settingsTitle); })) << "确定 closes it";
    EXPECT_EQ(session.Stop(), 0) << session.Log();

    // After a restart the connect dialog lists both servers; its labels
    // draw their mnemonics as underlined letters, not as "&".
    e2e::Session again;
    e2e::SessionOptions options = e2e::RestartOn(session.Home());
    ASSERT_TRUE(again.Start(options)) << again.Error();
    ASSERT_TRUE(ChooseFromSystemMenu(again, {"c"}));
    ASSERT_TRUE(again.WaitUntil([&] { return again.HasWindow(connectTitle); }));
    ASSERT_TRUE(again.WaitUntil([&] { return again.ProbeField("dialog.lists").rfind(connectTitle + "|", 0) == 0; }))
        << "the probe names the dialog: " << again.ProbeField("dialog.lists");
    EXPECT_NE(again.ProbeField("dialog.lists").find(e2e::Utf8(u8"行情本机B") + "  127.0.0.1:7710"), std::string::npos)
        << again.ProbeField("dialog.lists");
    const std::string connectLabels = again.ProbeField("dialog.labels");
    EXPECT_NE(connectLabels.find(e2e::Utf8(u8"服务器(S)")), std::string::npos) << connectLabels;
    EXPECT_EQ(connectLabels.find('&'), std::string::npos) << connectLabels;
    again.Screenshot("connect-after-restart");
    again.Key("Escape");
    EXPECT_TRUE(again.WaitUntil([&] { return !again.HasWindow(connectTitle); })) << "Esc cancels";

    // 通讯设置 refuses each address that is no host name or IPv4 address
    // with a message; 取消 then leaves the servers' file as it was.
    const std::string file = again.Path("Setting/Communication.ini");
    const std::string stored = e2e::ReadBytes(file);
    ASSERT_TRUE(ChooseFromSystemMenu(again, {"Up", "Up", "Up", "Up", "Return"}));
    ASSERT_TRUE(again.WaitUntil([&] { return again.HasWindow(settingsTitle); })) << "通讯设置 opens its dialog";
    const std::string settingsLabels = again.ProbeField("dialog.labels");
    EXPECT_NE(settingsLabels.find(e2e::Utf8(u8"地址(R)")), std::string::npos) << settingsLabels;
    EXPECT_EQ(settingsLabels.find('&'), std::string::npos) << settingsLabels;
    again.Screenshot("settings-labels");
    again.Keys({"Tab", "End"});
    again.Type("C");
    again.Keys({"Tab", "ctrl+a"});
    for (const char* bad : {"!!!", "999.999.999.999", "127.0.0.1:7709", "http://127.0.0.1/"}) {
        SCOPED_TRACE(bad);
        again.Type(bad);
        again.Keys({"Tab", "Tab", "Return"});
        ASSERT_TRUE(again.WaitUntil([&] { return again.HasWindow(notice); })) << "refused with a message";
        again.Screenshot(std::string("settings-refused-address-") + std::to_string(bad[0] == '!' ? 0 : std::strlen(bad)));
        again.Key("Return");
        ASSERT_TRUE(again.WaitUntil([&] { return !again.HasWindow(notice); }));
        EXPECT_EQ(again.ProbeField("dialog.lists").find(bad), std::string::npos) << "not listed";
    }
    again.Key("Escape");
    EXPECT_TRUE(again.WaitUntil([&] { return !again.HasWindow(settingsTitle); })) << "取消 closes it";
    EXPECT_EQ(e2e::ReadBytes(file), stored) << "取消 changed nothing";
    EXPECT_EQ(again.Stop(), 0) << again.Log();
}

}  // namespace

namespace {

// The status bar's first ticker value (沪), 0 before it shows one. The
// value's first character is its direction (+, - or =), not a sign.
double ShanghaiTicker(const std::string& tickers) {
    const size_t bar = tickers.find('|');
    return bar == std::string::npos || bar + 2 > tickers.size() ? 0 : std::atof(tickers.c_str() + bar + 2);
}

// The status bar's 沪 follows the pushes: it leaves the folder's value and,
// sampled as the market moves, equals the price of 1A0001 on its intraday
// page at least twice with different values (the two are pushed in the
// same second, as different answers).
TEST_F(LiveMarketScenario, TheStatusBarsIndexFollowsThePushes) {
    ASSERT_TRUE(session.ShowStock("1A0001")) << session.ProbeField("page.stock");
    std::set<std::string> matched;
    const bool followed = session.WaitUntil(
        [&] {
            const double ticker = ShanghaiTicker(session.ProbeField("status.tickers"));
            const double price = std::atof(session.ProbeField("quote.price").c_str());
            for (const double unit : {100.0, 1000.0})
                if (ticker > 0 && std::abs(ticker - price / unit) < 0.005) {
                    char text[32];
                    std::snprintf(text, sizeof text, "%.2f", ticker);
                    matched.insert(text);
                }
            return matched.size() >= 2;
        },
        std::chrono::milliseconds(30000));
    session.Screenshot("status-tickers");
    EXPECT_TRUE(followed) << session.ProbeField("status.tickers") << " / " << session.ProbeField("quote.price");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

namespace {

// "code|date|minutes" of the strip's index trend, split; false while the
// strip draws none.
bool IndexTrend(const e2e::Session& session, std::string& code, long& date, int& minutes) {
    const std::vector<std::string> parts = e2e::Split(session.ProbeField("right.indextrend"), '|');
    if (parts.size() != 3) return false;
    code = parts[0];
    date = std::atol(parts[1].c_str());
    minutes = std::atoi(parts[2].c_str());
    return true;
}

// The strip's index line as the probe reads it, and whether it has reached
// the page's own minute.
struct StripIndex {
    std::string code;
    long date = 0;
    int minutes = 0, own = 0;
    bool Current(const e2e::Session& session) {
        own = std::atoi(session.ProbeField("trend.minutes").c_str());
        return IndexTrend(session, code, date, minutes) && own > 1 && std::abs(minutes - own) <= 1;
    }
};

// 600000's intraday page with the strip's 指 tab, once its line is 1A0001's
// live day to the page's minute.
void ShowStripIndex(e2e::Session& session, StripIndex& index) {
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000))) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitForField("page.id", "96")) << session.ProbeField("page.id");
    ASSERT_TRUE(e2e::ShowStrip(session)) << session.ProbeField("right.strip");
    ASSERT_TRUE(e2e::ChooseTab(session, "指", "40004")) << session.ProbeField("right.tabs");
    ASSERT_TRUE(session.WaitUntil([&] { return index.Current(session); }, std::chrono::milliseconds(15000)))
        << session.ProbeField("right.indextrend") << " against the page's " << index.own << " minutes";
    EXPECT_EQ(index.code, "1A0001");
    EXPECT_EQ(index.date, 20250102) << "the day the server trades, not the stored one";
    EXPECT_LT(index.minutes, 241);
    session.Screenshot("strip-index-live-1");
}

// Beside 600000's intraday page the strip's 指 tab draws 1A0001's live day:
// the date the server trades, and its line ends at the current minute, as
// the page's own line does, and goes on as the market moves.
TEST_F(LiveMarketScenario, TheStripsIndexTabDrawsTheLiveDayToTheCurrentMinute) {
    StripIndex index;
    ASSERT_NO_FATAL_FAILURE(ShowStripIndex(session, index));
    int& minutes = index.minutes;
    int& own = index.own;
    auto current = [&] { return index.Current(session); };
    // Two simulated minutes later the line has grown with the pushes.
    const int before = minutes;
    EXPECT_TRUE(session.WaitUntil([&] { return current() && minutes >= before + 2; }, std::chrono::milliseconds(15000)))
        << session.ProbeField("right.indextrend") << " against the page's " << own << " minutes";
    session.Screenshot("strip-index-live-2");
    // The strip is headed with the index it draws, not the page's stock.
    EXPECT_EQ(session.ProbeField("right.title").rfind("1A0001", 0), 0u) << session.ProbeField("right.title");
    // The server is asked to push what every pane shows: the page's stock
    // and the strip's index both, whichever asked last.
    const std::vector<std::string> pushed = e2e::Split(session.ProbeField("push.codes"), ',');
    for (const char* code : {"600000", "1A0001"})
        EXPECT_NE(std::find(pushed.begin(), pushed.end(), code), pushed.end())
            << code << " not in " << session.ProbeField("push.codes");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The index line after another stock and after a reconnect: after the
// reconnect every shown pane asks again, the strip beside the page for its
// own tab too, so the strip's index is pushed again and its line goes on.
TEST_F(LiveMarketScenario, TheStripsIndexTabGoesOnAfterAnotherStockAndAReconnect) {
    StripIndex index;
    ASSERT_NO_FATAL_FAILURE(ShowStripIndex(session, index));
    std::string& code = index.code;
    int& minutes = index.minutes;
    int& own = index.own;
    auto current = [&] { return index.Current(session); };
    // Another stock, then a reconnect: the index line goes on to the
    // current minute (it dropped to 0 minutes and stayed empty).
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");
    EXPECT_TRUE(session.WaitUntil(current, std::chrono::milliseconds(15000)))
        << session.ProbeField("right.indextrend") << " against the page's " << own << " minutes";
    EXPECT_EQ(code, "1A0001");
    EXPECT_EQ(session.ProbeField("right.title").rfind("1A0001", 0), 0u) << session.ProbeField("right.title");
    session.Screenshot("strip-index-other-stock");
    ASSERT_TRUE(ChooseFromSystemMenu(session, {"d"}));
    ASSERT_TRUE(session.WaitForField("status.connection", kLampOffline, std::chrono::milliseconds(10000)));
    const int logins = server.Logins();
    ASSERT_TRUE(ChooseFromSystemMenu(session, {"c"}));
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"连接主站")); }));
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() > logins; }, std::chrono::milliseconds(20000)));
    const int reconnected = minutes;
    EXPECT_TRUE(session.WaitUntil([&] { return current() && minutes > reconnected; }, std::chrono::milliseconds(15000)))
        << session.ProbeField("right.indextrend") << " against the page's " << own << " minutes";
    session.Screenshot("strip-index-reconnected");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

namespace {

// Pixels of the area unlike its most common colour (the background).
int DrawnPixels(const ImageData& shot, int left, int top, int right, int bottom) {
    std::map<uint32_t, int> counts;
    for (int y = top; y < bottom; y += 2)
        for (int x = left; x < right; x += 2) ++counts[shot.Pixel(x, y)];
    int most = 0, all = 0;
    for (const auto& [colour, count] : counts) {
        most = std::max(most, count);
        all += count;
    }
    return all - most;
}

long FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<long>(size);
}

// The closes of a day file's last two bars: the last stored day's close
// and its base (the close before); zeros when the file holds fewer.
std::pair<int32_t, int32_t> LastCloseAndBase(const std::string& dayFile) {
    const std::string bytes = e2e::ReadBytes(dayFile);
    if (bytes.size() < 80 || bytes.size() % 40 != 0) return {0, 0};
    int32_t last = 0, base = 0;
    std::memcpy(&last, bytes.data() + bytes.size() - 40 + 16, 4);
    std::memcpy(&base, bytes.data() + bytes.size() - 80 + 16, 4);
    return {last, base};
}

// The previous close trend.scale ends with ("top,bottom,base").
int32_t ScaleBase(const std::string& scale) {
    const size_t at = scale.rfind(',');
    return at == std::string::npos ? 0 : std::atoi(scale.c_str() + at + 1);
}

// An index cell of status.tickers ("沪|=2153.17 |▼3.67|..."): its points and
// signed change; false without the cell.
bool TickerCell(const std::string& tickers, const std::string& name, double& points, double& change) {
    const std::vector<std::string> cells = e2e::Split(tickers, '|');
    for (size_t i = 0; i + 2 < cells.size(); ++i) {
        if (cells[i].find(name) == std::string::npos) continue;
        // A value's first mark is its direction (=, +, -, ▲ or ▼ in GBK).
        auto number = [](const std::string& text, bool& down) {
            size_t at = text.find_first_of("0123456789");
            down = text.find('-') < at || text.find("▼") < at;
            return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at);
        };
        bool down = false;
        points = number(cells[i + 1], down);
        change = number(cells[i + 2], down);
        if (down) change = -change;
        return points > 0;
    }
    return false;
}

// Pixels of the price line's colour (white) in the afternoon of the
// intraday chart: none when only a morning is drawn.
int AfternoonLinePixels(const ImageData& shot) {
    int white = 0;
    for (int y = 80; y < 630; ++y)
        for (int x = 1230; x < 1540; ++x)
            if ((shot.Pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) ++white;
    return white;
}

// A live morning (600000's intraday page open forty simulated minutes, the
// day ran 40 of its 240), its exit, then an offline start on the same
// folder: the morning gives way to the last finished day, which every page
// shows with its own base. 600000's intraday page draws 2024-12-31 whole
// (to the close) against that day's 昨收 (2024-12-30's close) with the
// quote at its close; F3 and F4 draw the two indexes' day against their
// day's bases; the status bar shows both indexes at 2024-12-31's closes and
// their changes from 2024-12-30's.
TEST_F(LiveMarketScenario, AnOfflineStartAfterALiveMorningShowsOneDayWithOneBase) {
    const std::string demoFen = std::string(CORVEL_E2E_BINARY_DIR) + "/e2e/demo-home/FenshiDat/";
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000))) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("trend.minutes").c_str()) > 30; },
                                  std::chrono::milliseconds(60000)))
        << session.ProbeField("trend.minutes");
    session.Screenshot("live-morning");
    ASSERT_EQ(session.ExitThroughTheMenu(), 0) << session.Log();
    server.Stop();
    for (const char* name : {"4352.fen", "4608.fen"})
        EXPECT_GE(FileSize(session.Path(std::string("FenshiDat/") + name)), FileSize(demoFen + name)) << name;

    const auto [shares, sharesBase] = LastCloseAndBase(session.Path(e2e::Utf8(u8"data/国内股票-上证证券/day/600000.day")));
    const auto [shanghai, shanghaiBase] = LastCloseAndBase(session.Path(e2e::Utf8(u8"data/国内股票-上证证券/day/1A0001.day")));
    const auto [shenzhen, shenzhenBase] = LastCloseAndBase(session.Path(e2e::Utf8(u8"data/国内股票-深证证券/day/2A01.day")));
    ASSERT_GT(sharesBase, 0);
    ASSERT_GT(shanghaiBase, 0);
    ASSERT_GT(shenzhenBase, 0);

    e2e::Session offline;
    ASSERT_TRUE(offline.Start(e2e::RestartOn(session.Home()))) << offline.Error();
    offline.MoveMouse(60, 960);
    ASSERT_TRUE(offline.ShowStock("600000")) << offline.ProbeField("page.stock");
    EXPECT_TRUE(offline.WaitUntil([&] { return offline.ProbeField("trend.minutes") == "241"; }))
        << "the whole stored day: " << offline.ProbeField("trend.minutes");
    EXPECT_TRUE(offline.WaitUntil([&] { return ScaleBase(offline.ProbeField("trend.scale")) == sharesBase; }))
        << offline.ProbeField("trend.scale") << " against " << sharesBase;
    EXPECT_EQ(offline.ProbeField("quote.price"), std::to_string(shares));
    const ImageData intraday = offline.Screenshot("offline-after-live-intraday");
    EXPECT_GT(DrawnPixels(intraday, 60, 100, 1200, 600), 2000);
    EXPECT_GT(AfternoonLinePixels(intraday), 50) << "the line runs to the close";

    double points = 0, change = 0;
    EXPECT_TRUE(offline.WaitUntil([&] { return TickerCell(offline.ProbeField("status.tickers"), "沪", points, change); }))
        << offline.ProbeField("status.tickers");
    EXPECT_NEAR(points, shanghai / 1000.0, 0.006) << offline.ProbeField("status.tickers");
    EXPECT_NEAR(change, (shanghai - shanghaiBase) / 1000.0, 0.006) << offline.ProbeField("status.tickers");
    EXPECT_TRUE(TickerCell(offline.ProbeField("status.tickers"), "深", points, change));
    EXPECT_NEAR(points, shenzhen / 1000.0, 0.006) << offline.ProbeField("status.tickers");
    EXPECT_NEAR(change, (shenzhen - shenzhenBase) / 1000.0, 0.006) << offline.ProbeField("status.tickers");

    struct IndexPage {
        const char* key;
        const char* page;
        int32_t base;
        const char* shot;
    } const kIndexPages[] = {{"F3", "18", shanghaiBase, "offline-after-live-f3"},
                             {"F4", "27", shenzhenBase, "offline-after-live-f4"}};
    for (const IndexPage& index : kIndexPages) {
        SCOPED_TRACE(index.key);
        offline.Key(index.key);
        EXPECT_TRUE(offline.WaitForField("page.id", index.page)) << offline.ProbeField("page.id");
        EXPECT_TRUE(offline.WaitUntil([&] { return ScaleBase(offline.ProbeField("trend.scale")) == index.base; }))
            << offline.ProbeField("trend.scale") << " against " << index.base;
        const ImageData shot = offline.Screenshot(index.shot);
        EXPECT_GT(DrawnPixels(shot, 60, 100, 1200, 600), 2000);
    }
    EXPECT_EQ(offline.Stop(), 0) << offline.Log();
}

// Right after login the intraday page of 600000 is shown while the login's
// code table (the new day's previous closes) still waits in its queue: once
// it is applied the page draws the live day against the new day's base, the
// stored 2024-12-31's close, not the day before's, and keeps it.
TEST_F(LiveMarketScenario, TheLivePageRightAfterLoginTakesTheNewDaysBase) {
    const auto [storedClose, storedBase] = LastCloseAndBase(std::string(CORVEL_E2E_BINARY_DIR) +
                                                            e2e::Utf8(u8"/e2e/demo-home/data/国内股票-上证证券/day/600000.day"));
    ASSERT_GT(storedClose, 0);
    ASSERT_NE(storedClose, storedBase) << "the fixture tells the two bases apart";
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000))) << session.ProbeField("page.stock");
    EXPECT_TRUE(session.WaitUntil([&] { return ScaleBase(session.ProbeField("trend.scale")) == storedClose; },
                                  std::chrono::milliseconds(30000)))
        << session.ProbeField("trend.scale") << " against " << storedClose << " (the day before's " << storedBase << ")";
    // The table applied, the base stays while the day runs on.
    ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("trend.minutes").c_str()) > 10; },
                                  std::chrono::milliseconds(30000)))
        << session.ProbeField("trend.minutes");
    EXPECT_EQ(ScaleBase(session.ProbeField("trend.scale")), storedClose) << session.ProbeField("trend.scale");
    session.Screenshot("live-new-base");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The server opens the day at 14:57, three simulated minutes (three seconds)
// before the close: the live day runs to the close while 600000's K-line
// page shows it. Leaving through 系统 → 退出 stores it as a day bar (its
// close the quote's last price), and an offline start shows that day whole
// against its own base: the stored 2024-12-31's close.
class LiveCloseScenario : public LiveMarketScenario {
protected:
    LiveCloseScenario() { serverArguments = {"--clock", "14:57"}; }
};

TEST_F(LiveCloseScenario, ADayRunToTheCloseIsStoredAndShownOfflineWithItsOwnBase) {
    const std::string dayFile = e2e::Utf8(u8"data/国内股票-上证证券/day/600000.day");
    const auto [storedClose, storedBase] =
        LastCloseAndBase(std::string(CORVEL_E2E_BINARY_DIR) + "/e2e/demo-home/" + dayFile);
    ASSERT_GT(storedClose, 0);
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000))) << session.ProbeField("page.stock");
    // The intraday page holds the whole day once the close is shown.
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("trend.minutes") == "241"; },
                                  std::chrono::milliseconds(60000)))
        << session.ProbeField("trend.minutes");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    std::string closed;
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            closed = session.ProbeField("quote.price");
            return !closed.empty() && session.ProbeField("kline.close") == closed;
        },
        std::chrono::milliseconds(20000)))
        << session.ProbeField("kline.close") << " " << session.ProbeField("quote.price");
    // The close's last pushes may come a moment after the 241st minute
    // shows: the day's last price is the one that then stays unchanged for
    // three simulated minutes (the server pushes nothing after the close).
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            const std::string now = session.ProbeField("quote.price");
            if (now != closed || session.ProbeField("kline.close") != now) {
                closed = now;
                since = std::chrono::steady_clock::now();
            }
            return !closed.empty() && std::chrono::steady_clock::now() - since >= std::chrono::seconds(3);
        },
        std::chrono::milliseconds(20000)))
        << session.ProbeField("kline.close") << " " << session.ProbeField("quote.price");
    EXPECT_NE(session.ProbeField("kline.period").find("20250102"), std::string::npos) << session.ProbeField("kline.period");
    session.Screenshot("live-close-kline");
    ASSERT_EQ(session.ExitThroughTheMenu(), 0) << session.Log();
    server.Stop();

    const std::string bytes = e2e::ReadBytes(session.Path(dayFile));
    ASSERT_GE(bytes.size(), 80u);
    EXPECT_EQ(DateOfRecord(bytes, bytes.size() / 40 - 1), 20250102u) << "the day that ran to the close is a day bar";
    EXPECT_EQ(DateOfRecord(bytes, bytes.size() / 40 - 2), 20241231u);
    const auto [liveClose, liveBase] = LastCloseAndBase(session.Path(dayFile));
    EXPECT_EQ(std::to_string(liveClose), closed);
    EXPECT_EQ(liveBase, storedClose);

    e2e::Session offline;
    ASSERT_TRUE(offline.Start(e2e::RestartOn(session.Home()))) << offline.Error();
    offline.MoveMouse(60, 960);
    ASSERT_TRUE(offline.ShowStock("600000")) << offline.ProbeField("page.stock");
    EXPECT_TRUE(offline.WaitUntil([&] { return offline.ProbeField("trend.minutes") == "241"; }))
        << offline.ProbeField("trend.minutes");
    EXPECT_TRUE(offline.WaitUntil([&] { return ScaleBase(offline.ProbeField("trend.scale")) == storedClose; }))
        << offline.ProbeField("trend.scale") << " against " << storedClose;
    EXPECT_EQ(offline.ProbeField("quote.price"), closed);
    offline.Screenshot("offline-after-close-intraday");
    ASSERT_TRUE(offline.ShowKLine()) << offline.ProbeField("page.id");
    EXPECT_NE(offline.ProbeField("kline.period").find("20250102"), std::string::npos) << offline.ProbeField("kline.period");
    EXPECT_EQ(offline.Stop(), 0) << offline.Log();
}

}  // namespace

// The broker queue window from 工具 → 分析工具 → 港股经纪追踪... through the
// real window: one window; a seat code no broker has is refused with the
// message and asks the server nothing; Esc closes the window. On a live
// market with Hong Kong stocks a known seat lists where it queues.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

// Menu places on the 1600 x 1000 display (menu bar, items, sub-menu items).
constexpr int kToolsMenuX = 432, kMenuBarY = 10, kItemX = 460, kSubItemX = 700;
constexpr int kAnalysisToolsY = 455, kBrokerListY = 543;
// From the window's top-left corner: the seat code box.
constexpr int kCodeX = 110, kCodeY = 20;

// 工具 → 分析工具 → 港股经纪追踪..., tried again while the window is not up.
bool OpenTheBrokerWindow(e2e::Session& session) {
    const std::string title = e2e::Utf8(u8"经纪信息");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(title); ++attempt) {
        session.Click(kToolsMenuX, kMenuBarY);
        session.Click(kItemX, kAnalysisToolsY);
        session.Click(kSubItemX, kBrokerListY);
        if (!session.WaitUntil([&] { return session.HasWindow(title); }, e2e::milliseconds(3000)))
            session.Key("Escape");
    }
    return session.HasWindow(title);
}

TEST(BrokerListScenario, AnUnknownSeatIsRefusedAndTheWindowStaysOne) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    const std::string title = e2e::Utf8(u8"经纪信息");
    ASSERT_TRUE(OpenTheBrokerWindow(session)) << session.Log();

    // The demo folder names no broker: every seat is unknown.
    int left = 0, top = 0;
    ASSERT_TRUE(session.WindowAt(title, left, top));
    const size_t before = session.Windows().size();
    for (int attempt = 0; attempt < 3 && session.Windows().size() == before; ++attempt) {
        session.Click(left + kCodeX, top + kCodeY);
        session.Type("1234");
        session.Key("Return");
        session.WaitUntil([&] { return session.Windows().size() > before; }, e2e::milliseconds(3000));
    }
    ASSERT_GT(session.Windows().size(), before) << "the message box";
    session.Screenshot("broker-unknown-seat");
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return session.Windows().size() == before; })) << "the message went";

    // The command again keeps the one window; Esc closes it.
    session.Click(kToolsMenuX, kMenuBarY);
    session.Click(kItemX, kAnalysisToolsY);
    session.Click(kSubItemX, kBrokerListY);
    session.WaitUntil([] { return false; }, e2e::milliseconds(500));
    int count = 0;
    for (const e2e::Window& window : session.Windows()) count += window.title == title;
    EXPECT_EQ(count, 1);
    for (int attempt = 0; attempt < 3 && session.HasWindow(title); ++attempt) {
        if (session.WindowAt(title, left, top)) session.Click(left + kCodeX, top + kCodeY);
        session.Key("Escape");
        session.WaitUntil([&] { return !session.HasWindow(title); }, e2e::milliseconds(3000));
    }
    EXPECT_FALSE(session.HasWindow(title)) << session.Log();
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// Connected to the loopback quote server over a folder with Hong Kong
// stocks and a broker table, seat 1001 (港演证券's first) lists the stocks in
// whose queues it stands, with their names, levels and counts.
TEST(BrokerListScenario, AKnownSeatListsTheStocksWhoseQueuesItStandsIn) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        const std::string command =
            std::string(CORVEL_E2E_BINARY_DIR) + "/bin/corvel-demodata --other-markets '" + home + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000))) << session.Log();
    const std::string title = e2e::Utf8(u8"经纪信息");
    ASSERT_TRUE(OpenTheBrokerWindow(session)) << session.Log();
    int left = 0, top = 0;
    ASSERT_TRUE(session.WindowAt(title, left, top));
    // "seat|buy rows|sell rows", rows "code,name,levels,count" by ";".
    std::string lists;
    auto listed = [&] {
        lists = session.ProbeField("broker.lists");
        const size_t buy = lists.find('|');
        return buy != std::string::npos && lists.size() > buy + 2 && lists.find(',') != std::string::npos;
    };
    for (int attempt = 0; attempt < 3 && !listed(); ++attempt) {
        session.Click(left + kCodeX, top + kCodeY);
        session.Key("ctrl+a");
        session.Type("1001");
        session.Key("Return");
        session.WaitUntil(listed, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(listed()) << lists << "\n" << session.Log();
    EXPECT_EQ(lists.substr(0, 5), "1001|");
    // Every row: a five-digit Hong Kong code, a name, level 1 to 3, a count.
    size_t rows = 0;
    for (size_t at = 5; at < lists.size();) {
        const size_t end = std::min(lists.find_first_of(";|", at), lists.size());
        const std::string row = lists.substr(at, end - at);
        at = end + 1;
        if (row.empty()) continue;
        ++rows;
        const size_t c1 = row.find(','), c2 = row.find(',', c1 + 1), c3 = row.find(',', c2 + 1);
        ASSERT_NE(c3, std::string::npos) << row;
        EXPECT_EQ(c1, 5u) << row;
        EXPECT_GT(c2, c1 + 1) << "the stock's name: " << row;
        const int level = std::atoi(row.c_str() + c2 + 1), count = std::atoi(row.c_str() + c3 + 1);
        EXPECT_TRUE(level >= 1 && level <= 3) << row;
        EXPECT_GE(count, 1) << row;
    }
    EXPECT_GT(rows, 0u) << lists;
    session.Screenshot("broker-live-seat");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    server.Stop();
}

}  // namespace

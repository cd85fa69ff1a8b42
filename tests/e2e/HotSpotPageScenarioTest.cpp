// 报价 → 板块热点追踪 through the real window: the page comes to the front
// with its four panes (the block indexes' table, the selected block's table
// and the two trends), the upper table lists the demo's block indexes
// (Shanghai kind 14) with the selected one's intraday chart beside them,
// and a double click on a block index row lists its block below, ranked
// by 涨幅%, and shows its trend beside it. Connected to the loopback
// quote server, the first answer hands the selected block index to the
// lower table, which lists the block's members ranked by the server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

// Menu places on the 1600 x 1000 display.
constexpr int kMenuBarY = 10;
constexpr int kQuoteMenuX = 48, kHotSpotItemX = 82, kHotSpotItemY = 99;
// The second data row of the upper table.
constexpr int kSecondRowX = 69, kSecondRowY = 122;

// The pane's text of the "hotspot.panes" field (0 upper left, 1 upper
// right, 2 lower left, 3 lower right).
std::string Pane(const std::string& panes, int index) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) {
        start = panes.find(';', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    return panes.substr(start, panes.find(';', start) - start);
}

class HotSpotPageScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    e2e::Session session;
};

TEST_F(HotSpotPageScenario, TheBlockIndexesListTheirBlockAndTheTrendFollowsTheChosenIndex) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    // Before, a technical-analysis page of the board's stock came in front
    // of the hot-spot page. A menu click under load can come before the
    // menu opened: close it and try again.
    auto opened = [this] { return !session.ProbeField("hotspot.panes").empty(); };
    for (int attempt = 0; attempt < 3 && !opened(); ++attempt) {
        if (attempt > 0) session.Keys({"Escape", "Escape"});
        session.Click(kQuoteMenuX, kMenuBarY);
        session.Click(kHotSpotItemX, kHotSpotItemY);
        session.WaitUntil(opened, e2e::milliseconds(4000));
    }
    const std::string panes = session.ProbeField("hotspot.panes");
    ASSERT_FALSE(panes.empty()) << "the hot-spot page is not in front: " << session.ProbeField("page.class");
    EXPECT_EQ(Pane(panes, 0).rfind("272/0x100/0x110E/", 0), 0u) << panes;
    EXPECT_EQ(Pane(panes, 2).rfind("272/0x", 0), 0u) << panes;
    // All seven block indexes, not the Shanghai indexes, fill the upper
    // table; the lower table lists the first one's members at once (the
    // table's current stock was a Shanghai index before, whose block is
    // none).
    EXPECT_TRUE(session.WaitUntil([this] { return Pane(session.ProbeField("hotspot.rows"), 0).rfind("7:1C", 0) == 0; }))
        << session.ProbeField("hotspot.rows");
    EXPECT_TRUE(session.WaitUntil([this] {
        const std::string rows = Pane(session.ProbeField("hotspot.rows"), 1);
        return !rows.empty() && rows.rfind("0:", 0) != 0;
    })) << session.ProbeField("hotspot.rows") << " | " << session.ProbeField("hotspot.panes");
    EXPECT_NE(Pane(session.ProbeField("hotspot.panes"), 2).find("/1C"), std::string::npos)
        << session.ProbeField("hotspot.panes");
    session.Screenshot("hotspot-page");
    // The lower trend shows the selected member as the intraday chart of
    // two bands, filled, with no empty third band under them.
    EXPECT_TRUE(session.WaitUntil([this] {
        const std::string lower = Pane(session.ProbeField("hotspot.trends"), 1);
        return lower.rfind("0:", 0) == 0 && std::atoi(lower.c_str() + 2) > 0;
    })) << session.ProbeField("hotspot.trends");
    // The upper trend shows the selected block index at once, offline too,
    // as the same intraday chart with its minutes.
    EXPECT_TRUE(session.WaitUntil([this] {
        const std::string upper = Pane(session.ProbeField("hotspot.trends"), 0);
        return upper.rfind("0:", 0) == 0 && std::atoi(upper.c_str() + 2) > 0;
    })) << session.ProbeField("hotspot.trends");
    EXPECT_EQ(Pane(session.ProbeField("hotspot.panes"), 1).rfind("96/1C", 0), 0u) << session.ProbeField("hotspot.panes");

    // The second block index, double-clicked, goes to the trend beside it
    // (an index's trend kind) and its block is listed below.
    auto followed = [this] {
        const std::string trend = Pane(session.ProbeField("hotspot.panes"), 1);
        const size_t slash = trend.find('/');
        return slash != std::string::npos && slash + 1 < trend.size() && trend.substr(0, slash) != "0";
    };
    for (int attempt = 0; attempt < 3 && !followed(); ++attempt) {
        session.DoubleClick(kSecondRowX, kSecondRowY);
        session.WaitUntil(followed, e2e::milliseconds(4000));
    }
    EXPECT_TRUE(followed()) << session.ProbeField("hotspot.panes");
    // The block (list 0x200, 0x300 once asked for) named after the index.
    const std::string block = Pane(session.ProbeField("hotspot.panes"), 2);
    EXPECT_TRUE(block.rfind("272/0x200/", 0) == 0 || block.rfind("272/0x300/", 0) == 0) << block;
    EXPECT_NE(block.back(), '/') << block;
    // The terminal's own channel ranks the block's members by 涨幅%: the
    // lower table lists them offline too.
    EXPECT_TRUE(session.WaitUntil([this] {
        const std::string rows = Pane(session.ProbeField("hotspot.rows"), 1);
        return !rows.empty() && rows.rfind("0:", 0) != 0;
    })) << session.ProbeField("hotspot.rows");
    session.Screenshot("hotspot-trend");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(HotSpotPageScenario, ConnectedTheLowerTableListsTheSelectedBlockIndexsMembers) {
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000))) << session.Log();
    auto opened = [this] { return !session.ProbeField("hotspot.panes").empty(); };
    for (int attempt = 0; attempt < 3 && !opened(); ++attempt) {
        if (attempt > 0) session.Keys({"Escape", "Escape"});
        session.Click(kQuoteMenuX, kMenuBarY);
        session.Click(kHotSpotItemX, kHotSpotItemY);
        session.WaitUntil(opened, e2e::milliseconds(4000));
    }
    ASSERT_TRUE(opened()) << session.ProbeField("page.class");
    // The hand-over names the block by the index's code (1C....); the
    // table lists the members of the index's block.
    auto listed = [this] {
        const std::string block = Pane(session.ProbeField("hotspot.panes"), 2);
        const std::string rows = Pane(session.ProbeField("hotspot.rows"), 1);
        return block.find("/1C") != std::string::npos && !rows.empty() && rows.rfind("0:", 0) != 0;
    };
    EXPECT_TRUE(session.WaitUntil(listed, e2e::milliseconds(20000)))
        << session.ProbeField("hotspot.panes") << " | " << session.ProbeField("hotspot.rows");
    // The trend beside the block indexes shows the selected one with its
    // minutes, connected as offline.
    EXPECT_TRUE(session.WaitUntil([this] {
        const std::string upper = Pane(session.ProbeField("hotspot.trends"), 0);
        return upper.rfind("0:", 0) == 0 && std::atoi(upper.c_str() + 2) > 0;
    })) << session.ProbeField("hotspot.trends") << " | " << session.ProbeField("hotspot.panes");
    session.Screenshot("hotspot-live");
    EXPECT_EQ(0, session.Stop()) << session.Log();
    server.Stop();
}

}  // namespace

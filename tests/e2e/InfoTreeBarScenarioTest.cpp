// The left tree bar through the real window: the title tool bar's 侧栏
// button opens it on the left of the pages with its 公式, 资讯 and 选股 tabs; the
// 资讯 tab shows the demo's InfoTree.ini as folders and items; the button
// closes it again. On a live market the 选股 tab's item asks the server
// for its stocks and the board shows them as a block.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

// Places on the 1600 x 1000 display: the title tool bar's 侧栏 button and
// the bar's second tab.
constexpr int kSideBarX = 516, kSideBarY = 44;
constexpr int kInfoTabX = 56, kInfoTabY = 75;
constexpr int kSelectionTabX = 82, kSelectionItemX = 62, kSelectionItemY = 112;

TEST(InfoTreeBarScenario, TheSideBarButtonOpensTheTreeBarWithTheInformationTree) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    EXPECT_EQ("", session.ProbeField("infotree.bar"));

    const auto shown = [&] { return !session.ProbeField("infotree.bar").empty(); };
    session.Click(kSideBarX, kSideBarY);
    ASSERT_TRUE(session.WaitUntil(shown)) << session.Log();
    const std::string bar = session.ProbeField("infotree.bar");
    // Docked at the window's left edge, with the formula, information and
    // stock-selection tabs.
    EXPECT_EQ(0u, bar.find("0,")) << bar;
    EXPECT_NE(std::string::npos, bar.find(e2e::Utf8(u8"|公式;资讯"))) << bar;
    EXPECT_NE(std::string::npos, bar.find(e2e::Utf8(u8";选股|"))) << bar;

    const std::string tree = e2e::Utf8(u8"资讯*;选股|演示资讯{交易所公告,公司新闻,券商研报}");
    bool listed = false;
    for (int attempt = 0; attempt < 3 && !listed; ++attempt) {
        session.Click(kInfoTabX, kInfoTabY);
        listed = session.WaitUntil([&] { return session.ProbeField("infotree.bar").find(tree) != std::string::npos; },
                                   std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(listed) << session.ProbeField("infotree.bar");
    session.Screenshot("left-tree-bar");

    session.Click(kSideBarX, kSideBarY);
    EXPECT_TRUE(session.WaitUntil([&] { return !shown(); })) << session.ProbeField("infotree.bar");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The demo's selection item 突破前高: the server answers the stocks its
// conditions file lists; the terminal writes them as a block file and the
// board shows that block.
TEST(InfoTreeBarScenario, AStockSelectionItemShowsTheServersStocksAsABlock) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000))) << session.Log();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");

    session.Click(kSideBarX, kSideBarY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("infotree.bar").empty(); })) << session.Log();
    const std::string tree = e2e::Utf8(u8"选股*|演示选股{突破前高}");
    bool listed = false;
    for (int attempt = 0; attempt < 3 && !listed; ++attempt) {
        session.Click(kSelectionTabX, kInfoTabY);
        listed = session.WaitUntil([&] { return session.ProbeField("infotree.bar").find(tree) != std::string::npos; },
                                   e2e::milliseconds(3000));
    }
    ASSERT_TRUE(listed) << session.ProbeField("infotree.bar");

    const std::string blockFile = session.Path(e2e::Utf8(u8"Block/突破前高.blk"));
    const auto written = [&] { return e2e::ReadBytes(blockFile).rfind("SELF\r\n", 0) == 0; };
    for (int attempt = 0; attempt < 3 && !written(); ++attempt) {
        session.DoubleClick(kSelectionItemX, kSelectionItemY);
        session.WaitUntil(written, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(written()) << e2e::ReadBytes(server.TracePath()) << session.Log();
    const std::string block = e2e::ReadBytes(blockFile);
    EXPECT_NE(block.find("1101.600000="), std::string::npos) << block;
    EXPECT_NE(block.find("1201.000001="), std::string::npos) << block;
    EXPECT_NE(block.find(" [演示]"), std::string::npos) << block;
    EXPECT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    session.Screenshot("selection-block");
    server.Stop();
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

// The left tree bar through the real window: the title tool bar's 侧栏
// button opens it on the left of the pages with its 公式, 资讯 and 选股 tabs; the
// 资讯 tab shows the demo's InfoTree.ini as folders and items; the button
// closes it again. On a live market the 选股 tab's item asks the server
// for its stocks and the board shows them as a block. The bar's HTML tab,
// switched on in AdvanceFile.cfg, shows its page; a link that names the
// express-download text is fetched by the terminal itself and the formula
// file it brings is imported and drawn on the K-line page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Profile.h"
#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"
#include "tools/httpserver/LoopbackHttpServer.h"

namespace {

// Places on the 1600 x 1000 display: the title tool bar's 侧栏 button and
// the bar's second tab.
constexpr int kSideBarX = 516, kSideBarY = 44;
constexpr int kInfoTabX = 56, kInfoTabY = 75;
constexpr int kSelectionTabX = 82, kSelectionItemX = 62, kSelectionItemY = 112;
// The link of the bar's page, below its tabs.
constexpr int kPageLinkX = 30, kPageLinkY = 105;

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

// The left bar's page (Face\1\leftInfo.htm) holds one link to a formula
// file on a loopback web server; userCheckAddr.cfg names "/express/" as
// the text of links the terminal fetches itself, with the user's name as
// query. The demo's Formula/EXPMA.fun is that file: one indicator the
// library lacks, drawn over the price chart once the trader says yes to
// the question that names it.
TEST(InfoTreeBarScenario, AnExpressLinkOnTheBarsPageImportsItsFormulaIntoTheKLinePage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    httpserver::LoopbackHttpServer web;
    ASSERT_NE(web.Start(), 0);
    const std::string link = web.Url("/express/EXPMA.fun");
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        const std::string formula = e2e::ReadBytes(home + "/Formula/EXPMA.fun");
        ASSERT_GT(formula.size(), 16u) << "the demo's formula file";
        web.Script("/express/EXPMA.fun", httpserver::Ok(formula));
        // [Tab设置] 左边超文本页签-是否显示=1, 左边超文本页签-名称=速递 (GBK).
        const std::string advance = home + "/Setting/AdvanceFile.cfg";
        const char* section = "Tab\xC9\xE8\xD6\xC3";
        WritePrivateProfileString(section, "\xD7\xF3\xB1\xDF\xB3\xAC\xCE\xC4\xB1\xBE\xD2\xB3\xC7\xA9-\xCA\xC7\xB7\xF1\xCF\xD4\xCA\xBE",
                                  "1", advance.c_str());
        WritePrivateProfileString(section, "\xD7\xF3\xB1\xDF\xB3\xAC\xCE\xC4\xB1\xBE\xD2\xB3\xC7\xA9-\xC3\xFB\xB3\xC6",
                                  "\xCB\xD9\xB5\xDD", advance.c_str());
        const std::string checks = home + "/Setting/userCheckAddr.cfg";
        WritePrivateProfileString("UrlKey", "expressDownload", "/express/", checks.c_str());
        WritePrivateProfileString("UrlKey", "expressUser", "?user=%username%", checks.c_str());
        std::filesystem::create_directories(home + "/Face/1");
        std::ofstream(home + "/Face/1/leftInfo.htm", std::ios::binary)
            << "<html><body bgcolor=#000000 text=#ffffff><p><font size=6><a href=\"" << link
            << "\">EXPMA</a></font></p></body></html>";
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    const auto drawn = [&] { return session.ProbeField("kline.maingroup").find("EXPMA") != std::string::npos; };
    ASSERT_FALSE(drawn()) << session.ProbeField("kline.maingroup");

    session.Click(kSideBarX, kSideBarY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("infotree.bar").empty(); })) << session.Log();
    // The page's tab comes first and is chosen.
    const std::string bar = session.ProbeField("infotree.bar");
    EXPECT_NE(std::string::npos, bar.find(e2e::Utf8(u8"|速递*;公式;资讯"))) << bar;
    session.Screenshot("left-bar-page");

    // The formulas come from a server: the trader is asked, and says yes.
    const std::string question = e2e::Utf8(u8"公式管理");
    for (int attempt = 0; attempt < 3 && !drawn(); ++attempt) {
        session.Click(kPageLinkX, kPageLinkY);
        if (session.WaitUntil([&] { return session.HasWindow(question); }, e2e::milliseconds(6000))) {
            session.Screenshot("express-formula-question");
            session.Key("y");
        }
        session.WaitUntil(drawn, e2e::milliseconds(6000));
    }
    ASSERT_TRUE(drawn()) << session.ProbeField("kline.maingroup") << " / " << web.Requests().size() << session.Log();
    const auto requests = web.Requests();
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(requests[0].target.rfind("/express/EXPMA.fun?user=", 0), 0u) << requests[0].target;
    EXPECT_EQ(session.ProbeField("page.id"), "105");
    session.Screenshot("express-formula");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

// The right-hand strip beside a Hong Kong stock, a futures contract and a
// currency: the demo folder gets its Hong Kong, futures and foreign-exchange
// markets (corvel-demodata --other-markets), each code's K-line page shows
// the strip with its market's own top panel and tabs, and the Hong Kong
// tabs 关 and 值 show the related securities and the extended information.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

bool ClickRect(e2e::Session& session, const std::string& rect) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!e2e::Session::ParseRect(rect, left, top, right, bottom)) return false;
    session.Click((left + right) / 2, (top + bottom) / 2);
    return true;
}

// The strip's tab captions in order, from the probe ("caption@x,y|...").
std::string TabCaptions(const e2e::Session& session) {
    std::string captions;
    const std::string probe = session.ProbeField("right.tabs");
    for (size_t at = 0; at < probe.size();) {
        const size_t end = probe.find('|', at);
        const std::string tab = probe.substr(at, end == std::string::npos ? std::string::npos : end - at);
        captions += tab.substr(0, tab.find('@'));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return captions;
}

// Clicks the tab until the strip shows its panel.
bool ChooseTab(e2e::Session& session, const std::string& caption, const std::string& panel) {
    auto chosen = [&] { return session.ProbeField("right.panel") == panel; };
    for (int tries = 0; tries < 3 && !chosen(); ++tries) {
        const std::string tabs = "|" + session.ProbeField("right.tabs");
        const size_t at = tabs.find("|" + caption + "@");
        int x = 0, y = 0;
        if (at == std::string::npos || std::sscanf(tabs.c_str() + at + caption.size() + 2, "%d,%d", &x, &y) != 2)
            return false;
        session.Click(x, y);
        session.WaitUntil(chosen, e2e::milliseconds(4000));
    }
    return chosen();
}

// Shows the code through the keyboard wizard, typed in lower case (the
// wizard takes letters as typed and finds the code whatever its case).
bool ShowCode(e2e::Session& session, const std::string& typed, const std::string& code) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        session.Type(typed);
        session.Key("Return");
        if (session.WaitForField("page.stock", code)) return true;
        session.Key("Escape");
    }
    return false;
}

// The top panel of the strip shows the code with a value in its first cell.
bool TopShows(const e2e::Session& session, const std::string& code) {
    const std::string top = session.ProbeField("right.top");
    return top.rfind(code + "|", 0) == 0 && top.size() > code.size() + 1 &&
           std::isdigit(static_cast<unsigned char>(top[top.size() - 1 - (top.back() == '%')]));
}

TEST(OtherMarketsScenario, TheStripShowsTheHongKongFuturesAndForeignExchangePanels) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        const std::string command =
            std::string(CORVEL_E2E_BINARY_DIR) + "/bin/corvel-demodata --other-markets '" + home + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();

    // A Hong Kong stock's K-line page, its strip shown by the chart's button.
    ASSERT_TRUE(session.ShowStock("00700")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitForField("right.strip", "hidden")) << session.ProbeField("right.strip");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("right.button").empty(); }));
    auto shown = [&](const std::string& code) { return session.ProbeField("right.strip").rfind(code + ",", 0) == 0; };
    for (int tries = 0; tries < 3 && !shown("00700"); ++tries) {
        ASSERT_TRUE(ClickRect(session, session.ProbeField("right.button")));
        session.WaitUntil([&] { return shown("00700"); }, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(shown("00700")) << session.ProbeField("right.strip");
    // The five levels with their order counts above the market's tabs.
    EXPECT_TRUE(session.WaitUntil([&] { return TopShows(session, "00700"); })) << session.ProbeField("right.top");
    ASSERT_TRUE(session.WaitUntil([&] { return TabCaptions(session) == "笔价势买卖关值"; })) << TabCaptions(session);
    session.Screenshot("hk-strip-trend");
    ASSERT_TRUE(ChooseTab(session, "关", "40018")) << session.ProbeField("right.panel");
    session.Screenshot("hk-strip-related");
    ASSERT_TRUE(ChooseTab(session, "值", "40020")) << session.ProbeField("right.panel");
    session.Screenshot("hk-strip-extended");

    // A futures contract: its information panel with open interest and its
    // three levels; a currency: its quote panel. The strip stays shown.
    for (const auto& [typed, code] : {std::pair<std::string, std::string>{"cu01", "CU01"}, {"eurusd", "EURUSD"}}) {
        ASSERT_TRUE(ShowCode(session, typed, code)) << code << " " << session.ProbeField("page.stock");
        ASSERT_TRUE(session.ShowKLine()) << code << " " << session.ProbeField("page.id");
        EXPECT_TRUE(session.WaitUntil([&] { return shown(code) && TopShows(session, code); }))
            << code << " " << session.ProbeField("right.strip") << " " << session.ProbeField("right.top");
        session.Screenshot(code == "CU01" ? "futures-strip" : "forex-strip");
    }
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The value split.panels gives the unit showing the panel ("" without one).
std::string PanelValue(const std::string& panels, const std::string& panel) {
    const size_t at = (";" + panels).find(";" + panel + "=");
    if (at == std::string::npos) return {};
    const size_t from = at + panel.size() + 1, end = panels.find(';', from);
    return panels.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The demo's panel pages put the panels the strip beside a chart does not
// list side by side, each unit on its one panel with its data: the Hong
// Kong text quote and bid and ask, the futures quote and positions, the
// foreign-exchange quote, and a stock's order levels, finance, rights
// issues and values.
TEST(OtherMarketsScenario, ThePanelPagesShowEachPanelWithItsData) {
    E2E_SKIP_UNLESS_AVAILABLE();
    struct Case {
        const char* page;
        const char* units;                 // split.units, GBK as the program gives it
        std::vector<std::string> filled;  // panels that show a value
    };
    const Case cases[] = {
        {"港股面板", "报*;盘*;静*;买*", {"40012", "40013", "40019"}},
        {"期货面板", "报*;多*;值*;笔*", {"40026", "40028"}},
        {"外汇面板", "报*;笔*;势*;日线图*", {"40027"}},
        {"个股面板", "盘*;财*;配*;值*", {}},
    };
    for (const Case& c : cases) {
        e2e::SessionOptions options;
        options.prepareHome = [&](const std::string& home) {
            const std::string command =
                std::string(CORVEL_E2E_BINARY_DIR) + "/bin/corvel-demodata --other-markets '" + home + "' >/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0);
            // The page is the start page (the file's texts are GBK).
            std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary)
                << "[启动首页]\r\n定制页面=" << c.page << "\r\n";
        };
        e2e::Session session;
        ASSERT_TRUE(session.Start(options)) << c.page << " " << session.Error();
        EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("split.units") == c.units; }))
            << c.page << " " << session.ProbeField("split.units");
        for (const std::string& panel : c.filled)
            EXPECT_TRUE(session.WaitUntil([&] { return !PanelValue(session.ProbeField("split.panels"), panel).empty(); }))
                << c.page << " " << panel << " " << session.ProbeField("split.panels");
        session.Screenshot(std::string("panel-page-") + std::to_string(&c - cases));
        EXPECT_EQ(session.Stop(), 0) << session.Log();
    }
}

// 个股面板, saved on 600001, shows 600001 in every unit, each panel's table
// asking for 600001, not for the stock of the unit in front.
TEST(OtherMarketsScenario, AStockPanelPageShowsItsSavedStockInEveryPanel) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        const std::string page = e2e::ReadBytes(home + "/SelfDir/" + e2e::Utf8(u8"个股面板.qte"));
        ASSERT_NE(page.find("600001"), std::string::npos);
        ASSERT_EQ(page.find("600000"), std::string::npos);
        std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary)
            << "[启动首页]\r\n定制页面=" << "个股面板" << "\r\n";
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    const std::string saved = "600001|600001;600001|600001;600001|600001;600001|600001";
    EXPECT_TRUE(session.WaitForField("split.stocks", saved)) << session.ProbeField("split.stocks");
    EXPECT_EQ(session.ProbeField("split.units"), "盘*;财*;配*;值*");
    session.Screenshot("stock-panel-saved");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The number of cells with a number that split.filled gives the panel
// (-1 without the panel).
int FilledCells(const std::string& filled, const std::string& panel) {
    const std::string value = PanelValue(filled, panel);
    return value.empty() ? -1 : std::atoi(value.c_str());
}

// Connected to the loopback quote server, the panels whose figures only a
// server gives fill: a Hong Kong stock's statistics (静: the averages, month
// and 52-week extremes and volatility) and its broker queue (买-名), and a
// contract's price statistics (值: seven prices). Offline they stay empty.
TEST(OtherMarketsScenario, TheServerFillsTheStatisticsAndTheBrokerQueue) {
    E2E_SKIP_UNLESS_AVAILABLE();
    struct Case {
        const char* page;
        std::vector<std::pair<std::string, int>> least;  // panel, cells with a number at least
    };
    const Case cases[] = {
        {"港股面板", {{"40019", 9}, {"40016", 4}}},
        {"期货面板", {{"40024", 7}}},
    };
    for (const Case& c : cases) {
        e2e::LiveServer server;
        e2e::SessionOptions options;
        options.prepareHome = [&](const std::string& home) {
            const std::string command =
                std::string(CORVEL_E2E_BINARY_DIR) + "/bin/corvel-demodata --other-markets '" + home + "' >/dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0);
            std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary)
                << "[启动首页]\r\n定制页面=" << c.page << "\r\n";
            ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
        };
        options.arguments = {"/StartAutoConnect"};
        e2e::Session session;
        ASSERT_TRUE(session.Start(options)) << c.page << " " << session.Error();
        EXPECT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000))) << session.Log();
        for (const auto& [panel, least] : c.least)
            EXPECT_TRUE(session.WaitUntil([&, panel = panel, least = least] {
                return FilledCells(session.ProbeField("split.filled"), panel) >= least;
            }, e2e::milliseconds(20000)))
                << c.page << " " << panel << " " << session.ProbeField("split.filled");
        session.Screenshot(std::string("panel-page-live-") + std::to_string(&c - cases));
        EXPECT_EQ(session.Stop(), 0) << session.Log();
        server.Stop();
    }
}

// The units of split.tables ("panel=rows|first row|last row" each).
std::vector<std::string> UnitTables(e2e::Session& session) {
    std::vector<std::string> units;
    const std::string tables = session.ProbeField("split.tables");
    for (size_t at = 0; at <= tables.size();) {
        const size_t end = std::min(tables.find(';', at), tables.size());
        units.push_back(tables.substr(at, end - at));
        at = end + 1;
    }
    return units;
}

// 个股面板 on a live market: the 盘 table holds the live day's trades only
// (not the filed demo day up to 15:00), 财 its 37 fields from the finance
// file, 配 the demo's event of 600001 and 值 the day's limits, which only
// the server gives.
TEST(OtherMarketsScenario, TheStockPanelPageShowsTheLiveDaysTables) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        std::ofstream(home + "/Setting/FilterMenu.cfg", std::ios::binary)
            << "[启动首页]\r\n定制页面=" << "个股面板" << "\r\n";
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    EXPECT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000))) << session.Log();
    auto starts = [](const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; };
    auto shown = [&] {
        const std::vector<std::string> units = UnitTables(session);
        if (units.size() != 4) return false;
        const std::string& levels = units[0];
        const size_t last = levels.rfind('|');
        return starts(levels, "40031=") && std::atoi(levels.c_str() + 6) > 0 && last != std::string::npos &&
               !starts(levels.substr(last + 1), "15:00") &&
               starts(units[1], "40030=37|" + e2e::Utf8(u8"总股本 ")) &&
               starts(units[2], "40032=1|" + e2e::Utf8(u8"24/03/22 10送3 10派2.1元")) &&
               starts(units[3], "40034=18|" + e2e::Utf8(u8"涨停价 +"));
    };
    EXPECT_TRUE(session.WaitUntil(shown, e2e::milliseconds(30000))) << session.ProbeField("split.tables");
    const std::vector<std::string> units = UnitTables(session);
    ASSERT_EQ(units.size(), 4u) << session.ProbeField("split.tables");
    EXPECT_LT(std::atoi(units[0].c_str() + 6), 240) << "the live morning's trades, not the demo day's";
    EXPECT_GT(units[1].size(), std::string("40030=37|").size() + e2e::Utf8(u8"总股本 ").size()) << "a share count";
    session.Screenshot("stock-panel-live");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
    server.Stop();
}

}  // namespace

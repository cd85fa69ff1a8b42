// 窗口 → 演示排名 through the real window: the demo's ranking page shows its
// four server rankings, each under a title strip (the block ranking with
// its block's name in front), and a ranking chosen from a strip's kind
// button becomes that grid's ranking; a right click over the rows offers
// the ranking menu, and a period chosen from 周期 retitles the ranking. Connected to the loopback quote
// server, every grid of 演示排名 and of 综合排名 lists the server's ranking.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"
#include "tests/e2e/LiveServer.h"

namespace {

constexpr int kMenuBarY = 10, kWindowMenuX = 498;
// 6、演示排名: the sixth demo page under the open pages of the 窗口 menu.
constexpr int kRankingPageX = 530, kRankingPageY = 211;
constexpr int kTries = 3;
// The 动态显示牌 page tab at the bottom left.
constexpr int kBoardTabX = 38, kBoardTabY = 965;
// A point over the rows of the first grid (今日涨幅排名, top left).
constexpr int kFirstGridRowsX = 345, kFirstGridRowsY = 345;
// The 周期 button at the right end of the 5-minute ranking's strip (bottom
// left), on the row of its kind button.
constexpr int kPeriodButtonX = 778;

// The "ranking.grids" entries: "title@x,y" (or "title@-").
std::vector<std::string> Grids(const std::string& field) { return e2e::Split(field, ';'); }

std::string TitleOf(const std::string& entry) { return entry.substr(0, entry.rfind('@')); }

// Whether the "ranking.rows" field names `grids` grids, each with rows.
bool EveryGridListsRows(const std::string& field, size_t grids) {
    const std::vector<std::string> rows = e2e::Split(field, ';');
    if (rows.size() != grids) return false;
    for (const std::string& count : rows)
        if (std::atoi(count.c_str()) <= 0) return false;
    return true;
}

TEST(RankingPageScenario, TheDemoRankingPageShowsTitledRankingsAndAKindChosenInAStripTakes) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    auto shown = [&] { return Grids(session.ProbeField("ranking.grids")).size() == 4; };
    for (int attempt = 0; attempt < kTries && !shown(); ++attempt) {
        if (attempt > 0) session.Keys({"Escape", "Escape"});
        session.Click(kWindowMenuX, kMenuBarY);
        session.Click(kRankingPageX, kRankingPageY);
        session.WaitUntil(shown, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(shown()) << session.ProbeField("ranking.grids") << " " << session.ProbeField("page.class");
    // The kind button is placed when the strip is first drawn.
    EXPECT_TRUE(session.WaitUntil([&] {
        const std::vector<std::string> now = Grids(session.ProbeField("ranking.grids"));
        return !now.empty() && now.front().substr(now.front().rfind('@')) != "@-";
    })) << session.ProbeField("ranking.grids");
    const std::vector<std::string> grids = Grids(session.ProbeField("ranking.grids"));
    std::vector<std::string> titles;
    for (const std::string& grid : grids) titles.push_back(TitleOf(grid));
    const std::vector<std::string> expected = {e2e::Utf8(u8"今日涨幅排名"), e2e::Utf8(u8"5分钟涨幅排名"),
                                               e2e::Utf8(u8"今日量比排名"), e2e::Utf8(u8"[ 金融演示 ] 今日涨幅排名")};
    EXPECT_EQ(titles, expected) << session.ProbeField("ranking.grids");
    session.Screenshot("ranking-page");

    // The first grid's kind button: 今日震幅排名 is the menu's seventh entry.
    const std::string first = grids.front();
    const std::string at = first.substr(first.rfind('@') + 1);
    ASSERT_NE(at, "-") << first;
    const int x = std::atoi(at.c_str()), y = std::atoi(at.c_str() + at.find(',') + 1);
    const std::string swing = e2e::Utf8(u8"今日震幅排名");
    auto chosen = [&] {
        const std::vector<std::string> now = Grids(session.ProbeField("ranking.grids"));
        return !now.empty() && TitleOf(now.front()) == swing;
    };
    for (int attempt = 0; attempt < kTries && !chosen(); ++attempt) {
        session.Click(x, y);
        for (int i = 0; i < 7; ++i) session.Key("Down");
        session.Key("Return");
        session.WaitUntil(chosen, e2e::milliseconds(4000));
    }
    EXPECT_TRUE(chosen()) << session.ProbeField("ranking.grids");
    session.Screenshot("ranking-page-swing");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST(RankingPageScenario, ARightClickOffersTheRankingMenuAndAChosenPeriodRetitlesTheRanking) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    auto placed = [&] {
        const std::vector<std::string> now = Grids(session.ProbeField("ranking.grids"));
        return now.size() == 4 && now[1].substr(now[1].rfind('@')) != "@-";
    };
    for (int attempt = 0; attempt < kTries && !placed(); ++attempt) {
        if (attempt > 0) session.Keys({"Escape", "Escape"});
        session.Click(kWindowMenuX, kMenuBarY);
        session.Click(kRankingPageX, kRankingPageY);
        session.WaitUntil(placed, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(placed()) << session.ProbeField("ranking.grids") << " " << session.ProbeField("page.class");

    // The ranking grids' own menu over the rows.
    session.Click(kFirstGridRowsX, kFirstGridRowsY, 3);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("popup.menu").empty(); }));
    const std::string menu = session.ProbeField("popup.menu");
    // The probe's texts are the program's (GBK, as these literals).
    for (const char* item : {"返回\tEsc", "分时走势\tF5", "技术分析\tF5", "个股资料\tF10", "所属板块...\tCtrl+R",
                             "加入到板块...\tCtrl+Z"})
        EXPECT_NE(menu.find(item), std::string::npos) << item << " in " << menu;
    session.Screenshot("ranking-menu");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("popup.menu").empty(); }));

    // 周期 of the 5-minute ranking: 10分钟 is the menu's sixth entry, and the
    // page's description takes it.
    const std::string fast = Grids(session.ProbeField("ranking.grids"))[1];
    const int y = std::atoi(fast.c_str() + fast.rfind(',') + 1);
    const std::string tenMinutes = e2e::Utf8(u8"10分钟涨幅排名");
    auto retitled = [&] {
        const std::vector<std::string> now = Grids(session.ProbeField("ranking.grids"));
        return now.size() == 4 && TitleOf(now[1]) == tenMinutes;
    };
    for (int attempt = 0; attempt < kTries && !retitled(); ++attempt) {
        session.Click(kPeriodButtonX, y);
        for (int i = 0; i < 6; ++i) session.Key("Down");
        session.Key("Return");
        session.WaitUntil(retitled, e2e::milliseconds(4000));
    }
    EXPECT_TRUE(retitled()) << session.ProbeField("ranking.grids");
    session.Screenshot("ranking-period");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST(RankingPageScenario, ConnectedEveryRankingGridListsTheServersRanking) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::LiveServer server;
    e2e::Session session;
    e2e::SessionOptions options;
    options.prepareHome = [&](const std::string& home) {
        ASSERT_TRUE(server.ServeSession(home)) << e2e::ReadBytes(server.TracePath());
    };
    options.arguments = {"/StartAutoConnect"};
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return server.Logins() >= 1; }, e2e::milliseconds(20000))) << session.Log();
    // The sort reports and the block ranking of 演示排名.
    auto shown = [&] { return Grids(session.ProbeField("ranking.grids")).size() == 4; };
    for (int attempt = 0; attempt < kTries && !shown(); ++attempt) {
        if (attempt > 0) session.Keys({"Escape", "Escape"});
        session.Click(kWindowMenuX, kMenuBarY);
        session.Click(kRankingPageX, kRankingPageY);
        session.WaitUntil(shown, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(shown()) << session.ProbeField("ranking.grids") << " " << session.ProbeField("page.class");
    EXPECT_TRUE(session.WaitUntil([&] { return EveryGridListsRows(session.ProbeField("ranking.rows"), 4); },
                                  e2e::milliseconds(20000)))
        << session.ProbeField("ranking.rows");
    session.Screenshot("ranking-page-live");

    // 综合排名 from the board: nine grids from one comprehensive ranking.
    session.Click(kBoardTabX, kBoardTabY);
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    session.Type("81");
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return EveryGridListsRows(session.ProbeField("ranking.rows"), 9); },
                                  e2e::milliseconds(20000)))
        << session.ProbeField("ranking.rows") << " " << session.ProbeField("page.class");
    session.Screenshot("ranking-multi-live");
    EXPECT_EQ(0, session.Stop()) << session.Log();
    server.Stop();
}

}  // namespace

// The star field in the real window: 分析 > 星空图 opens the page with the
// category's stars, a double click on a star selects it, and the cross-hair's
// label boxes show the values under the mouse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kAnalysisMenuX = 176, kMenuBarY = 10, kStarFieldX = 197, kStarFieldY = 99;
// The star field strip's first fixed item, 沪深.
constexpr int kMarketItemX = 32, kMarketItemY = 939;

int StarCount(const e2e::Session& session) {
    return std::atoi(e2e::Split(session.ProbeField("starfield.stars"), '|').front().c_str());
}

TEST(StarFieldScenario, TheMenuOpensTheStarsAndADoubleClickSelectsOne) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    session.Type("600000");
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("page.id", "96")) << session.ProbeField("page.id");

    // A click that reached the menu bar before the menu opened is tried again.
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kStarFieldX, kStarFieldY);
        opened = session.WaitForField("page.id", "114", std::chrono::milliseconds(5000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitUntil([&] { return StarCount(session) > 10; })) << session.ProbeField("starfield.stars");
    session.Screenshot("starfield");

    // "x,y,code" of a star that is not selected, in screen pixels.
    const std::vector<std::string> target = e2e::Split(session.ProbeField("starfield.target"), ',');
    ASSERT_EQ(target.size(), 3u) << session.ProbeField("starfield.target");
    session.DoubleClick(std::atoi(target[0].c_str()), std::atoi(target[1].c_str()));
    EXPECT_TRUE(session.WaitUntil([&] { return e2e::Split(session.ProbeField("starfield.stars"), '|').back() == target[2]; }))
        << session.ProbeField("starfield.stars") << " want " << target[2];
    session.Screenshot("starfield-selected");

    // The cross-hair's two label boxes carry the values under the mouse.
    session.MoveMouse(std::atoi(target[0].c_str()) + 30, std::atoi(target[1].c_str()) + 20);
    EXPECT_TRUE(session.WaitUntil([&] {
        const std::vector<std::string> labels = e2e::Split(session.ProbeField("starfield.labels"), '|');
        return labels.size() == 2 && !labels[0].empty() && !labels[1].empty();
    })) << session.ProbeField("starfield.labels");
    session.Screenshot("starfield-labels");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The star field's 沪深 item offers the Shanghai and Shenzhen categories;
// the one chosen becomes the star field's category.
TEST(StarFieldScenario, TheMarketItemsMenuChangesTheStarFieldsCategory) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kStarFieldX, kStarFieldY);
        opened = session.WaitForField("page.id", "114", std::chrono::milliseconds(5000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitUntil([&] { return StarCount(session) > 10; })) << session.ProbeField("starfield.stars");
    const std::string before = session.ProbeField("starfield.category");
    const std::string shenzhen = e2e::Utf8(u8"深证A股");
    // 沪深 at the strip's left end: its menu lists the Shanghai kinds
    // (上证A股, 板块指数), then 深证A股.
    bool changed = false;
    for (int attempt = 0; attempt < 3 && !changed; ++attempt) {
        session.Click(kMarketItemX, kMarketItemY);
        session.Key("Down");
        session.Key("Down");
        session.Key("Down");
        session.Key("Return");
        changed = session.WaitUntil([&] { return session.ProbeField("starfield.category") == shenzhen; },
                                    std::chrono::milliseconds(4000));
    }
    EXPECT_TRUE(changed) << before << " -> " << session.ProbeField("starfield.category");
    EXPECT_TRUE(session.WaitUntil([&] { return StarCount(session) > 10; })) << session.ProbeField("starfield.stars");
    session.Screenshot("starfield-shenzhen");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The centre of the page tab of that caption from the probe's
// "<selected>|<caption>@<x>,<y>[+];..."; false when there is none.
bool TabAt(const std::string& tabs, const std::string& caption, int& x, int& y) {
    const size_t at = tabs.find(caption + "@");
    if (at == std::string::npos) return false;
    const std::vector<std::string> place = e2e::Split(tabs.substr(at + caption.size() + 1), ',');
    if (place.size() < 2) return false;
    x = std::atoi(place[0].c_str());
    y = std::atoi(place[1].c_str());
    return true;
}

// The technical-analysis tab's intraday page lists the stock's news below its
// chart in a window of its own; the star field shown in its place leaves no
// such window over its stars.
TEST(StarFieldScenario, TheIntradayNewsWindowLeavesWithTheIntradayPage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    int tabX = 0, tabY = 0;
    ASSERT_TRUE(TabAt(session.ProbeField("page.tabs"), e2e::Utf8(u8"技术分析"), tabX, tabY))
        << session.ProbeField("page.tabs");
    auto newsShown = [&] { return session.ProbeField("page.children").find("CRSSDataBrowser") != std::string::npos; };
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        session.Click(tabX, tabY);
        shown = session.WaitUntil([&] { return session.ProbeField("chart.cut") == "CCutStockTrend" && newsShown(); },
                                  std::chrono::milliseconds(5000));
    }
    ASSERT_TRUE(shown) << session.ProbeField("chart.cut") << " " << session.ProbeField("page.children");

    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kStarFieldX, kStarFieldY);
        opened = session.WaitForField("chart.cut", "CCutStarField", std::chrono::milliseconds(5000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.ProbeField("chart.cut");
    ASSERT_TRUE(session.WaitUntil([&] { return StarCount(session) > 10; })) << session.ProbeField("starfield.stars");
    EXPECT_FALSE(newsShown()) << session.ProbeField("page.children");
    session.Screenshot("starfield-tech-tab");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

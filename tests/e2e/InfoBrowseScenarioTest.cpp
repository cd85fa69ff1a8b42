// The information menu's notices through the real window: 资讯 → 演示资讯 →
// 交易所公告 opens the information tree page with the column's notices,
// newest first, the first one's text under the list; another row shows its
// own text; the caption line between the list and the text drags down.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// Menu places on the 1600 x 1000 display.
constexpr int kInfoMenuX = 369, kMenuBarY = 10;
constexpr int kDemoGroupX = 420, kDemoGroupY = 77, kNoticeColumnX = 560, kNoticeColumnY = 77;
constexpr int kSecondRowX = 200, kSecondRowY = 111;
constexpr int kFindButtonX = 1568, kFindButtonY = 179;  // 查找 on the page's content tool bar
constexpr int kStarButtonX = 1497, kStarButtonY = 179;  // 加入收藏夹 on the same bar
constexpr int kSideBarX = 516, kSideBarY = 44, kInfoTabX = 56, kInfoTabY = 75;

// 资讯 → 演示资讯 → 交易所公告: the tree page with the column's notices.
bool OpenNoticeColumn(e2e::Session& session, const std::string& shown) {
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(kInfoMenuX, kMenuBarY);
        session.Click(kDemoGroupX, kDemoGroupY);
        session.Click(kNoticeColumnX, kNoticeColumnY);
        opened = session.WaitUntil([&] { return session.ProbeField("info.browse") == shown; });
        if (!opened) session.Key("Escape");
    }
    return opened;
}

TEST(InfoBrowseScenario, AMenuColumnListsItsNoticesAndShowsTheChosenOne) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Key("Escape");

    // Probe values are the program's GBK text, as this file's plain literals.
    const std::string newest = "（演示）年末数据报送提醒";
    const std::string shown = "演示资讯-交易所公告|3|2024年12月31日16:00:00  " + newest + "|  " + newest + "|【" +
                              newest + "】";
    ASSERT_TRUE(OpenNoticeColumn(session, shown)) << session.ProbeField("info.browse") << session.Log();
    EXPECT_EQ(session.ProbeField("page.class"), "CInfoTreeDisp");
    session.Screenshot("info-tree-page");

    const std::string second = "（演示）交易系统例行维护提示";
    bool moved = false;
    for (int attempt = 0; attempt < 3 && !moved; ++attempt) {
        session.Click(kSecondRowX, kSecondRowY);
        moved = session.WaitUntil([&] {
            const std::string probe = session.ProbeField("info.browse");
            return probe.find("|  " + second + "|【" + second + "】") != std::string::npos;
        });
    }
    EXPECT_TRUE(moved) << session.ProbeField("info.browse");
    session.Screenshot("info-tree-page-second");

    // The caption line is the split band: dragged 150 pixels down, the list
    // grows and the text starts lower.
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("info.band"), left, top, right, bottom))
        << session.ProbeField("info.band");
    const int x = left + 100, y = (top + bottom) / 2;
    auto bandTop = [&] {
        int l = 0, t = 0, r = 0, b = 0;
        return e2e::Session::ParseRect(session.ProbeField("info.band"), l, t, r, b) ? t : -1;
    };
    session.Drag(x, y, x, y + 150);
    EXPECT_TRUE(session.WaitUntil([&] { return bandTop() == top + 150; })) << session.ProbeField("info.band");
    session.Screenshot("info-tree-page-band");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// While the caption line is dragged, the line that follows the mouse shows
// inverted over the text pane below it (a window of its own, drawn over the
// page), and goes when the button is released.
TEST(InfoBrowseScenario, TheDraggedBandShowsInvertedOverTheText) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Key("Escape");
    const std::string newest = "（演示）年末数据报送提醒";
    ASSERT_TRUE(OpenNoticeColumn(session, "演示资讯-交易所公告|3|2024年12月31日16:00:00  " + newest + "|  " + newest +
                                              "|【" + newest + "】"))
        << session.ProbeField("info.browse") << session.Log();
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("info.band"), left, top, right, bottom))
        << session.ProbeField("info.band");
    const int x = left + 100, y = (top + bottom) / 2, below = y + 150;
    const ImageData before = session.Screenshot("band-before");
    session.Press(x, y);
    session.MoveHeld(x, y, x, below);
    const ImageData during = session.Screenshot("band-dragged");
    // Across the text pane at the new place, away from the mouse pointer.
    int inverted = 0, probes = 0;
    for (int px = left + 200; px < right - 20 && px < left + 600; px += 20, ++probes)
        inverted += (during.Pixel(px, below) & 0xFFFFFF) == (~before.Pixel(px, below) & 0xFFFFFF);
    EXPECT_GT(probes, 5);
    EXPECT_EQ(inverted, probes) << "the bar shows inverted over the text";
    session.Release();
    EXPECT_TRUE(session.WaitUntil([&] {
        int l = 0, t = 0, r = 0, b = 0;
        return e2e::Session::ParseRect(session.ProbeField("info.band"), l, t, r, b) && t == top + 150;
    })) << session.ProbeField("info.band");
    const ImageData after = session.Screenshot("band-released");
    EXPECT_NE(after.Pixel(left + 300, below) & 0xFFFFFF, during.Pixel(left + 300, below) & 0xFFFFFF)
        << "the inverted bar is gone";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// 查找 on the notices' page opens 资讯检索; a title keyword searches the
// notices on disk and the found one shows in the browse window, titled after
// the search, while the search window closes. A keyword nothing has says so
// and keeps the window.
TEST(InfoBrowseScenario, TheSearchFindsANoticeByItsTitleAndShowsItInTheBrowseWindow) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Key("Escape");
    const std::string newest = "（演示）年末数据报送提醒";
    ASSERT_TRUE(OpenNoticeColumn(session, "演示资讯-交易所公告|3|2024年12月31日16:00:00  " + newest + "|  " + newest +
                                              "|【" + newest + "】"))
        << session.ProbeField("info.browse") << session.Log();

    // Mode 10285 (title keywords), status empty, button 开始检索, program idle.
    const std::string ready = "10285||开始检索|0";
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(kFindButtonX, kFindButtonY);
        opened = session.WaitForField("info.search", ready);
    }
    ASSERT_TRUE(opened) << session.ProbeField("info.search");
    session.Type("nothing");
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("info.search", "10285|没有找到任何数据!|开始检索|0"))
        << session.ProbeField("info.search");
    session.Screenshot("info-search");

    // Select the typed text and search for the year in one notice's title.
    session.Key("ctrl+a");
    session.Type("2025");
    session.Key("Return");
    const std::string found = "（演示）关于2025年元旦休市安排的通知";
    EXPECT_TRUE(session.WaitUntil([&] {
        return session.ProbeField("info.browse") ==
               "资讯检索结果 - 2025|1|2024年12月27日15:30:00   " + found + "|  " + found + "|【" + found + "】";
    })) << session.ProbeField("info.browse");
    EXPECT_TRUE(session.WaitForField("info.search", "")) << session.ProbeField("info.search");
    session.Screenshot("info-search-result");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The star on the notices' page files the shown notice among the
// favourites: with the left tree bar open, 我的收藏 gets its 最近收藏 file.
TEST(InfoBrowseScenario, TheStarFilesTheShownNoticeUnderMyFavouritesInTheTreeBar) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Key("Escape");
    const std::string newest = "（演示）年末数据报送提醒";
    ASSERT_TRUE(OpenNoticeColumn(session, "演示资讯-交易所公告|3|2024年12月31日16:00:00  " + newest + "|  " + newest +
                                              "|【" + newest + "】"))
        << session.ProbeField("info.browse") << session.Log();
    session.Click(kSideBarX, kSideBarY);
    const std::string tree = e2e::Utf8(u8"资讯*;选股|演示资讯{");
    bool listed = false;
    for (int attempt = 0; attempt < 3 && !listed; ++attempt) {
        session.Click(kInfoTabX, kInfoTabY);
        listed = session.WaitUntil([&] { return session.ProbeField("infotree.bar").find(tree) != std::string::npos; },
                                   std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(listed) << session.ProbeField("infotree.bar");
    EXPECT_EQ(session.ProbeField("infotree.bar").find(e2e::Utf8(u8"我的收藏")), std::string::npos);

    // The star, then the box saying so is answered; the favourite is filed.
    const std::string filed = e2e::Utf8(u8";我的收藏{最近收藏}");
    bool added = false;
    for (int attempt = 0; attempt < 3 && !added; ++attempt) {
        session.Click(kStarButtonX, kStarButtonY);
        // The box saying so stands in the middle of the screen.
        session.WaitUntil(
            [&] {
                for (const e2e::Window& window : session.Windows())
                    if (window.height > 50 && window.height < 300 && window.x > 500 && window.x + window.width < 1100)
                        return true;
                return false;
            },
            std::chrono::milliseconds(3000));
        session.Key("Return");
        added = session.WaitUntil([&] { return session.ProbeField("infotree.bar").find(filed) != std::string::npos; },
                                  std::chrono::milliseconds(3000));
    }
    EXPECT_TRUE(added) << session.ProbeField("infotree.bar");
    session.Screenshot("info-favourite-filed");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

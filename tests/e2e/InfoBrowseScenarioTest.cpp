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

TEST(InfoBrowseScenario, AMenuColumnListsItsNoticesAndShowsTheChosenOne) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.Key("Escape");

    // Probe values are the program's GBK text, as this file's plain literals.
    const std::string newest = "（演示）年末数据报送提醒";
    const std::string shown = "演示资讯-交易所公告|3|2024年12月31日16:00:00  " + newest + "|  " + newest + "|【" +
                              newest + "】";
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Click(kInfoMenuX, kMenuBarY);
        session.Click(kDemoGroupX, kDemoGroupY);
        session.Click(kNoticeColumnX, kNoticeColumnY);
        opened = session.WaitUntil([&] { return session.ProbeField("info.browse") == shown; });
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.ProbeField("info.browse") << session.Log();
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

}  // namespace

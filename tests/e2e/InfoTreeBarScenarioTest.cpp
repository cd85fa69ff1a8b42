// The left tree bar through the real window: the title tool bar's 侧栏
// button opens it on the left of the pages with its 公式 and 资讯 tabs; the
// 资讯 tab shows the demo's InfoTree.ini as folders and items; the button
// closes it again.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// Places on the 1600 x 1000 display: the title tool bar's 侧栏 button and
// the bar's second tab.
constexpr int kSideBarX = 516, kSideBarY = 44;
constexpr int kInfoTabX = 56, kInfoTabY = 75;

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
    // Docked at the window's left edge, with the formula and information tabs.
    EXPECT_EQ(0u, bar.find("0,")) << bar;
    EXPECT_NE(std::string::npos, bar.find(e2e::Utf8(u8"|公式;资讯"))) << bar;

    const std::string tree = e2e::Utf8(u8"资讯*|演示资讯{交易所公告,公司新闻,券商研报}");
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

}  // namespace

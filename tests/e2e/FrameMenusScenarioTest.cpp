// The page frame's pop-ups that are filled as they open, through the real
// window: 报价 → 沪深分类 lists the exchanges' kinds and shows the chosen one
// on the board; 窗口 lists the open pages and brings the chosen one to the
// front; the keyboard wizard's "09" opens the drawing tools over a chart.
#include <gtest/gtest.h>

#include "tests/e2e/E2ESession.h"

namespace {

// Menu places on the 1600 x 1000 display.
constexpr int kMenuBarY = 10;
constexpr int kQuoteMenuX = 48, kCategoriesX = 70, kCategoriesY = 75;
constexpr int kShenzhenAX = 200, kShenzhenAY = 143;
constexpr int kWindowMenuX = 498, kWindowItemX = 515, kSecondWindowY = 99;

class FrameMenusScenario : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = e2e::Session::Unavailable();
        if (!why.empty()) GTEST_SKIP() << "no end-to-end run: " << why;
    }
    e2e::Session session;
};

TEST_F(FrameMenusScenario, TheCategoryMenuListsTheKindsAndTheBoardShowsTheChosenOne) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    // Before, the pop-up held a "无" that did nothing. On a loaded machine the
    // sub-menu can open after the click meant for its item: close and retry.
    for (int attempt = 0; attempt < 3 && session.ProbeField("page.market") != "0x1201"; ++attempt) {
        if (attempt > 0) session.Keys({"Escape", "Escape"});
        session.Click(kQuoteMenuX, kMenuBarY);
        session.Click(kCategoriesX, kCategoriesY);
        if (attempt == 0) session.Screenshot("menu-categories");
        session.Click(kShenzhenAX, kShenzhenAY);
        session.WaitForField("page.market", "0x1201", e2e::milliseconds(4000));
    }
    EXPECT_EQ(session.ProbeField("page.market"), "0x1201");
    session.Screenshot("board-shenzhen-a");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(FrameMenusScenario, TheWindowMenuListsTheOpenPagesAndBringsTheChosenOneToTheFront) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport"));
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    ASSERT_NE(session.ProbeField("page.class"), "CViewReport");
    // The stock's page first (a named page), then the board it came from.
    for (int attempt = 0; attempt < 3 && session.ProbeField("page.class") != "CViewReport"; ++attempt) {
        session.Click(kWindowMenuX, kMenuBarY);
        if (attempt == 0) session.Screenshot("menu-windows");
        session.Click(kWindowItemX, kSecondWindowY);
        session.WaitForField("page.class", "CViewReport", e2e::milliseconds(4000));
    }
    EXPECT_EQ(session.ProbeField("page.class"), "CViewReport");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(FrameMenusScenario, TheWizardsNumberNineOpensTheDrawingToolsOverTheChart) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000"));
    ASSERT_TRUE(session.ShowKLine());
    // The floating tool bar: a narrow, tall window of its own.
    auto toolBarShown = [&] {
        for (const e2e::Window& w : session.Windows())
            if (w.width > 30 && w.width < 100 && w.height > 200) return true;
        return false;
    };
    ASSERT_FALSE(toolBarShown());
    for (int attempt = 0; attempt < 3 && !toolBarShown(); ++attempt) {
        session.Type("09");
        session.WaitForField("wizard.visible", "1", e2e::milliseconds(4000));
        session.Key("Return");
        session.WaitUntil(toolBarShown, e2e::milliseconds(4000));
    }
    EXPECT_TRUE(toolBarShown()) << "no drawing tool bar";
    session.Screenshot("drawing-tools-09");
    EXPECT_EQ(session.ProbeField("page.id"), "105") << "the chart stays in front";
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

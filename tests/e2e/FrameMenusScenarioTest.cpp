// The page frame's pop-ups that are filled as they open, through the real
// window: 报价 → 沪深分类 lists the exchanges' kinds and shows the chosen one
// on the board; 窗口 lists the open pages and brings the chosen one to the
// front; the keyboard wizard's "09" opens the drawing tools over a chart;
// 分析 → 特殊K线... offers the main chart's colourings and draws the chosen
// one; a stock chosen in the wizard with Ctrl held is laid over the chart.
#include <gtest/gtest.h>

#include "tests/e2e/E2ESession.h"

namespace {

// Menu places on the 1600 x 1000 display.
constexpr int kMenuBarY = 10;
constexpr int kQuoteMenuX = 48, kCategoriesX = 70, kCategoriesY = 75;
// 深证A股: after the Shanghai kinds (上证指数, 上证A股, 板块指数) and 深证指数.
constexpr int kShenzhenAX = 200, kShenzhenAY = 163;
constexpr int kWindowMenuX = 498, kWindowItemX = 515, kFirstWindowY = 77;
constexpr int kAnalysisMenuX = 176, kAnalysisItemX = 200, kColouringsY = 545;
constexpr int kPopupItemX = 30, kFirstPopupItemY = 10;  // inside the pop-up, from its corner

// The floating drawing tool bar's window: narrow and tall; false when none.
bool FindToolBar(e2e::Session& session, e2e::Window& found) {
    for (const e2e::Window& w : session.Windows())
        if (w.width > 30 && w.width < 100 && w.height > 200) {
            found = w;
            return true;
        }
    return false;
}

class FrameMenusScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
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
    // The list follows the pages' order: the board (the 动态显示牌 page) was
    // opened first, the stock's page after it.
    for (int attempt = 0; attempt < 3 && session.ProbeField("page.class") != "CViewReport"; ++attempt) {
        session.Click(kWindowMenuX, kMenuBarY);
        if (attempt == 0) session.Screenshot("menu-windows");
        session.Click(kWindowItemX, kFirstWindowY);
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
        e2e::Window bar;
        return FindToolBar(session, bar);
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

// The floating bar's own caption band: its options button lists the
// frame's bars to show or hide, its close box hides the bar.
TEST_F(FrameMenusScenario, TheFloatingToolBarsCaptionOffersTheBarListAndItsCloseBoxHidesIt) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000"));
    ASSERT_TRUE(session.ShowKLine());
    e2e::Window bar;
    for (int attempt = 0; attempt < 3 && !FindToolBar(session, bar); ++attempt) {
        session.Key("ctrl+x");
        session.WaitUntil([&] { return FindToolBar(session, bar); }, e2e::milliseconds(4000));
    }
    ASSERT_TRUE(FindToolBar(session, bar)) << "no drawing tool bar";
    // The band: 16 pixels; the close box 14 wide ends 2 from the right, the
    // options button 2 left of it.
    const int bandY = bar.y + 8, closeX = bar.x + bar.width - 9, optionsX = closeX - 16;
    // The options menu ("显示/隐藏") is a window of its own beside the button.
    auto menuShown = [&] {
        for (const e2e::Window& w : session.Windows())
            if (w.id != bar.id && w.height < 60 && w.width > 60 && w.x >= optionsX - 10 && w.x <= optionsX + 40 &&
                w.y >= bandY - 10 && w.y <= bandY + 40)
                return true;
        return false;
    };
    bool listed = false;
    for (int attempt = 0; attempt < 3 && !listed; ++attempt) {
        session.Click(optionsX, bandY);
        listed = session.WaitUntil(menuShown, e2e::milliseconds(3000));
    }
    EXPECT_TRUE(listed) << "no bar list";
    session.Screenshot("floating-bar-options");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !menuShown(); }));
    for (int attempt = 0; attempt < 3 && FindToolBar(session, bar); ++attempt) {
        session.Click(closeX, bandY);
        session.WaitUntil([&] { return !FindToolBar(session, bar); }, e2e::milliseconds(3000));
    }
    EXPECT_FALSE(FindToolBar(session, bar)) << "the close box left the bar up";
    EXPECT_EQ(session.ProbeField("page.id"), "105") << "the chart stays in front";
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The colourings' pop-up at the cursor: a small window of two items.
bool FindColouringPopup(const e2e::Session& session, e2e::Window& found) {
    for (const e2e::Window& w : session.Windows())
        if (w.width > 60 && w.width < 200 && w.height > 30 && w.height < 60 && w.y > kColouringsY - 20) {
            found = w;
            return true;
        }
    return false;
}

TEST_F(FrameMenusScenario, TheColouringPopUpDrawsTheChosenColouring) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000"));
    ASSERT_TRUE(session.ShowKLine());
    const std::string lights = e2e::Utf8(u8"红绿灯");
    auto drawn = [&] { return session.ProbeField("kline.maingroup").find(lights) != std::string::npos; };
    ASSERT_FALSE(drawn()) << session.ProbeField("kline.maingroup");
    e2e::Window popup;
    for (int attempt = 0; attempt < 3 && !drawn(); ++attempt) {
        if (attempt > 0) session.Keys({"Escape", "Escape"});
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kAnalysisItemX, kColouringsY);
        if (!session.WaitUntil([&] { return FindColouringPopup(session, popup); }, e2e::milliseconds(4000))) continue;
        if (attempt == 0) session.Screenshot("colouring-popup");
        session.Click(popup.x + kPopupItemX, popup.y + kFirstPopupItemY);
        session.WaitUntil(drawn, e2e::milliseconds(4000));
    }
    EXPECT_TRUE(drawn()) << session.ProbeField("kline.maingroup");
    session.Screenshot("colouring-drawn");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(FrameMenusScenario, AStockChosenWithCtrlIsLaidOverTheChart) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000"));
    ASSERT_TRUE(session.ShowKLine());
    auto overlaid = [&] { return session.ProbeField("kline.overlays").find("600001:") != std::string::npos; };
    // The percentage axis is offered with the first overlay (a message box).
    auto asked = [&] {
        for (const e2e::Window& w : session.Windows())
            if (w.title == "corvelstar" && w.width >= 150 && w.height > 60 && w.height < 300) return true;
        return false;
    };
    for (int attempt = 0; attempt < 3 && !asked() && !overlaid(); ++attempt) {
        if (attempt > 0) session.Key("Escape");
        session.Type("600001");
        session.WaitForField("wizard.visible", "1", e2e::milliseconds(4000));
        session.Key("ctrl+Return");
        session.WaitUntil([&] { return asked() || overlaid(); }, e2e::milliseconds(4000));
    }
    if (session.WaitUntil(asked, e2e::milliseconds(3000))) session.Key("n");
    session.WaitUntil(overlaid, e2e::milliseconds(6000));
    EXPECT_TRUE(overlaid()) << session.ProbeField("kline.overlays");
    EXPECT_EQ(session.ProbeField("page.stock"), "600000") << "the chart keeps its own stock";
    session.Screenshot("ctrl-overlay");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// 工具 → 跑马灯 hides the scrolling ticker of the status bar and shows it again.
TEST_F(FrameMenusScenario, TheTickerItemHidesAndShowsTheStatusBarsTicker) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("ticker.rect").empty(); })) << session.Log();
    session.Keys({"alt+t", "d"});
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("ticker.rect").empty(); })) << "工具 → 跑马灯";
    session.Screenshot("ticker-hidden");
    session.Keys({"alt+t", "d"});
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("ticker.rect").empty(); })) << "again";
    session.Screenshot("ticker-shown-again");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// 系统 → 连接到资讯... offline says at once that it needs a connection: the
// user-grade wizard, whose lists come from the server, would wait for ever
// (InfoServiceScenario opens it on a live server).
TEST_F(FrameMenusScenario, ConnectingToTheInformationServiceOfflineSaysItNeedsAConnection) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    const std::string wizard = e2e::Utf8(u8"用户等级申请向导"), notice = e2e::Utf8(u8"提示");
    // The first item is current once the menu opens; offline 断开连接 is
    // greyed, so one step down reaches 连接到资讯.
    session.Keys({"alt+s", "Down"});
    session.Screenshot("menu-system");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(notice); })) << session.Log();
    EXPECT_FALSE(session.HasWindow(wizard));
    session.Screenshot("info-service-offline");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(notice); }));
    EXPECT_FALSE(session.HasWindow(wizard));
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

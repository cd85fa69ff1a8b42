// The window's own layout through the real window: the tip of the day
// wrapped inside its dialog, menus that give the menu bar back as it was
// after Esc, and sub-menus marked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

// The menu bar's strip of the display: its titles from 报价 to 帮助.
constexpr int kMenuBarLeft = 0, kMenuBarRight = 600, kMenuBarTop = 2, kMenuBarBottom = 18;

bool SameMenuBar(const ImageData& a, const ImageData& b) {
    if (a.IsNull() || b.IsNull()) return false;
    for (int y = kMenuBarTop; y < kMenuBarBottom; ++y)
        for (int x = kMenuBarLeft; x < kMenuBarRight; ++x)
            if (a.ColorAt(x, y) != b.ColorAt(x, y)) return false;
    return true;
}

TEST(LayoutScenario, TheTipOfTheDayIsWrappedInsideItsDialog) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    e2e::SessionOptions options;
    options.tipOfTheDay = true;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    const std::string title = e2e::Utf8(u8"每日提示");
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(title); }));
    for (const e2e::Window& window : session.Windows()) {
        if (window.title != title) continue;
        // The whole dialog on the screen, no wider than a dialog is.
        EXPECT_GE(window.x, 0);
        EXPECT_LE(window.x + window.width, 1600);
        EXPECT_LE(window.y + window.height, 1000);
        EXPECT_LT(window.width, 800);
    }
    session.Screenshot("tip-of-the-day");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); }));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

TEST(LayoutScenario, AMenuClosedWithEscLeavesTheMenuBarAsItWas) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(800, 600);
    const ImageData before = session.Screenshot("menu-bar-before");
    // 分析 with its sub-menus (常用指标 ▸ ...).
    session.Key("alt+a");
    session.Screenshot("analysis-menu");
    session.Key("Escape");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return SameMenuBar(before, session.Screenshot("menu-bar-after")); }));
    // The keys reach the board again.
    session.Type("6");
    EXPECT_TRUE(session.WaitForField("wizard.visible", "1"));
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// Squeezed to 380 x 250 by an outside resize (no window manager holds it
// at its minimum), the main window grows back to the minimum it asks for,
// where the menu bar keeps its last title clear of the top bar's buttons;
// the K-line page keeps its panels.
TEST(LayoutScenario, ASqueezedMainWindowGrowsBackToItsMinimum) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    const std::vector<e2e::Window> windows = session.Windows();
    const e2e::Window* main = nullptr;
    for (const e2e::Window& w : windows)
        if (!main || w.width * w.height > main->width * main->height) main = &w;
    ASSERT_NE(main, nullptr);
    int minWidth = 0, minHeight = 0;
    ASSERT_TRUE(session.MinimumSize(main->id, minWidth, minHeight));
    EXPECT_GE(minHeight, 600);

    session.ResizeMainWindow(380, 250);
    auto atMinimum = [&] {
        int left = 0, top = 0, right = 0, bottom = 0;
        return e2e::Session::ParseRect(session.ProbeField("main.rect"), left, top, right, bottom) &&
               right - left == minWidth && bottom - top == minHeight;
    };
    EXPECT_TRUE(session.WaitUntil(atMinimum)) << session.ProbeField("main.rect");
    const ImageData shot = session.Screenshot("squeezed");
    ASSERT_FALSE(shot.IsNull());
    // The menu bar's strip just after its last title (帮助, ending near
    // 582) is the bar's own flat colour: nothing of the top bar's buttons
    // lies over the titles.
    const uint32_t bar = shot.Pixel(588, 10) & 0xFFFFFF;
    for (int x = 585; x < 593; ++x)
        for (int y = 3; y < 17; ++y) EXPECT_EQ(shot.Pixel(x, y) & 0xFFFFFF, bar) << x << "," << y;
    EXPECT_FALSE(session.ProbeField("kline.panels").empty());
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

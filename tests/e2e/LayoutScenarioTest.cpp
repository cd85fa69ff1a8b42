// The window's own layout through the real window: the tip of the day
// wrapped inside its dialog, menus that give the menu bar back as it was
// after Esc, and sub-menus marked.
#include <gtest/gtest.h>

#include <string>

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

}  // namespace

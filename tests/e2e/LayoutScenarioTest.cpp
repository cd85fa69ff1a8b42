// The window's own layout through the real window: the tip of the day
// wrapped inside its dialog with its picture, menus that give the menu bar
// back as it was after Esc (opened with a key or the mouse), the title's
// room at every width, and sub-menus marked.
#include <gtest/gtest.h>

#include <cstdio>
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

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

bool ReadBox(const std::string& text, Box& box) {
    return e2e::Session::ParseRect(text, box.left, box.top, box.right, box.bottom) && box.right > box.left;
}

// The menu bar's title is written (whole or shortened) and meets none of
// the bar's buttons; a text for the failure otherwise, empty when sound.
std::string TitleClearOfButtons(const e2e::Session& session) {
    const std::string titleText = session.ProbeField("menubar.title");
    const std::string buttonsText = session.ProbeField("menubar.buttons");
    Box title;
    if (!ReadBox(titleText, title)) return "no title: " + titleText;
    const std::vector<std::string> buttons = e2e::Split(buttonsText, ';');
    if (buttons.size() < 3) return "too few buttons: " + buttonsText;
    for (const std::string& text : buttons) {
        Box button;
        if (!ReadBox(text, button)) return "unreadable button: " + buttonsText;
        if (title.Meets(button)) return "title " + titleText + " meets button " + text;
    }
    return std::string();
}

TEST(LayoutScenario, TheTitleKeepsClearOfTheMenuBarButtonsAtEveryWidth) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    // A page frame maximised inside the window adds its own buttons.
    ASSERT_TRUE(session.WaitForField("board.top", "600000"));
    for (const auto& [width, height] : {std::pair{920, 600}, std::pair{1280, 800}, std::pair{1600, 1000}}) {
        session.ResizeMainWindow(width, height);
        auto placed = [&, w = width] {
            int left = 0, top = 0, right = 0, bottom = 0;
            return e2e::Session::ParseRect(session.ProbeField("main.rect"), left, top, right, bottom) &&
                   right - left == w && TitleClearOfButtons(session).empty();
        };
        EXPECT_TRUE(session.WaitUntil(placed)) << width << ": " << TitleClearOfButtons(session) << " "
                                               << session.ProbeField("main.rect");
        session.Screenshot("title-" + std::to_string(width));
    }
    // At the narrowest window the title keeps at least the program's name:
    // as wide as at 1600 pixels, where the whole title fits.
    Box wide;
    ASSERT_TRUE(ReadBox(session.ProbeField("menubar.title"), wide));
    session.ResizeMainWindow(920, 600);
    Box narrow;
    EXPECT_TRUE(session.WaitUntil([&] {
        return ReadBox(session.ProbeField("menubar.title"), narrow) && narrow.right - narrow.left >= wide.right - wide.left;
    })) << session.ProbeField("menubar.title") << " at 1600: " << wide.right - wide.left;
    session.Screenshot("title-920-whole");
    EXPECT_EQ(TitleClearOfButtons(session), "");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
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
    // Its picture fills the grey band on its left: a yellow bulb.
    e2e::Window tip;
    ASSERT_TRUE(session.FindWindow(title, tip));
    const ImageData shot = session.Screenshot("tip-of-the-day");
    int yellow = 0;
    for (int y = tip.y + 20; y < tip.y + 90; ++y)
        for (int x = tip.x + 20; x < tip.x + 80; ++x) {
            const COLORREF colour = shot.ColorAt(x, y);
            yellow += GetRValue(colour) > 200 && GetGValue(colour) > 180 && GetBValue(colour) < 120;
        }
    EXPECT_GT(yellow, 40) << "the bulb in the band";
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
    // Opened with the mouse, left with Esc twice while the pointer rests on
    // its title: 帮助 is not left lit.
    const std::vector<std::string> cells = e2e::Split(session.ProbeField("menu.bar"), ';');
    ASSERT_FALSE(cells.empty()) << session.ProbeField("menu.bar");
    int helpX = 0, helpY = 0;
    ASSERT_EQ(std::sscanf(cells.back().c_str(), "%*d@%d,%d", &helpX, &helpY), 2) << cells.back();
    session.Click(helpX, helpY);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("menu.items").empty(); }));
    session.Key("Escape");
    ASSERT_TRUE(session.WaitForField("menu.items", ""));
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return SameMenuBar(before, session.Screenshot("menu-bar-after-click")); }));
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
    // The menu bar's strip just after its title (the program's name, right
    // of the last menu title) is the bar's own flat colour: nothing of the
    // top bar's buttons lies over the titles.
    Box title;
    ASSERT_TRUE(ReadBox(session.ProbeField("menubar.title"), title)) << session.ProbeField("menubar.title");
    const uint32_t bar = shot.Pixel(title.right + 3, 10) & 0xFFFFFF;
    for (int x = title.right + 1; x < title.right + 6; ++x)
        for (int y = 3; y < 17; ++y) EXPECT_EQ(shot.Pixel(x, y) & 0xFFFFFF, bar) << x << "," << y;
    EXPECT_FALSE(session.ProbeField("kline.panels").empty());
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

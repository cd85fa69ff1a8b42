// The report page through the real window: the keyboard wizard's two-digit
// numbers on the board, 07 changing nothing and 03 acting as F3 (the
// Shanghai leading index page); Esc goes back to the board. The board saved
// as a layout of its own (版面另存为 on its page tab) opens after a restart
// with its own table beside the start page's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

using std::chrono::milliseconds;

// Types the number into the keyboard wizard, again when a key missed it,
// and confirms it with Enter once the wizard shows it.
bool ConfirmInWizard(e2e::Session& session, const std::string& number) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        session.Type(number);
        if (session.WaitForField("wizard.visible", "1", milliseconds(3000))) {
            session.Key("Return");
            return true;
        }
        session.Key("Escape");
    }
    return false;
}

TEST(ReportPageScenario, WizardNumbersOnTheBoardActAsFunctionKeys) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");

    ASSERT_TRUE(ConfirmInWizard(session, "07"));
    EXPECT_TRUE(session.WaitForField("wizard.visible", "0")) << session.ProbeField("wizard.visible");
    EXPECT_EQ(session.ProbeField("page.class"), "CViewReport");
    session.Screenshot("report-07");

    ASSERT_TRUE(ConfirmInWizard(session, "03"));
    ASSERT_TRUE(session.WaitForField("page.id", "18")) << session.ProbeField("page.id") << " "
                                                       << session.ProbeField("page.class");
    EXPECT_EQ(session.ProbeField("page.stock"), "1A0001");
    session.Screenshot("report-03");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The board's 深证A股 tab and the page tabs' row along the bottom.
constexpr int kShenzhenTabX = 83, kBoardTabY = 935, kPageTabY = 965;
// From the save dialog's top-left corner: its hot-key box.
constexpr int kHotKeyX = 212, kHotKeyY = 55;

// Clicks the page tab of that caption (probe page.tabs: "<selected>|
// <caption>@x,y[+];..."); false without such a tab.
bool ClickPageTab(e2e::Session& session, const std::string& caption) {
    const std::string tabs = session.ProbeField("page.tabs");
    const size_t at = tabs.find(caption + "@");
    if (at == std::string::npos) return false;
    const size_t x = at + caption.size() + 1, comma = tabs.find(',', x);
    if (comma == std::string::npos) return false;
    session.Click(std::stoi(tabs.substr(x, comma - x)), std::stoi(tabs.substr(comma + 1)));
    return true;
}

// Whether the selected page tab has that caption.
bool TabSelected(const e2e::Session& session, const std::string& caption) {
    const std::string tabs = session.ProbeField("page.tabs");
    const size_t bar = tabs.find('|');
    if (bar == std::string::npos) return false;
    size_t at = bar + 1;
    for (int index = std::atoi(tabs.c_str()); index > 0; --index) {
        const size_t semicolon = tabs.find(';', at);
        if (semicolon == std::string::npos) return false;
        at = semicolon + 1;
    }
    return tabs.compare(at, caption.size() + 1, caption + "@") == 0;
}

// The page in front shows a quote table of its own among its children.
bool ShowsItsTable(const e2e::Session& session) {
    return session.ProbeField("page.class") == "CViewReport" &&
           session.ProbeField("page.children").find("CTableBaseWnd@") != std::string::npos;
}

// Rows of the page's area (below the tool bars, above the tabs) whose
// pixels are not all one colour: an empty page has none.
int MixedRows(const ImageData& image) {
    int mixed = 0;
    for (int y = 80; y < 900; y += 8) {
        const COLORREF first = image.ColorAt(10, y);
        for (int x = 10; x < 1500; x += 5) {
            if (image.ColorAt(x, y) != first) {
                ++mixed;
                break;
            }
        }
    }
    return mixed;
}

TEST(ReportPageScenario, TheBoardSavedAsALayoutReopensWithItsOwnTableAfterARestart) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session first;
    ASSERT_TRUE(first.Start()) << first.Error();
    ASSERT_TRUE(first.WaitForField("board.top", "600000")) << first.ProbeField("board.top");
    for (int attempt = 0; attempt < 3 && first.ProbeField("board.top") != "000001"; ++attempt) {
        first.Click(kShenzhenTabX, kBoardTabY);
        first.WaitForField("board.top", "000001", milliseconds(3000));
    }
    ASSERT_EQ(first.ProbeField("board.top"), "000001");
    // The start page's tab menu offers 版面另存为... alone.
    const std::string title = e2e::Utf8(u8"版面另保存为...");
    const std::string start = e2e::Utf8(u8"动态显示牌");
    e2e::Window menu;
    for (int attempt = 0; attempt < 3 && !first.HasWindow(title); ++attempt) {
        first.Key("Escape");
        const std::string tabs = first.ProbeField("page.tabs");
        const size_t at = tabs.find(start + "@");
        ASSERT_NE(at, std::string::npos) << tabs;
        const int x = std::stoi(tabs.substr(at + start.size() + 1));
        first.Click(x, kPageTabY, 3);
        first.WaitUntil(
            [&] {
                for (const e2e::Window& w : first.Windows())
                    if (w.width < 300 && w.height < 60 && w.y > 900) return (menu = w), true;
                return false;
            },
            milliseconds(3000));
        first.Click(menu.x + 40, menu.y + menu.height / 2);
        first.WaitUntil([&] { return first.HasWindow(title); }, milliseconds(3000));
    }
    e2e::Window dialog;
    ASSERT_TRUE(first.FindWindow(title, dialog)) << first.Log();
    first.Type("MYSZ");  // the name box starts selected
    first.Click(dialog.x + kHotKeyX, dialog.y + kHotKeyY);
    first.Type("88");
    first.Key("Return");
    const std::string pageFile = first.Path("SelfDir/MYSZ.qte");
    ASSERT_TRUE(first.WaitUntil([&] { return !first.HasWindow(title) && std::filesystem::exists(pageFile); }))
        << first.Log();
    EXPECT_TRUE(first.WaitUntil([&] { return ShowsItsTable(first); })) << first.ProbeField("page.children");
    EXPECT_EQ(first.Stop(), 0) << first.Log();

    e2e::Session second;
    ASSERT_TRUE(second.Start(e2e::RestartOn(first.Home()))) << second.Error();
    ASSERT_TRUE(second.WaitForField("board.top", "600000")) << second.ProbeField("board.top");
    for (int attempt = 0; attempt < 3 && !TabSelected(second, "MYSZ"); ++attempt) {
        ASSERT_TRUE(ClickPageTab(second, "MYSZ")) << second.ProbeField("page.tabs");
        second.WaitUntil([&] { return TabSelected(second, "MYSZ"); }, milliseconds(3000));
    }
    ASSERT_TRUE(TabSelected(second, "MYSZ")) << second.ProbeField("page.tabs");
    EXPECT_TRUE(second.WaitUntil([&] { return ShowsItsTable(second); })) << second.ProbeField("page.children");
    EXPECT_GT(MixedRows(second.Screenshot("saved-board-reopened")), 50) << "the saved page lists its stocks";
    // The start page keeps its own table.
    ASSERT_TRUE(ClickPageTab(second, start)) << second.ProbeField("page.tabs");
    EXPECT_TRUE(second.WaitUntil([&] { return ShowsItsTable(second); })) << second.ProbeField("page.children");
    EXPECT_GT(MixedRows(second.Screenshot("start-board-after")), 50);
    EXPECT_EQ(second.Stop(), 0) << second.Log();
}

}  // namespace

// The main tool bar through the real window: 工具 → 主工具条 shows it below
// the menu and title bars with its image buttons, a button commands the
// page in front (日线 opens the day K-line), and the menu item hides it again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kToolsMenuX = 412, kMenuBarY = 10;
constexpr int kMainToolBarItemX = 473, kMainToolBarItemY = 255;
// The title tool bar ends above this line.
constexpr int kTitleBarBottom = 60;

// The screen centre of a button of the main tool bar, from the probe.
bool ButtonCentre(const std::string& field, int command, int& x, int& y) {
    const std::string key = std::to_string(command) + "@";
    const size_t at = field.find(key);
    if (at == std::string::npos) return false;
    return std::sscanf(field.c_str() + at + key.size(), "%d,%d", &x, &y) == 2;
}

int Period(const e2e::Session& session) {
    return static_cast<int>(std::strtol(session.ProbeField("page.kind").c_str(), nullptr, 16) & 0xFF);
}

class MainToolBarScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    // Opens 工具 and clicks 主工具条, at most three times, until the bar
    // is as wanted.
    bool ToggleMainToolBar(bool shown) {
        for (int i = 0; i < 3; ++i) {
            session.Click(kToolsMenuX, kMenuBarY);
            session.Click(kMainToolBarItemX, kMainToolBarItemY);
            if (session.WaitUntil([&] { return session.ProbeField("toolbar.main").empty() != shown; },
                                  std::chrono::milliseconds(3000)))
                return true;
        }
        return false;
    }
    e2e::Session session;
};

TEST_F(MainToolBarScenario, TheMainToolBarShowsBelowTheMenusAndItsButtonsCommandThePage) {
    ASSERT_TRUE(session.Start()) << session.Error();
    EXPECT_TRUE(session.ProbeField("toolbar.main").empty());
    ASSERT_TRUE(ToggleMainToolBar(true)) << session.Log();
    const std::string buttons = session.ProbeField("toolbar.main");
    int x = 0, y = 0;
    ASSERT_TRUE(ButtonCentre(buttons, 29849, x, y)) << buttons;
    EXPECT_GT(y, kTitleBarBottom) << buttons;
    session.Screenshot("main-toolbar");

    // 日线 opens the day K-line of the board's stock.
    session.Click(x, y);
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    EXPECT_EQ(6, Period(session));
    session.Screenshot("main-toolbar-kline");

    ASSERT_TRUE(ToggleMainToolBar(false)) << session.Log();
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

// 工具 → 更换图标... through the real window: "更改" without a chosen icon
// file writes the program's icon as NewCorvel.ico in the program folder and
// says the icon file cannot be opened; a second "更改" finds the copy there
// and refuses.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kToolsMenuX = 433, kMenuBarY = 10, kChangeIconX = 470, kChangeIconY = 499, kTries = 3;
// From the window's top-left corner: 更改.
constexpr int kChangeX = 313, kChangeY = 287;

TEST(ChangeIconScenario, ChangingWritesTheCopyOnceAndRefusesASecondCopy) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    const std::string title = e2e::Utf8(u8"更改图标");
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        if (attempt > 0) session.Key("Escape");
        session.Click(kToolsMenuX, kMenuBarY);
        session.Click(kChangeIconX, kChangeIconY);
        opened = session.WaitUntil([&] { return session.HasWindow(title); }, e2e::milliseconds(4000));
    }
    ASSERT_TRUE(opened) << session.Log();
    session.Screenshot("change-icon");
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));
    const std::string copy = session.Path("NewCorvel.ico");
    const std::string told = e2e::Utf8(u8"更改提示"), refused = e2e::Utf8(u8"失败");
    for (int attempt = 0; attempt < kTries && !session.HasWindow(told); ++attempt) {
        session.Click(x + kChangeX, y + kChangeY);
        session.WaitUntil([&] { return session.HasWindow(told); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(session.HasWindow(told)) << session.Log();
    EXPECT_FALSE(e2e::ReadBytes(copy).empty()) << "the copy of the program's icon";
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(told); }));
    for (int attempt = 0; attempt < kTries && !session.HasWindow(refused); ++attempt) {
        session.Click(x + kChangeX, y + kChangeY);
        session.WaitUntil([&] { return session.HasWindow(refused); }, e2e::milliseconds(3000));
    }
    EXPECT_TRUE(session.HasWindow(refused)) << "a second copy is refused";
    session.Screenshot("change-icon-refused");
    session.Key("Return");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

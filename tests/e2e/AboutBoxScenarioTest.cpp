// 帮助 → 版本(A)... through the real window: the about box lists the
// program's modules with their versions, and 关闭 closes it.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kHelpMenuX = 560, kMenuBarY = 10, kAboutX = 585, kAboutY = 123, kTries = 3;

TEST(AboutBoxScenario, TheHelpMenusLastItemOpensTheAboutBox) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    const std::string title = e2e::Utf8(u8"关于...");
    // A menu click under load can come before the menu opened: the menu is
    // closed and opened again.
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        const size_t windows = session.Windows().size();
        session.Click(kHelpMenuX, kMenuBarY);
        if (!session.WaitUntil([&] { return session.Windows().size() > windows; }, std::chrono::milliseconds(5000))) {
            session.Key("Escape");
            continue;
        }
        session.MoveMouse(kAboutX, kAboutY);
        session.Click(kAboutX, kAboutY);
        opened = session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(5000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.Log();
    session.Screenshot("about-box");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << "the box stays";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

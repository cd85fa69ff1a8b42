// The information publishing window's road in the real window: the main
// menu page's "专家信息发布" link sends the frame 28694. The demo has no
// information login, so the user holds no publishing right: the program
// says so and opens no window.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// A message box of the program (it carries the program's name).
bool HasMessageBox(const e2e::Session& session) {
    for (const e2e::Window& window : session.Windows())
        if (window.title == "corvelstar" && window.width > 100) return true;
    return false;
}

TEST(InfoSendScenario, ThePublishingLinkTellsAUserWithoutRightsAndOpensNothing) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");

    auto onMenu = [&] { return session.ProbeField("html.page").rfind("主菜单|", 0) == 0; };
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Type("0");
        session.Key("Return");
        opened = session.WaitUntil(onMenu);
    }
    ASSERT_TRUE(opened) << session.ProbeField("html.page") << session.Log();
    EXPECT_EQ(session.ProbeField("info.send"), "0");

    // The ninth link of the page, below the table.
    bool told = false;
    for (int attempt = 0; attempt < 3 && !told; ++attempt) {
        for (int i = 0; i < 9; ++i) session.Key("Down");
        session.Key("Return");
        told = session.WaitUntil([&] { return HasMessageBox(session); });
        if (!told && !onMenu()) {
            session.Type("0");
            session.Key("Return");
            session.WaitUntil(onMenu);
        }
    }
    ASSERT_TRUE(told) << session.ProbeField("html.page") << session.ProbeField("focus") << session.Log();
    session.Screenshot("info-send-no-rights");
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return !HasMessageBox(session); }));
    // No window was made, and no placeholder either.
    EXPECT_EQ(session.ProbeField("info.send"), "0");
    EXPECT_TRUE(onMenu());

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

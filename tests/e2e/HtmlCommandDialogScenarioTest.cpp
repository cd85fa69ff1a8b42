// The HTML command dialog in the real window: the main menu page's
// "添加账户" link (frame command 29811) opens it with the account form;
// Esc closes it and the link opens it again.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

TEST(HtmlCommandDialogScenario, TheAccountLinkOpensTheFormAndEscClosesIt) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");

    auto onMenu = [&] { return session.ProbeField("html.page").rfind("主菜单|", 0) == 0; };
    auto formShown = [&] { return session.ProbeField("html.dialog") == "1|添加账户|1"; };
    // The tenth link of the page, after 专家信息发布.
    auto follow = [&] {
        bool shown = false;
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            if (!onMenu()) {
                session.Type("0");
                session.Key("Return");
                session.WaitUntil(onMenu);
            }
            for (int i = 0; i < 10; ++i) session.Key("Down");
            session.Key("Return");
            shown = session.WaitUntil(formShown);
        }
        return shown;
    };
    ASSERT_TRUE(follow()) << session.ProbeField("html.page") << " " << session.ProbeField("html.dialog")
                          << session.Log();
    session.Screenshot("html-command-dialog");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("html.dialog").empty(); }))
        << session.ProbeField("html.dialog");
    EXPECT_TRUE(follow()) << session.ProbeField("html.dialog");

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

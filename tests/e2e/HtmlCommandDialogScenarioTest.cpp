// The HTML command dialog in the real window: the main menu page's
// "添加账户" link (frame command 29811) opens it with the account form;
// Esc closes it and the link opens it again.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

bool OnMainMenuPage(e2e::Session& session) { return session.ProbeField("html.page").rfind("主菜单|", 0) == 0; }

bool OpenMainMenuPage(e2e::Session& session) {
    for (int attempt = 0; attempt < 3 && !OnMainMenuPage(session); ++attempt) {
        session.Type("0");
        session.Key("Return");
        session.WaitUntil([&] { return OnMainMenuPage(session); });
    }
    return OnMainMenuPage(session);
}

// Follows the page's tenth link, 添加账户 (after 专家信息发布), until the
// form shows.
bool FollowAccountLink(e2e::Session& session) {
    auto formShown = [&] { return session.ProbeField("html.dialog") == "1|添加账户|1"; };
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        if (!OpenMainMenuPage(session)) continue;
        for (int i = 0; i < 10; ++i) session.Key("Down");
        session.Key("Return");
        shown = session.WaitUntil(formShown);
    }
    return shown;
}

TEST(HtmlCommandDialogScenario, TheAccountLinkOpensTheFormAndEscClosesIt) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");

    auto follow = [&] { return FollowAccountLink(session); };
    ASSERT_TRUE(follow()) << session.ProbeField("html.page") << " " << session.ProbeField("html.dialog")
                          << session.Log();
    session.Screenshot("html-command-dialog");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("html.dialog").empty(); }))
        << session.ProbeField("html.dialog");
    EXPECT_TRUE(follow()) << session.ProbeField("html.dialog");

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// Without a chart page open, the command still reaches the chart page's
// frame; that page, left empty, goes again and the menu page stays in front
// behind the form (it used to leave a black chart page there).
TEST(HtmlCommandDialogScenario, TheFormOpensOverTheMenuPageWithoutAnEmptyChartPage) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(OpenMainMenuPage(session)) << session.ProbeField("html.page");
    const std::string frames = session.ProbeField("pages.frames");
    ASSERT_EQ(frames.rfind("CVqHtmlView", 0), 0u) << frames;

    ASSERT_TRUE(FollowAccountLink(session)) << session.ProbeField("html.dialog") << session.Log();
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("pages.frames") == frames; }))
        << frames << " -> " << session.ProbeField("pages.frames");
    EXPECT_TRUE(OnMainMenuPage(session)) << session.ProbeField("html.page");
    session.Screenshot("html-command-dialog-over-menu");

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

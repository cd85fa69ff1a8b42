// The HTML main menu page in the real window: "0" and Enter open the demo's
// webmenu.htm, and its links run the program: the arrow keys walk to the
// link of 600000's intraday chart and Enter opens that chart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

TEST(HtmlMenuScenario, TheMainMenuPageShowsAndItsLinkOpensTheIntradayChart) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");

    // Probe values are the program's GBK text, as this file's plain literals.
    auto onMenu = [&] { return session.ProbeField("html.page").rfind("主菜单|", 0) == 0; };
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Type("0");
        session.Key("Return");
        opened = session.WaitUntil(onMenu);
    }
    ASSERT_TRUE(opened) << session.ProbeField("html.page") << " " << session.ProbeField("page.class") << session.Log();
    EXPECT_EQ(session.ProbeField("page.class"), "CVqHtmlView");
    EXPECT_NE(session.ProbeField("html.page").find("webmenu.htm"), std::string::npos);
    // The page's engine lies in its browse site, which has seen navigations.
    EXPECT_EQ(session.ProbeField("html.site").rfind("CVqBrowseWnd|1|", 0), 0u) << session.ProbeField("html.site");
    session.Screenshot("html-menu");

    // Links in page order: 上证A股, 深证A股, 600000 分时 ...
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        session.Keys({"Down", "Down", "Down", "Return"});
        shown = session.WaitUntil([&] {
            return session.ProbeField("page.stock") == "600000" && session.ProbeField("page.id") == "96";
        });
        if (!shown && !onMenu()) {
            session.Type("0");
            session.Key("Return");
            session.WaitUntil(onMenu);
        }
    }
    ASSERT_TRUE(shown) << session.ProbeField("page.class") << " " << session.ProbeField("page.stock") << " "
                       << session.ProbeField("focus") << session.Log();
    EXPECT_EQ(session.ProbeField("page.market"), "0x1101");
    // The link went through the site to the page's hook, which ran it.
    // (The address as the page resolves it: the command after the page's folder.)
    const std::string site = session.ProbeField("html.site");
    EXPECT_EQ(site.rfind("|1|", 0), 0u) << site;
    const std::string command = "p&Fenshi&600000&1101";
    EXPECT_TRUE(site.size() > command.size() && site.compare(site.size() - command.size(), command.size(), command) == 0)
        << site;
    // The chart asks for its data as the keyboard's road does: its minutes come.
    EXPECT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("trend.minutes").c_str()) > 0; }))
        << session.ProbeField("trend.minutes");
    session.Screenshot("html-menu-intraday");

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

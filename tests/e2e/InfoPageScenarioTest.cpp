// The stock-information page in the real window: F10 on a stock's chart
// shows the demo's information of that stock with its chapters as tabs, the
// strip's "^" lists them and shows the one chosen, and Esc goes back to the
// chart it was asked from. A code typed there shows that stock's
// information. With two providers the strip's 配置^ lists them and its
// 设置... opens 资讯配置.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

TEST(InfoPageScenario, F10ShowsTheStocksInformationWithItsChapters) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");
    const std::string chartClass = session.ProbeField("page.class");

    // Probe values are the program's GBK text, as this file's plain literals.
    const std::string shown = "最新提示*,公司概况,财务分析,股本结构|【最新提示】";
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Key("F10");
        opened = session.WaitUntil([&] { return session.ProbeField("info.page") == shown; });
    }
    ASSERT_TRUE(opened) << session.ProbeField("info.page") << " " << session.ProbeField("page.class") << session.Log();
    EXPECT_EQ(session.ProbeField("page.class"), "CViewInfo");
    EXPECT_EQ(session.ProbeField("page.stock"), "600001");
    session.Screenshot("info-600001");

    // The strip's "^" lists the chapters; the third one chosen is shown.
    const std::string finance = "最新提示,公司概况,财务分析*,股本结构|【财务分析】";
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
        const size_t windows = session.Windows().size();
        session.Click(20, 82);
        if (!session.WaitUntil([&] { return session.Windows().size() > windows; }, e2e::milliseconds(3000))) continue;
        session.Click(90, 135);
        chosen = session.WaitUntil([&] { return session.ProbeField("info.page") == finance; });
    }
    ASSERT_TRUE(chosen) << session.ProbeField("info.page");
    session.Screenshot("info-600001-list");

    bool back = false;
    for (int attempt = 0; attempt < 2 && !back; ++attempt) {
        session.Key("Escape");
        back = session.WaitUntil([&] { return session.ProbeField("page.class") != "CViewInfo"; });
    }
    ASSERT_TRUE(back) << session.ProbeField("focus") << session.Log();
    EXPECT_EQ(session.ProbeField("page.class"), chartClass);
    EXPECT_EQ(session.ProbeField("page.stock"), "600001");

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// A code typed on the information page and Enter show that stock's
// information there (the page used to stay empty).
TEST(InfoPageScenario, ACodeTypedOnTheInformationPageShowsThatStock) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    const std::string shown = "最新提示*,公司概况,财务分析,股本结构|【最新提示】";
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Key("F10");
        opened = session.WaitUntil([&] {
            return session.ProbeField("page.stock") == "600000" && session.ProbeField("info.page") == shown;
        });
    }
    ASSERT_TRUE(opened) << session.ProbeField("info.page") << " " << session.ProbeField("page.class") << session.Log();
    const std::string infoId = session.ProbeField("page.id");

    bool typed = false;
    for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
        session.Type("600001");
        session.Key("Return");
        typed = session.WaitUntil([&] { return session.ProbeField("page.stock") == "600001"; });
    }
    ASSERT_TRUE(typed) << session.ProbeField("page.stock") << " " << session.ProbeField("page.id") << session.Log();
    EXPECT_EQ(session.ProbeField("page.class"), "CViewInfo");
    EXPECT_EQ(session.ProbeField("page.id"), infoId);
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("info.page") == shown; }))
        << session.ProbeField("info.page");
    session.Screenshot("info-typed-600001");

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The demo lists two information providers: the strip's right-hand 配置^
// opens their menu, whose 设置... opens the provider settings; Esc closes it.
TEST(InfoPageScenario, TheProviderItemOffersTheProvidersAndOpensTheirSettings) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    const std::string shown = "最新提示*,公司概况,财务分析,股本结构|【最新提示】";
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Key("F10");
        opened = session.WaitUntil([&] { return session.ProbeField("info.page") == shown; });
    }
    ASSERT_TRUE(opened) << session.ProbeField("info.page") << session.Log();

    // 配置^ ends the strip at the display's right; 设置... is the menu's
    // third row, below the two providers and a separator.
    const std::string settings = e2e::Utf8(u8"资讯配置");
    bool dialog = false;
    for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
        const size_t windows = session.Windows().size();
        session.Click(1565, 81);
        if (!session.WaitUntil([&] { return session.Windows().size() > windows; }, e2e::milliseconds(3000))) continue;
        session.Screenshot("info-provider-menu");
        session.Click(1510, 137);
        dialog = session.WaitUntil([&] { return session.HasWindow(settings); }, e2e::milliseconds(4000));
    }
    ASSERT_TRUE(dialog) << session.Log();
    session.Screenshot("info-provider-settings");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(settings); })) << session.Log();
    EXPECT_EQ(session.ProbeField("page.class"), "CViewInfo");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// Keys over the page's text: F5 shows the page's stock on the chart page,
// and typed characters reach the keyboard wizard (the text box used to
// swallow both).
TEST(InfoPageScenario, KeysOverTheTextReachTheChartPageAndTheWizard) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");
    auto openInfo = [&] {
        bool opened = false;
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            session.Key("F10");
            opened = session.WaitUntil([&] { return session.ProbeField("page.class") == "CViewInfo"; });
        }
        // The text box takes the focus, as a click on the text gives it.
        if (opened) session.Click(700, 500);
        return opened;
    };
    ASSERT_TRUE(openInfo()) << session.ProbeField("page.class") << session.Log();
    bool charted = false;
    for (int attempt = 0; attempt < 3 && !charted; ++attempt) {
        if (session.ProbeField("page.class") == "CViewInfo") session.Key("F5");
        charted = session.WaitUntil([&] { return session.ProbeField("page.class") != "CViewInfo"; });
    }
    ASSERT_TRUE(charted) << session.ProbeField("page.class") << session.Log();
    EXPECT_EQ(session.ProbeField("page.stock"), "600001");
    session.Screenshot("info-f5-chart");

    ASSERT_TRUE(openInfo()) << session.ProbeField("page.class") << session.Log();
    ASSERT_EQ(session.ProbeField("wizard.visible"), "0");
    session.Type("6");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("wizard.visible") == "1"; }))
        << session.ProbeField("wizard.visible");

    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

// 查找 on the information text's menu opens the find dialog; a typed code
// and Enter select its place in the text; Esc closes the dialog.
TEST(InfoPageScenario, FindOnTheTextsMenuSelectsTheTypedText) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");
    const std::string shown = "最新提示*,公司概况,财务分析,股本结构|【最新提示】";
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Key("F10");
        opened = session.WaitUntil([&] { return session.ProbeField("info.page") == shown; });
    }
    ASSERT_TRUE(opened) << session.ProbeField("info.page") << session.Log();

    // The right button's menu: 返回, then 查找(&F)....
    bool found = false;
    for (int attempt = 0; attempt < 3 && !found; ++attempt) {
        const size_t windows = session.Windows().size();
        session.Click(600, 400, 3);
        if (!session.WaitUntil([&] { return session.Windows().size() > windows; }, e2e::milliseconds(3000))) continue;
        session.Keys({"Down", "Down", "Return"});
        found = session.WaitUntil([&] { return session.HasWindow(e2e::Utf8(u8"查找")); }, e2e::milliseconds(3000));
    }
    ASSERT_TRUE(found) << session.Log();
    session.Type("600001");
    session.Key("Return");
    EXPECT_TRUE(session.WaitForField("info.selection", "24,30|600001")) << session.ProbeField("info.selection");
    session.Screenshot("info-find");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(e2e::Utf8(u8"查找")); }));
    EXPECT_EQ(session.ProbeField("info.selection"), "24,30|600001") << "the selection stays";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

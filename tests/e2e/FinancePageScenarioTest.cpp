// The finance chart page through the real window: a page of the registry
// that names it is opened from the keyboard wizard by its hot key, a typed
// code charts that stock's yearly finance history, and End scrolls to the
// last item; from a chart, Ctrl+F5 and 分析 > 财务图示 show the chart's stock
// there.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// "code:records:scroll:item,item,item" of the finance page in front.
bool FinanceShows(const e2e::Session& session, const std::string& prefix) {
    return session.ProbeField("finance.page").rfind(prefix, 0) == 0;
}

TEST(FinancePageScenario, AWizardPageChartsTheTypedStocksYearsAndEndShowsTheLastItem) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        // Registry text is the program's GBK, as this file's plain literals.
        std::ofstream registry(home + "/" + e2e::Utf8(u8"SelfDir/页面设置.cfg"), std::ios::app | std::ios::binary);
        registry << "[财务]\r\n页面ID=30649\r\n快键=cwtx\r\n描述=财务图示\r\n";
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport")) << session.ProbeField("page.class");
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        session.Type("cwtx");
        session.Key("Return");
        opened = session.WaitForField("page.class", "CVqGraphicFinanceView", std::chrono::milliseconds(6000));
    }
    ASSERT_TRUE(opened) << session.ProbeField("page.class");
    bool charted = false;
    for (int attempt = 0; attempt < 3 && !charted; ++attempt) {
        session.Type("600000");
        session.Key("Return");
        // Five demo years, the first three items: 应收款, 主营收入, 利润总额.
        charted = session.WaitUntil([&] { return FinanceShows(session, "600000:5:0:1,22,30"); },
                                    std::chrono::milliseconds(6000));
    }
    ASSERT_TRUE(charted) << session.ProbeField("finance.page");
    session.Screenshot("finance-600000");
    session.Key("End");
    EXPECT_TRUE(session.WaitUntil([&] { return FinanceShows(session, "600000:5:18:18,0,0"); }))
        << session.ProbeField("finance.page");
    session.Screenshot("finance-600000-last");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

constexpr int kAnalysisMenuX = 176, kMenuBarY = 10, kFinanceItemX = 200, kFinanceItemY = 477;

TEST(FinancePageScenario, CtrlF5AndTheAnalysisMenuShowTheChartsStock) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    bool charted = false;
    for (int attempt = 0; attempt < 3 && !charted; ++attempt) {
        session.Key("ctrl+F5");
        charted = session.WaitUntil([&] { return FinanceShows(session, "600000:5:0:1,22,30"); },
                                    std::chrono::milliseconds(6000));
    }
    ASSERT_TRUE(charted) << session.ProbeField("finance.page") << " " << session.ProbeField("page.class");
    EXPECT_EQ(session.ProbeField("page.class"), "CVqGraphicFinanceView");
    session.Screenshot("finance-ctrl-f5");

    // Back on a chart of another stock, the menu item reuses the page.
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.class") != "CVqGraphicFinanceView"; }))
        << session.ProbeField("page.class");
    ASSERT_TRUE(session.ShowStock("600001")) << session.ProbeField("page.stock");
    ASSERT_NE(session.ProbeField("page.class"), "CVqGraphicFinanceView");
    // A click that reached the menu bar before the menu opened is tried again.
    charted = false;
    for (int attempt = 0; attempt < 3 && !charted; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kFinanceItemX, kFinanceItemY);
        charted = session.WaitUntil([&] { return FinanceShows(session, "600001:5:0:"); },
                                    std::chrono::milliseconds(5000));
        if (!charted) session.Key("Escape");
    }
    ASSERT_TRUE(charted) << session.ProbeField("finance.page") << " " << session.ProbeField("page.class");
    session.Screenshot("finance-menu");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

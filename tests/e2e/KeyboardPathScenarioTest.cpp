// The keyboard road a trader drives without the mouse: the wizard on the
// screen and in order, Enter from the quote board, Esc back, the K-line's
// periods and zoom, and the keys reaching the page and its dialogs wherever
// the pointer is.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/e2e/E2ESession.h"

namespace {

// The low byte of the page's flags: the K-line period (6 day, 7 week, 8 month).
int Period(const e2e::Session& session) {
    return static_cast<int>(std::strtol(session.ProbeField("page.kind").c_str(), nullptr, 16) & 0xFF);
}

class KeyboardPathScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    // The pointer stays away from the windows the keys are for.
    void PointerAside() { session.MoveMouse(60, 960); }
    e2e::Session session;
};

TEST_F(KeyboardPathScenario, TheWizardOpensOnTheScreenGrowsAfterEscAndClosesOnResize) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    // No click: the keys reach the board at start-up.
    session.Type("6");
    ASSERT_TRUE(session.WaitForField("wizard.visible", "1")) << session.Log();
    int ml = 0, mt = 0, mr = 0, mb = 0, wl = 0, wt = 0, wr = 0, wb = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("main.rect"), ml, mt, mr, mb));
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("wizard.rect"), wl, wt, wr, wb));
    // Inside the main window at its lower right, whole on the 1000-pixel screen.
    EXPECT_GE(wl, ml);
    EXPECT_GE(wt, mt);
    EXPECT_LE(wr, mr);
    EXPECT_LE(wb, mb);
    EXPECT_GE(wr, mr - 20);
    EXPECT_GE(wb, mb - 80);
    EXPECT_LE(wb, 1000);
    session.Screenshot("wizard-lower-right");

    // A new size of the window closes it.
    session.ResizeMainWindow(1200, 800);
    EXPECT_TRUE(session.WaitForField("wizard.visible", "0"));

    // Esc closes it; the next keys start a fresh text that grows: the whole
    // code opens its stock.
    session.Type("6");
    ASSERT_TRUE(session.WaitForField("wizard.visible", "1"));
    session.Key("Escape");
    ASSERT_TRUE(session.WaitForField("wizard.visible", "0"));
    session.Type("600003");
    session.Key("Return");
    EXPECT_TRUE(session.WaitForField("page.stock", "600003")) << session.ProbeField("page.stock");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(KeyboardPathScenario, EnterOnTheBoardOpensTheChoiceAndEscGoesBack) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    const std::string board = session.ProbeField("page.class");
    // The common readings of 信 and 盛 find 成信成盛.
    session.Type("cxcs");
    ASSERT_TRUE(session.WaitForField("wizard.visible", "1"));
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("page.stock", "600010")) << session.Log();
    EXPECT_EQ(session.ProbeField("page.id"), "96");
    session.Screenshot("board-enter-intraday");

    // Esc: back to the board.
    session.Key("Escape");
    EXPECT_TRUE(session.WaitForField("page.class", board));

    // A quick number: 3 lists Shenzhen A on the board.
    session.Type("3");
    ASSERT_TRUE(session.WaitForField("wizard.visible", "1"));
    session.Key("Return");
    EXPECT_TRUE(session.WaitForField("page.market", "0x1201"));
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(KeyboardPathScenario, F8AndF7StepTheKLinePeriodsAndUpZooms) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    session.Type("600005");
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("page.stock", "600005"));
    session.Key("F5");
    ASSERT_TRUE(session.WaitForField("page.id", "105"));
    EXPECT_EQ(Period(session), 6);
    session.Key("F8");
    EXPECT_TRUE(session.WaitUntil([&] { return Period(session) == 7; })) << session.ProbeField("page.kind");
    session.Key("F8");
    EXPECT_TRUE(session.WaitUntil([&] { return Period(session) == 8; }));
    session.Key("F7");
    EXPECT_TRUE(session.WaitUntil([&] { return Period(session) == 7; }));
    session.Screenshot("kline-week");

    ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("kline.bars").c_str()) > 0; }));
    const int before = std::atoi(session.ProbeField("kline.bars").c_str());
    session.Keys({"Up", "Up"});
    EXPECT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("kline.bars").c_str()) < before; }))
        << before << " " << session.ProbeField("kline.bars");

    // The terminal ends in order with the wizard open over the chart.
    session.Type("6");
    ASSERT_TRUE(session.WaitForField("wizard.visible", "1"));
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// The minute periods show the demo folder's bars; Esc walks back through the
// windows the trader came by (the K-line opened by F5 from the intraday
// window) to the board, whose rows take the arrow keys again.
TEST_F(KeyboardPathScenario, MinutePeriodsShowBarsAndEscWalksBackToTheBoard) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    const std::string board = session.ProbeField("page.class");
    session.Type("600005");
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("page.stock", "600005"));
    ASSERT_TRUE(session.WaitForField("page.id", "96"));
    session.Key("F5");
    ASSERT_TRUE(session.WaitForField("page.id", "105"));
    session.Key("F7");  // day -> 60 minutes
    ASSERT_TRUE(session.WaitUntil([&] { return Period(session) == 5; })) << session.ProbeField("page.kind");
    EXPECT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("kline.bars").c_str()) > 0; }))
        << session.ProbeField("kline.bars");
    session.Screenshot("kline-60-minutes");

    session.Key("Escape");
    EXPECT_TRUE(session.WaitForField("page.id", "96")) << session.ProbeField("page.id");
    session.Key("Escape");
    ASSERT_TRUE(session.WaitForField("page.class", board)) << session.ProbeField("page.class");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("board.row").empty(); }));
    const std::string row = session.ProbeField("board.row");
    session.Key("Down");
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("board.row") != row; })) << row;
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// F8 from the month bars steps to the custom period, which takes its
// settings (ten days by default) and shows bars of ten days ending on the
// last day, not the month bars again.
TEST_F(KeyboardPathScenario, F8AfterTheMonthShowsTenDayBars) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    session.Type("600005");
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("page.id", "96"));
    session.Key("F5");
    ASSERT_TRUE(session.WaitForField("page.id", "105"));
    auto fields = [&] { return e2e::Split(session.ProbeField("kline.period"), ','); };
    auto count = [](const std::vector<std::string>& f) { return f.size() == 3 ? std::atoi(f[1].c_str()) : 0; };
    ASSERT_TRUE(session.WaitUntil([&] { return Period(session) == 6 && count(fields()) > 0; }))
        << session.ProbeField("kline.period");
    const std::vector<std::string> days = fields();
    for (int period = 7; period <= 8; ++period) {
        session.Key("F8");
        ASSERT_TRUE(session.WaitUntil([&] { return Period(session) == period; })) << session.ProbeField("page.kind");
    }
    const std::string month = "\xd4\xc2\xcf\xdf";  // 月线 in GBK
    ASSERT_TRUE(session.WaitUntil([&] { return fields().size() == 3 && fields()[0] == month; }))
        << session.ProbeField("kline.period");
    session.Key("F8");
    ASSERT_TRUE(session.WaitUntil([&] { return Period(session) == 9; })) << session.ProbeField("page.kind");
    const std::string tenDays = "10\xc8\xd5";  // 10日 in GBK
    ASSERT_TRUE(session.WaitUntil([&] {
        const std::vector<std::string> f = fields();
        return f.size() == 3 && f[0] == tenDays && count(f) > 0 && f[2] == days[2];
    })) << session.ProbeField("kline.period") << " after " << days[0] << "," << days[1] << "," << days[2];
    // Ten days a bar: the demo's three years of days make about 79.
    const int tens = count(fields());
    EXPECT_GE(tens, 20) << session.ProbeField("kline.period");
    EXPECT_LE(tens, 80) << session.ProbeField("kline.period");
    session.Screenshot("kline-ten-days");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

TEST_F(KeyboardPathScenario, TheTipTakesEscWhereverThePointerIsAndTheBoardGetsTheKeys) {
    e2e::SessionOptions options;
    options.tipOfTheDay = true;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    PointerAside();
    auto tipShown = [&] { return session.HasWindow(e2e::Utf8(u8"每日提示")); };
    ASSERT_TRUE(session.WaitUntil(tipShown));
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !tipShown(); }));
    // The page has the keys again without a click: the board's rows move
    // and typing opens the wizard.
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("board.row").empty(); }));
    const std::string first = session.ProbeField("board.row");
    session.Key("Down");
    EXPECT_TRUE(session.WaitUntil([&] {
        const std::string row = session.ProbeField("board.row");
        return !row.empty() && row != first;
    })) << first;
    session.Type("6");
    EXPECT_TRUE(session.WaitForField("wizard.visible", "1"));
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// An indicator's name in the wizard: on the board Enter opens the K-line
// of the board's stock with that indicator; on the K-line it replaces the
// indicator below the main chart.
TEST_F(KeyboardPathScenario, AnIndicatorNameInTheWizardShowsItOnTheKLine) {
    ASSERT_TRUE(session.Start()) << session.Error();
    PointerAside();
    ASSERT_TRUE(session.WaitForField("page.class", "CViewReport"));
    const std::string stock = session.ProbeField("board.row");
    session.Type("kdj");
    ASSERT_TRUE(session.WaitForField("wizard.visible", "1"));
    session.Screenshot("wizard-kdj");
    session.Key("Return");
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    EXPECT_EQ(session.ProbeField("page.stock"), stock);
    auto shows = [&](const char* name) {
        return session.ProbeField("kline.panels").find(std::string(name) + ":") != std::string::npos;
    };
    EXPECT_TRUE(session.WaitUntil([&] { return shows("KDJ"); })) << session.ProbeField("kline.panels");
    session.Screenshot("kline-kdj");

    session.Type("rsi");
    ASSERT_TRUE(session.WaitForField("wizard.visible", "1"));
    session.Key("Return");
    EXPECT_TRUE(session.WaitUntil([&] { return shows("RSI"); })) << session.ProbeField("kline.panels");
    EXPECT_EQ(session.ProbeField("page.stock"), stock);
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

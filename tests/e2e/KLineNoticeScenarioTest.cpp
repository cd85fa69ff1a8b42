// A K-line page of the demo folder through the real window: its menu offers
// the folder's common indicators and indicator groups from the start, the
// notice of 平移 closes with Esc, and while it is up a tool-bar button is
// refused as a modal box refuses it: the notice stays in front with the
// keyboard and the button acts once the notice has gone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kFirstRowX = 400, kFirstRowY = 100;
// The 平移 button of the title tool bar, and a point on the price chart.
constexpr int kPanButtonX = 246, kPanButtonY = 44;
constexpr int kChartX = 700, kChartY = 300;

class KLineNoticeScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(session.WaitForField("board.top", "600000"));
        // The first row's intraday page, then its day K-line.
        session.Click(kFirstRowX, kFirstRowY);
        session.Key("Return");
        ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.stock") == "600000"; }));
        session.Key("F5");
        ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("kline.bars").empty(); }))
            << session.ProbeField("page.id");
    }
    void TearDown() override {
        if (session.Running()) {
            EXPECT_EQ(session.Stop(), 0) << session.Log();
        }
    }
    e2e::Session session;
};

}  // namespace

TEST_F(KLineNoticeScenario, TheChartMenuOffersTheCommonIndicatorsAndGroups) {
    session.Click(kChartX, kChartY, 3);
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("popup.menu").empty(); }));
    const std::string menu = session.ProbeField("popup.menu");
    // The probe's texts are the program's (GBK, as these literals).
    for (const char* item : {"{设置常用指标...,,VOL 成交量,MACD 指数平滑异同平均线,KDJ 随机指标,RSI 相对强弱指标",
                             "CCI 顺势指标,BIAS 乖离率}", "{指标组合,,缺省,趋势指标,超买超卖}"})
        EXPECT_NE(menu.find(item), std::string::npos) << item;
    session.Screenshot("kline-menu");
    session.Key("Escape");
}

TEST_F(KLineNoticeScenario, ThePanNoticeClosesWithEsc) {
    const std::string notice = e2e::Utf8(u8"提示");
    session.Click(kPanButtonX, kPanButtonY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(notice); })) << "平移 tells what it does";
    session.Screenshot("pan-notice");
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(notice); })) << "Esc closes the notice";
}

// The centre of a tool-bar button from a "command@x,y;..." probe value.
static bool ToolBarButton(const std::string& list, const std::string& command, int& x, int& y) {
    for (const std::string& item : e2e::Split(list, ';'))
        if (item.rfind(command + "@", 0) == 0) return std::sscanf(item.c_str() + command.size() + 1, "%d,%d", &x, &y) == 2;
    return false;
}

TEST_F(KLineNoticeScenario, WhileTheNoticeIsUpTheToolBarIsRefusedAndTheNoticeKeepsTheKeyboard) {
    int x = 0, y = 0;
    ASSERT_TRUE(ToolBarButton(session.ProbeField("toolbar.title"), "30013", x, y)) << session.ProbeField("toolbar.title");
    const std::string notice = e2e::Utf8(u8"提示");
    session.Click(kPanButtonX, kPanButtonY);
    ASSERT_TRUE(session.WaitUntil([&] { return session.HasWindow(notice); })) << "平移 tells what it does";
    const int refused = std::atoi(session.ProbeField("modal.refused").c_str());

    session.Click(x, y);  // 分时 on the title tool bar
    EXPECT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("modal.refused").c_str()) > refused; }))
        << "the click is refused, not lost";
    session.Screenshot("notice-refuses-tool-bar");
    EXPECT_TRUE(session.HasWindow(notice));
    EXPECT_EQ(session.ProbeField("page.id"), "105") << "the page stays while the notice is up";

    session.Key("Escape");  // the keyboard is the notice's
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(notice); })) << "Esc closes the notice";
    session.Click(x + 1, y);  // a pointer that does not move would keep the click waiting
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.id") != "105"; }))
        << "the button acts once the notice has gone";
}

// The tips of the chart pages' small buttons through the real window: a tip
// shows while the mouse is on its button and goes at once when the mouse
// leaves it or clicks it; after a click it does not come back over the chart
// while the mouse stays.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/e2e/E2ESession.h"

namespace {


constexpr int kFirstRowX = 400, kFirstRowY = 100;
// Well within the tip's own time (four seconds): a tip gone by then went
// because of the mouse.
constexpr e2e::milliseconds kAtOnce(1500);

struct Button {
    int key = 0;
    std::string tip;
    int x = 0, y = 0;
};

// The first button of a "key:tip@x,y;..." probe value with the key.
bool FindButton(const std::string& list, int key, Button& found) {
    for (const std::string& item : e2e::Split(list, ';')) {
        Button b;
        const size_t colon = item.find(':'), at = item.rfind('@');
        if (colon == std::string::npos || at == std::string::npos || at < colon) continue;
        b.key = std::atoi(item.substr(0, colon).c_str());
        b.tip = item.substr(colon + 1, at - colon - 1);
        if (b.key != key || std::sscanf(item.c_str() + at + 1, "%d,%d", &b.x, &b.y) != 2) continue;
        found = b;
        return true;
    }
    return false;
}

class ChartTipScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
        ASSERT_TRUE(session.Start()) << session.Error();
        ASSERT_TRUE(session.WaitForField("board.top", "600000"));
        session.Click(kFirstRowX, kFirstRowY);
        session.Key("Return");
        ASSERT_TRUE(session.WaitUntil([&] { return session.ProbeField("page.stock") == "600000"; }));
    }
    void TearDown() override {
        if (session.Running()) {
            EXPECT_EQ(session.Stop(), 0) << session.Log();
        }
    }
    std::string Tip() const { return session.ProbeField("main.tip"); }
    bool TipShows(const std::string& text) {
        return session.WaitUntil([&] { return Tip().rfind(text + "|", 0) == 0; });
    }
    bool TipGoneAtOnce() {
        return session.WaitUntil([&] { return Tip().empty(); }, kAtOnce);
    }
    // No tip shows over a while after a small move that stays near the point.
    bool NoTipAfterAMoveNear(int x, int y) {
        session.MoveMouse(x, y + 1);
        std::this_thread::sleep_for(e2e::milliseconds(600));
        session.MoveMouse(x + 2, y + 1);
        std::this_thread::sleep_for(e2e::milliseconds(400));
        return Tip().empty();
    }
    e2e::Session session;
};

}  // namespace

// 隐藏/显示右小图 sits above the right panel's 委比 figures: its tip must not
// stay over them.
TEST_F(ChartTipScenario, TheRightPanelButtonsTipGoesWhenTheMouseLeavesAndOnAClick) {
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("right.button").empty(); }));
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("right.button"), l, t, r, b));
    const int x = (l + r) / 2, y = (t + b) / 2;

    session.MoveMouse(x, y);
    ASSERT_TRUE(TipShows("隐藏/显示右小图")) << Tip();
    session.Screenshot("right-button-tip");
    session.MoveMouse(x - 80, y + 120);  // onto the chart
    EXPECT_TRUE(TipGoneAtOnce()) << "leaving the button: " << Tip();

    session.MoveMouse(x, y);
    ASSERT_TRUE(TipShows("隐藏/显示右小图")) << Tip();
    session.Click(x + 1, y);  // a pointer that does not move would keep the click waiting
    EXPECT_TRUE(TipGoneAtOnce()) << "the click: " << Tip();
    EXPECT_TRUE(NoTipAfterAMoveNear(x, y)) << Tip();
    session.Screenshot("right-button-clicked");
}

TEST_F(ChartTipScenario, TheIndicatorButtonsTipsGoOnTheClick) {
    ASSERT_TRUE(session.ShowKLine());
    Button add;
    ASSERT_TRUE(session.WaitUntil([&] { return FindButton(session.ProbeField("chart.figurebuttons"), 11, add); }))
        << session.ProbeField("chart.figurebuttons");
    const std::string panels = session.ProbeField("kline.panels");

    session.MoveMouse(add.x, add.y);
    ASSERT_TRUE(TipShows("添加新的指标图")) << Tip();
    session.Screenshot("add-figure-tip");
    session.Click(add.x + 1, add.y);
    EXPECT_TRUE(session.WaitUntil([&] { return session.ProbeField("kline.panels") != panels; })) << "a figure added";
    EXPECT_TRUE(TipGoneAtOnce()) << "the click on 添加新的指标图: " << Tip();
    EXPECT_TRUE(NoTipAfterAMoveNear(add.x, add.y)) << Tip();
    session.Screenshot("add-figure-clicked");

    Button maximize;
    ASSERT_TRUE(FindButton(session.ProbeField("chart.figurebuttons"), 13, maximize))
        << session.ProbeField("chart.figurebuttons");
    session.MoveMouse(maximize.x, maximize.y);
    ASSERT_TRUE(TipShows("最大化/最小化指标图")) << Tip();
    session.Click(maximize.x + 1, maximize.y);
    EXPECT_TRUE(TipGoneAtOnce()) << "the click on 最大化/最小化指标图: " << Tip();
    EXPECT_TRUE(NoTipAfterAMoveNear(maximize.x, maximize.y)) << Tip();
    session.Screenshot("maximize-figure-clicked");
}

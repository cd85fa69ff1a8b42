// The cost distribution's settings through the real window: on the K-line
// page's right bar, the 成 tab's title offers the settings at its right end;
// in 成本分布设置 the 火焰山 list loses "20天前" and gains 15 through the
// input box, and 确定 keeps the days the chart draws its bands for. (The
// dialog once ignored every click: the press that opened it kept the mouse.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// The strip's view rectangle from the probe ("code,l,t,r,b"); false while
// the strip is hidden.
bool StripRect(e2e::Session& session, int& left, int& top, int& right, int& bottom) {
    const std::string strip = session.ProbeField("right.strip");
    const size_t comma = strip.find(',');
    return comma != std::string::npos &&
           e2e::Session::ParseRect(strip.substr(comma + 1), left, top, right, bottom);
}

// Clicks a tab of the strip ("caption@x,y|..." in the probe) until the
// strip shows its panel.
bool ChooseTab(e2e::Session& session, const std::string& caption, const std::string& panel) {
    auto chosen = [&] { return session.ProbeField("right.panel") == panel; };
    for (int tries = 0; tries < 3 && !chosen(); ++tries) {
        const std::string tabs = "|" + session.ProbeField("right.tabs");
        const size_t at = tabs.find("|" + caption + "@");
        int x = 0, y = 0;
        if (at == std::string::npos || std::sscanf(tabs.c_str() + at + caption.size() + 2, "%d,%d", &x, &y) != 2)
            return false;
        session.Click(x, y);
        session.WaitUntil(chosen, e2e::milliseconds(4000));
    }
    return chosen();
}

// Places inside 成本分布设置, from its top-left corner (seen in
// move-cost-settings.png): the list's second row and two buttons.
constexpr int kSecondRowX = 100, kSecondRowY = 181;
constexpr int kButtonsX = 352, kAddY = 170, kDeleteY = 201, kOkY = 295;

TEST(MoveCostScenario, TheFlameListLosesADayAndGainsOneThroughTheInputBox) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600000")) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine()) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("right.button").empty(); }));
    int left = 0, top = 0, right = 0, bottom = 0;
    auto shown = [&] { return StripRect(session, left, top, right, bottom); };
    for (int tries = 0; tries < 3 && !shown(); ++tries) {
        int l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("right.button"), l, t, r, b));
        session.Click((l + r) / 2, (t + b) / 2);
        session.WaitUntil(shown, e2e::milliseconds(5000));
    }
    ASSERT_TRUE(shown()) << session.ProbeField("right.strip");
    ASSERT_TRUE(ChooseTab(session, "成", "40008")) << session.ProbeField("right.panel");
    EXPECT_EQ(session.ProbeField("movecost.days"), "10,20,30,40,50,60,70,80,90,100");

    // The title's rightmost 16 pixels: the settings.
    const std::string title = e2e::Utf8(u8"成本分布设置");
    for (int tries = 0; tries < 3 && !session.HasWindow(title); ++tries) {
        session.Click(right - 8, top + 14);
        session.WaitUntil([&] { return session.HasWindow(title); }, e2e::milliseconds(4000));
    }
    ASSERT_TRUE(session.HasWindow(title)) << session.Log();
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));
    session.Screenshot("move-cost-settings");

    // "20天前成本分布" chosen and deleted.
    session.Click(x + kSecondRowX, y + kSecondRowY);
    session.Click(x + kButtonsX, y + kDeleteY);
    // 添加: 15 typed into the input box.
    const std::string input = e2e::Utf8(u8"添加成本分布");
    for (int tries = 0; tries < 3 && !session.HasWindow(input); ++tries) {
        session.Click(x + kButtonsX, y + kAddY);
        session.WaitUntil([&] { return session.HasWindow(input); }, e2e::milliseconds(4000));
    }
    ASSERT_TRUE(session.HasWindow(input)) << session.Log();
    session.Type("15");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(input); })) << session.Log();
    EXPECT_TRUE(session.WaitForField("movecost.days", "10,15,30,40,50,60,70,80,90,100"))
        << session.ProbeField("movecost.days");
    session.Screenshot("move-cost-changed");
    session.Click(x + kButtonsX, y + kOkY);
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_EQ(session.ProbeField("movecost.days"), "10,15,30,40,50,60,70,80,90,100");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

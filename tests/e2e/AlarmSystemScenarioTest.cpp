// 公式 → 预警系统 through the real window: a condition over a few stocks of
// the demo market, started, lists exactly the stocks 选股系统 selects among
// them; with 报警一次 a later pass reports nothing more; 停止 stops the
// watch, and the window closed and opened again keeps its hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

// The 公式 menu on the 1600 x 1000 display and its items; points inside the
// two windows relative to their top-left corners.
constexpr int kFormulaMenuX = 242, kMenuBarY = 10;
constexpr int kSelectItemX = 267, kSelectItemY = 77;
constexpr int kAlarmItemX = 270, kAlarmItemY = 255;
constexpr int kRunX = 55, kRunY = 500;
constexpr int kStocksX = 546, kStocksY = 22;
constexpr int kOnceX = 18, kSoundX = 115, kLogX = 185, kChecksY = 56;
constexpr int kAddX = 573, kAddY = 54;
constexpr int kIntervalX = 113, kStartX = 474, kStopX = 568, kRunRowY = 221;

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ",") + part;
    return text;
}

class AlarmSystemScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
    bool OpenFromMenu(int itemX, int itemY, const std::string& title, e2e::Window& window) {
        session.Click(kFormulaMenuX, kMenuBarY);
        session.Click(itemX, itemY);
        return session.WaitUntil([&] { return session.HasWindow(title); }) && session.FindWindow(title, window);
    }
    e2e::Session session;
};

TEST_F(AlarmSystemScenario, AConditionOverChosenStocksListsTheStocksTheSelectionFinds) {
    ASSERT_TRUE(session.Start()) << session.Error();
    // What 选股系统's 均线金叉 selects over the market.
    const std::string selectTitle = e2e::Utf8(u8"选股系统");
    e2e::Window select;
    ASSERT_TRUE(OpenFromMenu(kSelectItemX, kSelectItemY, selectTitle, select)) << session.Log();
    session.Click(select.x + kRunX, select.y + kRunY);
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            return session.ProbeField("select.running") == "0" && session.ProbeField("select.result").find("共选中") == 0;
        },
        std::chrono::milliseconds(30000)));
    const std::vector<std::string> selected = Split(session.ProbeField("select.rows"));
    ASSERT_FALSE(selected.empty()) << "the demo market gives hits";
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(selectTitle); }));

    // Up to three of them and one stock the selection left out, in code order.
    const std::set<std::string> chosen(selected.begin(), selected.begin() + std::min<size_t>(3, selected.size()));
    std::string missed;
    for (int code = 600000; missed.empty(); ++code)
        if (!std::count(selected.begin(), selected.end(), std::to_string(code))) missed = std::to_string(code);
    std::set<std::string> typed = chosen;
    typed.insert(missed);
    const std::vector<std::string> expected(chosen.begin(), chosen.end());

    const std::string title = e2e::Utf8(u8"预警系统");
    e2e::Window alarm;
    ASSERT_TRUE(OpenFromMenu(kAlarmItemX, kAlarmItemY, title, alarm)) << session.Log();
    session.Screenshot("alarm-window");
    session.Click(alarm.x + kStocksX, alarm.y + kStocksY);
    session.Type(Join(std::vector<std::string>(typed.begin(), typed.end())));
    // 报警一次 on; no sound and no notice for this run.
    for (int x : {kOnceX, kSoundX, kLogX}) session.Click(alarm.x + x, alarm.y + kChecksY);
    session.Click(alarm.x + kAddX, alarm.y + kAddY);
    ASSERT_TRUE(session.WaitForField("alarm.conditions", "1")) << session.Log();
    // A pass every second.
    session.Click(alarm.x + kIntervalX, alarm.y + kRunRowY);
    session.Key("End");
    session.Keys({"BackSpace", "BackSpace", "BackSpace"});
    session.Type("1");

    session.Click(alarm.x + kStartX, alarm.y + kRunRowY);
    ASSERT_TRUE(session.WaitForField("alarm.state", "状态：预警中")) << session.ProbeField("alarm.state");
    EXPECT_TRUE(session.WaitForField("alarm.hits", Join(expected), std::chrono::milliseconds(15000)))
        << session.ProbeField("alarm.hits");
    session.Screenshot("alarm-hits");
    // 报警一次: the following passes report nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(session.ProbeField("alarm.hits"), Join(expected));

    session.Click(alarm.x + kStopX, alarm.y + kRunRowY);
    EXPECT_TRUE(session.WaitForField("alarm.state", "状态：已停止")) << session.ProbeField("alarm.state");
    // Closed, it only hides; the menu brings back the same window and hits.
    session.Key("Escape");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); }));
    ASSERT_TRUE(OpenFromMenu(kAlarmItemX, kAlarmItemY, title, alarm)) << session.Log();
    EXPECT_EQ(session.ProbeField("alarm.hits"), Join(expected));
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

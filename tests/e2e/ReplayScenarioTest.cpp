// 工具 → 历史重演 through the real window: on 600000's K-line page the
// history player puts the chart into replay from its first bar, its date
// picker on that bar's date and its commands drawn as buttons; 快速前进
// moves it ten bars on, every panel's title naming that bar, and closing the
// player gives the chart back as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kToolsMenuX = 432, kMenuBarY = 10, kReplayX = 462, kReplayY = 75, kTries = 3;
// 快速前进 on the player's tool bar, from the window's top-left corner.
constexpr int kFastForwardX = 227, kFastForwardY = 12;

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// replay.player "YYYYMMDD HH:MM:SS|<bar date>|buttons": the date picker
// shows the date of the bar the replay stands on.
bool PickerOnItsBar(const std::string& player) {
    const std::vector<std::string> parts = e2e::Split(player, '|');
    return parts.size() == 3 && parts[0].size() > 8 && parts[1] != "0" && parts[0].substr(0, 8) == parts[1];
}

TEST(ReplayScenario, ThePlayerStepsTheChartAndClosingGivesItBack) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");
    ASSERT_TRUE(session.ShowKLine(std::chrono::milliseconds(5000), kTries)) << session.ProbeField("page.id");
    std::string view;
    ASSERT_TRUE(session.WaitUntil([&] { return !(view = session.ProbeField("kline.view")).empty(); }));

    const std::string title = e2e::Utf8(u8"历史播放器：");
    e2e::Window window;
    for (int attempt = 0; attempt < kTries && !session.FindWindow(title, window); ++attempt) {
        session.Click(kToolsMenuX, kMenuBarY);
        session.Click(kReplayX, kReplayY);
        if (!session.WaitUntil([&] { return session.FindWindow(title, window); }, std::chrono::milliseconds(4000)))
            session.Key("Escape");
    }
    ASSERT_TRUE(session.FindWindow(title, window)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return StartsWith(session.ProbeField("kline.replay"), "1,0,"); }))
        << session.ProbeField("kline.replay");
    // The pickers name the first bar's date, a date inside the data.
    std::string player;
    EXPECT_TRUE(session.WaitUntil([&] { return PickerOnItsBar(player = session.ProbeField("replay.player")); }))
        << player;
    // Its commands are drawn as buttons: a light top edge and a dark bottom
    // edge around the grey face of each.
    const ImageData shot = session.Screenshot("replay-player");
    const std::vector<std::string> buttons = e2e::Split(player.substr(player.rfind('|') + 1), ';');
    EXPECT_EQ(buttons.size(), 8u) << player;
    for (const std::string& button : buttons) {
        int left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_TRUE(e2e::Session::ParseRect(button, left, top, right, bottom)) << button;
        const int x = (left + right) / 2;
        const COLORREF face = shot.ColorAt(left + 3, (top + bottom) / 2), light = shot.ColorAt(x, top),
                       dark = shot.ColorAt(x, bottom - 1);
        EXPECT_GT(GetGValue(light), GetGValue(face)) << "raised top edge of " << button;
        EXPECT_LT(GetGValue(dark), GetGValue(face)) << "shadowed bottom edge of " << button;
    }

    bool stepped = false;
    for (int attempt = 0; attempt < kTries && !stepped; ++attempt) {
        session.Click(window.x + kFastForwardX, window.y + kFastForwardY);
        stepped = session.WaitUntil([&] { return !StartsWith(session.ProbeField("kline.replay"), "1,0,"); },
                                    std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(stepped) << session.ProbeField("kline.replay");
    EXPECT_TRUE(StartsWith(session.ProbeField("kline.replay"), "1,10,")) << session.ProbeField("kline.replay");
    // Every panel's title names the bar the replay stands on, not the last
    // stored bar ("bar:values;..." a panel each).
    const std::string titles = session.ProbeField("kline.title");
    for (const std::string& title : e2e::Split(titles, ';')) EXPECT_TRUE(StartsWith(title, "10:")) << titles;
    EXPECT_TRUE(session.WaitUntil([&] { return PickerOnItsBar(player = session.ProbeField("replay.player")); }))
        << "the pickers follow the bar: " << player;
    EXPECT_NE(player.substr(0, 8), "00000000");
    session.Screenshot("replay-600000");

    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_TRUE(session.WaitForField("kline.replay", "0,0,0")) << session.ProbeField("kline.replay");
    EXPECT_EQ(session.ProbeField("kline.view"), view) << "the chart shows the bars it showed before";
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

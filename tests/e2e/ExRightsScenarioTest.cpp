// The ex-rights editor through the real window: on 600001's K-line,
// 分析 → 复权 → 高级复权 lists its demo record; a click on its check image
// switches the record off at once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/e2e/E2ESession.h"

namespace {

// The record list's first row's check image, from the window's corner.
constexpr int kCheckX = 20, kCheckY = 54;

TEST(ExRightsScenario, TheAdvancedWindowListsAndSwitchesTheStocksRecord) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.Log();
    ASSERT_TRUE(session.ShowKLine()) << session.Log();

    // 分析 → 复权 → 高级复权: the modeless editor with the stock's record.
    const std::string title = e2e::Utf8(u8"高级复权");
    for (int attempt = 0; attempt < 3 && !session.HasWindow(title); ++attempt) {
        session.Keys({"alt+a", "Up", "Up", "Right", "Down", "Down", "Down", "Return"});
        session.WaitUntil([&] { return session.HasWindow(title); }, std::chrono::milliseconds(3000));
    }
    // One record of March 2024, 3 送股 per ten shares, checked (the day as
    // the machine's time zone reads the file's seconds).
    auto row = [&](const char* state) {
        const std::string editor = session.ProbeField("exrights.editor");
        return editor.rfind(title + "|600001|2024/03/", 0) == 0 && editor.size() > 5 &&
               editor.compare(editor.size() - 4, 4, std::string(":3:") + state) == 0;
    };
    ASSERT_TRUE(session.WaitUntil([&] { return row("1"); })) << session.ProbeField("exrights.editor");
    session.Screenshot("exrights-editor");

    // A click on the row's check image switches the record off at once; the
    // page frame reloads its page and the terminal goes on.
    int x = 0, y = 0;
    ASSERT_TRUE(session.WindowAt(title, x, y));
    session.Click(x + kCheckX, y + kCheckY);
    ASSERT_TRUE(session.WaitUntil([&] { return row("0"); })) << session.ProbeField("exrights.editor");
    session.Screenshot("exrights-unchecked");
    EXPECT_TRUE(session.Running());

    // Escape closes the window.
    session.Key("Escape");
    EXPECT_TRUE(session.WaitUntil([&] { return !session.HasWindow(title); })) << session.Log();
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

// The volume panel's first value at its title's bar (the bar's volume as its
// indicator computes it), or NaN while the title has none. The titles are
// "bar:values" per panel, ";"-separated; the volume panel is the second.
double IndicatorVolume(const std::string& titles) {
    const size_t panel = titles.find(';');
    const size_t colon = panel == std::string::npos ? panel : titles.find(':', panel);
    if (colon == std::string::npos) return std::nan("");
    const char* start = titles.c_str() + colon + 1;
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    return end == start ? std::nan("") : value;
}

// 后复权 on 600001 (one event in March 2024: 3 bonus shares per ten and a
// small dividend) lifts every shown bar by about 1.3 and its volume by 1.3.
// The indicators run on the very bars the chart draws: adjusting them a
// second time scaled the indicators' volume by 1.69 and put the averages a
// third above the candles.
TEST(ExRightsScenario, BackwardAdjustmentMovesTheCandlesAndTheirIndicatorsTogether) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::Session session;
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.ShowStock("600001")) << session.Log();
    ASSERT_TRUE(session.ShowKLine()) << session.Log();
    auto close = [&] { return std::atof(session.ProbeField("kline.close").c_str()); };
    auto volume = [&] { return IndicatorVolume(session.ProbeField("kline.title")); };
    ASSERT_TRUE(session.WaitUntil([&] { return close() > 0 && volume() > 0; })) << session.ProbeField("kline.title");
    // The title can show a first value before every bar arrived: take the
    // volume once it reads the same twice.
    double volumeBefore = volume();
    session.WaitUntil([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double again = volume();
        const bool settled = again == volumeBefore;
        volumeBefore = again;
        return settled;
    });
    const double closeBefore = close();

    // 分析 → 复权 → 后复权.
    for (int attempt = 0; attempt < 3 && close() == closeBefore; ++attempt) {
        session.Keys({"alt+a", "Up", "Up", "Right", "Down", "Return"});
        session.WaitUntil([&] { return close() != closeBefore; }, std::chrono::milliseconds(3000));
    }
    const double closeRatio = close() / closeBefore;
    EXPECT_GT(closeRatio, 1.25) << session.ProbeField("kline.close");
    EXPECT_LT(closeRatio, 1.4) << session.ProbeField("kline.close");
    // The figures are recomputed after the bars: wait for the settled value
    // rather than the first one past the old volume.
    double volumeRatio = 0;
    session.WaitUntil([&] {
        volumeRatio = volume() / volumeBefore;
        return std::abs(volumeRatio - 1.3) < 0.02;
    });
    session.Screenshot("exrights-backward");
    EXPECT_NEAR(volumeRatio, 1.3, 0.02) << session.ProbeField("kline.title");
    EXPECT_EQ(session.Stop(), 0) << session.Log();
}

}  // namespace

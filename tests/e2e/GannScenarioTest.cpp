// The Gann square through the real window: 分析 > 江恩正方 opens the square of
// the stock shown, a double click on its title bar opens 江恩正方参数设置, and
// a grid of 11 there leaves 121 numbered cells.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kAnalysisMenuX = 176, kMenuBarY = 10, kGannSquareX = 197, kGannSquareY = 389;
constexpr int kTries = 3;

// "N|cells" of the probe's gann.square.
bool SquareIs(const e2e::Session& session, int n) {
    return session.ProbeField("gann.square") == std::to_string(n) + "|" + std::to_string(n * n);
}

class GannScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
    e2e::Session session;
};

TEST_F(GannScenario, TheSquareOpensFromTheMenuAndItsDialogSetsTheGrid) {
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");

    // A click that reached the menu bar before the menu opened is tried again.
    bool opened = false;
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        session.Click(kAnalysisMenuX, kMenuBarY);
        session.Click(kGannSquareX, kGannSquareY);
        opened = session.WaitUntil([&] { return SquareIs(session, 9); }, std::chrono::milliseconds(5000));
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.ProbeField("chart.cut") << " " << session.ProbeField("gann.square");
    session.Screenshot("gann-square");

    const std::string dialog = e2e::Utf8(u8"江恩正方参数设置");
    bool asked = false;
    for (int attempt = 0; attempt < kTries && !asked; ++attempt) {
        int l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(e2e::Session::ParseRect(session.ProbeField("gann.title"), l, t, r, b))
            << session.ProbeField("gann.title");
        session.DoubleClick((l + r) / 2, (t + b) / 2);
        asked = session.WaitUntil([&] { return session.HasWindow(dialog); }, std::chrono::milliseconds(4000));
    }
    ASSERT_TRUE(asked) << session.Log();
    session.Screenshot("gann-square-dialog");
    // 起始价, 步长, then 格数.
    bool typed = false;
    for (int attempt = 0; attempt < kTries && !typed; ++attempt) {
        session.Keys({"Tab", "Tab"});
        session.Key("ctrl+a");
        session.Type("11");
        typed = session.WaitForField("focus.text", "11", std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(typed) << session.ProbeField("focus.text");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(dialog); })) << session.Log();
    EXPECT_TRUE(session.WaitUntil([&] { return SquareIs(session, 11); })) << session.ProbeField("gann.square");
    session.Screenshot("gann-square-11");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

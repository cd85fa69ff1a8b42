// The scrolling ticker through the real window: it scrolls the demo news in
// the status bar; its context menu floats it as a 400-pixel strip in the
// middle of the screen, turns it into four lines and docks it again; a
// floating ticker dragged by its grip comes back where it was left.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

constexpr int kFloating = 0x4000, kMultiLine = 0x0001;

class TickerScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    int Flags() const { return static_cast<int>(std::strtol(session.ProbeField("ticker.flags").c_str(), nullptr, 16)); }
    bool Rect(int& l, int& t, int& r, int& b) const {
        return e2e::Session::ParseRect(session.ProbeField("ticker.rect"), l, t, r, b);
    }
    // Opens the menu on the ticker and chooses the item `downs` places down,
    // at most three times, until the flag is as wanted.
    bool Choose(int downs, int flag, bool set) {
        for (int i = 0; i < 3; ++i) {
            int l = 0, t = 0, r = 0, b = 0;
            if (!Rect(l, t, r, b)) return false;
            session.Click((l + r) / 2, (t + b) / 2, 3);
            for (int d = 0; d < downs; ++d) session.Key("Down");
            session.Key("Return");
            if (session.WaitUntil([&] { return ((Flags() & flag) != 0) == set; }, std::chrono::milliseconds(3000)))
                return true;
            session.Key("Escape");
        }
        return false;
    }
    e2e::Session session;
};

TEST_F(TickerScenario, TheMenuFloatsTheTickerMidScreenTurnsItIntoLinesAndDocksItAgain) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("ticker.rect").empty(); })) << session.Log();
    EXPECT_NE(std::string::npos, session.ProbeField("ticker.items").find("演示数据")) << session.ProbeField("ticker.items");
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(Rect(l, t, r, b));
    EXPECT_GT(t, 900) << "docked in the status bar";
    session.Screenshot("ticker-docked");

    // 数据追踪, 多行模式, 浮动显示: floating, one line, 400 wide, centred.
    ASSERT_TRUE(Choose(3, kFloating, true)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Rect(l, t, r, b) && r - l == 400; })) << session.ProbeField("ticker.rect");
    EXPECT_NEAR(800, (l + r) / 2, 2);
    EXPECT_NEAR(500, (t + b) / 2, 2);
    const int line = b - t;
    session.Screenshot("ticker-floating");

    // Floating, the menu has 主窗口 second: 多行模式 is three down.
    ASSERT_TRUE(Choose(3, kMultiLine, true)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Rect(l, t, r, b) && b - t == 4 * line; }))
        << session.ProbeField("ticker.rect") << " line " << line;
    session.Screenshot("ticker-multi-floating");

    // 浮动显示 again: back in the status bar.
    ASSERT_TRUE(Choose(4, kFloating, false)) << session.Log();
    ASSERT_TRUE(session.WaitUntil([&] { return Rect(l, t, r, b) && t > 900; })) << session.ProbeField("ticker.rect");
    session.Screenshot("ticker-docked-again");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

// Dragged by its grip, the floating ticker keeps its new place in the
// settings and comes back there after the program is started again.
TEST_F(TickerScenario, AFloatingTickerDraggedByItsGripComesBackThereAfterARestart) {
    ASSERT_TRUE(session.Start()) << session.Error();
    ASSERT_TRUE(session.WaitUntil([&] { return !session.ProbeField("ticker.rect").empty(); })) << session.Log();
    ASSERT_TRUE(Choose(3, kFloating, true)) << session.Log();
    int l = 0, t = 0, r = 0, b = 0;
    ASSERT_TRUE(session.WaitUntil([&] { return Rect(l, t, r, b) && r - l == 400; })) << session.ProbeField("ticker.rect");
    const int left = l, top = t;
    session.Drag(l + 6, t + 6, l + 6 + 123, t + 6 + 77);
    ASSERT_TRUE(session.WaitUntil([&] { return Rect(l, t, r, b) && l == left + 123 && t == top + 77; }))
        << session.ProbeField("ticker.rect") << " from " << left << "," << top;
    session.Screenshot("ticker-dragged");
    const std::string moved = session.ProbeField("ticker.rect");
    EXPECT_EQ(0, session.Stop()) << session.Log();

    e2e::Session again;
    ASSERT_TRUE(again.Start(e2e::RestartOn(session.Home()))) << again.Error();
    ASSERT_TRUE(again.WaitForField("ticker.rect", moved)) << again.ProbeField("ticker.rect") << " wanted " << moved;
    EXPECT_EQ(kFloating, static_cast<int>(std::strtol(again.ProbeField("ticker.flags").c_str(), nullptr, 16)) & kFloating);
    again.Screenshot("ticker-after-restart");
    EXPECT_EQ(0, again.Stop()) << again.Log();
}

}  // namespace

// A figure's own menu in the real window: a right click on the K-line page's
// MACD figure opens its menu (复制数据, 删除, 指标用法注释, 调整指标参数 ...),
// and 调整指标参数 changes the figure's parameters.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

// A point inside the lowest (MACD) figure of the K-line page on the
// 1600 x 1000 display, away from its title line and value strip.
// A column through the MACD figure, and the band of rows it may take.
constexpr int kMacdX = 806, kMacdTop = 800, kMacdBottom = 935, kMacdY = 875;
constexpr int kTries = 3;

// A popup menu with items: an untitled window of the program (it carries
// the program's name) tall and wide enough to hold them (an empty menu was
// a 1 x 8 sliver).
// The row of the white DIF line in the MACD column (the figure's menu opens
// on a line), or kMacdY when no white pixel is there.
int MacdLineY(e2e::Session& session, int* x) {
    *x = kMacdX;
    const ImageData shot = session.Screenshot("macd-column");
    if (shot.IsNull()) return kMacdY;
    // A histogram bar may cover the line in one column: a few columns are
    // tried, the nearest first.
    for (int dx = 0; dx <= 24; dx += 2)
        for (int column : {kMacdX + dx, kMacdX - dx})
            for (int y = kMacdTop; y < kMacdBottom && y < shot.height; ++y)
                if (shot.ColorAt(column, y) == RGB(255, 255, 255)) {
                    *x = column;
                    return y;
                }
    return kMacdY;
}

bool FindMenu(const e2e::Session& session, e2e::Window* menu) {
    for (const e2e::Window& window : session.Windows())
        if (window.title == "corvelstar" && window.width >= 60 && window.height >= 60) {
            if (menu) *menu = window;
            return true;
        }
    return false;
}

// 复制数据, 删除, a separator, 指标用法注释, then 调整指标参数: the fifth
// row's middle, from the menu's top edge. The menu opens under the pointer,
// which highlights its first item, so the item is clicked, not stepped to.
constexpr int kAdjustItemDy = 79, kItemDx = 40;

class FigureMenuScenario : public ::testing::Test {
protected:
    void SetUp() override { E2E_SKIP_UNLESS_AVAILABLE(); }
    e2e::Session session;
};

TEST_F(FigureMenuScenario, RightClickOnAFigureAdjustsItsParameters) {
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    ASSERT_TRUE(session.ShowStock("600000", std::chrono::milliseconds(12000), kTries)) << session.ProbeField("page.stock");
    session.Key("F5");
    ASSERT_TRUE(session.WaitForField("page.id", "105")) << session.ProbeField("page.id");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return session.ProbeField("kline.params").find("MACD(12,26,9)") != std::string::npos; }))
        << session.ProbeField("kline.params");

    const std::string dialog = e2e::Utf8(u8"调整指标参数 - MACD");
    bool opened = false;
    int lineX = kMacdX;
    const int lineY = MacdLineY(session, &lineX);
    for (int attempt = 0; attempt < kTries && !opened; ++attempt) {
        session.Click(lineX, lineY + (attempt % 2 ? attempt : -attempt), 3);
        e2e::Window menu;
        if (!session.WaitUntil([&] { return FindMenu(session, &menu); })) continue;
        session.Screenshot("macd-figure-menu");
        session.Click(menu.x + kItemDx, menu.y + kAdjustItemDy);
        opened = session.WaitUntil([&] { return session.HasWindow(dialog); });
        if (!opened) session.Key("Escape");
    }
    ASSERT_TRUE(opened) << session.Log();
    session.Screenshot("macd-parameters");

    // The first box (SHORT) has the keyboard.
    bool typed = false;
    for (int attempt = 0; attempt < kTries && !typed; ++attempt) {
        session.Key("ctrl+a");
        session.Type("10");
        typed = session.WaitForField("focus.text", "10", std::chrono::milliseconds(3000));
    }
    ASSERT_TRUE(typed) << session.ProbeField("focus.text");
    session.Key("Return");
    ASSERT_TRUE(session.WaitUntil([&] { return !session.HasWindow(dialog); })) << session.Log();
    EXPECT_TRUE(session.WaitUntil(
        [&] { return session.ProbeField("kline.params").find("MACD(10,26,9)") != std::string::npos; }))
        << session.ProbeField("kline.params");
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

// The K-line page's keyboard cross cursor in the real window: its vertical
// line crosses the price figure too (not only the figures below it), and
// the value label shows as a blue box on the price figure's scale side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/E2ESession.h"

namespace {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool shown = false;
};

struct CrossCursor {
    int x = -1, y = -1;
    int plotLeft = 0, plotTop = 0, plotRight = 0, plotBottom = 0;
    int labelLeft = 0, labelTop = 0, labelRight = 0, labelBottom = 0;
    bool hasLabel = false;
    Box time;
};

// "x,y|plot|value label|time label" of the probe field kline.crosscursor.
bool ParseCrossCursor(const std::string& text, CrossCursor& out) {
    const std::vector<std::string> parts = e2e::Split(text, '|');
    if (parts.size() < 3) return false;
    out.x = std::atoi(parts[0].c_str());
    const size_t comma = parts[0].find(',');
    if (comma == std::string::npos) return false;
    out.y = std::atoi(parts[0].c_str() + comma + 1);
    if (!e2e::Session::ParseRect(parts[1], out.plotLeft, out.plotTop, out.plotRight, out.plotBottom)) return false;
    out.hasLabel = e2e::Session::ParseRect(parts[2], out.labelLeft, out.labelTop, out.labelRight, out.labelBottom);
    out.time.shown = parts.size() > 3 &&
                     e2e::Session::ParseRect(parts[3], out.time.left, out.time.top, out.time.right, out.time.bottom);
    return true;
}

// Pixels of the box that pass the test.
template <class Test>
int PixelsOf(const ImageData& shot, const Box& box, Test test) {
    int count = 0;
    for (int y = std::max(box.top, 0); y < box.bottom && y < shot.height; ++y)
        for (int x = std::max(box.left, 0); x < box.right && x < shot.width; ++x) count += test(shot.ColorAt(x, y));
    return count;
}

// The colour most of the plot shows (sampled on a sparse grid).
uint32_t BackgroundOf(const ImageData& shot, const CrossCursor& c) {
    std::map<uint32_t, int> counts;
    for (int y = c.plotTop + 3; y < c.plotBottom - 3; y += 7)
        for (int x = c.plotLeft + 3; x < c.plotRight - 3; x += 11) ++counts[shot.Pixel(x, y) & 0xFFFFFF];
    uint32_t best = 0;
    int most = -1;
    for (const auto& [colour, count] : counts)
        if (count > most) best = colour, most = count;
    return best;
}

class KLineCrossCursorScenario : public ::testing::Test {
protected:
    void SetUp() override {
        E2E_SKIP_UNLESS_AVAILABLE();
    }
    // The K-line page of the stock; typed keys lost under load are typed again.
    void OpenKLine(const char* code) {
        ASSERT_TRUE(session.ShowStock(code)) << session.ProbeField("page.stock");
        ASSERT_TRUE(session.ShowKLine(e2e::milliseconds(4000))) << session.ProbeField("page.id");
        ASSERT_TRUE(session.WaitUntil([&] { return std::atoi(session.ProbeField("kline.bars").c_str()) > 2; }));
    }
    e2e::Session session;
};

TEST_F(KLineCrossCursorScenario, LeftDrawsTheVerticalLineThroughThePriceFigureAndItsValueLabel) {
    ASSERT_TRUE(session.Start()) << session.Error();
    session.MoveMouse(60, 960);
    OpenKLine("600000");

    // The picture before the cursor, settled: two equal shots in a row.
    ImageData plain = session.Screenshot("kline-before-cursor");
    for (int attempt = 0; attempt < 5; ++attempt) {
        session.WaitUntil([] { return false; }, e2e::milliseconds(300));
        ImageData again = session.Screenshot("kline-before-cursor");
        const bool settled = again.width == plain.width && again.height == plain.height &&
                             again.argb == plain.argb;
        plain = again;
        if (settled) break;
    }

    CrossCursor c;
    bool placed = false;
    for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
        session.Key("Left");
        placed = session.WaitUntil(
            [&] {
                return ParseCrossCursor(session.ProbeField("kline.crosscursor"), c) && c.hasLabel && c.time.shown;
            },
            e2e::milliseconds(4000));
    }
    ASSERT_TRUE(placed) << session.ProbeField("kline.crosscursor");
    const ImageData shot = session.Screenshot("kline-cross-cursor");
    ASSERT_FALSE(shot.IsNull());
    ASSERT_TRUE(c.x > c.plotLeft && c.x < c.plotRight && c.plotBottom - c.plotTop > 40 && c.plotBottom < shot.height)
        << session.ProbeField("kline.crosscursor");

    // The XOR line changes nearly every row of the price figure's column.
    const uint32_t background = BackgroundOf(shot, c);
    int rows = 0, crossed = 0;
    for (int y = c.plotTop + 3; y < c.plotBottom - 3; ++y, ++rows)
        if ((shot.Pixel(c.x, y) & 0xFFFFFF) != background) ++crossed;
    EXPECT_GT(crossed * 10, rows * 7) << crossed << " of " << rows << " rows at x " << c.x;

    // The value label: a blue box wide enough for a price, at the cursor's height.
    const int width = c.labelRight - c.labelLeft, height = c.labelBottom - c.labelTop;
    ASSERT_GT(width, 16) << session.ProbeField("kline.crosscursor");
    ASSERT_GT(height, 6);
    EXPECT_LE(c.labelTop, c.y);
    EXPECT_GE(c.labelBottom, c.y);
    ASSERT_TRUE(c.labelLeft >= 0 && c.labelRight <= shot.width && c.labelBottom <= shot.height);
    int blue = 0;
    for (int y = c.labelTop; y < c.labelBottom; ++y)
        for (int x = c.labelLeft; x < c.labelRight; ++x)
            if (shot.ColorAt(x, y) == RGB(0, 0, 255)) ++blue;
    EXPECT_GT(blue * 3, width * height) << blue << " blue pixels in " << width << " x " << height;

    // The time label: a blue box with white letters on the time axis, below the plot.
    const Box& time = c.time;
    EXPECT_GE(time.top, c.plotBottom - 2) << session.ProbeField("kline.crosscursor");
    EXPECT_LE(time.left, c.x);
    EXPECT_GE(time.right, c.x);
    const int area = (time.right - time.left) * (time.bottom - time.top);
    ASSERT_GT(area, 0);
    EXPECT_GT(PixelsOf(shot, time, [](COLORREF c) { return c == RGB(0, 0, 255); }) * 3, area)
        << session.ProbeField("kline.crosscursor");
    // Smoothed letters: light pixels, red and green high as in white.
    const int light = PixelsOf(shot, time, [](COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) > 180; });
    EXPECT_GT(light, 20) << "white letters";

    // The period box (yellow, at the lower left) keeps to the price axis's
    // column: along its top row it ends before the plot, over no date.
    int boxTop = -1;
    for (int y = shot.height / 2; y < shot.height && boxTop < 0; ++y)
        if (shot.ColorAt(3, y) == RGB(255, 255, 0)) boxTop = y;
    ASSERT_GE(boxTop, 0) << "no period box";
    int boxRight = 3;
    while (boxRight + 1 < shot.width && shot.ColorAt(boxRight + 1, boxTop + 2) == RGB(255, 255, 0)) ++boxRight;
    EXPECT_LT(boxRight, c.plotLeft) << session.ProbeField("kline.crosscursor");

    // Escape takes the cursor away: the price plot is the picture before it.
    session.Key("Escape");
    ASSERT_TRUE(session.WaitForField("kline.crosscursor", "")) << session.ProbeField("kline.crosscursor");
    int differing = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt) session.WaitUntil([] { return false; }, e2e::milliseconds(300));
        const ImageData hidden = session.Screenshot("kline-cursor-hidden");
        differing = 0;
        for (int y = c.plotTop; y < c.plotBottom; ++y)
            for (int x = c.plotLeft; x < c.plotRight; ++x) differing += hidden.Pixel(x, y) != plain.Pixel(x, y);
        if (differing == 0) break;
    }
    EXPECT_EQ(differing, 0) << "pixels of the price plot differ from the picture before the cursor";
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

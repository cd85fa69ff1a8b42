// The K-line page's keyboard cross cursor in the real window: its vertical
// line crosses the price figure too (not only the figures below it), and
// the value label shows as a blue box on the price figure's scale side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "tests/e2e/E2ESession.h"

namespace {

struct CrossCursor {
    int x = -1, y = -1;
    int plotLeft = 0, plotTop = 0, plotRight = 0, plotBottom = 0;
    int labelLeft = 0, labelTop = 0, labelRight = 0, labelBottom = 0;
    bool hasLabel = false;
};

// "x,y|plot|label" of the probe field kline.crosscursor.
bool ParseCrossCursor(const std::string& text, CrossCursor& out) {
    const size_t bar1 = text.find('|');
    const size_t bar2 = bar1 == std::string::npos ? std::string::npos : text.find('|', bar1 + 1);
    if (bar2 == std::string::npos) return false;
    out.x = std::atoi(text.c_str());
    const size_t comma = text.find(',');
    if (comma == std::string::npos || comma > bar1) return false;
    out.y = std::atoi(text.c_str() + comma + 1);
    if (!e2e::Session::ParseRect(text.substr(bar1 + 1, bar2 - bar1 - 1), out.plotLeft, out.plotTop, out.plotRight,
                                 out.plotBottom))
        return false;
    out.hasLabel = e2e::Session::ParseRect(text.substr(bar2 + 1), out.labelLeft, out.labelTop, out.labelRight,
                                           out.labelBottom);
    return true;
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
        const std::string why = e2e::Session::Unavailable();
        if (!why.empty()) GTEST_SKIP() << "no end-to-end run: " << why;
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

    CrossCursor c;
    bool placed = false;
    for (int attempt = 0; attempt < 3 && !placed; ++attempt) {
        session.Key("Left");
        placed = session.WaitUntil(
            [&] { return ParseCrossCursor(session.ProbeField("kline.crosscursor"), c) && c.hasLabel; },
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
    EXPECT_EQ(0, session.Stop()) << session.Log();
}

}  // namespace

/*
 * Draws the rich tooltip's background into a recording device context and checks the fills it
 * leaves, then builds texture bitmaps and reads their pixels and palettes directly. The effect
 * number decides between one solid fill, a row of coloured bands and a texture. All cases share
 * the fixture's three colours, and the random seed is set again before each one so that noise
 * repeats.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "controls/PaletteDib.h"
#include "controls/RichTooltip.h"
#include "platform/ui/WinApp.h"

namespace {
class TooltipBackgroundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        // Entry 18 is the solid colour and the start of a gradient, 20 its end, and 19 the middle
        // colour that effect 5 passes through.
        tip.m_colors[18] = RGB(255, 255, 225);
        tip.m_colors[19] = RGB(0, 128, 0);
        tip.m_colors[20] = RGB(0, 0, 255);
        SeedRandom(1);
    }
    std::vector<DcRecord> Fills(int effect, const CRect& rect) {
        tip.m_nEffect = effect;
        dc.ClearRecords();
        tip.DrawBackground(&dc, rect);
        return dc.CallsOf("FillSolidRect");
    }
    CRichTooltip tip;
    CRecordingDC dc{200, 100};
};
}  // namespace

TEST_F(TooltipBackgroundTest, SolidAndGradientBands) {
    // An effect number the drawing does not know, such as 99, ends up as the plain fill of effect
    // 0.
    for (int effect : {0, 16, 99}) {
        const auto fills = Fills(effect, CRect(0, 0, 50, 20));
        ASSERT_EQ(fills.size(), 1u) << effect;
        EXPECT_EQ(fills[0].color, RGB(255, 255, 225)) << effect;
    }
    // The gradient has 64 bands. Over 40 pixels 24 of them get no width, which leaves 40 fills;
    // over 64 pixels each band is one pixel wide.
    auto fills = Fills(1, CRect(0, 0, 40, 20));
    EXPECT_EQ(fills.size(), 40u) << "zero-width bands are skipped";
    fills = Fills(1, CRect(0, 0, 64, 20));
    ASSERT_EQ(fills.size(), 64u);
    EXPECT_EQ(fills[0].color, RGB(255, 255, 225));
    // Band i mixes 64 - i parts of the first colour with i parts of the last, so band 63 is RGB(3,
    // 3, 254) and the pure end colour is not reached.
    EXPECT_EQ(fills[63].color, RGB((255 * 1 + 0 * 63) / 64, (255 * 1) / 64, (225 * 1 + 255 * 63) / 64));
    fills = Fills(5, CRect(0, 0, 128, 20));
    ASSERT_EQ(fills.size(), 128u);
    EXPECT_EQ(fills[64].color, RGB(0, 128, 0)) << "the right half starts at the middle colour";
}

TEST_F(TooltipBackgroundTest, PaletteBitmapPixelsAndBlend) {
    CPaletteDib dib;
    ASSERT_NE(dib.Create(4, 3, 8), nullptr);
    dib.FillBits(0);
    dib.SetPixelIndex(1, 0, 7);
    EXPECT_EQ(dib.PixelFromBottom(1, 2), 7) << "y 0 is the top row";
    // One past the right edge, one past the bottom and one before the left: such writes must be
    // dropped, not land in a neighbouring row.
    dib.SetPixelIndex(4, 0, 9);
    dib.SetPixelIndex(0, 3, 9);
    dib.SetPixelIndex(-1, 0, 9);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_NE(dib.PixelFromBottom(x, y), 9);
    dib.SetPaletteIndex(3, 10, 20, 30);
    // The second argument is a percentage: halfway from 10 to 110 is 60. A value over 100 counts
    // as 100, so 150 gives the blend colour itself, in entry 200 as well.
    dib.BlendPalette(RGB(110, 120, 130), 50);
    EXPECT_EQ(dib.GetPaletteColor(3), RGB(60, 70, 80));
    dib.BlendPalette(RGB(1, 2, 3), 150);
    EXPECT_EQ(dib.GetPaletteColor(3), RGB(1, 2, 3));
    EXPECT_EQ(dib.GetPaletteColor(200), RGB(1, 2, 3));
}

TEST_F(TooltipBackgroundTest, TexturesWithoutNoiseAndTinySizes) {
    tip.BuildTexture(CRect(0, 0, 30, 10), 7, 0, 0, RGB(255, 255, 255), RGB(128, 128, 128), RGB(0, 0, 0));
    int at128 = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x) at128 += tip.m_texture.PixelFromBottom(x, y) == 128;
    EXPECT_GE(at128, 299) << "granularity 0: entry 128 nearly everywhere";
    EXPECT_EQ(tip.m_texture.GetPaletteColor(0), RGB(0, 0, 0));
    EXPECT_EQ(tip.m_texture.GetPaletteColor(255), RGB(255, 255, 255));

    tip.BuildTexture(CRect(0, 0, 4, 10), 9, 0, 0, RGB(255, 255, 255), RGB(128, 128, 128), RGB(0, 0, 0));
    for (int y = 0; y < 10; ++y) EXPECT_LE(tip.m_texture.PixelFromBottom(0, y) - 255 * y / 10, 1) << y;
    // Rounded ends need 6 px; strokes need a bitmap.
    tip.BuildTexture(CRect(0, 0, 5, 1), 14, 8, 5, RGB(255, 255, 255), 0, 0);
    tip.BuildTexture(CRect(0, 0, 0, 0), 15, 8, 5, RGB(255, 255, 255), 0, 0);
    tip.BuildTexture(CRect(0, 0, 40000, 1), 15, 8, 5, RGB(255, 255, 255), 0, 0);
    for (int effect = 7; effect <= 15; ++effect)
        tip.BuildTexture(CRect(0, 0, 40, 20), effect, 8, 5, RGB(255, 255, 255), RGB(0, 128, 0), RGB(0, 0, 255));
    tip.m_nEffect = 15;
    tip.DrawBackground(&dc, CRect(0, 0, 40, 20));
}

/*
 * Renders a progress bar to an image and reads single pixels to check its gradient, its unfilled
 * ground and its percentage text. The fixture builds a fresh host and bar for each of its tests;
 * SetFraction sets the state and the next render shows it. Colours are mostly read on row 2, above
 * the rows HasText scans, so the text cannot disturb them.
 */
#include "controls/GradientProgressCtrl.h"

#include <gtest/gtest.h>

#include "platform/SysColors.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"

namespace {
class GradientProgressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(AfxEnsureUiRuntime()); }
    void SetUp() override {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 100, nullptr, nullptr));
        // 510 px make 255 bands of exactly 2 px, which keeps the expected colours whole numbers.
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 510, 30}, &host, 5));
        bar.SetRange32(0, 100);
    }
    // Destroying the host takes its child, the bar, with it.
    void TearDown() override { host.DestroyWindow(); }
    // Pixels of the text colour along the middle row: the percentage shows.
    static bool HasText(const ImageData& img) {
        // Scans a block around the bar's centre (255, 15). The red to blue gradient has no green,
        // so white there comes from the text.
        for (int x = 200; x < 310; ++x)
            for (int y = 8; y < 22; ++y)
                if (img.ColorAt(x, y) == RGB(255, 255, 255)) return true;
        return false;
    }
    CWnd host;
    CGradientProgressCtrl bar;
};
}  // namespace

TEST_F(GradientProgressTest, HalfBarShowsTheFirstHalfOfTheFullWidthGradient) {
    bar.SetFraction(0.5f);
    const ImageData img = RenderWindowToImage(&bar);
    // 255 bands of 2 px: x 100 is band 50, red falling and blue rising by one a band.
    EXPECT_EQ(img.ColorAt(0, 2), RGB(255, 0, 0));
    EXPECT_EQ(img.ColorAt(100, 2), RGB(205, 0, 50));
    // The band holding the filled end (255) is drawn whole, up to x 256.
    EXPECT_EQ(img.ColorAt(255, 2), RGB(128, 0, 127));
    // Band 127 covers x 254 and 255, so 256 is the first ground pixel.
    EXPECT_EQ(img.ColorAt(256, 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(img.ColorAt(400, 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(HasText(img));
}

TEST_F(GradientProgressTest, EmptyAndFullBars) {
    bar.SetFraction(0.0f);
    ImageData img = RenderWindowToImage(&bar);
    EXPECT_EQ(img.ColorAt(5, 5), GetSysColor(COLOR_BTNFACE));
    EXPECT_FALSE(HasText(img)) << "no text at 0";
    bar.SetFraction(1.0f);
    img = RenderWindowToImage(&bar);
    // Band 254 is the last: red 255 - 254 = 1, so pure blue is not reached.
    EXPECT_EQ(img.ColorAt(509, 2), RGB(1, 0, 254)) << "the last band reaches the right edge";
    EXPECT_TRUE(HasText(img));
}

TEST(GradientProgressText, WholePercentCutDown) {
    // 45.6 is cut to 45, not rounded to 46.
    EXPECT_EQ(CGradientProgressCtrl::PercentText(0.456f), CString("45%"));
    EXPECT_EQ(CGradientProgressCtrl::PercentText(1.0f), CString("100%"));
    EXPECT_EQ(CGradientProgressCtrl::PercentText(0.5f), CString("50%"));
}

TEST_F(GradientProgressTest, OwnPositionIsTheFractionCutToAnInteger) {
    // Despite the range of 0 to 100, the position stays 0 until the fraction reaches 1; progress
    // has to be read from GetFraction.
    for (const auto& [fraction, pos] : {std::pair{0.456f, 0}, {0.999f, 0}, {1.0f, 1}, {0.0f, 0}}) {
        bar.SetFraction(fraction);
        EXPECT_EQ(bar.GetPos(), pos) << fraction;
        EXPECT_EQ(bar.GetFraction(), fraction);
    }
}

TEST_F(GradientProgressTest, EqualColoursFillTheFilledPartWithThatColour) {
    bar.m_crEnd = bar.m_crStart;
    // Without the text, the pixels hold fill or ground alone. The fill ends near 510 * 0.25 = 127,
    // between the two x values read.
    bar.m_bShowText = 0;
    bar.SetFraction(0.25f);
    const ImageData img = RenderWindowToImage(&bar);
    EXPECT_EQ(img.ColorAt(10, 5), RGB(255, 0, 0));
    EXPECT_EQ(img.ColorAt(200, 5), GetSysColor(COLOR_BTNFACE));
}

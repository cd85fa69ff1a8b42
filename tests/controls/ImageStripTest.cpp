/*
 * Checks an image strip by drawing from bitmaps made in code onto a small canvas and reading the
 * pixels back. RegisterStrips puts the bitmaps under resource ids, the fixture loads the ten-image
 * one into a fresh strip, and a Canvas shows what a draw changed against its green ground. Drawing
 * goes in a bracket: PrepareDraw fills a DrawState, Draw copies images by index, and EndDraw takes
 * the same state back. The last tests cover mapping button colours to system colours and the
 * shared glyph sheet.
 */
#include "controls/ImageStrip.h"

#include <gtest/gtest.h>

#include "controls/ButtonGlyphs.h"
#include "platform/SysColors.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kTenImages = 9501;   // 90 x 9: ten 9 x 9 images
constexpr UINT kTwoImages = 9502;   // 18 x 9
// Pixel words with alpha in the top byte and red above blue; a COLORREF has red lowest, so the two
// are not interchangeable.
constexpr uint32_t kRed = 0xFFFF0000u, kMagenta = 0xFFFF00FFu;
// Unlike red or magenta, so an untouched pixel can be told from a drawn one.
constexpr COLORREF kGround = RGB(0, 128, 0);

// Image i of the ten is red with a magenta left column.
void RegisterStrips() {
    std::vector<uint32_t> ten(90 * 9, kRed);
    // Rows are 90 px wide and image i starts at column i * 9: image 3 has its magenta at column
    // 27.
    for (int y = 0; y < 9; ++y)
        for (int i = 0; i < 10; ++i) ten[static_cast<size_t>(y) * 90 + i * 9] = kMagenta;
    RegisterBitmapPixels(kTenImages, 90, 9, ten);
    RegisterBitmapPixels(kTwoImages, 18, 9, std::vector<uint32_t>(18 * 9, 0xFF0000FFu));
}

// A memory DC over a w x h bitmap filled with the ground colour.
struct Canvas {
    CDC dc;
    CBitmap bitmap;
    // The bitmap the DC held at first, kept for the destructor.
    CBitmap* old = nullptr;
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kGround);
    }
    // Members die in reverse order, the bitmap before the DC, and GDI does not delete a bitmap
    // that is still selected; so the old one goes back first.
    ~Canvas() { dc.SelectObject(old); }
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
};

class ImageStripTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        // Once for the suite; the ids stay registered for all its tests.
        RegisterStrips();
    }
    CImageStrip strip;
    void SetUp() override {
        // The count comes from the strip's width over the image width, 90 / 9 = 10, so the size is
        // set before loading.
        strip.SetImageSize(9, 9);
        ASSERT_TRUE(strip.Load(kTenImages));
    }
};

}  // namespace

TEST_F(ImageStripTest, CountsImagesAndRefusesAnIndexPastTheEnd) {
    EXPECT_EQ(strip.GetImageCount(), 10);
    Canvas c(20, 20);
    CImageStrip::DrawState state;
    ASSERT_TRUE(strip.PrepareDraw(state));
    EXPECT_TRUE(strip.Draw(&c.dc, 0, 0, 9));
    // Valid indices run from 0 to 9; the count itself is already refused.
    EXPECT_FALSE(strip.Draw(&c.dc, 0, 0, 10));
    EXPECT_FALSE(strip.Draw(&c.dc, 0, 0, -1));
    strip.EndDraw(state);
    EXPECT_FALSE(CImageStrip().Load(9599)) << "a missing resource";
}

TEST_F(ImageStripTest, AppendsAResourceOnce) {
    // TRUE appends to the strip instead of replacing it; the second call succeeds without adding
    // anything.
    ASSERT_TRUE(strip.Load(kTwoImages, nullptr, TRUE));
    ASSERT_TRUE(strip.Load(kTwoImages, nullptr, TRUE));
    // 18 px add two images, so the count is 12, the new ones start at 10 and the strip is 12 * 9 =
    // 108 px wide.
    EXPECT_EQ(strip.GetImageCount(), 12);
    EXPECT_EQ(strip.FirstIndexOf(kTwoImages), 10);
    EXPECT_EQ(strip.GetStrip()->GetBitmapDimension(), CSize(108, 9));
}

TEST_F(ImageStripTest, DrawsAtImageSizeOrStretchedWithTheTransparentColourLeftAlone) {
    struct Case {
        const char* name;
        COLORREF transparent;
        int drawW, drawH;
        int lastInside;  // last pixel of the drawn square
    } cases[] = {
        {"plain, size 0 x 0 is the image size", static_cast<COLORREF>(-1), 0, 0, 8},
        {"transparent magenta", RGB(255, 0, 255), 0, 0, 8},
        {"stretched to 18 x 18", RGB(255, 0, 255), 18, 18, 17},
    };
    for (const Case& k : cases) {
        strip.SetTransparentColor(k.transparent);
        Canvas c(30, 30);
        CImageStrip::DrawState state;
        ASSERT_TRUE(strip.PrepareDraw(state, k.drawW, k.drawH)) << k.name;
        ASSERT_TRUE(strip.Draw(&c.dc, 2, 2, 3)) << k.name;
        strip.EndDraw(state);
        // Drawn from (2, 2), a 9 px image ends at 2 + 8 = 10 and a stretched one at 2 + 17 = 19;
        // the next pixel is ground.
        EXPECT_EQ(c.At(2 + k.lastInside, 2 + k.lastInside), RGB(255, 0, 0)) << k.name;
        EXPECT_EQ(c.At(3 + k.lastInside, 3 + k.lastInside), kGround) << k.name << ": nothing past the draw size";
        // The image's left column, magenta in the source: copied when no transparent colour is
        // set, skipped otherwise.
        const COLORREF left = c.At(2, 5);
        if (k.transparent == static_cast<COLORREF>(-1))
            EXPECT_EQ(left, RGB(255, 0, 255)) << k.name;
        else
            EXPECT_EQ(left, kGround) << k.name << ": magenta leaves the target";
    }
}

TEST_F(ImageStripTest, DisabledDrawEmbossesInsteadOfCopying) {
    Canvas c(20, 20);
    CImageStrip::DrawState state;
    ASSERT_TRUE(strip.PrepareDraw(state));
    // The last flag asks for the disabled look. The scan below covers 11 x 11 px, so it also
    // catches red drawn just past the 9 x 9 image.
    ASSERT_TRUE(strip.Draw(&c.dc, 0, 0, 0, FALSE, TRUE));
    strip.EndDraw(state);
    // No pixel of the image's red reaches the target.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x) ASSERT_NE(c.At(x, y), RGB(255, 0, 0)) << x << "," << y;
}

TEST_F(ImageStripTest, MapSysColorsReplacesOnlyTheStandardButtonColours) {
    const int index = COLOR_BTNFACE;
    // System colours are shared by the whole process, so the old one is kept and put back at the
    // end.
    const COLORREF saved = GetSysColor(index), face = RGB(200, 210, 220);
    SetSysColors(1, &index, &face);
    ImageData img;
    img.width = 2, img.height = 1;
    // The second pixel is one step of blue away from the standard button grey, to show that near
    // matches are left alone.
    img.argb = {0xFFC0C0C0u, 0xFFC0C0C1u};
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.FromImageData(img));
    CImageStrip own;
    own.SetImageSize(1, 1);
    ASSERT_EQ(own.AppendBitmap(&bitmap), 1);
    ASSERT_TRUE(own.MapSysColors());
    const ImageData mapped = own.GetStrip()->GetImageData();
    EXPECT_EQ(mapped.ColorAt(0, 0), face);
    EXPECT_EQ(mapped.ColorAt(1, 0), RGB(0xC0, 0xC0, 0xC1));
    EXPECT_EQ(MapButtonColor(RGB(0xC0, 0xC0, 0xC0)), face);
    // TRUE gives the result with red and blue swapped: 200, 210, 220 becomes 220, 210, 200.
    EXPECT_EQ(MapButtonColor(RGB(0xC0, 0xC0, 0xC0), TRUE), RGB(220, 210, 200));
    SetSysColors(1, &index, &saved);
    EXPECT_FALSE(CImageStrip().MapSysColors()) << "no strip";
}

TEST_F(ImageStripTest, ButtonGlyphSheetDrawsItsGlyphsOverTheGround) {
    // The shared sheet has to be loaded before its strip is used.
    ASSERT_TRUE(EnsureButtonGlyphs());
    EXPECT_EQ(ButtonGlyphStrip()->GetImageCount(), kButtonGlyphCount);
    Canvas c(12, 12);
    ASSERT_TRUE(DrawButtonGlyph(&c.dc, kGlyphPlus, CPoint(1, 1)));
    // The glyph starts at (1, 1), and its centre lies 4 px further on each axis.
    EXPECT_EQ(c.At(1 + 4, 1 + 4), GetSysColor(COLOR_BTNTEXT)) << "the cross's centre";
    EXPECT_EQ(c.At(1, 1), kGround) << "magenta ground is transparent";
    // The count is one past the last glyph, so drawing it is refused.
    EXPECT_FALSE(DrawButtonGlyph(&c.dc, kButtonGlyphCount, CPoint(0, 0)));
}

// The anisotropic mapping mode: drawing, clips, blits and point conversion
// follow the window and viewport extents.
#include <gtest/gtest.h>

#include "platform/ui/Dc.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

struct Canvas {
    CDC dc;
    CBitmap bmp;
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        dc.SelectObject(&bmp);
        CRect all(0, 0, w, h);
        dc.FillSolidRect(&all, kWhite);
    }
    // Hundredths of an inch on a 96-dpi device.
    void Inches() {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(100, 100);
        dc.SetViewportExt(96, 96);
    }
};

TEST(DcMapMode, ExtentsTakeEffectOnlyInTheAnisotropicMode) {
    Canvas c(10, 10);
    EXPECT_EQ(MM_TEXT, c.dc.GetMapMode());
    c.dc.SetWindowExt(100, 100);  // ignored in MM_TEXT
    EXPECT_EQ(CSize(1, 1), c.dc.GetWindowExt());
    EXPECT_EQ(0, c.dc.SetMapMode(3));  // a mode the layer does not offer
    EXPECT_EQ(MM_TEXT, c.dc.SetMapMode(MM_ANISOTROPIC));
    EXPECT_EQ(CSize(1, 1), c.dc.SetWindowExt(100, 100));
    EXPECT_EQ(CSize(100, 100), c.dc.SetWindowExt(0, 5));  // a zero extent is refused
    EXPECT_EQ(CSize(100, 100), c.dc.GetWindowExt());
    EXPECT_EQ(MM_ANISOTROPIC, c.dc.SetMapMode(MM_TEXT));
}

TEST(DcMapMode, PointsRectanglesAndClipsScaleBothWays) {
    Canvas c(200, 200);
    c.Inches();
    POINT p{100, 50};
    c.dc.LPtoDP(&p);
    EXPECT_EQ(96, p.x);
    EXPECT_EQ(48, p.y);
    c.dc.DPtoLP(&p);
    EXPECT_EQ(100, p.x);
    EXPECT_EQ(50, p.y);
    // Origins apply around the scale: device = (p - window org) * 96/100 + viewport org.
    c.dc.SetWindowOrg(50, 0);
    c.dc.SetViewportOrg(10, 0);
    POINT q{150, 0};
    c.dc.LPtoDP(&q);
    EXPECT_EQ(106, q.x);
    c.dc.SetWindowOrg(0, 0);
    c.dc.SetViewportOrg(0, 0);

    c.dc.IntersectClipRect(0, 0, 50, 25);
    CRect box;
    c.dc.GetClipBox(&box);
    EXPECT_EQ(CRect(0, 0, 50, 25), box);
}

TEST(DcMapMode, DrawingLandsOnTheScaledPixels) {
    Canvas c(200, 200);
    c.Inches();
    CRect logical(0, 0, 100, 50);
    c.dc.FillSolidRect(&logical, kBlack);
    c.dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(kBlack, c.dc.GetPixel(95, 47));
    EXPECT_EQ(kWhite, c.dc.GetPixel(96, 10));
    EXPECT_EQ(kWhite, c.dc.GetPixel(10, 48));
    c.dc.SetMapMode(MM_ANISOTROPIC);  // extents kept
    EXPECT_EQ(kWhite, c.dc.GetPixel(100, 10));  // logical 100 is device 96
    EXPECT_EQ(kBlack, c.dc.GetPixel(98, 10));   // logical 98 is device 94
}

}  // namespace

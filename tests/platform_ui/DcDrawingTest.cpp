// Drawing on memory DCs: the system's pixel rules and raster operations.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Dc.h"

namespace {

// Tests compare pixels for exact equality, which works because Canvas uses a 32-bit bitmap that
// holds all eight bits of each channel.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);

// A memory DC over a white w x h bitmap.
struct Canvas {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    // The fill goes through FillSolidRect, which also leaves its colour as the DC's background
    // colour. A test that depends on the background colour should set it itself, as the monochrome
    // test does.
    Canvas(int w, int h, COLORREF fill = kWhite) {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        CRect all(0, 0, w, h);
        dc.FillSolidRect(&all, fill);
    }
    // The coordinates are logical, so a viewport or window origin that is still set shifts which
    // pixel is read.
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
    // Row y as a string: '#' for colour c, '.' otherwise.
    std::string Row(int y, int x0, int x1, COLORREF c) {
        std::string s;
        // x1 is exclusive, so the string has x1 - x0 characters. Every colour other than c gives
        // '.', so a dot does not prove that the pixel is white.
        for (int x = x0; x < x1; ++x) s += At(x, y) == c ? '#' : '.';
        return s;
    }
};

}  // namespace

TEST(DcLines, LineToLeavesOutTheEndPixelInEitherDirection) {
    Canvas c(20, 10);
    CPen pen(PS_SOLID, 1, kBlack);
    c.dc.SelectObject(&pen);
    c.dc.MoveTo(2, 1);
    c.dc.LineTo(8, 1);
    c.dc.MoveTo(8, 3);
    c.dc.LineTo(2, 3);
    // From 2 to 8 the line paints x 2..7. The reverse line from 8 to 2 paints x 8..3, so its six
    // pixels sit one place further right.
    EXPECT_EQ(".." "######" "..", c.Row(1, 0, 10, kBlack));
    EXPECT_EQ("..." "######" ".", c.Row(3, 0, 10, kBlack));
    // The current position moves to the end point although that pixel was not painted, so a
    // following LineTo would start there and fill it.
    EXPECT_EQ(CPoint(2, 3), c.dc.GetCurrentPosition());
}

TEST(DcLines, PolylineDrawsSharedVerticesOnceAndLeavesOutTheLast) {
    Canvas c(10, 10);
    CPen pen(PS_SOLID, 0, kBlack);  // width 0 is one pixel too
    c.dc.SelectObject(&pen);
    const POINT pts[] = {{1, 1}, {5, 1}, {5, 5}};
    // Three points make two segments: x 1..4 on row 1, then y 1..4 in column 5. The second one
    // paints the corner (5,1) that the first left out.
    c.dc.Polyline(pts, 3);
    EXPECT_EQ(".#####", c.Row(1, 0, 6, kBlack));  // (5,1) starts the second segment
    EXPECT_EQ(kBlack, c.At(5, 1));
    EXPECT_EQ(kBlack, c.At(5, 4));
    EXPECT_EQ(kWhite, c.At(5, 5));
}

TEST(DcLines, XorPenTwiceRestoresAndDotsAlternate) {
    Canvas c(30, 6, RGB(10, 200, 30));
    CPen pen(PS_SOLID, 1, kWhite);
    c.dc.SelectObject(&pen);
    // SetROP2 returns the mode it replaces, which on a new DC is R2_COPYPEN.
    EXPECT_EQ(R2_COPYPEN, c.dc.SetROP2(R2_XORPEN));
    c.dc.MoveTo(0, 2);
    c.dc.LineTo(20, 2);
    // XOR with white flips every bit, so each channel becomes 255 minus itself: 10 to 245, 200 to
    // 55, 30 to 225.
    EXPECT_EQ(RGB(245, 55, 225), c.At(5, 2));
    // The first LineTo left the position at (20,2), so it has to go back to the start for the
    // second line to cover the same pixels.
    c.dc.MoveTo(0, 2);
    c.dc.LineTo(20, 2);
    EXPECT_EQ(RGB(10, 200, 30), c.At(5, 2));

    // Copy mode must be back before the black pen draws, because XOR with black leaves every pixel
    // as it was.
    c.dc.SetROP2(R2_COPYPEN);
    CPen dot(PS_DOT, 1, kBlack);
    c.dc.SelectObject(&dot);
    c.dc.MoveTo(0, 4);
    c.dc.LineTo(12, 4);
    EXPECT_EQ("###...###...", c.Row(4, 0, 12, kBlack));
}

TEST(DcShapes, RectangleAndFillsKeepRightAndBottomExclusive) {
    Canvas c(12, 12);
    CPen pen(PS_SOLID, 1, kBlack);
    CBrush brush(kRed);
    c.dc.SelectObject(&pen);
    c.dc.SelectObject(&brush);
    // The border runs over x 1..5 and y 1..4, which leaves x 2..4 and y 2..3 for the brush.
    c.dc.Rectangle(1, 1, 6, 5);
    EXPECT_EQ(".#####.", c.Row(1, 0, 7, kBlack));  // x 1..5
    EXPECT_EQ(".#...#.", c.Row(2, 0, 7, kBlack));
    EXPECT_EQ(kRed, c.At(2, 2));
    EXPECT_EQ(kBlack, c.At(3, 4));
    EXPECT_EQ(kWhite, c.At(3, 5));

    CRect r(7, 7, 10, 9);
    c.dc.FillSolidRect(&r, RGB(1, 2, 3));
    EXPECT_EQ(RGB(1, 2, 3), c.At(9, 8));
    EXPECT_EQ(kWhite, c.At(10, 8));
    EXPECT_EQ(kWhite, c.At(9, 9));
    EXPECT_EQ(RGB(1, 2, 3), c.dc.GetBkColor());  // the fill leaves its colour as background
}

TEST(DcShapes, Draw3dRectEdgesAndCorners) {
    Canvas c(8, 8);
    const COLORREF tl = RGB(255, 255, 0), br = RGB(0, 0, 255);
    // The last two numbers are width and height, not right and bottom: the frame covers x 1..5 and
    // y 1..4. The inside is not filled.
    c.dc.Draw3dRect(1, 1, 5, 4, tl, br);
    EXPECT_EQ(tl, c.At(1, 1));
    EXPECT_EQ(tl, c.At(4, 1));
    EXPECT_EQ(br, c.At(5, 1));  // top-right corner belongs to the right edge
    EXPECT_EQ(br, c.At(1, 4));  // bottom-left corner belongs to the bottom edge
    EXPECT_EQ(tl, c.At(1, 3));
    EXPECT_EQ(kWhite, c.At(3, 2));
    EXPECT_EQ(kWhite, c.At(6, 2));
}

// The arc runs counter-clockwise from the radial through the first point to
// the one through the second: a pie from 3 to 12 o'clock fills the upper
// right quarter, the swapped pie the other three.
TEST(DcShapes, PieAndChordRunCounterClockwiseBetweenTheRadials) {
    Canvas c(40, 40);
    CPen pen(PS_SOLID, 1, kBlack);
    CBrush red(kRed);
    c.dc.SelectObject(&pen);
    c.dc.SelectObject(&red);
    // The centre is about (20,20), so the radial through (40,20) points to 3 o'clock and the one
    // through (20,0) to 12. The sample points lie well inside the quarters, away from the black
    // outline.
    c.dc.Pie(0, 0, 40, 40, 40, 20, 20, 0);
    EXPECT_EQ(kRed, c.At(28, 12));
    for (POINT p : {POINT{12, 12}, POINT{12, 28}, POINT{28, 28}}) EXPECT_EQ(kWhite, c.At(p.x, p.y));

    Canvas s(40, 40);
    s.dc.SelectObject(&pen);
    s.dc.SelectObject(&red);
    s.dc.Chord(0, 0, 40, 40, 20, 0, 40, 20);
    EXPECT_EQ(kWhite, s.At(30, 10));  // cut off by the chord
    for (POINT p : {POINT{12, 12}, POINT{12, 28}, POINT{28, 28}}) EXPECT_EQ(kRed, s.At(p.x, p.y));
}

TEST(DcClip, IntersectClipRectSaveAndRestore) {
    Canvas c(10, 10);
    // The clip and the text colour are both changed after this call, so the restore below has to
    // bring back two separate parts of the state.
    const int saved = c.dc.SaveDC();
    c.dc.IntersectClipRect(2, 2, 5, 5);
    c.dc.SetTextColor(kRed);
    CRect all(0, 0, 10, 10);
    c.dc.FillSolidRect(&all, kBlack);
    EXPECT_EQ(kBlack, c.At(2, 2));
    EXPECT_EQ(kBlack, c.At(4, 4));
    // This pixel and the next lie outside the clip still in force, yet their colour is read: the
    // clip limits drawing here, not GetPixel.
    EXPECT_EQ(kWhite, c.At(5, 5));
    EXPECT_EQ(kWhite, c.At(1, 3));
    CRect box;
    EXPECT_EQ(SIMPLEREGION, c.dc.GetClipBox(&box));
    EXPECT_EQ(CRect(2, 2, 5, 5), box);
    EXPECT_TRUE(c.dc.RestoreDC(saved));
    EXPECT_EQ(kBlack, c.dc.GetTextColor());
    c.dc.FillSolidRect(&all, kRed);
    EXPECT_EQ(kRed, c.At(9, 9));

    CRgn rgn;
    rgn.CreateRectRgn(6, 0, 8, 2);
    // The region covers x 6..7 and y 0..1, so (7,1) is its last pixel and (8,1) the first one
    // outside. Selecting a null region later removes the clip.
    c.dc.SelectClipRgn(&rgn);
    c.dc.FillSolidRect(&all, kBlack);
    EXPECT_EQ(kBlack, c.At(7, 1));
    EXPECT_EQ(kRed, c.At(8, 1));
    c.dc.SelectClipRgn(nullptr);
    c.dc.FillSolidRect(&all, kWhite);
    EXPECT_EQ(kWhite, c.At(0, 0));
}

TEST(DcOrigins, ViewportAndWindowOriginsShiftDrawing) {
    Canvas c(10, 10);
    c.dc.SetViewportOrg(3, 2);
    c.dc.SetWindowOrg(1, 0);
    CRect r(0, 0, 1, 1);
    // A logical point maps to itself minus the window origin plus the viewport origin: x is 0 - 1
    // + 3 = 2 and y is 0 - 0 + 2 = 2.
    c.dc.FillSolidRect(&r, kBlack);
    EXPECT_EQ(kBlack, c.At(0, 0));  // GetPixel takes logical coordinates too
    // With both origins back at zero, logical and device coordinates agree, so the next read shows
    // where the pixel really landed.
    c.dc.SetViewportOrg(0, 0);
    c.dc.SetWindowOrg(0, 0);
    EXPECT_EQ(kBlack, c.At(2, 2));
}

TEST(DcBlit, RasterOperationsOnPixels) {
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expect;
    };
    // The channels mix set and clear bits so that the operations give different results. For red,
    // 0xF0 and 0x3C give 0x30 with AND, 0xFC with OR and 0xCC with XOR.
    const COLORREF src = RGB(0xF0, 0x0F, 0x55), dst = RGB(0x3C, 0x3C, 0xFF);
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, src},
        {"SRCAND", SRCAND, RGB(0x30, 0x0C, 0x55)},
        {"SRCPAINT", SRCPAINT, RGB(0xFC, 0x3F, 0xFF)},
        {"SRCINVERT", SRCINVERT, RGB(0xCC, 0x33, 0xAA)},
        {"DSTINVERT", DSTINVERT, RGB(0xC3, 0xC3, 0x00)},
        {"NOTSRCCOPY", NOTSRCCOPY, RGB(0x0F, 0xF0, 0xAA)},
        {"BLACKNESS", BLACKNESS, kBlack},
        {"WHITENESS", WHITENESS, kWhite},
    };
    for (const Case& k : cases) {
        // Each case needs new canvases, since the operation overwrites the destination that
        // several of the codes also read.
        Canvas s(4, 4, src);
        Canvas d(6, 6, dst);
        // The copy covers x and y 1..2, so the checks take two opposite corners and then (3,3),
        // the first pixel outside.
        d.dc.BitBlt(1, 1, 2, 2, &s.dc, 0, 0, k.rop);
        EXPECT_EQ(k.expect, d.At(1, 1)) << k.name;
        EXPECT_EQ(k.expect, d.At(2, 2)) << k.name;
        EXPECT_EQ(dst, d.At(3, 3)) << k.name;
    }
}

// A copy whose source rectangle reaches past the source picture on every
// side takes black there, and the source's own pixels where it lies inside.
TEST(DcBlit, CopyTakesBlackWhereTheSourceEnds) {
    const COLORREF green = RGB(0, 200, 0), blue = RGB(0, 0, 255);
    Canvas s(3, 1, kRed);
    s.dc.SetPixel(1, 0, green);
    s.dc.SetPixel(2, 0, blue);
    Canvas d(8, 3);
    // Destination x reads source x - 2: 2..4 get the three source pixels, while 0, 1, 5 and 6 fall
    // outside. Row 1 reads source row 1, below a picture one pixel high.
    d.dc.BitBlt(0, 0, 7, 2, &s.dc, -2, 0, SRCCOPY);
    const COLORREF row0[] = {kBlack, kBlack, kRed, green, blue, kBlack, kBlack, kWhite};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(row0[x], d.At(x, 0)) << x;
        EXPECT_EQ(x < 7 ? kBlack : kWhite, d.At(x, 1)) << x << " below the source";
        EXPECT_EQ(kWhite, d.At(x, 2)) << x << " outside the copy";
    }
}

TEST(DcBlit, MonochromeMaskConvertsThroughTextAndBackgroundColours) {
    // Colour -> mono: pixels of the source's background colour become white.
    Canvas colour(2, 1, kRed);
    colour.dc.SetPixel(1, 0, RGB(0, 128, 0));
    CDC maskDc;
    maskDc.CreateCompatibleDC(nullptr);
    CBitmap mask;
    // One bit per pixel is what makes the BitBlt calls below convert colours instead of copying
    // them.
    mask.CreateBitmap(2, 1, 1, 1, nullptr);
    maskDc.SelectObject(&mask);
    colour.dc.SetBkColor(kRed);
    maskDc.BitBlt(0, 0, 2, 1, &colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(kWhite, maskDc.GetPixel(0, 0));
    EXPECT_EQ(kBlack, maskDc.GetPixel(1, 0));
    EXPECT_EQ(1, maskDc.GetDeviceCaps(BITSPIXEL));

    // Mono -> colour: white takes the destination's background, black its text colour.
    Canvas out(2, 1);
    // In this direction the destination's colours decide. They differ from pure black and white,
    // so a plain copy of the mask would fail the checks.
    out.dc.SetBkColor(RGB(1, 1, 1));
    out.dc.SetTextColor(RGB(2, 2, 2));
    out.dc.BitBlt(0, 0, 2, 1, &maskDc, 0, 0, SRCCOPY);
    EXPECT_EQ(RGB(1, 1, 1), out.At(0, 0));
    EXPECT_EQ(RGB(2, 2, 2), out.At(1, 0));
}

TEST(DcBlit, StretchBltScales) {
    Canvas s(2, 1, kWhite);
    s.dc.SetPixel(1, 0, kBlack);
    Canvas d(8, 2);
    // Each source pixel becomes four wide and two high: source x 0 fills 0..3 and x 1 fills 4..7.
    // Checking row 1 also covers the vertical stretch.
    d.dc.StretchBlt(0, 0, 8, 2, &s.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ("....####", d.Row(1, 0, 8, kBlack));
}

TEST(DcObjects, SelectObjectReturnsThePreviousOne) {
    CRecordingDC dc;
    CPen a(PS_SOLID, 1, kRed), b(PS_DASH, 1, kBlack);
    CPen* stock = dc.SelectObject(&a);
    EXPECT_EQ(GetStockObject(BLACK_PEN), stock);
    EXPECT_EQ(&a, dc.SelectObject(&b));
    EXPECT_EQ(&b, dc.GetCurrentPen());
    // The cast picks the pen overload. A null pen returns null rather than the current pen, so the
    // result cannot serve as the object to select back later.
    EXPECT_EQ(nullptr, dc.SelectObject(static_cast<CPen*>(nullptr)));
    CBrush* oldBrush = dc.SelectObject(static_cast<CBrush*>(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), oldBrush);
}

TEST(DcRecording, RecordsCallsWithTheStateTheyUsed) {
    CRecordingDC dc;
    CPen pen(PS_DOT, 1, kRed);
    dc.SelectObject(&pen);
    dc.SetTextColor(RGB(0, 0, 255));
    dc.SetBkMode(TRANSPARENT);
    dc.MoveTo(1, 2);
    dc.LineTo(30, 2);
    CRect r(0, 0, 100, 20);
    dc.DrawText("涨幅", &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    const auto lines = dc.CallsOf("LineTo");
    // The assertion ends the test when nothing was recorded, since lines[0] below would then read
    // past the end of an empty vector. Only the end point is among the arguments, not the MoveTo
    // start.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ((std::vector<LONG>{30, 2}), lines[0].args);
    EXPECT_EQ(static_cast<UINT>(PS_DOT), lines[0].pen.lopnStyle);
    EXPECT_EQ(kRed, lines[0].pen.lopnColor);
    const auto texts = dc.CallsOf("DrawText");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(CString("涨幅"), texts[0].text);
    EXPECT_EQ(static_cast<UINT>(DT_SINGLELINE | DT_VCENTER | DT_RIGHT), texts[0].flags);
    EXPECT_EQ(RGB(0, 0, 255), texts[0].textColor);
    EXPECT_EQ(TRANSPARENT, texts[0].bkMode);
}

TEST(DcShapes, WindingFillsTheInnerLoopThatOddEvenLeavesEmpty) {
    // A five-pointed star drawn as one crossing polygon: its centre pentagon is
    // enclosed twice, so odd-even leaves it empty and winding fills it.
    const POINT star[] = {{20, 2}, {32, 38}, {2, 15}, {38, 15}, {8, 38}};
    CBrush red(kRed);
    // A null pen draws no outline, so the sampled pixels show only what the fill mode did.
    CPen none(PS_NULL, 1, 0);
    for (int mode : {ALTERNATE, WINDING}) {
        Canvas c(40, 40);
        c.dc.SelectObject(&red);
        c.dc.SelectObject(&none);
        EXPECT_EQ(ALTERNATE, c.dc.GetPolyFillMode());
        c.dc.SetPolyFillMode(mode);
        EXPECT_EQ(mode, c.dc.GetPolyFillMode());
        c.dc.Polygon(star, 5);
        EXPECT_EQ(mode == WINDING ? kRed : kWhite, c.At(20, 22)) << mode;
        EXPECT_EQ(kRed, c.At(20, 8)) << mode;  // a point of the star
    }
}

TEST(DcShapes, PenStylesOutsideTheTableDrawSolid) {
    Canvas c(20, 4);
    // The row check would show gaps if this unknown style fell back to a dashed or dotted pattern.
    CPen odd(-100, 1, kBlack);
    c.dc.SelectObject(&odd);
    c.dc.MoveTo(0, 1);
    c.dc.LineTo(12, 1);
    EXPECT_EQ(std::string(12, '#'), c.Row(1, 0, 12, kBlack));
}

TEST(DcRecording, PointListsKeepEveryPoint) {
    CRecordingDC dc(40, 40);
    const POINT pts[] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    dc.Polyline(pts, 4);
    // A count of three leaves the fourth point out of the record. Points are stored flat, as x and
    // y in turn.
    dc.Polygon(pts, 3);
    EXPECT_EQ((std::vector<LONG>{1, 2, 3, 4, 5, 6, 7, 8}), dc.CallsOf("Polyline").at(0).args);
    EXPECT_EQ((std::vector<LONG>{1, 2, 3, 4, 5, 6}), dc.CallsOf("Polygon").at(0).args);
}

// The chart drawing context's colour substitution, checked on images, and
// the DC services it rests on: sharing another DC, the halftone brush and
// flood fill.
#include <gtest/gtest.h>

#include "platform/ui/ChartDC.h"

namespace {

// Grey is the backdrop and no case draws in it, so a shape that was not painted shows up as grey.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255),
                   kBlack = RGB(0, 0, 0), kGrey = RGB(128, 128, 128);

// What one chart drawing leaves at four places: a line in pen, a rectangle
// filled by brush, a solid fill and a text background.
struct Drawn {
    // The first three are pixels read from the target; bk and text are its colour settings, as
    // nothing is written in them.
    COLORREF line, brushFill, solidFill, bk, text;
};

// Draws through a chart DC sharing the target, then reads the result from the target itself, so
// the values are those that got past the substitution. The printing flag is set on the target
// before the chart DC is built on it.
Drawn DrawOn(BOOL printing, BOOL colour, COLORREF pen, COLORREF brush, COLORREF solid) {
    CRecordingDC target(40, 20);
    target.FillSolidRect(0, 0, 40, 20, kGrey);
    target.m_bPrinting = printing;
    CChartDC dc(&target);
    dc.m_bColorPrinting = colour;
    CPen p(PS_SOLID, 1, pen);
    CBrush b(brush);
    CPen* oldPen = dc.SelectObject(&p);
    dc.MoveTo(0, 1);
    dc.LineTo(10, 1);
    // The pen is destroyed before dc at the end of the function, so it must not stay selected.
    dc.SelectObject(oldPen);
    dc.FillRect(CRect(0, 5, 10, 10), &b);
    // FillSolidRect takes a width and height, so this covers x 20 to 24 and y 5 to 9, around the
    // sample at (22, 7). The CRect above takes edges instead.
    dc.FillSolidRect(20, 5, 5, 5, solid);
    // This must follow FillSolidRect, which leaves its own fill colour as the background.
    dc.SetBkColor(kBlue);
    dc.SetTextColor(kWhite);
    return {target.GetPixel(5, 1), target.GetPixel(5, 7), target.GetPixel(22, 7), target.GetBkColor(),
            target.GetTextColor()};
}

// Each case sets a blue background and white text, so the last two expected colours depend on the
// mode alone: blue and white on screen, blue and black in colour printing, white and black in
// monochrome.
TEST(ChartDc, SubstitutesColoursOnlyWhenPrinting) {
    struct Case {
        const char* name;
        BOOL printing, colour;
        COLORREF pen, brush, solid;
        Drawn expected;
    } cases[] = {
        {"screen keeps white and black", FALSE, TRUE, kWhite, kBlack, kBlack, {kWhite, kBlack, kBlack, kBlue, kWhite}},
        {"colour printing: white pen to ink, black to paper", TRUE, TRUE, kWhite, kBlack, kBlack,
         {kBlack, kWhite, kWhite, kBlue, kBlack}},
        {"colour printing keeps colours", TRUE, TRUE, kRed, kBlue, kRed, {kRed, kBlue, kRed, kBlue, kBlack}},
        {"monochrome: ink and paper only", TRUE, FALSE, kRed, kBlue, kRed, {kBlack, kWhite, kWhite, kWhite, kBlack}},
    };
    for (const Case& c : cases) {
        const Drawn d = DrawOn(c.printing, c.colour, c.pen, c.brush, c.solid);
        EXPECT_EQ(d.line, c.expected.line) << c.name;
        EXPECT_EQ(d.brushFill, c.expected.brushFill) << c.name;
        EXPECT_EQ(d.solidFill, c.expected.solidFill) << c.name;
        EXPECT_EQ(d.bk, c.expected.bk) << c.name;
        EXPECT_EQ(d.text, c.expected.text) << c.name;
    }
}

TEST(ChartDc, OverridesWorkThroughTheBaseAndTheInkPenIsOnePixel) {
    CRecordingDC target(10, 10);
    target.m_bPrinting = TRUE;
    CChartDC dc(&target);
    // Calling through a CDC pointer proves the substitution is a virtual override, which code that
    // knows only the base class also gets.
    CDC* base = &dc;
    base->SetTextColor(kWhite);
    EXPECT_EQ(target.GetTextColor(), kBlack);
    EXPECT_EQ(CChartDC::GetInkPen()->GetLogPen().lopnWidth.x, 1);
    EXPECT_EQ(CChartDC::GetPaperBrush()->GetLogBrush().lbColor, kWhite);
}

TEST(ChartDc, SharingDcLeavesTheOtherUsable) {
    CRecordingDC target(20, 20);
    {
        CChartDC shared(&target);
        EXPECT_FALSE(shared.OwnsHandles());
        // The red does not last: the fill below replaces it with blue, the background seen on the
        // target afterwards.
        shared.SetBkColor(kRed);
        shared.FillSolidRect(0, 0, 5, 5, kBlue);
        EXPECT_FALSE(shared.Attach(target.GetSafeHdc()));  // already sharing
    }
    EXPECT_EQ(target.GetBkColor(), kBlue);  // FillSolidRect leaves its colour as background
    EXPECT_EQ(target.GetPixel(2, 2), kBlue);
    target.FillSolidRect(10, 10, 5, 5, kRed);
    EXPECT_EQ(target.GetPixel(12, 12), kRed);

    CChartDC own;
    EXPECT_TRUE(own.OwnsHandles());
    // A DC that owns its handles refuses to attach, even to its own handle, and Detach has nothing
    // to hand over.
    EXPECT_FALSE(own.Attach(own.GetSafeHdc()));
    EXPECT_EQ(own.Detach(), nullptr);
}

TEST(DcServices, HalftonePatternInvertsEveryOtherPixel) {
    CRecordingDC dc(8, 8);
    dc.FillSolidRect(0, 0, 8, 8, kWhite);
    CBrush* old = dc.SelectObject(CDC::GetHalftoneBrush());
    // PATINVERT XORs the brush with the pixels: white pattern dots turn white to black and black
    // dots change nothing. At (2, 1) the sum is 3, odd, so it flips; the same call again restores
    // it.
    dc.PatBlt(1, 1, 4, 4, PATINVERT);
    EXPECT_EQ(dc.GetPixel(1, 1), kWhite);  // x + y even: black pattern, unchanged
    EXPECT_EQ(dc.GetPixel(2, 1), kBlack);
    EXPECT_EQ(dc.GetPixel(0, 1), kWhite);  // outside
    dc.PatBlt(1, 1, 4, 4, PATINVERT);
    EXPECT_EQ(dc.GetPixel(2, 1), kWhite);
    dc.SelectObject(old);
}

TEST(DcServices, FloodFillStopsAtTheBorderColour) {
    CRecordingDC dc(20, 20);
    dc.FillSolidRect(0, 0, 20, 20, kWhite);
    CPen border(PS_SOLID, 1, kRed);
    CPen* oldPen = dc.SelectObject(&border);
    // With the null brush, Rectangle draws its outline only.
    CBrush* oldBrush = dc.SelectObject(static_cast<CBrush*>(dc.SelectStockObject(NULL_BRUSH)));
    // The right and bottom edges are exclusive, so the outline runs along 2 and 9 and the interior
    // is 3 to 8, with (8, 8) its far corner.
    dc.Rectangle(2, 2, 10, 10);
    CBrush fill(kBlue);
    dc.SelectObject(&fill);
    EXPECT_TRUE(dc.FloodFill(5, 5, kRed));
    EXPECT_EQ(dc.GetPixel(5, 5), kBlue);
    EXPECT_EQ(dc.GetPixel(8, 8), kBlue);
    EXPECT_EQ(dc.GetPixel(2, 5), kRed);
    EXPECT_EQ(dc.GetPixel(12, 12), kWhite);
    EXPECT_FALSE(dc.FloodFill(2, 2, kRed));  // starts on the border
    // border and fill are destroyed before dc, so the old objects go back first.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

}  // namespace

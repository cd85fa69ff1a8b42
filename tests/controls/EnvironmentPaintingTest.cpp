/*
 * Drives the painting helpers against a recording device context, then checks the calls it logged
 * and the pixels it holds. LineColours boils the logged LineTo calls down to pen colours, so a
 * gradient compares with a plain list. The log grows with each draw, hence ClearRecords before a
 * second draw whose calls are to be counted alone. Text and fonts need AfxEnsureUiRuntime first,
 * and the change-text test also needs InitColorsAndFonts before it looks up a colour item.
 */
#include "controls/EnvironmentPainting.h"

#include <gtest/gtest.h>

#include "app/Environment.h"
#include "platform/GdiObjects.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

// Each logged line carries the pen it was drawn with, so the result is in drawing order and keeps
// repeated colours.
std::vector<COLORREF> LineColours(const CRecordingDC& dc) {
    std::vector<COLORREF> colours;
    for (const DcRecord& call : dc.CallsOf("LineTo")) colours.push_back(call.pen.lopnColor);
    return colours;
}

}  // namespace

TEST(EnvironmentPainting, GradientLinesRunFromTheSecondColourTowardsTheFirst) {
    CRecordingDC dc(40, 40);
    // One line: the second colour only.
    DrawGradient(&dc, RECT{0, 0, 10, 1}, 0, static_cast<float>(RGB(0, 0, 0)), RGB(200, 100, 50), nullptr);
    EXPECT_EQ(LineColours(dc), std::vector<COLORREF>{RGB(200, 100, 50)});
    // Four lines from 200 to 0: 200, 150, 100, 50; a sub-range keeps the colours.
    dc.ClearRecords();
    DrawGradient(&dc, RECT{0, 0, 10, 4}, 0, 0.0f, RGB(200, 0, 0), nullptr);
    // The step is the difference over the line count, 200 / 4 = 50, not over the count less one;
    // the last line therefore stops at 50, one step short of the first colour.
    EXPECT_EQ(LineColours(dc), (std::vector<COLORREF>{RGB(200, 0, 0), RGB(150, 0, 0), RGB(100, 0, 0), RGB(50, 0, 0)}));
    dc.ClearRecords();
    // Rows 2 and 3. Their colours still count from the top of the full rectangle: 200 - 2 * 50 =
    // 100, then 50.
    const RECT band{0, 2, 10, 4};
    DrawGradient(&dc, RECT{0, 0, 10, 4}, 0, 0.0f, RGB(200, 0, 0), &band);
    EXPECT_EQ(LineColours(dc), (std::vector<COLORREF>{RGB(100, 0, 0), RGB(50, 0, 0)}));
    // Vertical lines step rightwards; an unknown direction draws nothing.
    dc.ClearRecords();
    DrawGradient(&dc, RECT{5, 0, 7, 9}, 1, 0.0f, RGB(0, 0, 90), nullptr);
    const auto lines = dc.CallsOf("LineTo");
    ASSERT_EQ(lines.size(), 2u);
    // The second line stands at x 5 + 1 = 6 and runs down to the bottom, 9.
    EXPECT_EQ(lines[1].args, (std::vector<LONG>{6, 9}));
    dc.ClearRecords();
    DrawGradient(&dc, RECT{0, 0, 10, 4}, 2, 0.0f, RGB(200, 0, 0), nullptr);
    EXPECT_TRUE(dc.CallsOf("LineTo").empty());
}

TEST(EnvironmentPainting, GradientFillsAndShadedBars) {
    AfxEnsureUiRuntime();
    CRecordingDC dc(60, 40);
    FillGradientRect(&dc, RECT{10, 0, 20, 5}, RGB(0, 0, 0), RGB(100, 0, 0), TRUE);
    // One fill per pixel column, each 100 / 10 = 10 redder than the last, so column 19 has 9 * 10
    // = 90.
    EXPECT_EQ(dc.CallsOf("FillRect").size(), 10u);
    EXPECT_EQ(dc.GetPixel(10, 2), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(19, 2), RGB(90, 0, 0));
    // The right edge is exclusive: column 20 stays unpainted.
    EXPECT_NE(dc.GetPixel(20, 2), RGB(90, 0, 0));
    // Style 2: half the colour value at the edges, the colour in the middle.
    CRecordingDC round(60, 40);
    // A ground that matches neither expected colour, so an unpainted pixel fails the checks.
    round.FillSolidRect(0, 0, 60, 40, RGB(1, 2, 3));
    DrawShadedBar(&round, RECT{0, 0, 40, 10}, 2, static_cast<float>(0x0000FF), 0);
    EXPECT_EQ(round.GetPixel(0, 5), static_cast<COLORREF>(0x00007F));
    EXPECT_EQ(round.GetPixel(20, 5), static_cast<COLORREF>(0x0000FF));
    // Style 1: a box whose faces take the colour with the low bits cleared.
    CRecordingDC box(60, 40);
    // Each channel loses its low four bits: 0x3F gives 0x30, 0x8F gives 0x80, 0xFF gives 0xF0.
    DrawShadedBar(&box, RECT{10, 10, 30, 30}, 1, static_cast<float>(RGB(0x3F, 0x8F, 0xFF)), 0);
    // One region for each slanted face. Both lie outside the rectangle passed in: the pixels read
    // are 2 px above its top and 2 px past its right edge.
    EXPECT_EQ(box.CallsOf("FillRgn").size(), 2u);
    EXPECT_EQ(box.GetPixel(20, 8), RGB(0x30, 0x80, 0xF0));  // the top face
    EXPECT_EQ(box.GetPixel(32, 20), RGB(0x30, 0x80, 0xF0));  // the right face
}

TEST(EnvironmentPainting, SignalMarksByShapeAndDirection) {
    AfxEnsureUiRuntime();  // shape 5 draws a letter
    CRecordingDC dc(40, 40);
    CPen* before = dc.GetCurrentPen();
    // The last argument packs the shape in the high word and the direction in the low word; this
    // is shape 0 with 1 for a buy.
    DrawSignalMark(&dc, RECT{10, 20, 20, 30}, RGB(255, 0, 0), 1);
    auto outline = dc.CallsOf("Polyline");
    ASSERT_EQ(outline.size(), 1u);
    // Three x, y pairs: a base at y 28 and the tip at the rectangle's top, 20, so the mark points
    // up.
    EXPECT_EQ(outline[0].args, (std::vector<LONG>{10, 28, 18, 28, 14, 20}));
    EXPECT_EQ(dc.CallsOf("FillRgn").size(), 1u);
    // The caller's pen must be selected again once the mark is drawn.
    EXPECT_EQ(dc.GetCurrentPen(), before);
    dc.ClearRecords();
    DrawSignalMark(&dc, RECT{10, 20, 20, 30}, RGB(255, 0, 0), 0);
    // Turned over for direction 0: base at 22, tip at the bottom edge, 30.
    EXPECT_EQ(dc.CallsOf("Polyline")[0].args, (std::vector<LONG>{10, 22, 18, 22, 14, 30}));
    // Shape 4 draws only for a buy; shapes past 5 nothing.
    dc.ClearRecords();
    DrawSignalMark(&dc, RECT{10, 20, 20, 30}, RGB(255, 0, 0), 4u << 16);
    DrawSignalMark(&dc, RECT{10, 20, 20, 30}, RGB(255, 0, 0), (9u << 16) | 1);
    EXPECT_TRUE(dc.CallsOf("Polyline").empty());
    EXPECT_TRUE(dc.CallsOf("FillRgn").empty());
    DrawSignalMark(&dc, RECT{10, 20, 20, 30}, RGB(255, 0, 0), (5u << 16) | 1);
    ASSERT_EQ(dc.CallsOf("DrawText").size(), 1u);
    EXPECT_EQ(dc.CallsOf("DrawText")[0].text, CString("B"));
}

TEST(EnvironmentPainting, ChangeTextsTakeTheirSignColourAndMark) {
    AfxEnsureUiRuntime();
    GetEnvironment()->InitColorsAndFonts();
    CRecordingDC dc(200, 40);
    const int width = DrawChangeText(&dc, "-0.25", 50, 5, static_cast<COLORREF>(-1), TRUE, TRUE, FALSE, FALSE, 200,
                                     0, 0, static_cast<COLORREF>(-1));
    const auto texts = dc.CallsOf("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, CString("0.25"));
    EXPECT_EQ(texts[0].textColor, GetEnvironment()->FindColorItem(10)->GetColor());
    // The returned width covers the text without its minus and without the mark's box.
    EXPECT_EQ(width, dc.GetTextExtent(CString("0.25")).cx);
    // The down triangle in the 10 px box left of the text.
    ASSERT_EQ(dc.CallsOf("Polyline").size(), 1u);
    EXPECT_EQ(dc.CallsOf("Polyline")[0].args[0], 40);
    // An empty text takes up no width.
    EXPECT_EQ(DrawChangeText(&dc, "", 0, 0, 0, TRUE, TRUE, FALSE, FALSE, 0, 0, 0, 0), 0);
}

TEST(EnvironmentPainting, LinkFontsAreSmallerAndUnderlined) {
    AfxEnsureUiRuntime();
    CFont system;
    // 120 tenths of a point are 16 px at 96 dpi, stored as the negative height -16.
    system.CreatePointFont(120, "System");
    CFont* link = CreateLinkFont(&system);
    ASSERT_NE(link, nullptr);
    LOGFONT lf{};
    link->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_EQ(lf.lfHeight, 16 - 2);  // the height's sign turned, then 2 smaller
    CFont arial;
    arial.CreatePointFont(90, "Arial");
    // The same CFont object is rebuilt for each request, so a pointer kept from an earlier call
    // now describes the newer font.
    ASSERT_EQ(MakeDecimalFont(&arial), link);  // the environment's one font, rebuilt
    link->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    // 9 points are -12 here; the sign stays, and adding 2 brings the height nearer zero, which
    // makes the font smaller.
    EXPECT_EQ(lf.lfHeight, -12 + 2);
    EXPECT_EQ(CreateLinkFont(nullptr), nullptr);
}

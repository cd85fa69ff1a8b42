// The painter's set-up, geometry, value mapping, text and title line.
#include <cmath>

#include "chart/painter/ChartImageList.h"
#include "chart/painter/StarFieldItem.h"
#include "tests/chart/PainterFixture.h"

using namespace charttest;

// The flag word 0x50010 is 0x10000 | 0x40000 | 0x10. Only the left and right margins have a width
// at the start, 66 and 50.
TEST_F(PainterTest, FreshPainterHasLeftAndRightMarginsAndTheLeftAxis) {
    CChartPainterEx fresh(nullptr);
    EXPECT_EQ(0x50010u, fresh.TestFlags(0xFFFFFFFF));
    EXPECT_EQ(-1, fresh.GetHitCode());
    EXPECT_EQ(66, fresh.GetMargins().left);
    EXPECT_EQ(0, fresh.GetMargins().top);
    EXPECT_EQ(50, fresh.GetMargins().right);
    EXPECT_EQ(0, fresh.GetMargins().bottom);
}

TEST_F(PainterTest, SetValueRangeKeepsWhatIsPassedAsMinusOne) {
    auto& p = owner.painter;
    p.SetValueRange(5, 9, 3.0, 7.0, 100, 2, 4);
    // A -1 from the third argument on means "keep", so 3.0, 7.0, 100 and 2 survive from the call
    // above. The minimum and maximum are replaced on every call.
    p.SetValueRange(1, 2, -1.0, -1.0, -1, -1, -1, 0);
    EXPECT_EQ(1.0, p.GetMin());
    EXPECT_EQ(2.0, p.GetMax());
    EXPECT_EQ(3.0, p.GetRangeAux());
    EXPECT_EQ(7.0, p.GetBaseValue());
    EXPECT_EQ(100, p.GetValueDivisor());
    EXPECT_EQ(2, p.GetValueDecimals());
    // 2147483647.0 as the base value also means "keep", so the 7.0 stays.
    p.SetValueRange(1, 2, -1.0, 2147483647.0, -1, -1, -1);
    EXPECT_EQ(7.0, p.GetBaseValue());
    // Zero is a real value, not a "keep" mark: it replaces both the base value 7.0 and the divisor
    // 100.
    p.SetValueRange(1, 2, -1.0, 0.0, 0, -1, -1);
    EXPECT_EQ(0.0, p.GetBaseValue());
    EXPECT_EQ(0, p.GetValueDivisor());
}

TEST_F(PainterTest, MarginsOnlyOnTheSidesTheFigureHas) {
    auto& p = owner.painter;
    // All four sides are passed, but 20 and 40 come back as 0 because this figure has no top or
    // bottom margin.
    p.SetMargins(10, 20, 30, 40);
    EXPECT_EQ(10, p.GetMargins().left);
    EXPECT_EQ(0, p.GetMargins().top);
    EXPECT_EQ(30, p.GetMargins().right);
    EXPECT_EQ(0, p.GetMargins().bottom);
}

TEST_F(PainterTest, AreaFractionsTruncateTowardZero) {
    auto& p = owner.painter;
    // The left edge is 0.5 x 101 = 50.5, cut to 50, and the right edge is the full 101. The plot
    // then starts one left margin further in, at 50 + 66 = 116.
    p.SetAreaFractions(0.5, 0, 1, 1);
    p.SetRect(RECT{0, 0, 101, 101});
    EXPECT_EQ(50, p.GetArea().left);
    EXPECT_EQ(101, p.GetArea().right);
    EXPECT_EQ(50 + 66, p.GetPlotRect().left);
}

TEST_F(PainterTest, MarginRectTakesTheFirstMatchingSide) {
    Layout(RECT{0, 0, 300, 200}, 0x10000 | 0x40000);
    // With both side bits set the answer is the left strip alone, 0 to 66, not a union of the two.
    // A bit that names no side gives a rect of zero width.
    const RECT left = owner.painter.GetMarginRect(0x10000 | 0x40000);
    EXPECT_EQ(0, left.left);
    EXPECT_EQ(66, left.right);
    const RECT none = owner.painter.GetMarginRect(0x8);
    EXPECT_EQ(0, none.right - none.left);
}

// The results count up from the low end of the range: 9.99 in 0..10 over 100 pixels is 99.9, cut
// to 99. On the log axes 100 lies halfway between 10 and 1000, so both bases give 50.
TEST_F(PainterTest, ValueToYCases) {
    struct Case {
        const char* name;
        int axis;
        double lo, hi, v;
        int height;
        int expected;
    } cases[] = {
        {"flat range rounds half down", 0, 100, 100, 100, 100, 0},
        {"linear truncates", 0, 0, 10, 9.99, 100, 99},
        {"no range set: h x v + 0.5", 0, 2147483647.0, 2147483647.0, 0.5, 100, 50},
        {"log10", 4, 10, 1000, 100, 100, 50},
        {"natural log agrees", 5, 10, 1000, 100, 100, 50},
    };
    for (const Case& c : cases) {
        Layout(RECT{0, 0, 10, c.height});
        owner.painter.SetAxisType(c.axis);
        owner.painter.SetValueRange(c.lo, c.hi, -1.0, -1.0, -1, -1, -1);
        // Starts at a value no case expects, so a call that returns true without writing y fails
        // the comparison.
        int y = -7;
        EXPECT_TRUE(owner.painter.TryValueToY(c.v, y)) << c.name;
        EXPECT_EQ(c.expected, y) << c.name;
    }
    // Flat ranges are where the two log types differ.
    Layout(RECT{0, 0, 10, 100});
    // With a real range the log base cancels out in the division by the span. A flat range has no
    // span to divide by, so the distance from 10 to 100 stays 1 in log10 and about 2.3 in natural
    // log.
    owner.painter.SetValueRange(10, 10, -1.0, -1.0, -1, -1, -1);
    owner.painter.SetAxisType(4);
    const int log10Y = owner.painter.ValueToY(100);
    owner.painter.SetAxisType(5);
    EXPECT_NE(log10Y, owner.painter.ValueToY(100));
}

TEST_F(PainterTest, ValuesWithoutAPixelAreReportedNotConverted) {
    Layout(RECT{0, 0, 10, 100});
    auto& p = owner.painter;
    int y = 0;
    p.SetAxisType(4);
    p.SetValueRange(10, 1000, -1.0, -1.0, -1, -1, -1);
    // Zero and negative values have no logarithm, so the call returns false instead of a pixel.
    EXPECT_FALSE(p.TryValueToY(0, y));
    EXPECT_FALSE(p.TryValueToY(-5, y));
    p.SetValueRange(-1, 1000, -1.0, -1.0, -1, -1, -1);  // a log axis whose minimum is <= 0
    EXPECT_FALSE(p.TryValueToY(100, y));
    p.SetAxisType(0);
    p.SetValueRange(0, 10, -1.0, -1.0, -1, -1, -1);
    EXPECT_FALSE(p.TryValueToY(std::nan(""), y));
    // A finite value far outside the range still counts as converted: the result is held at the
    // largest int.
    EXPECT_TRUE(p.TryValueToY(1e300, y));
    EXPECT_EQ(INT32_MAX, y);
}

TEST_F(PainterTest, DataToPixelKeepsRowsInsideAndZeroWidthMapsToZero) {
    Layout(RECT{10, 20, 110, 120});
    auto& p = owner.painter;
    // Both ends stay one pixel inside the rect, 119 instead of 120 and 21 instead of 20. The
    // middle is not shifted: x = 10 + 50 and y = 120 - 50.
    EXPECT_EQ(119, p.DataToPixel(0, 0).y);
    EXPECT_EQ(21, p.DataToPixel(0, 100).y);
    EXPECT_EQ(60, p.DataToPixel(50, 50).x);
    EXPECT_EQ(70, p.DataToPixel(50, 50).y);
    // The conversion also stores its result as the painter's current point.
    EXPECT_EQ(60, p.GetCurrentPoint().x);
    // The window now runs from 5 to 5 in x, so there is no width to divide by. The x returned is
    // plain 0, not the rect's left edge 10.
    p.SetDataWindow(5, 0, 5, 100);
    EXPECT_EQ(0, p.DataToPixel(5, 50).x);
}

TEST_F(PainterTest, FontHeightsByKind) {
    auto& p = owner.painter;
    Layout(RECT{0, 0, 300, 150});
    EXPECT_EQ(-15, p.SetFontHeightByKind(0));  // 150 / -15 = -10, limited
    EXPECT_EQ(700, CChartPainter::SharedFont().lfWeight);
    Layout(RECT{0, 0, 500, 450});
    // 450 / -15 = -30 is past the limit of -15, so it is used as it is.
    EXPECT_EQ(-30, p.SetFontHeightByKind(0));
    EXPECT_EQ(-15, p.SetFontHeightByKind(5));
    // The font record is shared and static, so it describes the latest call: weight 500 from kind
    // 5 has replaced the 700 of kind 0.
    EXPECT_EQ(500, CChartPainter::SharedFont().lfWeight);
}

TEST_F(PainterTest, UnitSuffixesAndValidity) {
    EXPECT_EQ(CString("x10"), CChartPainter::UnitSuffix(10));
    EXPECT_EQ(CString("x万"), CChartPainter::UnitSuffix(10000));
    // 5000 has no suffix of its own, so the out-of-range text comes back instead of a number.
    EXPECT_EQ(CString("越界"), CChartPainter::UnitSuffix(5000));
    // One marker value is enough to fail the whole list: 2147483647.0 among doubles, INT32_MIN
    // among ints.
    EXPECT_FALSE(CChartPainter::AllValidDouble({1.0, 2147483647.0}));
    EXPECT_FALSE(CChartPainter::AllValidInt({1, INT32_MIN}));
    EXPECT_TRUE(CChartPainter::AllValidDouble({1.0, 2.0}));
    CString text;
    CChartPainter::FormatValue(0, text, 12.0);
    EXPECT_EQ(CString("12"), text);
    CChartPainter::FormatValue(2, text, 1.5);
    EXPECT_EQ(CString("1.50"), text);
}

TEST_F(PainterTest, SelectionRectModes) {
    FakeOwner other;
    std::vector<IPainterOwner*> figures{&owner, &other};
    owner.painter.SetFigureLists(&figures, nullptr);
    auto& p = owner.painter;
    p.SetSelectionRect(5, 5, 20, 20, &owner, 1);  // moving without a selection
    EXPECT_FALSE(p.TestFlags(0x100000));
    EXPECT_EQ(0, p.GetSelectionRect().right);
    p.SetSelectionRect(5, 5, 5, 20, &owner, 0);  // empty: the flag stays as it was
    EXPECT_FALSE(p.TestFlags(0x100000));
    other.painter.SetSelectionRect(1, 1, 9, 9, &other, 0);
    EXPECT_TRUE(other.painter.TestFlags(0x100000));
    // A new selection clears the flag on the other figures in the list, so the one made on the
    // other painter just above is lost.
    p.SetSelectionRect(5, 5, 20, 20, &owner, 0);
    EXPECT_TRUE(p.TestFlags(0x100000));
    EXPECT_FALSE(other.painter.TestFlags(0x100000));
    // Mode 1 works now because a selection exists. The grip ends at x = 30, where the moved
    // selection begins.
    p.SetSelectionRect(30, 5, 40, 20, &owner, 1);
    EXPECT_EQ(30, p.GetSelectionRect().left);
    EXPECT_EQ(30, p.GetSelectionGripRect().right);
}

TEST_F(PainterTest, NeighbourFiguresSkipHiddenAndDeadPositions) {
    FakeOwner a, hidden, b;
    a.key = 1, hidden.key = 2, b.key = 3;
    hidden.activeId = 0;
    FakeGroup group;
    group.figures = {&a, &hidden, nullptr, &b};
    std::vector<IFigureGroup*> groups{&group};
    owner.painter.SetFigureLists(nullptr, &groups);
    // Going back from b passes over the null entry and the hidden figure to reach a. TRUE searches
    // forward, and the search does not wrap round: nothing comes before a.
    EXPECT_EQ(&a, owner.painter.FindNeighbourFigure(&b, FALSE));
    EXPECT_EQ(&b, owner.painter.FindNeighbourFigure(&a, TRUE));
    EXPECT_EQ(nullptr, owner.painter.FindNeighbourFigure(&a, FALSE));
    EXPECT_EQ(&group, owner.painter.FindFigureGroup(&b));
    EXPECT_EQ(nullptr, owner.painter.FindFigureGroup(nullptr));  // the owner is in no group
}

TEST_F(PainterTest, CornerIconsAreHitWhereTheyAreDrawn) {
    Layout(RECT{40, 10, 300, 200}, 0x10000 | 0x20000);
    const DWORD bits = 0x20 | 0x200 | 0x40;
    Begin();
    owner.painter.DrawCornerIcons(bits);
    const ImageData img = Image();
    const RECT area = owner.painter.GetArea();
    // The icons stand in a fixed order, 16 pixels apart, and not by bit value: 0x200 comes before
    // 0x40. Each hit code equals the icon's own bit.
    const int images[] = {12, 70, 49}, codes[] = {32, 512, 64};
    for (int i = 0; i < 3; ++i) {
        const int x = area.left + 1 + 16 * i;
        EXPECT_EQ(ChartImageMarkColor(images[i]),
                  img.ColorAt(x + kChartImageProbeX, area.top - 1 + kChartImageProbeY)) << i;
        // The hit test gets the same bits as the drawing, since an icon's place depends on which
        // others are shown before it.
        EXPECT_EQ(codes[i], owner.painter.HitTestCornerIcons(x + kChartImageProbeX, area.top + 5, bits)) << i;
    }
    // Three icons take 48 pixels, so this point is just past the last one and hits nothing.
    EXPECT_EQ(-1, owner.painter.HitTestCornerIcons(area.left + 1 + 48 + 3, area.top + 5, bits));
}

TEST_F(PainterTest, TextAnchorMovesByTheAlignment) {
    Layout(RECT{0, 0, 300, 200});
    Begin();
    auto& p = owner.painter;
    p.SetTextAlign(2, 4);
    p.DrawText(100, 50, 0, "Ab9");
    const CSize size = dc->GetTextExtent("Ab9", 3);
    const DcRecord r = dc->CallsOf("TextOut").at(0);
    // Alignment 2 puts the anchor at the right end of the text and 4 at its middle height, so the
    // text starts a full width to the left and half a height above.
    EXPECT_EQ(100 - size.cx, r.args[0]);
    EXPECT_EQ(50 - size.cy / 2, r.args[1]);
    EXPECT_EQ(TRANSPARENT, r.bkMode);
}

TEST_F(PainterTest, TitleLineEndsAtTheEntryThatDoesNotFit) {
    Layout(RECT{0, 0, 300, 200}, 0x20000);
    Begin();
    LabelValueItem first("MA5", 0.0, RGB(255, 0, 0), 2, 0), second("MA10-and-more", 0.0, RGB(0, 255, 0), 2, 0);
    // The widths below must be measured in the title's own font, or the room worked out from them
    // would not match what the painter needs.
    dc->SelectObject(owner.painter.GetFont(11));
    const int w1 = dc->GetTextExtent(first.m_strLabel).cx + 4, w2 = dc->GetTextExtent(second.m_strLabel).cx + 4;
    // Room for the first entry and its 16-pixel reserve, not for the second.
    owner.buttonWidth = 300 + 1 - (1 + w1 + w2 + 16 - 1);
    // The room is one pixel short of the 1 + w1 + w2 + 16 that the second entry needs. The
    // returned end therefore stays at 1 + w1, as if that entry were not in the list.
    const int end = owner.painter.DrawFormattedText({&first, &second});
    EXPECT_EQ(1 + w1, end);
    ASSERT_EQ(1u, dc->CallsOf("TextOut").size());
    EXPECT_EQ(RGB(255, 0, 0), dc->CallsOf("TextOut")[0].textColor);
}

TEST_F(PainterTest, TitleValueWithArrowAndBox) {
    Layout(RECT{0, 0, 300, 200}, 0x20000);
    Begin();
    LabelValueItem item("C", -1.5, RGB(0, 0, 255), 1, LabelValueItem::kArrow | LabelValueItem::kBox);
    const int end = owner.painter.DrawTitleItems({&item});
    const auto texts = dc->CallsOf("TextOut");
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(CString("-1.5"), texts[1].text);
    EXPECT_EQ(1u, dc->CallsOf("Polygon").size());  // the down arrow
    // Three points, each recorded as an x and a y.
    EXPECT_EQ(3u * 2, dc->CallsOf("Polygon")[0].args.size());
    EXPECT_EQ(1u, dc->CallsOf("FillSolidRect").size());
    EXPECT_GT(end, texts[1].args[0]);
}

TEST_F(PainterTest, MarkerRangesAndInsets) {
    Layout(RECT{0, 0, 200, 100});
    auto& p = owner.painter;
    // With the span taken as 1, the second item sits at the far end: 8 + (200 - 16) = 192, drawn
    // from 184.
    p.SetScaleValues(0, 0.00001, -1.0, -1.0, -1, -1, -1);  // counts as 1
    p.SetValueRange(0, 1, -1.0, -1.0, -1, -1, -1);
    const StarFieldItem items[] = {{0, 0, 0, 0}, {1, 1, 1, 0}};
    Begin();
    p.DrawMarkers(items, 0, 2, nullptr);
    const auto blits = dc->CallsOf("TransparentBlt");
    ASSERT_EQ(2u, blits.size());
    EXPECT_EQ(0, blits[0].args[0]);            // x = left + 8, drawn 8 to the left
    EXPECT_EQ(100 - 8 - 8, blits[0].args[1]);  // y = bottom - 8
    EXPECT_EQ((200 - 16) + 8 - 8, blits[1].args[0]);
    EXPECT_EQ(0, blits[1].args[1]);  // y = top (clamped), drawn 8 above
    // Without this, at(0) below would still find the first blit of the earlier drawing.
    dc->ClearRecords();
    p.SetScaleValues(0, -0.00001, -1.0, -1.0, -1, -1, -1);  // kept: the far item lands left of the plot
    const StarFieldItem far[] = {{1, 0, 0, 0}};
    // Dividing by the tiny negative span puts x far below zero. It is held at the plot's left
    // edge, 0, and the image is drawn 8 to the left of that.
    p.DrawMarkers(far, 0, 1, nullptr);
    EXPECT_EQ(-8, dc->CallsOf("TransparentBlt").at(0).args[0]);
}

TEST_F(PainterTest, InvertMarkDrawnTwiceRestoresTheImage) {
    Layout(RECT{0, 0, 60, 60});
    Begin(60, 60);
    RECT box{10, 10, 40, 40};
    dc->FillSolidRect(&box, RGB(10, 200, 30));
    const ImageData before = Image();
    owner.painter.DrawShape(20, 20, 2048, 6);
    // Needed for the last check to mean anything: a mark that drew nothing would also leave the
    // image equal to the first one.
    EXPECT_NE(before.argb, Image().argb);
    owner.painter.DrawShape(20, 20, 2048, 6);
    EXPECT_EQ(before.argb, Image().argb);
}

// Grid lines, value axes and the bottom axis.
#include "tests/chart/PainterFixture.h"

using namespace charttest;

namespace {

// Collects the drawn strings in the order of the calls, which lets tests compare label sequences
// and not just their presence.
std::vector<CString> Texts(const CRecordingDC& dc) {
    std::vector<CString> out;
    for (const DcRecord& r : dc.CallsOf("TextOut")) out.push_back(r.text);
    return out;
}

bool HasText(const CRecordingDC& dc, const char* text) {
    for (const CString& t : Texts(dc))
        if (t == text) return true;
    return false;
}

}  // namespace

// The first two calls draw with no range set. Setting 0 to 10 and drawing the same left axis again
// then gives labels, which shows that the missing range, and not the layout or the flags, kept the
// first result empty.
TEST_F(PainterTest, UnsetRangeDrawsNoValueLabels) {
    Layout(RECT{0, 0, 300, 200}, 0x10000 | 0x40000);
    owner.painter.SetFlags(0x100);
    Begin();
    owner.painter.DrawLeftAxis();
    owner.painter.DrawRightAxis();
    EXPECT_TRUE(dc->CallsOf("TextOut").empty());
    owner.painter.SetValueRange(0, 10, -1.0, -1.0, -1, -1, -1);
    owner.painter.DrawLeftAxis();
    EXPECT_FALSE(dc->CallsOf("TextOut").empty());
}

TEST_F(PainterTest, LabelsWiderThanTheMarginByLessThanACharacterShowX10) {
    owner.painter.SetValueRange(0, 1234567, -1.0, -1.0, -1, 0, -1);
    Begin();
    // Text extents depend on the selected font, so the label font has to be selected before
    // measuring.
    dc->SelectObject(owner.painter.GetFont(6));
    const int width = dc->GetTextExtent("1234567", 7).cx, perChar = width / 7;
    MarginSpec spec = *owner.painter.GetMarginSpec(0);
    // The margin is half a character too narrow for seven digits. With characters 6 wide the label
    // needs 42 and gets 39, so the values are divided by 10 and x10 is drawn beside them.
    spec.size = width - perChar / 2;
    owner.painter.SetMarginSpec(spec, 0);
    Layout(RECT{0, 0, 300, 200}, 0x10000);
    owner.painter.DrawLeftAxis();
    EXPECT_TRUE(HasText(*dc, "x10"));
    EXPECT_TRUE(HasText(*dc, "111111"));  // the first shown major, 123456.7 x 0.9
}

// 50 steps with 5 per major make 10 major intervals, so 11 labels are possible, 100000 apart. They
// don't all fit in a width of 100, so fewer than 11 may appear, but both end labels must.
TEST_F(PainterTest, OverlappingBottomLabelsAreSkippedWithTheirTicks) {
    Layout(RECT{0, 0, 100, 150}, 0x80000);
    owner.painter.SetScaleValues(1000000, 2000000, -1.0, -1.0, 1, 0, -1);  // 50 ticks, 5 per major
    Begin();
    owner.painter.DrawBottomAxis();
    const auto texts = dc->CallsOf("TextOut");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(CString("1000000"), texts[0].text);  // the first label is always tried
    EXPECT_LT(texts.size(), 11u);
    const int bottom = owner.painter.GetPlotRect().bottom;
    int majorTicks = 0;
    // Major ticks end 4 below the plot and minor ones 2 below, so the end point's y tells them
    // apart. Of the 50 steps 10 are major, which leaves the 40 minor ticks expected below.
    for (const DcRecord& r : dc->CallsOf("LineTo")) majorTicks += r.args[1] == bottom + 4;
    EXPECT_EQ(CString("2000000"), texts.back().text);
    EXPECT_EQ(static_cast<int>(texts.size()) - 2, majorTicks);  // the two ends draw no tick
    int minorTicks = 0;
    for (const DcRecord& r : dc->CallsOf("LineTo")) minorTicks += r.args[1] == bottom + 2;
    EXPECT_EQ(40, minorTicks);
}

TEST_F(PainterTest, BarTimeLabelsAskTheRegion) {
    Layout(RECT{0, 0, 600, 150}, 0x80000);
    owner.painter.SetFlags(0x8000);
    owner.painter.SetScaleValues(-1.0, -1.0, -1.0, 100, 20, -1, -1);
    Begin();
    owner.painter.DrawBottomAxis();
    // The text comes from the owner's answer for position 100, not from the painter's number
    // formatting.
    EXPECT_EQ(CString("T100"), dc->CallsOf("TextOut").at(0).text);
    EXPECT_EQ(4, owner.lastTimeKind);  // the last label
}

TEST_F(PainterTest, LogGridPutsTheMiddleLineAtTheGeometricMean) {
    GetEnvironment()->ReplaceOptionMask(chartenv::kOptionDailyGridHorz);
    Layout(RECT{0, 0, 300, 200});
    auto& p = owner.painter;
    p.SetAxisType(4);
    p.SetYDivisions(2);
    p.SetValueRange(10, 1000, -1.0, -1.0, -1, -1, -1);
    Begin();
    p.DrawGrid();
    const auto pixels = dc->CallsOf("SetPixel");
    ASSERT_FALSE(pixels.empty());
    // ValueToY measures upwards from the bottom, hence the subtraction from 200. The geometric
    // mean of 10 and 1000 is 100, so the line lies at half the height, where a linear axis would
    // put 505.
    EXPECT_EQ(200 - p.ValueToY(100), pixels[0].args[1]);
    EXPECT_EQ(100, pixels[0].args[1]);
    p.SetValueRange(-10, 1000, -1.0, -1.0, -1, -1, -1);  // a log axis over values <= 0
    // Drops the dots of the first grid, so that the check below sees only what the invalid range
    // draws.
    dc->ClearRecords();
    p.DrawGrid();
    p.DrawLeftAxis();
    EXPECT_TRUE(dc->CallsOf("SetPixel").empty());
}

// With no divisions the zero line is the only line drawn. Zero is halfway between -5 and 5, so it
// lies at 100 of 200, and it runs to 299, the last column of a plot 300 wide.
TEST_F(PainterTest, ZeroLineThroughTheMiddle) {
    Layout(RECT{0, 0, 300, 200});
    owner.painter.SetFlags(0x2000);
    owner.painter.SetYDivisions(0);
    owner.painter.SetValueRange(-5, 5, -1.0, -1.0, -1, -1, -1);
    Begin();
    owner.painter.DrawGrid();
    const auto lines = dc->CallsOf("LineTo");
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(100, lines[0].args[1]);
    EXPECT_EQ(299, lines[0].args[0]);
}

TEST_F(PainterTest, ReferenceLevelsReplaceTheAutomaticGrid) {
    GetEnvironment()->ReplaceOptionMask(chartenv::kOptionDailyGridHorz);
    Layout(RECT{0, 0, 300, 200}, 0x40000);
    auto& p = owner.painter;
    p.SetValueRange(0, 100, -1.0, -1.0, -1, 0, -1);
    p.SetScaleValue(20, FALSE);
    p.SetScaleValue(80, FALSE);
    Begin();
    // With levels set, the grid itself draws no dots even though its option is on. The dotted rows
    // come from the right axis, together with the labels.
    p.DrawGrid();
    EXPECT_TRUE(dc->CallsOf("SetPixel").empty());
    p.DrawRightAxis();
    EXPECT_EQ((std::vector<CString>{"20", "80"}), Texts(*dc));
    int rows[2] = {0, 0};
    for (const DcRecord& r : dc->CallsOf("SetPixel")) {
        rows[0] += r.args[1] == 200 - p.ValueToY(20);
        rows[1] += r.args[1] == 200 - p.ValueToY(80);
    }
    // More than ten dots in the row of each level show a dotted line and not a stray mark.
    EXPECT_GT(rows[0], 10);
    EXPECT_GT(rows[1], 10);
}

TEST_F(PainterTest, RelativeLeftLabelsInTheFirstColumn) {
    FakeGroup group;
    group.figures = {&owner};
    std::vector<IFigureGroup*> groups{&group};
    owner.painter.SetFigureLists(nullptr, &groups);
    Layout(RECT{0, 0, 300, 200}, 0x10000);
    owner.painter.SetYDivisions(2);
    owner.painter.SetFlags(0x100 | 0x200);
    // Prices held in thousandths show their difference in yuan, as the
    // plain labels show the prices.
    const struct {
        double low, high, base;
        int divisor;
    } cases[] = {{8, 12, 10, 0}, {8000, 12000, 10000, 1000}};
    for (const auto& c : cases) {
        // Two divisions label the top, the middle and the bottom. 12 - 10 gives 2.00, and 12000 -
        // 10000 = 2000 divided by 1000 gives the same, while a divisor of 0 leaves the difference
        // as it is. Differences above the base take the rise colour and those below it the fall
        // colour.
        owner.painter.SetValueRange(c.low, c.high, -1.0, c.base, c.divisor, 2, -1);
        Begin();
        owner.painter.DrawLeftAxis();
        const auto texts = dc->CallsOf("TextOut");
        ASSERT_EQ(3u, texts.size()) << c.divisor;
        EXPECT_EQ(CString("2.00"), texts[0].text) << c.divisor;
        EXPECT_EQ(EnvColor(chartenv::kRise), texts[0].textColor);
        EXPECT_EQ(CString("0.00"), texts[1].text) << c.divisor;
        EXPECT_EQ(CString("-2.00"), texts[2].text) << c.divisor;
        EXPECT_EQ(EnvColor(chartenv::kFall), texts[2].textColor);
    }
}

// Indicator output lines, their hit test, formula drawing records and the
// indicator title line.
#include <algorithm>

#include "app/FormulaNumber.h"
#include "chart/painter/ChartImageList.h"
#include "tests/chart/PainterFixture.h"

using namespace charttest;

namespace {

// Builds output lines by hand, passes them to the chart painter and judges the result by the calls
// a recording DC collected, in a few places by pixels. In LineTest, Values fills the line and its
// bar positions, Record attaches a drawing record to one value, and Block or Hit packs pointers to
// them for the painter. Values must therefore come first, and Begin before drawing. Tests of whole
// lines use DrawOutputLine, those of a single record call DrawFormulaRecord directly, and the
// title tests use DrawIndicatorTitle. kNone marks a bar without a value.
constexpr double kNone = 2147483647.0;

// An output line of values over a 300 x 200 plot (values 0..200 on the rows),
// bars 20 px apart from x = 20.
class LineTest : public PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        // Installed before a line reserves its first values, so that reserving and freeing use the
        // same pair of functions.
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        Layout(RECT{0, 0, 300, 200});
        owner.painter.SetValueRange(0, 200, -1.0, -1.0, -1, -1, -1);
        attr = CLineAttr(RGB(200, 200, 0), 1, PS_SOLID);
    }
    // Frees the old values, so blocks and records from before this call must not be used after it.
    // Reserve makes room but leaves the count to the caller, hence the assignment to m_nCount.
    // Bars 0, 1 and 2 come to stand at x = 20, 40 and 60.
    void Values(std::initializer_list<double> values) {
        line.FreeValues();
        line.Reserve(static_cast<int>(values.size()), 0);
        line.m_nCount = static_cast<int>(values.size());
        int i = 0;
        for (double v : values) line.GetValues()[i++] = v;
        positions.assign(values.size(), BarPosition{});
        for (size_t k = 0; k < values.size(); ++k) positions[k].x = 20.0f + 20.0f * static_cast<float>(k);
    }
    // The block borrows pointers to the line, the positions and the pen and owns nothing, so it
    // must be built after Values. It leaves lineIndex at its default, and a test of a selected
    // line has to set it.
    OutputLineBlock Block(DWORD flags) {
        OutputLineBlock b;
        b.flags = flags;
        b.positions = positions.data();
        b.positionCount = static_cast<int>(positions.size());
        b.values = line.GetValues();
        b.valueCount = line.GetCount();
        b.count = line.GetCount();
        b.barWidth = 10;
        b.linePen = &attr;
        b.risePen = chartenv::Color(chartenv::kRiseLine);
        b.fallPen = chartenv::Color(chartenv::kFallLine);
        b.riseFill = chartenv::Color(chartenv::kRiseFill);
        b.fallFill = chartenv::Color(chartenv::kFallFill);
        b.line = &line;
        return b;
    }
    // lineIndex 3 is the number a successful hit stores in the painter, where GetHitCode reads it.
    OutputHitBlock Hit(DWORD flags, POINT point) {
        OutputHitBlock b;
        b.flags = flags;
        b.point = point;
        b.positions = positions.data();
        b.positionCount = static_cast<int>(positions.size());
        b.values = line.GetValues();
        b.valueCount = line.GetCount();
        b.end = line.GetCount();
        b.barWidth = 10;
        b.lineIndex = 3;
        return b;
    }
    // A drawing record attached to value i.
    FormulaValueArray& Record(int i, BYTE kind, BYTE b1 = 0, BYTE b2 = 0, BYTE b3 = 0, double number = 0,
                              std::initializer_list<double> items = {}, const char* text = nullptr) {
        // The record belongs to the value it is attached to, and the returned reference stays good
        // until that value is freed or gets another record. As with the line, the item count must
        // be set by hand after AllocItems.
        FormulaValueArray* r = line.GetValues()[i].AttachCopy(nullptr, true);
        r->m_byKind = kind;
        r->m_byOption[0] = b1, r->m_byOption[1] = b2, r->m_byOption[2] = b3;
        r->m_dNumber = number;
        if (items.size()) {
            FormulaNumber* p = r->AllocItems(static_cast<int>(items.size()));
            r->m_nCount = static_cast<int32_t>(items.size());
            int k = 0;
            for (double v : items) p[k++] = v;
        }
        if (text) r->SetText(text);
        return *r;
    }
    // Goes through the painter's own conversion, so expected rows share its rounding.
    int Row(double v) { return owner.painter.DataToPixel(0, owner.painter.ValueToY(v)).y; }

    COutputLine line;
    CLineAttr attr;
    std::vector<BarPosition> positions;
};

}  // namespace

TEST_F(LineTest, AlternatingInvalidValuesDrawNoSegmentAndNoMarker) {
    // Every valid value stands alone between invalid ones. A segment needs two valid neighbours,
    // and a marker is left out on the last bar of a run, which here is each run's single bar.
    Values({10, kNone, 20, kNone, 30});
    Begin();
    owner.painter.DrawOutputLine(Block(0));
    owner.painter.DrawOutputLine(Block(linestyle::kCrossDot));
    EXPECT_TRUE(dc->CallsOf("LineTo").empty());
    Values({10, 20, 30});
    owner.painter.DrawOutputLine(Block(0));
    // The earlier draws recorded no LineTo, so these two are the segments between three valid
    // bars.
    EXPECT_EQ(2u, dc->CallsOf("LineTo").size());
}

TEST_F(LineTest, DotStylesMarkEveryBarButTheLastOfARun) {
    Values({10, 20, 30});
    Begin();
    owner.painter.DrawOutputLine(Block(linestyle::kCrossDot));
    // Three bars leave two to be marked, and a plus sign takes two strokes: 2 x 2 = 4.
    EXPECT_EQ(4u, dc->CallsOf("LineTo").size());  // two plus signs
}

TEST_F(LineTest, ColorStickAtZeroUsesTheRisingColours) {
    // The colour goes by the value's sign and not by the change from bar to bar; 0 counts as
    // rising.
    Values({0, -20});
    Begin();
    owner.painter.DrawOutputLine(Block(linestyle::kColorStick));
    const auto lines = dc->CallsOf("LineTo");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(EnvColor(chartenv::kRiseLine), lines[0].pen.lopnColor);
    EXPECT_EQ(EnvColor(chartenv::kFallLine), lines[1].pen.lopnColor);
}

TEST_F(LineTest, VolStickOnAFlatBarFollowsThePreviousClose) {
    // The prices are open, high, low, close. Bar 0 rises from 10 to 11. Bar 1 is flat at 10, below
    // the previous close of 11, so it falls. Bar 2 is flat at 10 after a close of 10, so it counts
    // as rising.
    owner.bars = {Bar(10, 12, 8, 11), Bar(10, 11, 9, 10), Bar(10, 11, 9, 10)};
    Values({50, 60, 70});
    Begin();
    owner.painter.DrawOutputLine(Block(linestyle::kVolStick));
    const auto boxes = dc->CallsOf("Rectangle");
    ASSERT_EQ(3u, boxes.size());
    EXPECT_EQ(EnvColor(chartenv::kRiseFill), boxes[0].brush.lbColor);
    EXPECT_EQ(EnvColor(chartenv::kFallFill), boxes[1].brush.lbColor);  // flat below the previous close
    EXPECT_EQ(EnvColor(chartenv::kRiseFill), boxes[2].brush.lbColor);  // flat at it
}

TEST_F(LineTest, ZeroLineStopsAtThePlotsRightEdge) {
    // With the left edge at 40, the right edge 300 differs from the width 260, so mixing up the
    // two would show.
    Layout(RECT{40, 0, 300, 200});
    owner.painter.SetValueRange(-100, 100, -1.0, -1.0, -1, -1, -1);
    Values({10, 20});
    Begin();
    owner.painter.DrawOutputLine(Block(linestyle::kZeroLine));
    EXPECT_EQ(300, dc->CallsOf("LineTo").back().args[0]);
}

TEST_F(LineTest, APlotRecordEndingTheLineStopsIt) {
    // Kind 17 draws a vertical line at its bar. Bars 1 and 2 would give one each if the record of
    // kind 9 at bar 0 did not end the line first.
    Values({10, 20, 30});
    Record(0, 9);  // CM without rows: nothing drawn, the line ends
    Record(1, 17);
    Record(2, 17);
    Begin();
    owner.painter.DrawOutputLine(Block(linestyle::kDrawings));
    EXPECT_TRUE(dc->CallsOf("LineTo").empty());
}

TEST_F(LineTest, DrawLinePastTheLastBarDrawsNothing) {
    Values({10, 20, 30});
    // The first two option bytes are a signed 16-bit bar offset, low byte first: 5, 0 is +5 and
    // 0xFF, 0xFF is -1. From bar 1, +5 leads to bar 6, but the line ends at bar 2.
    Record(1, 2, 5, 0, 4, 100);  // offset 5 bars on, no extension
    Record(2, 2, 0xFF, 0xFF, 4, 30);  // offset -1: to the previous bar
    Begin();
    owner.painter.DrawOutputLine(Block(linestyle::kDrawings));
    const auto lines = dc->CallsOf("LineTo");
    ASSERT_EQ(2u, lines.size());  // bar 2's horizontal segment and its extension
    // From bar 2 at x = 60 the segment goes back to bar 1 at x = 40. It is level because the
    // number 30 is also bar 2's value.
    EXPECT_EQ(40, lines[0].args[0]);
}

TEST_F(LineTest, HitTestOfASegment) {
    // The bars stand at x = 20 and 40, so halfway between them, at x = 30, the segment has the
    // value 70.
    Values({20, 120});
    const int y40 = Row(70);  // the segment's row at x = 30
    EXPECT_EQ(1, owner.painter.HitTestOutputLine(Hit(0, POINT{30, y40 + 1})));
    EXPECT_EQ(3, owner.painter.GetHitCode());
    // Reset, so that the last check can show that nothing new was stored.
    owner.painter.SetHitCode(-1);
    EXPECT_EQ(-1, owner.painter.HitTestOutputLine(Hit(0, POINT{30, y40 - 8})));
    EXPECT_EQ(-1, owner.painter.HitTestOutputLine(Hit(linestyle::kCircleDot, POINT{20, Row(20)})));
    // A line with kNoSelect still reports the hit in the return value but does not store its
    // index, so the hit code stays -1.
    EXPECT_EQ(1, owner.painter.HitTestOutputLine(Hit(linestyle::kNoSelect, POINT{30, y40})));
    EXPECT_EQ(-1, owner.painter.GetHitCode());
}

TEST_F(LineTest, SelectedLineGetsSpacedMarks) {
    Values({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140});
    // The line counts as selected because this hit code equals the block's lineIndex.
    owner.painter.SetHitCode(3);
    OutputLineBlock b = Block(0);
    b.lineIndex = 3;
    Begin();
    owner.painter.DrawOutputLine(b);
    // Marks at the bars' left edges (15, 35 ... 275) more than 30 px apart.
    EXPECT_EQ(7u, dc->CallsOf("InvertRect").size());
}

// ---- formula drawing records ------------------------------------------------------

TEST_F(LineTest, StickWidths) {
    // The stick is centred on x = 100. With code 10 and d = 8 the width 8 is even and becomes 9,
    // from 95 to 104; with d = 7 it stays 7, from 96 to 103. Code 255 takes d as it is, so there
    // an even 8 remains.
    struct Case {
        const char* name;
        BYTE code;
        double item;  // the width from item 0 instead of the code, when not 0
        float d;
        int left, right;
    } cases[] = {
        {"255 is the bar width", 255, 0, 8, 96, 104},
        {"code 10, d = 7", 10, 0, 7, 96, 103},
        {"even n above 2 made odd", 10, 0, 8, 95, 104},
        {"5 x w above 2000 counts as 2000", 0, 1000, 4, 24, 176},
        {"5 x w below 5 counts as 5", 0, 0.5, 8, 97, 102},
    };
    Values({100});
    for (const Case& c : cases) {
        Begin();
        FormulaValueArray& r = c.item != 0 ? Record(0, 5, 0, 0, 0, 0, {c.item}) : Record(0, 5, c.code);
        POINT a{100, 50}, p{100, 150};
        owner.painter.DrawFormulaRecord(Block(linestyle::kDrawings), a, p, line.GetValues()[0], r, 0, c.d, 20,
                                        POINT{}, POINT{}, RECT{});
        const auto fills = dc->CallsOf("FillSolidRect");
        // One fill per stick, and Begin gives each case an empty record, so fills[0] belongs to
        // the case at hand.
        ASSERT_EQ(1u, fills.size()) << c.name;
        EXPECT_EQ(c.left, fills[0].args[0]) << c.name;
        EXPECT_EQ(c.right, fills[0].args[2]) << c.name;
    }
}

TEST_F(LineTest, DrawLineExtensions) {
    Values({100});
    // mode is the third option byte, which chooses the extension. a and p are the ends of the
    // segment, already in pixels, so the record's offset and number stay 0.
    auto draw = [&](BYTE mode, POINT a, POINT p) {
        Begin();
        FormulaValueArray& r = Record(0, 2, 0, 0, mode);
        owner.painter.DrawFormulaRecord(Block(linestyle::kDrawings), a, p, line.GetValues()[0], r, 0, 8, 20,
                                        POINT{}, POINT{}, RECT{});
    };
    // Mode 6 asks for a level line: with ends at rows 100 and 80 even the segment itself is left
    // out.
    draw(6, POINT{50, 100}, POINT{100, 80});  // sloping: nothing at all
    EXPECT_TRUE(dc->CallsOf("LineTo").empty());
    draw(6, POINT{50, 100}, POINT{100, 100});  // horizontal: segment and extension, no squares
    EXPECT_EQ(2u, dc->CallsOf("LineTo").size());
    EXPECT_TRUE(dc->CallsOf("Rectangle").empty());
    EXPECT_EQ(300, dc->CallsOf("LineTo")[1].args[0]);
    // The line climbs one row per pixel, so from (100, 50) it needs 50 px more to reach row 0,
    // well before the right edge at 300.
    draw(2, POINT{50, 100}, POINT{100, 50});  // rising to the right: clipped at the top
    const auto lines = dc->CallsOf("LineTo");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(2u, dc->CallsOf("Rectangle").size());
    EXPECT_GE(lines[1].args[1], 0);
    EXPECT_EQ(150, lines[1].args[0]);  // y = 0 is reached at x = 150
    draw(0, POINT{50, 100}, POINT{100, 50});  // no extension asked
    EXPECT_EQ(1u, dc->CallsOf("LineTo").size());
    EXPECT_EQ(2u, dc->CallsOf("Rectangle").size());
    // A vertical line has no slope to carry on to the right, so mode 3 adds nothing to the segment
    // here.
    draw(3, POINT{50, 100}, POINT{50, 40});  // vertical: segment and squares only
    EXPECT_EQ(1u, dc->CallsOf("LineTo").size());
    EXPECT_EQ(2u, dc->CallsOf("Rectangle").size());
}

TEST_F(LineTest, PlacedTextStaysInsideAndBreaksLines) {
    Values({100});
    Begin();
    // The number 500 lies past the plot's 200 rows and 290 is close to its right edge, so the text
    // has to be moved back on both axes. The text holds a backslash and an n as two characters,
    // and the painter turns them into a line break.
    FormulaValueArray& r = Record(0, 23, 0, 0, 0, 500, {290}, "AB\\nCD");
    POINT a{0, 0}, p{0, 0};
    owner.painter.DrawFormulaRecord(Block(linestyle::kDrawings), a, p, line.GetValues()[0], r, 0, 8, 20, POINT{},
                                    POINT{}, RECT{});
    const auto texts = dc->CallsOf("TextOut");
    ASSERT_EQ(2u, texts.size());
    // The same font as the drawing's must be selected before measuring, or the expected positions
    // would not match.
    dc->SelectObject(owner.painter.GetFont(12));
    const CSize size = dc->GetTextExtent("AB", 2);
    EXPECT_LE(texts[0].args[0] + size.cx, 300);
    EXPECT_EQ(texts[0].args[1] + size.cy + 1, texts[1].args[1]);
    EXPECT_EQ(200 - size.cy + 1, texts[0].args[1]);
}

TEST_F(LineTest, IconNumbersAboveSixteenUseTheLastIcon) {
    Values({100});
    // 16 is the last number with an icon of its own, and 20 must show the same image. The icon's
    // left edge stands at 95, 5 px left of the record's point.
    for (BYTE n : {16, 20}) {
        Begin();
        FormulaValueArray& r = Record(0, 1, n);
        POINT a{100, 100}, p{100, 100};
        owner.painter.DrawFormulaRecord(Block(linestyle::kDrawings), a, p, line.GetValues()[0], r, 0, 8, 20,
                                        POINT{}, POINT{}, RECT{});
        EXPECT_EQ(ChartImageMarkColor(118), Image().ColorAt(95 + kChartImageProbeX, 100 + kChartImageProbeY)) << n;
    }
}

TEST_F(LineTest, BuySellMarks) {
    Values({100});
    // Byte 1 must be 1 for the mark to appear; 2 draws nothing. Byte 3 chooses the letter: 1 gives
    // B with a line to it, 2 gives S without one.
    auto draw = [&](BYTE b1, BYTE b3) {
        Begin();
        FormulaValueArray& r = Record(0, 7, b1, 0, b3);
        POINT a{100, 100}, p{160, 60};
        owner.painter.DrawFormulaRecord(Block(linestyle::kDrawings), a, p, line.GetValues()[0], r, 0, 8, 20,
                                        POINT{}, POINT{}, RECT{});
    };
    draw(2, 1);
    EXPECT_TRUE(dc->Calls().size() <= 2u);  // only the brush bookkeeping, nothing drawn
    EXPECT_TRUE(dc->CallsOf("LineTo").empty());
    draw(1, 2);
    EXPECT_EQ(CString("S"), dc->CallsOf("TextOut").at(0).text);
    EXPECT_TRUE(dc->CallsOf("LineTo").empty());
    draw(1, 1);
    EXPECT_EQ(CString("B"), dc->CallsOf("TextOut").at(0).text);
    EXPECT_EQ(1u, dc->CallsOf("LineTo").size());
}

TEST_F(LineTest, GradientBandSpansThePlotWidth) {
    Values({100});
    Begin();
    // The first two items are the colours. The rectangle given to the call reaches just from 90 to
    // 110, yet the band has to cover the plot from 0 to 300.
    FormulaValueArray& r = Record(0, 21, 0, 0, 0, 0, {RGB(255, 0, 0), RGB(0, 0, 255), 0, 0});
    POINT a{100, 100}, p{100, 100};
    owner.painter.DrawFormulaRecord(Block(linestyle::kDrawings), a, p, line.GetValues()[0], r, 0, 8, 20, POINT{},
                                    POINT{}, RECT{90, 0, 110, 0});
    // Each band line runs across the whole plot, its colour starting from
    // the second item's.
    const auto moves = dc->CallsOf("MoveTo");
    const auto lines = dc->CallsOf("LineTo");
    ASSERT_FALSE(lines.empty());
    // Equal counts let moves[i] and lines[i] be read as the two ends of one band line.
    ASSERT_EQ(moves.size(), lines.size());
    EXPECT_EQ(0, moves[0].args[0]);
    EXPECT_EQ(300, lines[0].args[0]);
    EXPECT_EQ(RGB(0, 0, 255), lines[0].pen.lopnColor);
}

TEST_F(LineTest, FillRegionAtTheFirstBarUsesItsOwnX) {
    Values({50, 60});
    Record(0, 16, 0, 0, 0, 0, {40, 80, 45, 85});  // four items: the rectangle forms need six
    Record(1, 16, 2, 0, 0, 0, {45, 85, 50, 90});
    Begin();
    owner.painter.DrawOutputLine(Block(linestyle::kDrawings));
    const auto polygons = dc->CallsOf("Polygon");
    ASSERT_EQ(4u, polygons.size());
    // args holds x, y pairs, so 0 and 2 are the x of the first two corners. Bar 0 has no bar
    // before it, and both fall on its own x = 20.
    EXPECT_EQ(20, polygons[0].args[0]);  // A at the first bar's own x
    EXPECT_EQ(20, polygons[0].args[2]);
}

TEST_F(LineTest, VolumeProfileRowsAndAngleRay) {
    Layout(RECT{0, 0, 300, 20});
    owner.painter.SetValueRange(0, 200, -1.0, -1.0, -1, -1, -1);
    Values({100, 100});
    std::initializer_list<double> rows = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                          21, 22, 23, 24, 25};
    // The number 25 is the largest row, against which the others are scaled. There are 25 items,
    // but the plot is just 20 rows high.
    Record(1, 9, 0, 0, 0, 25, rows);
    Begin();
    owner.painter.DrawOutputLine(Block(linestyle::kDrawings));
    EXPECT_EQ(20u, dc->CallsOf("LineTo").size());  // one per plot row, not per item
    dc->ClearRecords();
    Record(1, 9, 0, 0, 0, 0, rows);  // largest row 0: nothing, the line still ends
    // Bar 0 now has a vertical line, which must be the single stroke left once the profile at bar
    // 1 draws nothing.
    Record(0, 17);
    owner.painter.DrawOutputLine(Block(linestyle::kDrawings));
    EXPECT_EQ(1u, dc->CallsOf("LineTo").size());  // the vertical line of bar 0 only
    Layout(RECT{0, 0, 300, 200});
    Values({100, 120, 140});
    // An angle of 0 gives a level ray: it runs to the right edge at 300 and ends on the row where
    // it began.
    Record(2, 10, 0, 0, 0, 0);
    dc->ClearRecords();
    owner.painter.DrawOutputLine(Block(linestyle::kDrawings));
    const auto ray = dc->CallsOf("LineTo");
    ASSERT_EQ(1u, ray.size());
    EXPECT_EQ(300, ray[0].args[0]);
    EXPECT_EQ(dc->CallsOf("MoveTo")[0].args[1], ray[0].args[1]);
}

TEST_F(LineTest, OrderSizeDisplay) {
    Values({100, 100});
    auto boxes = [&](std::initializer_list<double> v) {
        FormulaValueArray& r = Record(1, 19, 0, 0, 0, 0, v);
        for (int k = 0; k < 6; ++k) {
            // The colours are records of their own, attached to the six items, so this must follow
            // the Record call that allocates the items.
            FormulaValueArray* colour = r.m_pItems[k].AttachCopy(nullptr, true);
            colour->m_dNumber = RGB(10 * k + 10, 200, 0);
        }
        Begin();
        owner.painter.DrawOutputLine(Block(linestyle::kDrawings));
    };
    boxes({7, 7, 7, 7, 7, 7});
    // Bars of height 0: only the clearing fill and the six legend squares.
    EXPECT_EQ(7u, dc->CallsOf("FillSolidRect").size());
    EXPECT_EQ(6u, dc->CallsOf("TextOut").size());   // 50% over each bar
    EXPECT_EQ(9u, dc->CallsOf("DrawText").size());  // three captions, six legend lines
    // The items count in pairs: 5 and -5 make 0, for which no share can be worked out, while 3 and
    // 1 and then 2 and 2 give two percentages each, 4 in all.
    boxes({5, -5, 3, 1, 2, 2});
    int percentages = 0;
    for (const DcRecord& t : dc->CallsOf("TextOut")) percentages += t.text.Find('%') >= 0;
    EXPECT_EQ(4, percentages);  // the pair summing to 0 shows none
}

// ---- title line ---------------------------------------------------------------

TEST_F(LineTest, TitleEntries) {
    Layout(RECT{0, 0, 300, 200}, 0x20000);
    Values({10.5, 2147483647.0});
    COutputLine hidden, plain, noName;
    for (COutputLine* l : {&line, &hidden, &plain, &noName}) l->SetFlags(linestyle::kShown);
    // The N in the name gives way to the value of the parameter N, so MAN is titled "MA10.5:".
    line.m_strName = "MAN";
    line.SetExtraValue(0x100000, 1);
    // Has the shown flag like the others, but a line of this name gets no title entry.
    hidden.m_strName = "DEFAULTDRAWLINE1";
    plain.m_strName = "X";
    plain.Reserve(2, 0);
    plain.m_nCount = 2;
    plain.GetValues()[1] = 2147483647.0;
    noName.Reserve(2, 0);
    noName.m_nCount = 2;
    // Without a name the line shows its value with no label before it, the "3.25" that ends the
    // expected list.
    noName.GetValues()[0] = 3.25;
    IndicatorTitleRecord record;
    record.name = "MA";
    record.parameterText = "(10.5)";
    record.parameters = {{"M", 3, 0}, {"N", 10.5, 0x1000000}};
    std::vector<COutputLine*> lines{&line, &hidden, &plain, &noName};
    Begin();
    owner.painter.DrawIndicatorTitle(&owner, record, &lines, 0, 2, 0, 0, 0, 0);
    std::vector<CString> texts;
    for (const DcRecord& r : dc->CallsOf("TextOut")) texts.push_back(r.text);
    const std::vector<CString> expected{"MA", "(10.5)", "MA10.5:", "10.5", "X:", "3.25"};
    EXPECT_EQ(expected, texts);
    dc->ClearRecords();
    owner.painter.DrawIndicatorTitle(&owner, record, &lines, 1, 2, 0, 0, 0, 0);  // invalid at bar 1: labels only
    texts.clear();
    for (const DcRecord& r : dc->CallsOf("TextOut")) texts.push_back(r.text);
    EXPECT_EQ((std::vector<CString>{"MA", "(10.5)", "MA10.5:", "X:"}), texts);
}

// KDJ on its first bars: K and D have no value, and J:3*K-2*D holds the 0
// the formula language gives an operation on missing values. The title
// shows none for J there ("K: D: J:"); a 0 beside lines with values is a
// value ("J:0.00").
TEST_F(LineTest, TitleShowsNoValueForAZeroBesideLinesWithoutOne) {
    Layout(RECT{0, 0, 400, 200}, 0x20000);
    constexpr double none = 2147483647.0;
    Values({none, 50, 50});  // K
    COutputLine d, j;
    // At bar 1, J follows the formula: 3 * 50 - 2 * 40 = 70. The 0 at bar 2 is put in by hand, to
    // have a zero beside two lines that do have values.
    const std::vector<std::pair<COutputLine*, std::vector<double>>> fill = {{&d, {none, 40, 50}}, {&j, {0, 70, 0}}};
    for (const auto& [l, values] : fill) {
        l->Reserve(static_cast<int>(values.size()), 0);
        l->m_nCount = static_cast<int>(values.size());
        for (size_t i = 0; i < values.size(); ++i) l->GetValues()[i] = values[i];
    }
    line.m_strName = "K";
    d.m_strName = "D";
    j.m_strName = "J";
    for (COutputLine* l : {&line, &d, &j}) l->SetFlags(linestyle::kShown);
    std::vector<COutputLine*> lines{&line, &d, &j};
    IndicatorTitleRecord record;
    record.name = "KDJ";
    Begin();
    struct Case {
        int bar;
        std::vector<CString> texts;
    };
    for (const Case& c : {Case{0, {"KDJ", "K:", "D:", "J:"}}, Case{1, {"KDJ", "K:", "50.00", "D:", "40.00", "J:", "70.00"}},
                          Case{2, {"KDJ", "K:", "50.00", "D:", "50.00", "J:", "0.00"}}}) {
        owner.painter.DrawIndicatorTitle(&owner, record, &lines, c.bar, 2, 0, 0, 0, 0);
        std::vector<CString> texts;
        for (const DcRecord& r : dc->CallsOf("TextOut")) texts.push_back(r.text);
        EXPECT_EQ(c.texts, texts) << "bar " << c.bar;
        // The three bars share one Begin, so the record is emptied before the next bar is drawn.
        dc->ClearRecords();
    }
}

// A formula without parameters keeps the gap between its name and its lines
// that the parameters leave ("MYDIFF DIFF:", not "MYDIFFDIFF:").
TEST_F(LineTest, TitleNameWithoutParametersIsSetOffFromTheLines) {
    Layout(RECT{0, 0, 300, 200}, 0x20000);
    Values({-0.57});
    line.SetFlags(linestyle::kShown);
    line.m_strName = "DIFF";
    std::vector<COutputLine*> lines{&line};
    IndicatorTitleRecord record;
    record.name = "MYDIFF";
    // Gives the x at which a text was drawn, or -1 when it was not drawn at all.
    auto x = [&](const char* text) {
        for (const DcRecord& r : dc->CallsOf("TextOut"))
            if (r.text == text) return r.args.at(0);
        return LONG{-1};
    };
    Begin();
    owner.painter.DrawIndicatorTitle(&owner, record, &lines, 0, 2, 0, 0, 0, 0);
    const LONG bare = x("DIFF:");
    dc->ClearRecords();
    record.parameterText = "(1)";
    owner.painter.DrawIndicatorTitle(&owner, record, &lines, 0, 2, 0, 0, 0, 0);
    const LONG afterName = x("(1)");
    ASSERT_GT(afterName, x("MYDIFF"));
    // The parameters start right where the name ends, so afterName marks the end of the name and
    // the lines must begin 4 px after it.
    EXPECT_EQ(bare - afterName, 4);
}

TEST_F(LineTest, TitleOfAnIndicatorOutsideItsPeriods) {
    Layout(RECT{0, 0, 300, 200}, 0x20000);
    Values({1});
    line.SetFlags(linestyle::kShown);
    line.m_strName = "K";
    std::vector<COutputLine*> lines{&line};
    IndicatorTitleRecord record;
    record.name = "KDJ";
    record.flags = titleflag::kWrongPeriod;
    Begin();
    owner.painter.DrawIndicatorTitle(&owner, record, &lines, 0, 2, 0, 0, 0, 0);
    auto texts = dc->CallsOf("TextOut");
    // The message takes the place of the line entries: neither "K:" nor its value is drawn.
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(CString("KDJ"), texts[0].text);
    EXPECT_EQ(CString("\"KDJ\" 指标不能用于当前周期！"), texts[1].text);
    record.flags = titleflag::kWrongPeriod | titleflag::kNameHidden;  // no name: no period check
    dc->ClearRecords();
    owner.painter.DrawIndicatorTitle(&owner, record, &lines, 0, 2, 0, 0, 0, 0);
    texts = dc->CallsOf("TextOut");
    // With the name hidden the title is the usual one, a label and its value, although the period
    // flag is still set.
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(CString("K:"), texts[0].text);
}

TEST_F(LineTest, RecordsMissingWhatTheyNeedDrawNothing) {
    Values({100, 110});
    // Each case lacks one thing its kind needs: a third item for the candle, a bar before it or
    // two valid items for the part line, an item for the placed text. The item lists live as long
    // as cases because the braces initialise the members directly; a constructor in Case would end
    // that.
    struct Case {
        const char* name;
        int bar;
        BYTE kind;
        std::initializer_list<double> items;
        const char* text;
    } cases[] = {
        {"candle with two items", 1, 11, {1, 2}, nullptr},
        {"part line with one item", 1, 22, {5}, nullptr},
        {"part line at the first bar", 0, 22, {5, 6}, nullptr},
        {"part line with an invalid value", 1, 22, {5, kNone}, nullptr},
        {"placed text without items", 1, 23, {}, "X"},
        {"text without a text", 1, 3, {}, nullptr},
        {"explain icon", 1, 20, {}, "a.bmp"},
        {"text value", 1, 24, {}, "abc"},
        {"buy/sell of another phase", 1, 7, {}, nullptr},
    };
    for (const Case& c : cases) {
        Begin();
        FormulaValueArray& r = Record(c.bar, c.kind, 0, 0, 0, 0, c.items, c.text);
        POINT a{100, 100}, p{120, 80};
        owner.painter.DrawFormulaRecord(Block(linestyle::kDrawings), a, p, line.GetValues()[c.bar], r, c.bar, 8, 20,
                                        POINT{}, POINT{}, RECT{});
        // Selecting objects and the calls whose names begin with Set change the state of the DC,
        // so they are let through; any other call counts as drawing.
        for (const DcRecord& call : dc->Calls())
            EXPECT_TRUE(call.op == "SelectObject" || call.op.rfind("Set", 0) == 0) << c.name << ": " << call.op;
    }
}

TEST_F(LineTest, SlopeLinesBothWays) {
    Values({100});
    Begin();
    // The number 0.5 is the slope and byte 3 = 2 asks for both directions. Over the 40 px from a
    // to p the line drops 20 rows, to (140, 120), and its mirror image ends at (60, 80).
    FormulaValueArray& r = Record(0, 8, 0, 0, 2, 0.5);
    POINT a{100, 100}, p{140, 100};
    owner.painter.DrawFormulaRecord(Block(linestyle::kDrawings), a, p, line.GetValues()[0], r, 0, 8, 20, POINT{},
                                    POINT{}, RECT{});
    const auto lines = dc->CallsOf("LineTo");
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(60, lines[0].args[0]);  // mirrored to the left
    EXPECT_EQ(80, lines[0].args[1]);
    EXPECT_EQ(140, lines[1].args[0]);
    EXPECT_EQ(120, lines[1].args[1]);
    // Two squares for each of the two segments.
    EXPECT_EQ(4u, dc->CallsOf("Rectangle").size());
}

TEST_F(LineTest, CandleRecordRisesWhenOpenIsAtMostClose) {
    Values({120});
    Begin();
    // The items are open 80, high 150 and low 50, and the line's own value 120 is the close. 80 is
    // not above 120, so the candle rises.
    FormulaValueArray& r = Record(0, 11, 2, 0, 0, 0, {80, 150, 50});
    POINT a{}, p{};
    owner.painter.DrawFormulaRecord(Block(linestyle::kDrawings), a, p, line.GetValues()[0], r, 0, 8, 20, POINT{},
                                    POINT{}, RECT{});
    // The call writes the rows of the high and the low back into a and p, which is why they start
    // out empty.
    EXPECT_EQ(Row(150), a.y);
    EXPECT_EQ(Row(50), p.y);
    EXPECT_EQ(EnvColor(chartenv::kRiseLine), Image().ColorAt(22, Row(100)));  // byte 1 = 2: the items' colours
}

TEST_F(LineTest, ServerDataBandJoinsBothSeriesOfTwoBars) {
    Values({50, 60});
    // The line's value is one series and the record's number the other: 50 with 100 at bar 0, 60
    // with 110 at bar 1.
    Record(0, 18, 0, 0, 3, 100);
    Record(1, 18, 0, 0, 3, 110);
    Begin();
    owner.painter.DrawOutputLine(Block(linestyle::kDrawings));
    const auto polygons = dc->CallsOf("Polygon");
    ASSERT_EQ(2u, polygons.size());
    // Goes along the values from bar 0 to bar 1 and back along the numbers, so the polygon closes
    // without crossing itself.
    const std::vector<LONG> band{20, Row(50), 40, Row(60), 40, Row(110), 20, Row(100)};
    EXPECT_EQ(band, polygons[1].args);
}

TEST_F(LineTest, TitleArrowsBeforeValues) {
    Layout(RECT{0, 0, 300, 200}, 0x20000);
    Values({-1.5});
    line.SetFlags(linestyle::kShown);
    line.m_strName = "D";
    std::vector<COutputLine*> lines{&line};
    IndicatorTitleRecord record;
    record.name = "DMA";
    record.parameters = {{"X", 1, 0}};
    Begin();
    owner.painter.DrawIndicatorTitle(&owner, record, &lines, 0, 2, 0x2, 0, 0, 0);
    const auto arrows = dc->CallsOf("Polygon");
    ASSERT_EQ(1u, arrows.size());
    // Rows count downwards, so the larger y is the lower point. The arrow points down for the
    // value -1.5, and its fill is the line's own colour.
    EXPECT_GT(arrows[0].args[1], arrows[0].args[3]);  // pointing down: the tip (first) lies below the base
    EXPECT_EQ(line.m_LineAttr.color, arrows[0].brush.lbColor);
}

namespace {

// MA's four lines in panes from wide to narrow: each title keeps the
// parameters only while everything fits, shows each value it keeps with its
// label (never "MA2:" without a number), and ends inside the pane.
TEST_F(LineTest, TitleFitsEveryPaneWidthWithWholeItems) {
    // Owns the lines, while lines holds the plain pointers the painter wants. The pointer is
    // therefore taken before the unique_ptr is moved.
    std::vector<std::unique_ptr<COutputLine>> owned;
    std::vector<COutputLine*> lines;
    // 10025.5 is much longer than the rest, so it gains most when decimals are dropped; without
    // them it reads 10026, the text looked for below.
    const double values[] = {24.04, 24.355, 10025.5, 23.9};
    for (int i = 0; i < 4; ++i) {
        auto l = std::make_unique<COutputLine>();
        l->Reserve(1, 0);
        l->m_nCount = 1;
        l->GetValues()[0] = values[i];
        l->m_strName.Format("MA%d", i + 1);
        l->SetFlags(linestyle::kShown);
        lines.push_back(l.get());
        owned.push_back(std::move(l));
    }
    IndicatorTitleRecord record;
    record.name = "MA";
    record.parameterText = "(5,10,20,60)";
    bool sawFull = false, sawCompact = false, sawFewer = false;
    for (int width = 520; width >= 90; width -= 10) {
        Layout(RECT{0, 0, width, 200}, 0x20000);
        Begin(width + 20);
        owner.painter.DrawIndicatorTitle(&owner, record, &lines, 0, 2, 0, 0, 0, 0);
        const auto calls = dc->CallsOf("TextOut");
        std::vector<CString> texts;
        for (const DcRecord& r : calls) texts.push_back(r.text);
        ASSERT_FALSE(texts.empty()) << width;
        EXPECT_EQ(CString("MA"), texts[0]) << width;
        const bool parameters = texts.size() > 1 && texts[1] == "(5,10,20,60)";
        // Index of the first label. From here labels and values must alternate, so the number of
        // remaining texts has to be even.
        const size_t first = parameters ? 2 : 1;
        EXPECT_EQ(0u, (texts.size() - first) % 2) << width << ": a label without its value";
        for (size_t i = first; i + 1 < texts.size(); i += 2) {
            EXPECT_EQ(':', texts[i][texts[i].GetLength() - 1]) << width;
            EXPECT_NE(':', texts[i + 1][texts[i + 1].GetLength() - 1]) << width;
        }
        const DcRecord& last = calls.back();
        const RECT title = owner.painter.GetTitleRect();
        EXPECT_LE(last.args.at(0) + dc->GetTextExtent(last.text).cx, title.right) << width;
        const size_t items = (texts.size() - first) / 2;
        if (parameters) {
            // The parameters are the first thing to go when space runs short, so where they still
            // stand no line may be missing.
            EXPECT_EQ(4u, items) << width;
            sawFull = true;
        }
        if (std::find(texts.begin(), texts.end(), CString("10026")) != texts.end()) sawCompact = true;
        if (items < 4) sawFewer = true;
        dc->ClearRecords();
    }
    // The three flags prove that the sweep from 520 down to 90 px really met each form: all with
    // parameters, shortened values, and fewer lines.
    EXPECT_TRUE(sawFull);
    EXPECT_TRUE(sawCompact);
    EXPECT_TRUE(sawFewer);
    // A pane lower than the text draws no title: it would lie over the next one.
    Begin(540);
    dc->SelectObject(owner.painter.GetFont(11));
    const int textHeight = dc->GetTextExtent("0").cy;
    // 4 px is far too low and textHeight - 1 misses by a single row, which tests the limit itself.
    for (int height : {4, textHeight - 1}) {
        Layout(RECT{0, 0, 520, height}, 0x20000);
        Begin(540);
        owner.painter.DrawIndicatorTitle(&owner, record, &lines, 0, 2, 0, 0, 0, 0);
        EXPECT_TRUE(dc->CallsOf("TextOut").empty()) << height;
        dc->ClearRecords();
    }
}

}  // namespace

/*
 * Checks what the line-drawing functions leave on the bars: a value in the output series and, on
 * bars where something is drawn, a record with the rest of the figure. A test loads bars,
 * evaluates a formula text into a FormulaSeries with EvalInto, then asks RecordBars which bars
 * carry a record and RecordAt for its contents. Small whole numbers sit in the option bytes, one
 * further number in m_dNumber, and longer data in m_pItems. Bars must be loaded before a formula
 * runs, and the volume profile also needs a figure context on the source.
 */
#include "DrawingFixture.h"

#include "formula/functions/LineDrawings.h"

namespace {

using LineDrawingsTest = DrawingTest;

// Copies the series into plain doubles, the form ExpectSeries is given here.
std::vector<double> Values(const FormulaSeries& out) {
    return std::vector<double>(out.GetValues(), out.GetValues() + out.GetCount());
}

TEST_F(LineDrawingsTest, DrawLineReachesTheNextEndBar) {
    std::vector<double> closes;
    // The close is the bar index plus one, so C=3 picks bar 2, C=303 bar 302 and C=350 bar 349.
    for (int i = 0; i < 400; ++i) closes.push_back(i + 1);
    UseCloses(closes);
    FormulaSeries out;
    // Starts on bars 2 and 349; the first ends 300 bars on, the second never.
    EvalInto("DRAWLINE(C=3 OR C=350,C,C=303 OR C=4,C-1,1)", out);
    EXPECT_EQ(RecordBars(out), (std::vector<int>{2, 349}));
    const FormulaValueArray* line = RecordAt(out, 2);
    EXPECT_EQ(line->m_byKind, kDrawLine);
    EXPECT_EQ(line->m_byOption[0], 1);  // bar 3 (C=4) ends it first
    EXPECT_EQ(drawing::BarOffset(*line), 1);
    // The end price is C-1 read on the end bar, bar 3, where C is 4.
    EXPECT_EQ(line->m_dNumber, 3);
    EXPECT_EQ(line->m_byOption[2], 1);
    EXPECT_EQ(out.GetValues()[2].m_dValue, 3);
    const FormulaValueArray* open = RecordAt(out, 349);
    // A line that finds no end bar keeps its record, with offset 0 and end price 0; the fifth
    // argument is stored all the same.
    EXPECT_EQ(drawing::BarOffset(*open), 0);
    EXPECT_EQ(open->m_dNumber, 0);
    EXPECT_EQ(open->m_byOption[2], 1);

    FormulaSeries far;
    EvalInto("DRAWLINE(C=3,C,C=303,C,0)", far);
    ASSERT_EQ(RecordBars(far), (std::vector<int>{2}));
    EXPECT_EQ(RecordAt(far, 2)->m_byOption[0], 44);  // 300 bars: low byte 44, high byte 1
    EXPECT_EQ(RecordAt(far, 2)->m_byOption[1], 1);
    EXPECT_EQ(RecordAt(far, 2)->m_dNumber, 303);

    // The end bar cannot start the next line.
    FormulaSeries chained;
    // The start condition holds on bars 0 to 3 and the end condition from bar 1 on. The first line
    // runs from 0 to 1, which uses up bar 1; the next runs from 2 to 3, which uses up bar 3.
    EvalInto("DRAWLINE(C<=4,C,C>=2,C,0)", chained);
    EXPECT_EQ(RecordBars(chained), (std::vector<int>{0, 2}));
    FormulaSeries constant;
    EXPECT_EQ(EvalInto("DRAWLINE(C>0,C,1,C,0)", constant), kNone);
}

TEST_F(LineDrawingsTest, StickLineEnds) {
    UseUpBars(4, {0, 1, 2, 3});
    FormulaSeries constant;
    EvalInto("STICKLINE(C>0,10,20,2,1)", constant);
    // With two constant prices the ends swap from bar to bar: even bars hold 20 in the series and
    // 10 in the record, odd bars the reverse.
    ExpectSeries(Values(constant), {20, 10, 20, 10}, "STICKLINE constants");
    for (int i = 0; i < 4; ++i) {
        const FormulaValueArray* stick = RecordAt(constant, i);
        ASSERT_NE(stick, nullptr);
        EXPECT_EQ(stick->m_byKind, kDrawStick);
        EXPECT_EQ(stick->m_dNumber, i % 2 ? 20 : 10);
        EXPECT_EQ(stick->m_byOption[0], 2);
        EXPECT_EQ(stick->m_byOption[1], 1);
    }

    FormulaSeries prices;
    EvalInto("STICKLINE(C>O,O,C,0.8,0)", prices);
    const FormulaValueArray* stick = RecordAt(prices, 1);
    EXPECT_EQ(prices.GetValues()[1].m_dValue, Field(CVqDataSource::kOpen, 1));
    EXPECT_EQ(stick->m_dNumber, Field(CVqDataSource::kClose, 1));
    // A width of 0.8 does not fit a whole-number byte, which stays 0, so the exact width goes into
    // the one item. The width of 2 above fits the byte.
    EXPECT_EQ(stick->m_byOption[0], 0);
    ASSERT_EQ(stick->m_nCount, 1);
    EXPECT_EQ(stick->m_pItems[0].m_dValue, 0.8);

    FormulaSeries oneSeries;
    EvalInto("STICKLINE(C>0,5,C,1,0)", oneSeries);
    // When only one price is a series, it goes to the output values even as the third argument,
    // and the constant goes to the record.
    EXPECT_EQ(oneSeries.GetValues()[2].m_dValue, Field(CVqDataSource::kClose, 2));
    EXPECT_EQ(RecordAt(oneSeries, 2)->m_dNumber, 5);

    FormulaSeries none;
    EXPECT_EQ(EvalInto("STICKLINE(1,O,C,1,0)", none), kNone);
}

TEST_F(LineDrawingsTest, PartLineSlopeLinePriceBarsAndAngleLine) {
    UseCloses({4, 5, kNone, 7});
    FormulaSeries part;
    EvalInto("PARTLINE(1,C)", part);
    EXPECT_EQ(RecordBars(part), (std::vector<int>{0, 1, 3}));
    const FormulaValueArray* first = RecordAt(part, 0);
    EXPECT_EQ(first->m_byKind, kDrawPartLine);
    ASSERT_EQ(first->m_nCount, 2);
    EXPECT_EQ(first->m_pItems[0].m_dValue, 4);  // bar 0: a segment of zero length
    EXPECT_EQ(first->m_pItems[1].m_dValue, 4);
    // The record on bar 1 holds the close of the bar before it.
    EXPECT_EQ(RecordAt(part, 1)->m_dNumber, 4);
    EXPECT_EQ(RecordAt(part, 3)->m_pItems[0].m_dValue, kNone);  // the previous price as it is

    FormulaSeries slope;
    EvalInto("DRAWSL(C>0,C,0.5,300,2)", slope);
    EXPECT_EQ(RecordBars(slope), (std::vector<int>{0, 1, 3}));
    const FormulaValueArray* sl = RecordAt(slope, 1);
    EXPECT_EQ(sl->m_byKind, kDrawSlopeLine);
    EXPECT_EQ(sl->m_dNumber, -5);
    // The length of 300 is split as 44 + 1 * 256, and the fifth argument goes into the third byte.
    EXPECT_EQ(sl->m_byOption[0], 44);
    EXPECT_EQ(sl->m_byOption[1], 1);
    EXPECT_EQ(sl->m_byOption[2], 2);

    FormulaSeries candles;
    EvalInto("PKLINE(O,H,L,C,3)", candles);
    EXPECT_EQ(RecordBars(candles), (std::vector<int>{0, 1, 2, 3}));  // bars without prices too
    const FormulaValueArray* candle = RecordAt(candles, 1);
    EXPECT_EQ(candle->m_byKind, kDrawCandle);
    EXPECT_EQ(candle->m_byOption[0], 3);
    ASSERT_EQ(candle->m_nCount, 3);
    EXPECT_EQ(candle->m_pItems[0].m_dValue, Field(CVqDataSource::kOpen, 1));
    EXPECT_EQ(candle->m_pItems[2].m_dValue, Field(CVqDataSource::kLow, 1));
    // The close is the series value, which is why the record needs only three items: open, high
    // and low.
    EXPECT_EQ(candles.GetValues()[1].m_dValue, 5);

    FormulaSeries angle;
    EvalInto("ANGLELINE(1,C,1,0.5)", angle);
    ExpectSeries(Values(angle), {4, 5, kNone, 7}, "ANGLELINE");
    // The closes pass through as the series, while the single record sits on the last bar and
    // carries the fourth argument.
    EXPECT_EQ(RecordBars(angle), (std::vector<int>{3}));
    EXPECT_EQ(RecordAt(angle, 3)->m_byKind, kDrawAngleLine);
    EXPECT_EQ(RecordAt(angle, 3)->m_dNumber, 0.5);
}

TEST_F(LineDrawingsTest, VolumeProfileRows) {
    UseCloses({10, 20});  // highs 11, 21; lows 9, 19; volumes 1000, 1010
    const double volume = Field(CVqDataSource::kVolume, 1);
    ASSERT_EQ(volume, 1010);
    FormulaSeries none;
    EXPECT_EQ(EvalInto("CM(1,1,0,1,1,1)", none), kNone);  // no figure yet

    // Without this context the same function gave kNone above. Twelve price units over 120 rows
    // make ten rows per unit, so bar 0, from 11 down to 9, starts at row 100.
    source.SetFigureContext(RECT{0, 0, 300, 120}, 0, 2, 1);
    // The price scale is 21 .. 9 over 120 rows: bar 1 covers rows 0 .. 19.
    struct Case {
        const char* formula;
        // Row values are cut to whole numbers: 1010 / 21 is 48.1 and gives 48, 1000 / 21 is 47.6
        // and gives 47. The triangle peaks at 101 in the middle row and has 50 halfway down each
        // side. An unknown mode leaves the rows at 0 but reports 1 as the largest.
        std::vector<std::pair<int, double>> rows;  // row, value
        double largest;
    } cases[] = {
        {"CM(1,1,1,1,1,1)", {{0, 48}, {19, 48}, {20, 0}}, 48},             // 1010 / 21 rows
        {"CM(1,0,0,1,1,1)", {{0, 0}, {5, 50}, {10, 101}, {15, 50}, {20, 0}}, 101},  // a triangle
        {"CM(1,2,0,1,1,1)", {{0, 0}, {10, 0}}, 1},                          // no such mode
        {"CM(2,1,0,1,1,1)", {{0, 48}, {99, 0}, {100, 47}, {119, 47}}, 48},  // bar 0: rows 100 .. 119
    };
    for (const Case& c : cases) {
        FormulaSeries out;
        EvalInto(c.formula, out);
        ASSERT_EQ(RecordBars(out), (std::vector<int>{1})) << c.formula;
        const FormulaValueArray* profile = RecordAt(out, 1);
        EXPECT_EQ(profile->m_byKind, kDrawVolumeProfile);
        // The record has 1000 items although the figure is only 120 rows high.
        ASSERT_EQ(profile->m_nCount, 1000);
        for (const auto& [row, value] : c.rows) EXPECT_EQ(profile->m_pItems[row].m_dValue, value) << c.formula << row;
        EXPECT_EQ(profile->m_dNumber, c.largest) << c.formula;
    }
    FormulaSeries style;
    EvalInto("CM(1,1,1,1,1,1)", style);
    EXPECT_EQ(RecordAt(style, 1)->m_byOption[0], 1);
}

}  // namespace

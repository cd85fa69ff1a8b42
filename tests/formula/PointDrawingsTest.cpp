/*
 * Checks what the point-drawing functions leave in an output series: one value per bar, plus a
 * record on the bars where something is drawn. The tests load bars, evaluate a formula into a
 * series, and then compare the bar numbers, the values and the contents of the records. The bars
 * listed for UseUpBars are those where C>O holds. The last test takes the value allocator away for
 * a while and puts it back before it checks anything.
 */
#include "DrawingFixture.h"

#include "app/DirectoryTable.h"

namespace {

using PointDrawingsTest = DrawingTest;

TEST_F(PointDrawingsTest, DrawIconAnchorsOnThePriceAndMarksTheBarsThatHold) {
    UseUpBars(10, {2, 7});
    FormulaSeries out;
    EXPECT_EQ(EvalInto("DRAWICON(C>O,L,1)", out), SeriesResultMarker);
    ASSERT_EQ(out.GetCount(), 10);
    EXPECT_TRUE(out.TestFlags(FormulaSeries::kDrawingItems));
    // Every bar gets the anchor price, whether the condition holds there or not; only the records
    // are limited to bars 2 and 7.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out.GetValues()[i].m_dValue, Field(CVqDataSource::kLow, i)) << i;
    EXPECT_EQ(RecordBars(out), (std::vector<int>{2, 7}));
    const FormulaValueArray* record = RecordAt(out, 2);
    EXPECT_EQ(record->m_byKind, kDrawIcon);
    EXPECT_EQ(record->m_byOption[0], 1);
    EXPECT_EQ(record->m_pText, nullptr);
}

TEST_F(PointDrawingsTest, DrawIconTypeAndBitmapNames) {
    UseUpBars(10, {2, 7});
    const CString folder = GetDirectory(DIR_EXTERN_DLL);
    // The icon number is kept in one byte, so 300 becomes 300 - 256 = 44 and -1 becomes 255. A
    // name gets ".bmp" added and may contain a subfolder.
    struct Case {
        const char* formula;
        int icon;          // option byte 1, -1: not checked
        const char* text;  // expected bitmap path after the folder; null: no text
    } cases[] = {
        {"DRAWICON(C>O,L,300)", 44, nullptr},
        {"DRAWICON(C>O,L,-1)", 255, nullptr},
        {"DRAWICON(C>O,L,'up')", -1, "up.bmp"},
        {"DRAWICON(C>O,L,'sub\\up')", -1, "sub\\up.bmp"},
        // Names that would leave the extern folder get no path.
        {"DRAWICON(C>O,L,'..\\up')", -1, nullptr},
        {"DRAWICON(C>O,L,'a/../../up')", -1, nullptr},
        {"DRAWICON(C>O,L,'\\up')", -1, nullptr},
        {"DRAWICON(C>O,L,'/etc/up')", -1, nullptr},
        {"DRAWICON(C>O,L,'C:up')", -1, nullptr},
    };
    for (const Case& c : cases) {
        FormulaSeries out;
        EvalInto(c.formula, out);
        // A refused name loses only its path: the records are still made on the same bars.
        ASSERT_EQ(RecordBars(out), (std::vector<int>{2, 7})) << c.formula;
        const FormulaValueArray* record = RecordAt(out, 7);
        if (c.icon >= 0) {
            EXPECT_EQ(record->m_byOption[0], c.icon) << c.formula;
        }
        if (c.text) {
            EXPECT_EQ(record->GetText(), folder + c.text) << c.formula;
        } else {
            EXPECT_EQ(record->m_pText, nullptr) << c.formula;
        }
    }
}

TEST_F(PointDrawingsTest, ConstantConditionIsNotTestedAndPolylineSwapsRoles) {
    UseCloses({1, 0, 3, kNone, 5});
    FormulaSeries icon;
    EvalInto("DRAWICON(0,C,1)", icon);
    // The constant 0 would fail a test on every bar, yet all bars with a price get a record. Only
    // bar 3, which has no close, is left out.
    EXPECT_EQ(RecordBars(icon), (std::vector<int>{0, 1, 2, 4}));  // every bar with a close

    FormulaSeries poly;
    EvalInto("POLYLINE(1,C)", poly);
    // Here the second argument is tested and the first one drawn: bar 1 drops out because its
    // close is 0, bar 3 because it has none. The drawn value is therefore the constant 1.
    EXPECT_EQ(RecordBars(poly), (std::vector<int>{0, 2, 4}));  // closes that hold
    ExpectSeries({poly.GetValues()[0], poly.GetValues()[1], poly.GetValues()[2]}, {1, kNone, 1}, "POLYLINE");
    EXPECT_EQ(RecordAt(poly, 2)->m_byKind, kDrawPolyline);
    EXPECT_EQ(RecordAt(poly, 2)->m_byOption[0], 0);

    FormulaSeries both;
    EXPECT_EQ(EvalInto("POLYLINE(C>2,C)", both), SeriesResultMarker);
    // With two series both must hold: only the closes 3 and 5 are above 2.
    EXPECT_EQ(RecordBars(both), (std::vector<int>{2, 4}));
    FormulaSeries none;
    // Two constants give no series to draw on, so there is no value.
    EXPECT_EQ(EvalInto("DRAWICON(1,2,1)", none), kNone);
    EXPECT_EQ(EvalInto("POLYLINE(1,2)", none), kNone);
}

TEST_F(PointDrawingsTest, TextsAndNumbers) {
    UseUpBars(4, {1, 3});
    FormulaSeries text;
    EvalInto("DRAWTEXT(C>O,H,'buy')", text);
    EXPECT_EQ(RecordBars(text), (std::vector<int>{1, 3}));
    EXPECT_EQ(RecordAt(text, 1)->m_byKind, kDrawText);
    EXPECT_EQ(RecordAt(text, 1)->GetText(), "buy");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text.GetValues()[i].m_dValue, Field(CVqDataSource::kHigh, i));

    UseCloses({10.456, 10.456, 10.456, 10.456});
    // The decimals lose their fraction (2.9 counts as 2) and are held between 0 and 20: -3 prints
    // "10" and 25 prints twenty digits. A text in place of the number is taken as it is.
    struct Case {
        const char* formula;
        const char* text;
    } cases[] = {
        {"DRAWNUMBER(C>O,H,C,2)", "10.46"},
        {"DRAWNUMBER(C>O,H,C,2.9)", "10.46"},
        {"DRAWNUMBER(C>O,H,C,-3)", "10"},
        {"DRAWNUMBER(C>O,H,C,25)", "10.45599999999999951683"},
        {"DRAWNUMBER(C>O,H,'up',2)", "up"},
    };
    for (const Case& c : cases) {
        FormulaSeries out;
        EvalInto(c.formula, out);
        ASSERT_EQ(RecordBars(out).size(), 4u) << c.formula;
        EXPECT_EQ(RecordAt(out, 3)->m_byKind, kDrawNumber);
        EXPECT_EQ(RecordAt(out, 3)->GetText(), c.text) << c.formula;
        EXPECT_EQ(out.GetValues()[3].m_dValue, Field(CVqDataSource::kHigh, 3));
    }
}

TEST_F(PointDrawingsTest, PlacedTextAndVerticalLines) {
    UseUpBars(5, {0, 3});
    FormulaSeries placed;
    EvalInto("DRAWTEXTEX(C>O,300,C*2,40,'a\\nb')", placed);
    EXPECT_EQ(RecordBars(placed), (std::vector<int>{0, 3}));
    const FormulaValueArray* record = RecordAt(placed, 3);
    EXPECT_EQ(record->m_byKind, kDrawPlacedText);
    // The position is cut to one byte, as with icon numbers: 300 gives 44.
    EXPECT_EQ(record->m_byOption[0], 44);
    ASSERT_EQ(record->m_nCount, 1);
    EXPECT_EQ(record->m_pItems[0].m_dValue, 2 * Field(CVqDataSource::kClose, 3));
    EXPECT_EQ(record->m_dNumber, 40);
    // The backslash and the n stay two characters; they are not turned into a line break here.
    EXPECT_EQ(record->GetText(), "a\\nb");
    EXPECT_EQ(placed.GetValues()[3].m_dValue, Field(CVqDataSource::kClose, 3));
    // Unlike DRAWICON, bars without a record have no value here.
    EXPECT_EQ(placed.GetValues()[1].m_dValue, kNone);

    FormulaSeries vert;
    EvalInto("VERTLINE(C>O)", vert);
    std::vector<double> values(vert.GetValues(), vert.GetValues() + vert.GetCount());
    // The values are the condition itself, 1 or 0, since a vertical line has no price to stand on.
    ExpectSeries(values, {1, 0, 0, 1, 0}, "VERTLINE");
    EXPECT_EQ(RecordBars(vert), (std::vector<int>{0, 3}));
    EXPECT_EQ(RecordAt(vert, 0)->m_byKind, kDrawVertLine);
    EXPECT_EQ(RecordAt(vert, 0)->m_byOption[0], 1);
}

TEST_F(PointDrawingsTest, WithoutAllocatorValuesAreWrittenAndNoRecords) {
    UseUpBars(4, {1, 2});
    // Series storage comes from the pool, which is filled while the
    // allocator is installed; records need the allocator itself.
    FormulaSeries fill;
    EvalInto("DRAWTEXT(C>O,H,'buy')", fill);
    // Only the allocator is removed; the matching free function stays, so values made earlier can
    // still be released.
    SetValueAllocators(nullptr, FormulaValueFree);
    FormulaSeries out;
    out.m_pDataSource = &source;
    auto formula = Compile("DRAWTEXT(C>O,H,'buy')");
    EXPECT_EQ(formula->EvaluateRoot(&out), SeriesResultMarker);
    // Restored before the first ASSERT, which leaves the test on failure and would otherwise let
    // later code run without an allocator.
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
    ASSERT_EQ(out.GetCount(), 4);
    EXPECT_TRUE(RecordBars(out).empty());
    EXPECT_EQ(out.GetValues()[2].m_dValue, Field(CVqDataSource::kHigh, 2));
}

}  // namespace

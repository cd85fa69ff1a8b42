// What other indicators add to the K-line bars, the bar-pair hit test, the
// title chain, margins and the cursor value.
#include "app/FormulaNumber.h"
#include "chart/painter/ChartImageList.h"
#include "chart/painter/TitleParameters.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CValue.h"
#include "formula/FormulaLibraryAccess.h"
#include "tests/chart/PainterFixture.h"
#include "tests/support/FormulaMapSlot.h"

using namespace charttest;

namespace {

// Puts two figures in one group: the owner, whose painter draws the bars, and another whose fake
// indicator supplies a single line. Tests pick the indicator's kind and then check what that line
// adds to the owner's bars.
class MarksTest : public PainterTest {
protected:
    void SetUp() override {
        PainterTest::SetUp();
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        Layout(RECT{0, 0, 320, 200});
        owner.painter.SetValueRange(0, 200, -1.0, -1.0, -1, -1, -1);
        // Bar 0 rises from 80 to 120 and bar 1 falls from 120 to 70, so the two take different
        // colours. All their prices lie inside the 0 to 200 scale set above.
        owner.bars = {Bar(80, 150, 50, 120), Bar(120, 160, 60, 70)};
        positions = {BarPosition{100.0f, 0}, BarPosition{140.0f, 0}};
        other.key = 0x30001;
        other.indicator = &indicator;
        group.figures = {&owner, &other};
        signal.Reserve(2, 0);
        signal.m_nCount = 2;
        // Non-zero marks a bar: the signal is on for bar 0 and off for bar 1, which lets a test
        // see both outcomes in one drawing.
        signal.GetValues()[0] = 1.0;
        signal.GetValues()[1] = 0.0;
        signal.SetFlags(linestyle::kShown);
        signal.m_LineAttr = CLineAttr(RGB(250, 250, 250), 1, PS_SOLID);
        indicator.lines = {&signal};
    }
    // The block only points into the fixture's vectors, so build it again after changing their
    // size. The counts must match those vectors.
    KLineBlock Block() {
        KLineBlock b;
        b.state = &state;
        b.positions = positions.data();
        b.positionCount = 2;
        b.group = &group;
        b.bars = owner.bars.data();
        b.barCount = 2;
        b.count = 2;
        b.barWidth = 10;
        UseBarColours(b);
        return b;
    }

    FakeOwner other;
    FakeIndicator indicator;
    FakeGroup group;
    COutputLine signal;
    KLineDrawState state;
    std::vector<BarPosition> positions;
};

}  // namespace

TEST_F(MarksTest, ColourBarsDrawTheBarInTheLinesColour) {
    indicator.kind = kIndicatorColorBars;
    Begin();
    owner.painter.DrawKLineBars(Block());
    const ImageData img = Image();
    // 100 lies inside bar 0's body (80 to 120), as 95 does in bar 1's (70 to 120). The probed
    // columns are two pixels right of the bar positions, still within a width of 10.
    const int bodyRow = owner.painter.DataToPixel(0, owner.painter.ValueToY(100)).y;
    EXPECT_EQ(RGB(250, 250, 250), img.ColorAt(102, bodyRow));  // bar 0: the colour bar's colour
    const int fallRow = owner.painter.DataToPixel(0, owner.painter.ValueToY(95)).y;
    EXPECT_EQ(EnvColor(chartenv::kFallLine), img.ColorAt(142, fallRow));  // bar 1: the falling pen
}

TEST_F(MarksTest, TradingSystemSignalsWriteBuyAndSell) {
    indicator.kind = kIndicatorTradingSystem;
    Begin();
    owner.painter.DrawKLineBars(Block());
    // The line's name selects the word: under this name the same signal is written as a sale
    // instead of a purchase. Each drawing adds one text, as only bar 0 is marked.
    signal.m_strName = "exitlong";
    owner.painter.DrawKLineBars(Block());
    const auto texts = dc->CallsOf("TextOut");
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(CString("买"), texts[0].text);
    EXPECT_EQ(CString("卖"), texts[1].text);
    EXPECT_EQ(RGB(250, 250, 250), texts[1].textColor);
}

TEST_F(MarksTest, ConditionMarkStripBelowTheBarSetsTheMarkBit) {
    indicator.kind = kIndicatorCondition;
    owner.indicator = &indicator;
    // ValueToY gives a height within the plot and DataToPixel turns it into a pixel row. Rows grow
    // downwards, so row + 8 lies beneath the bar's low and row - 8 on the bar.
    const int low = owner.painter.ValueToY(50);
    OutputHitBlock b;
    b.flags = linestyle::kBarPairs;
    b.positions = positions.data();
    b.positionCount = 2;
    b.values = signal.GetValues();
    b.valueCount = 2;
    b.bars = owner.bars.data();
    b.barCount = 2;
    b.end = 2;
    b.barWidth = 10;
    b.point = POINT{100, owner.painter.DataToPixel(0, low).y - 8};  // on the bar itself: outside the strip
    EXPECT_EQ(-1, owner.painter.HitTestOutputLine(b));
    b.point.y = owner.painter.DataToPixel(0, low).y + 8;
    EXPECT_EQ(0, owner.painter.HitTestOutputLine(b));
    // The hit test also writes to the indicator: besides returning bar 0, it leaves the mark bit
    // in kind.
    EXPECT_TRUE(indicator.kind & kMarkCondition);
    // Without bars there is no low to place the strip under, so the point that just hit now
    // misses.
    b.bars = nullptr;
    EXPECT_EQ(-1, owner.painter.HitTestOutputLine(b));
}

TEST_F(MarksTest, TitleChainsAfterThePreviousFigure) {
    Layout(RECT{0, 0, 320, 200}, 0x20000);
    FakeOwner previous;
    previous.key = 0x30002;
    // The previous title ends at 100, so the icon starts at 102 and, being 16 wide, puts the text
    // at 118.
    previous.titleEnd = 100;
    FakeGroup column;
    column.figures = {&previous, &owner};
    std::vector<IFigureGroup*> groups{&column};
    owner.painter.SetFigureLists(nullptr, &groups);
    IndicatorTitleRecord record;
    record.name = "VOL";
    Begin();
    const int end = owner.painter.DrawIndicatorTitle(&owner, record, nullptr, -1, 2, 0, 0, kIndicatorCondition, 0);
    const auto texts = dc->CallsOf("TextOut");
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ(100 + 1 + 1 + 16, texts[0].args[0]);  // after the chain icon
    EXPECT_EQ(ChartImageMarkColor(22), Image().ColorAt(102 + kChartImageProbeX, kChartImageProbeY));
    // The text is measured in the painter's own title font; with another font selected the width
    // would not match the returned end position.
    dc->SelectObject(owner.painter.GetFont(11));
    EXPECT_EQ(texts[0].args[0] + dc->GetTextExtent(CString("VOL")).cx, end);
}

TEST_F(MarksTest, MarginsFromTheFlagsAndMode) {
    auto& p = owner.painter;
    p.SetFlags(0x10000 | 0x40000 | 0x80000 | 0x100);
    // The second element is an output. It goes from 48 to 46 between the two calls, so it is
    // overwritten and not added to.
    int32_t codeAndRow[2] = {0x1100, 0};
    RECT m = p.CalcMargins(codeAndRow, 0, nullptr);
    EXPECT_EQ(66, m.left);
    EXPECT_EQ(20, m.top);  // 0x100 keeps a top margin
    EXPECT_EQ(70, m.right);
    EXPECT_EQ(24, m.bottom);
    EXPECT_EQ(45 + 3, codeAndRow[1]);
    m = p.CalcMargins(codeAndRow, 1, nullptr);
    EXPECT_EQ(50, m.right);
    EXPECT_EQ(45 + 1, codeAndRow[1]);
}

TEST_F(MarksTest, CursorValueText) {
    owner.intraday = true;
    Layout(RECT{0, 0, 320, 200});
    owner.painter.SetValueRange(0, 200, -1.0, -1.0, 1, 1, -1);
    CString text;
    // The scale runs from 0 to 200 over 200 rows, so row 50 from the top reads 200 - 50 = 150. Row
    // 201 is outside, and the text left from the first call must be cleared.
    EXPECT_EQ(1, owner.painter.PixelToValueText(POINT{10, 50}, text));
    EXPECT_EQ(CString("150.0"), text);
    EXPECT_EQ(0, owner.painter.PixelToValueText(POINT{10, 201}, text));
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(MarksTest, PositionsShorterThanTheValuesAreNeverReadPast) {
    COutputLine line;
    line.Reserve(5, 0);
    line.m_nCount = 5;
    for (int i = 0; i < 5; ++i) line.GetValues()[i] = 10.0 * (i + 1);
    // Hangs a drawing on bar 1 that reaches three bars on, to bar 4. The line has a value there
    // but no position, so the drawing must be left out.
    FormulaValueArray* r = line.GetValues()[1].AttachCopy(nullptr, true);
    r->m_byKind = 2;
    r->m_byOption[0] = 3;  // three bars on: past the two positions
    r->m_byOption[2] = 4;
    OutputLineBlock b;
    b.positions = positions.data();
    b.positionCount = 2;
    b.values = line.GetValues();
    b.valueCount = 5;
    b.count = 5;
    b.barWidth = 10;
    b.line = &line;
    Begin();
    owner.painter.DrawOutputLine(b);
    EXPECT_EQ(1u, dc->CallsOf("LineTo").size());  // bars 0 and 1 only
    b.flags = linestyle::kDrawings;
    // Drops the segment recorded by the first drawing, so that the last check sees the second one
    // only.
    dc->ClearRecords();
    owner.painter.DrawOutputLine(b);
    EXPECT_TRUE(dc->CallsOf("LineTo").empty());
}

TEST(TitleParameters, ComeFromTheLibraryInDeclarationOrder) {
    InstallFormulaLibraryHooks();
    auto* formula = new CExpression;
    formula->SetName("MAX2");
    formula->m_byType = 1;
    auto* n = new CNumericValue;
    n->SetValue(10.5);
    auto* m = new CNumericValue;
    m->SetValue(3);
    formula->AddParameter("N", n);
    formula->AddParameter("M", m);
    auto* value = new CExpValue;
    value->SetValuePtr(formula);
    CExpressionMap library;
    // The key is the type digit followed by the name in capitals; the lookup below asks for "max2"
    // and still finds it.
    library["1MAX2"] = value;
    testsupport::UseFormulaMap1(&library);
    const std::vector<TitleParameter> parameters = FindTitleParameters("max2", 1);
    // The installed map is a local variable, so it is released before the assertions: a failing
    // ASSERT returns at once and would otherwise leave a pointer to a dead map.
    testsupport::ReleaseFormulaMap1();
    ASSERT_EQ(2u, parameters.size());
    EXPECT_EQ(CString("N"), parameters[0].name);
    EXPECT_EQ(10.5, parameters[0].value);
    EXPECT_TRUE(parameters[0].flags & 0x1000000);
    EXPECT_EQ(CString("M"), parameters[1].name);
    EXPECT_TRUE(FindTitleParameters("none", 1).empty());
    DestroyMap(&library, FALSE);
}

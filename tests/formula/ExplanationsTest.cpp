// Explanation statements and icons, and smoothed candles.
#include "app/DirectoryTable.h"
#include "app/DrawingRecord.h"
#include "formula/CFunExpresion.h"
#include "formula/functions/Explanations.h"
#include "formula/functions/FunctionFrame.h"
#include "tests/formula/EngineFixture.h"

namespace {

class ExplanationsTest : public EngineTest {
protected:
    // Compiles the text, evaluates it into the caller's series and returns the evaluator's number.
    // The series needs its data source set before EvaluateRoot, so a fresh FormulaSeries can be
    // passed in. When the answer is per bar, the returned number is just SeriesResultMarker and
    // the values are read from out.
    double Into(const char* text, FormulaSeries& out) {
        auto formula = Compile(text);
        EXPECT_EQ(GetCompileMessageCount(), 0) << text;
        out.m_pDataSource = &source;
        return formula->EvaluateRoot(&out);
    }
    // Builds bars whose four prices differ. MakeBars fills them from the closes, then the other
    // three prices are overwritten as integers in thousandths, matching the 1000 given to SetData.
    // The cast truncates, and o, h and l are indexed by the length of c, so they must be at least
    // as long.
    void UsePrices(const std::vector<double>& o, const std::vector<double>& h, const std::vector<double>& l,
                   const std::vector<double>& c) {
        bars = MakeBars(c);
        for (size_t i = 0; i < c.size(); ++i) {
            bars[i].m_nOpen = static_cast<int32_t>(o[i] * 1000);
            bars[i].m_nHigh = static_cast<int32_t>(h[i] * 1000);
            bars[i].m_nLow = static_cast<int32_t>(l[i] * 1000);
        }
        source.SetData(bars.data(), static_cast<int>(bars.size()), 1, 1, 2, 1000, 2, 0, FALSE);
    }
};

TEST_F(ExplanationsTest, ExplanationStatements) {
    UseCloses({1, 2});
    EXPECT_EQ(Eval("EXPLAIN(1,2)"), std::vector<double>{0});
    EXPECT_EQ(Eval("EXPLAINEX(1,2,3,4,5)"), std::vector<double>{0});
    CArgumentList empty;
    // Starting from 5 makes the zero below prove that the evaluator wrote the result even though
    // it refused the empty argument list.
    FormulaNumber result(5.0);
    for (auto evaluator : {EvalExplain, EvalExplainEx, EvalExplainIcon}) {
        int status = CallStatusNone;
        evaluator(&result, nullptr, &empty, nullptr, &status);
        EXPECT_EQ(status, CallStatusInvalid);
        EXPECT_EQ(result.m_dValue, 0);
    }
}

TEST_F(ExplanationsTest, IconsOnTheBarsWhereTheConditionHolds) {
    UsePrices({10, 11, 12}, {12, 13, 14}, {9, 10, 11}, {11, 10, 13});
    FormulaSeries out;
    EXPECT_EQ(Into("EXPLAINICON(C>O,3)", out), SeriesResultMarker);
    EXPECT_TRUE(out.TestFlags(FormulaSeries::kDrawingItems));
    const FormulaNumber* v = out.GetValues();
    EXPECT_EQ(v[1].m_dValue, kNone);
    EXPECT_EQ(v[1].GetAttached(), nullptr);
    // The closes are 11, 10, 13 against opens of 10, 11, 12, so C>O holds on bars 0 and 2.
    for (int i : {0, 2}) {
        EXPECT_EQ(v[i].m_dValue, 1);
        ASSERT_NE(v[i].GetAttached(), nullptr);
        EXPECT_EQ(v[i].GetAttached()->m_byKind, kDrawExplainIcon);
        EXPECT_EQ(v[i].GetAttached()->m_byOption[0], 3);
        EXPECT_EQ(v[i].GetAttached()->GetText(), "");
    }
    // The icon number is kept in one byte, so 260 wraps to 260 - 256 = 4.
    FormulaSeries wide;
    Into("EXPLAINICON(C>O,260)", wide);
    EXPECT_EQ(wide.GetValues()[0].GetAttached()->m_byOption[0], 4);
    // A text in place of the number becomes a bitmap path: directory entry 23, the name, then
    // ".bmp". With a number the attached text stays empty, as checked above.
    FormulaSeries named;
    Into("EXPLAINICON(C>O,'up')", named);
    EXPECT_EQ(named.GetValues()[2].GetAttached()->GetText(), GetDirectory(23) + "up.bmp");
    // A condition that is NULL on bar 0 counts as not met there and does not stop the icon on bar
    // 1.
    FormulaSeries gaps;
    Into("EXPLAINICON(IF(BARPOS=0,NULL,1),1)", gaps);
    EXPECT_EQ(gaps.GetValues()[0].GetAttached(), nullptr);
    EXPECT_NE(gaps.GetValues()[1].GetAttached(), nullptr);
}

TEST_F(ExplanationsTest, SmoothedCandles) {
    UsePrices({10, 11}, {12, 13}, {9, 10}, {11, 12});
    // The expected closes agree with (high + low + 2 * close) / 4, so bar 0 gives (12 + 9 + 22) /
    // 4 = 10.75. The opens start at the raw 10 and then lie halfway between the previous smoothed
    // open and close: (10 + 10.75) / 2 = 10.375.
    EXPECT_EQ(Eval("OKLine(4,O,H,L,C)"), (std::vector<double>{10.75, 11.75}));
    EXPECT_EQ(Eval("OKLine(1,O,H,L,C)"), (std::vector<double>{10, 10.375}));
    EXPECT_EQ(Eval("OKLine(2,O,H,L,C)"), (std::vector<double>{12, 13}));
    EXPECT_EQ(Eval("OKLine(3,O,H,L,C)"), (std::vector<double>{9, 10}));
    // The first argument picks the line from 1 to 4; neither a fraction nor a price series picks
    // one, and then each bar is empty.
    EXPECT_EQ(Eval("OKLine(2.5,O,H,L,C)"), (std::vector<double>{kNone, kNone}));
    EXPECT_EQ(Eval("OKLine(C,O,H,L,C)"), (std::vector<double>{kNone, kNone}));
    EXPECT_EQ(Eval("C"), (std::vector<double>{11, 12}));  // the bar arrays stay as they were

    // A bar lacking a price stays empty; the next continues from bar 0.
    UsePrices({10, 11, 12}, {12, 13, 14}, {9, 10, 11}, {11, 0, 13});
    // The marker is written straight into the bar because UsePrices would scale it by 1000 like a
    // price.
    bars[1].m_nClose = kNoBarValue;
    source.SetData(bars.data(), 3, 1, 1, 2, 1000, 2, 0, FALSE);
    // Bar 2 takes its open from bar 0, 10.375, which is below its own low of 11 and so replaces
    // it: (14 + 10.375 + 2 * 13) / 4 = 12.59375.
    EXPECT_EQ(Eval("OKLine(4,O,H,L,C)"), (std::vector<double>{10.75, kNone, 12.59375}));

    // Five arguments that are all null have the right count but no values: the result becomes 0
    // while the status stays untouched, unlike the empty list given to the explanation evaluators.
    CArgumentList holes;
    for (int i = 0; i < 5; ++i) holes.GetArray().push_back(nullptr);
    FormulaNumber result(5.0);
    FormulaSeries series;
    series.m_pDataSource = &source;
    int status = CallStatusNone;
    EvalOKLine(&result, nullptr, &holes, &series, &status);
    EXPECT_EQ(result.m_dValue, 0);
    EXPECT_EQ(status, CallStatusNone);
}

}  // namespace

/*
 * Runs compiled formulas over small generated bar sets and checks the values and messages that
 * come back. The first group goes mostly through Eval and Lines, which set up the series or output
 * line themselves; the second also calls CalcRange on lines of its own to pin down which bars get
 * written. Bars and data source live in the fixture, so UseCloses has to run before a formula that
 * reads C is evaluated. Messages go to one shared list, which the fixture clears when it opens and
 * closes the engine.
 */
#include "formula/CExpToken.h"
#include "formula/CFunExpresion.h"
#include "formula/functions/FunctionFrame.h"
#include "tests/formula/EngineFixture.h"

namespace {

class EvaluationTest : public EngineTest {
protected:
    std::vector<double> Closes(int n) {
        std::vector<double> closes;
        // The closes repeat every seven bars, from 10 to 13 in steps of 0.5.
        for (int i = 0; i < n; ++i) closes.push_back(10 + (i % 7) * 0.5);
        return closes;
    }
};

int g_ticks = 0;
// Counts its calls in g_ticks and yields 1, so a test can see whether an operand was evaluated at
// all.
FormulaNumber* EvalTick(FormulaNumber* result, CExpression*, CArgumentList*, FormulaSeries*, int*) {
    ++g_ticks;
    return SetResult(result, 1);
}

TEST_F(EvaluationTest, OperandsWithoutValueGiveZero) {
    UseCloses({1, kNone, 3});
    // A scalar operand without value.
    EXPECT_EQ(Eval("1+REF(3,4)"), std::vector<double>{0});
    // Per-bar: the bar without a close holds 0, also through a negation.
    ExpectSeries(Eval("C+1"), {2, 0, 4}, "sum");
    ExpectSeries(Eval("-C"), {-1, 0, -3}, "negation");
    // Bar 0 divides 1 by 0 and bar 1 has no close; both give 0, while bar 2 gives 3/2.
    ExpectSeries(Eval("C/(C-1)"), {0, 0, 1.5}, "division by zero");
    ExpectSeries(Eval("C OR 1"), {1, 0, 1}, "or with a missing operand");
    ExpectSeries(Eval("C+REF(3,4)"), {0, 0, 0}, "per-bar plus a missing scalar");
    // Bar 0 takes the root of 1 - 2 = -1, which gives 0 without a message.
    ExpectSeries(Eval("SQRT(C-2)"), {0, 0, 1}, "per-bar square root");
    EXPECT_EQ(GetCompileMessageCount(), 0);
    EXPECT_EQ(Eval("LOGX(0)"), std::vector<double>{0});
    EXPECT_EQ(GetCompileMessageCount(), 0);  // evaluated without reporting
}

TEST_F(EvaluationTest, ScalarDomainErrorsAreReportedUnderTheRule) {
    auto f = Compile("SQRT(0-4)");
    FormulaSeries quiet;
    EXPECT_EQ(f->EvaluateRoot(&quiet), 0);
    EXPECT_EQ(GetCompileMessageCount(), 0);
    // The flag changes only the reporting: the result is 0 either way, but now the domain error
    // also leaves a message.
    FormulaSeries reporting(FormulaSeries::kReportErrors);
    EXPECT_EQ(f->EvaluateRoot(&reporting), 0);
    ASSERT_EQ(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1004);
}

TEST_F(EvaluationTest, BothSidesOfAndAndOrAreEvaluated) {
    // The entry goes into the fixture's function map, which TearDown destroys, so the test does
    // not delete it.
    functions->Add("TICK", new CFunExpresion(0, "TICK", 0, EvalTick, 26));
    UseCloses({1});
    g_ticks = 0;
    // The left operand alone settles both results, so a short-circuiting evaluator would leave the
    // counter at 0.
    Eval("0 AND TICK");
    Eval("1 OR TICK");
    EXPECT_EQ(g_ticks, 2);
}

TEST_F(EvaluationTest, PartialRangeComputesTheLast300Bars) {
    UseCloses(Closes(1500));
    const std::vector<double> v = Eval("C+1", 1000, 1500);
    ASSERT_EQ(v.size(), 1500u);
    // Although the request starts at bar 1000, calculation starts at 1500 - 300 = 1200, so bar
    // 1199 still reads 0.
    EXPECT_EQ(v[1199], 0);
    EXPECT_EQ(v[1200], bars[1200].m_nClose / 1000.0 + 1);
    const std::vector<double> full = Eval("C+1", 0, 1500);
    EXPECT_EQ(full[0], 11);
}

TEST_F(EvaluationTest, Subscripts) {
    UseCloses({5, 6, 7, 8});
    ExpectSeries(Eval("C[2.9]"), {7, 7, 7, 7}, "index truncated");
    // C-5 is 0, 1, 2, 3, so each bar picks its own close.
    ExpectSeries(Eval("C[C-5]"), {5, 6, 7, 8}, "per-bar index");
    // The indexes 5 to 8 lie beyond bars 0 to 3. Unlike arithmetic on a missing operand, this
    // gives no value rather than 0.
    ExpectSeries(Eval("C[C]"), {kNone, kNone, kNone, kNone}, "outside the bars");
}

TEST_F(EvaluationTest, UnknownNamesAtEvaluation) {
    auto f = Compile("1");
    CExpToken leaf;
    leaf.m_byCode = CExpToken::kName;
    leaf.SetText("LINETHICK4");
    FormulaSeries series;
    series.m_nIndex = -1;
    // A line-style name evaluates to its number, 4, and also replaces the series' m_nIndex with a
    // style code; starting from -1 makes that write visible.
    EXPECT_EQ(f->Evaluate(&leaf, &series), 4);
    EXPECT_EQ(series.m_nIndex, 0x80000);
    leaf.SetText("NOWHERE");
    FormulaSeries reporting(FormulaSeries::kReportErrors);
    EXPECT_EQ(f->Evaluate(&leaf, &reporting), kNone);
    ASSERT_EQ(GetCompileMessageCount(), 1);
    EXPECT_EQ(GetCompileMessageAt(0)->m_nCode, -1003);
    // Null arguments are tolerated: the result is no value, and a second message follows the -1003
    // one.
    EXPECT_EQ(f->Evaluate(nullptr, nullptr), kNone);
    EXPECT_EQ(GetCompileMessageAt(1)->m_nCode, -1000);
}

TEST_F(EvaluationTest, StatementsShareEarlierResults) {
    UseCloses({1, 2, 3});
    auto lines = Lines("X:=C*2;Y:X+1;");
    ExpectSeries(lines["Y"], {3, 5, 7}, "Y");
    lines = Lines("X:=C*2;X:=X+10;Z:X;");
    ExpectSeries(lines["Z"], {12, 14, 16}, "a redefinition reads the earlier X");
    // A statement reads the definition made before it, not a later one,
    // on the first calculation as on every later one.
    lines = Lines("X:=C;Y:X+1;X:=C*10;Z:X;");
    ExpectSeries(lines["Y"], {2, 3, 4}, "Y before the redefinition");
    ExpectSeries(lines["Z"], {10, 20, 30}, "Z after it");
    // A one-bar request reads the stored value of the bar.
    auto f = Compile("X:C*2;Y:X;");
    auto* x = dynamic_cast<CExpValue*>(f->GetStatementAt(0));
    COutputLine line;
    line.m_pDataSource = &source;
    COutputLine* p = &line;
    // Calculating X first stores its values in the statement; the lookups of the name X below read
    // those.
    x->Calc(&p, 0, 0, nullptr, nullptr);
    CExpToken leaf;
    leaf.m_byCode = CExpToken::kName;
    leaf.SetText("X");
    FormulaSeries one(FormulaSeries::kOneBarRequest);
    one.m_nIndex = 1;
    // A one-bar request returns the value itself, here 2*2 = 4 for bar 1, instead of the marker
    // for a whole series.
    EXPECT_EQ(f->Evaluate(&leaf, &one), 4);
    // The stored values outlive the caller's line.
    line.FreeValues();
    FormulaSeries all;
    // Without the one-bar flag the return value is only a marker, and the numbers are in the
    // series: 3*2 = 6 on bar 2.
    EXPECT_EQ(f->Evaluate(&leaf, &all), SeriesMarker);
    ASSERT_EQ(all.GetCount(), 3);
    EXPECT_EQ(all.GetValues()[2].m_dValue, 6);
}

class RangeCalculationTest : public EngineTest {};

// A statement's copy of its values may be made in the array of a copy that
// an earlier formula dropped: later statements read the new values only.
TEST_F(RangeCalculationTest, StatementCopiesInDroppedArraysHoldTheirOwnValues) {
    std::vector<double> closes;
    for (int i = 0; i < 2000; ++i) closes.push_back(i % 7 == 3 ? kNone : 10 + i % 13);
    UseCloses(closes);
    for (int round = 0; round < 3; ++round) {
        // The factor differs in each round, so values left over from an earlier round would not
        // match.
        const double factor = 2 + round;
        const CString text = CString::Formatted("A:C*%g;B:A+1;", factor);
        std::map<std::string, std::vector<double>> lines = Lines(text);
        ASSERT_EQ(lines["B"].size(), closes.size());
        for (size_t i = 0; i < closes.size(); ++i) {
            // On a bar without a close, A is 0 and B is therefore 0 + 1 = 1, not a missing value.
            const double expected = closes[i] == kNone ? 1 : closes[i] * factor + 1;
            ASSERT_EQ(lines["B"][i], expected) << text.GetString() << " bar " << i;
        }
    }
}

TEST_F(RangeCalculationTest, FirstAndLaterCalculations) {
    std::vector<double> closes;
    for (int i = 0; i < 150; ++i) closes.push_back(i);
    UseCloses(closes);
    auto f = Compile("C*2");
    COutputLine line;
    line.m_pDataSource = &source;
    COutputLine* p = &line;
    ExpValueRange record;
    FormulaSeries copy;
    // With 0, 0 and a line that has no values yet, all 150 bars are calculated. The record
    // receives the range covered, and copy its own series of the results.
    EXPECT_EQ(f->CalcRange(&p, 0, 0, &copy, &record, nullptr), 1);
    EXPECT_EQ(line.m_nCount, 150);
    EXPECT_EQ(record.m_nFirst, 0);
    EXPECT_EQ(record.m_nEnd, 150);
    ASSERT_EQ(copy.GetCount(), 150);
    EXPECT_EQ(copy.GetValues()[149].m_dValue, 298);

    // C*2 is never negative here, so -1 marks the bars that a later call leaves untouched.
    for (int i = 0; i < 150; ++i) line.m_pValues[i].m_dValue = -1;
    EXPECT_EQ(f->CalcRange(&p, 100, 150, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(line.m_pValues[99].m_dValue, -1);
    EXPECT_EQ(line.m_pValues[100].m_dValue, 200);
    EXPECT_EQ(line.m_pValues[149].m_dValue, 298);

    // An optional inner range, first bar included and end excluded: of bars 0 to 149 only 20 to 29
    // are written, giving 40 to 58.
    struct {
        int32_t first, end;
    } sub{20, 30};
    for (int i = 0; i < 150; ++i) line.m_pValues[i].m_dValue = -1;
    f->CalcRange(&p, 0, 150, nullptr, nullptr, &sub);
    EXPECT_EQ(line.m_pValues[19].m_dValue, -1);
    EXPECT_EQ(line.m_pValues[20].m_dValue, 40);
    EXPECT_EQ(line.m_pValues[29].m_dValue, 58);
    EXPECT_EQ(line.m_pValues[30].m_dValue, -1);

    // The line asks for more bars than there are: only bars below both.
    for (int i = 0; i < 150; ++i) line.m_pValues[i].m_dValue = -1;
    f->CalcRange(&p, 140, 200, nullptr, nullptr, nullptr);
    EXPECT_EQ(line.m_pValues[149].m_dValue, 298);
}

TEST_F(RangeCalculationTest, ScalarsAndBounds) {
    UseCloses({1, 2, 3});
    auto five = Compile("5");
    COutputLine empty;
    COutputLine* p = &empty;
    // A scalar has no bars of its own, so with an empty range the call succeeds but gives the line
    // no values.
    EXPECT_EQ(five->CalcRange(&p, 0, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(empty.HasNoValues());
    COutputLine line;
    line.Reserve(20, 0);  // capacity 1020
    p = &line;
    // The scalar is spread over bars 10 to 19 only; the reserved bars before them keep the
    // no-value mark.
    five->CalcRange(&p, 10, 20, nullptr, nullptr, nullptr);
    EXPECT_EQ(line.m_pValues[9].m_dValue, kNone);
    EXPECT_EQ(line.m_pValues[10].m_dValue, 5);
    EXPECT_EQ(line.m_pValues[19].m_dValue, 5);
    // Never past the line's capacity.
    EXPECT_EQ(five->CalcRange(&p, 1000, 5000, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(line.m_pValues[1019].m_dValue, 5);
    // No line, a negative first bar, no tree.
    COutputLine* none = nullptr;
    EXPECT_EQ(five->CalcRange(&none, 0, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(five->CalcRange(&p, -1, 0, nullptr, nullptr, nullptr), 0);
    CExpression uncompiled;
    EXPECT_EQ(uncompiled.CalcRange(&p, 0, 0, nullptr, nullptr, nullptr), 0);
}

TEST_F(RangeCalculationTest, FindText) {
    CExpression f;
    f.SetName("ma5");
    f.SetTextWithEndMark("MA(C,5)");
    CString out;
    EXPECT_TRUE(f.FindText("MA", out, 0x200));
    // The search is case-sensitive, and with this flag the formula's name does not count: "ma5"
    // contains "ma", yet nothing is found.
    EXPECT_FALSE(f.FindText("ma", out, 0x200));
    EXPECT_TRUE(f.FindText("C,5", out, 0x2000));
    EXPECT_EQ(out.Right(10), "公式表达式");
    EXPECT_NE(out.Find("MA(C,5)公式表达式"), -1);
}

}  // namespace

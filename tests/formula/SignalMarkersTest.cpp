/*
 * Checks formula functions that mark or follow bars: FILTER, COUNTEX, BARSTATUS, DATATYPE, the two
 * stop-and-reverse lines and the weighted average HLTCH. A test loads a small price series into
 * the fixture, evaluates formula text against it and compares the result bar by bar. Loading bars
 * again replaces the old ones, so expected values must be read against the latest load. The stop
 * functions are also checked through the drawing records they leave beside their values.
 */
#include "DrawingFixture.h"

namespace {

using SignalMarkersTest = DrawingTest;

// The end is exclusive: Slice(v, 8, 16) holds bars 8 to 15, so its element 2 is bar 10. The caller
// must keep from <= to <= v.size().
std::vector<double> Slice(const std::vector<double>& v, size_t from, size_t to) {
    return std::vector<double>(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to));
}

TEST_F(SignalMarkersTest, FilterKeepsASignalAndSuppressesTheFollowingBars) {
    UseUpBars(20, {10, 11, 12, 13, 14, 15});
    // Bar 10 signals, bars 11 to 13 are suppressed, then bar 14 signals again and its own wait
    // covers bar 15.
    ExpectSeries(Slice(Eval("FILTER(C>O,3)"), 8, 16), {0, 0, 1, 0, 0, 0, 1, 0}, "constant period");
    // A per-bar period suppresses N - 1 bars, a constant one N bars.
    ExpectSeries(Slice(Eval("FILTER(C>O,C*0+5)"), 10, 17), {1, 0, 0, 0, 0, 1, 0}, "per-bar period");
    // A constant 5 suppresses bars 11 to 15, the whole rest of the run, where the per-bar 5 lets
    // bar 15 through.
    ExpectSeries(Slice(Eval("FILTER(C>O,5)"), 10, 17), {1, 0, 0, 0, 0, 0, 0}, "five");
    ExpectSeries(Eval("FILTER(3,C>O)"), Eval("FILTER(C>O,3)"), "either order");
    // Periods 0 and 1 leave the condition as it is. The adjacent up bars 10 to 15 all stay 1, so a
    // constant 1 is an exception to the N-bar rule.
    ExpectSeries(Eval("FILTER(C>O,1)"), Eval("C>O"), "period 1");
    ExpectSeries(Eval("FILTER(C>O,0)"), Eval("C>O"), "period 0");
    // Two constants give no series to filter; the answer is a single kNone.
    EXPECT_EQ(Eval("FILTER(1,2)"), std::vector<double>{kNone});
}

TEST_F(SignalMarkersTest, CountExNumbersRunsAndDropsShortOnes) {
    UseUpBars(26, {5, 6, 20, 21, 22, 23});
    const std::vector<double> v = Eval("COUNTEX(C>O,3)");
    ASSERT_EQ(v.size(), 26u);
    // Bars 5 and 6 are fewer than the required three, so they get kNone instead of 1 and 2. A run
    // can be judged only after its end is known.
    ExpectSeries(Slice(v, 4, 8), {kNone, kNone, kNone, kNone}, "run of two removed");
    ExpectSeries(Slice(v, 19, 25), {kNone, 1, 2, 3, 4, kNone}, "run of four kept");
    // A run lasting to the last bar is judged there.
    UseUpBars(6, {4, 5});
    ExpectSeries(Eval("COUNTEX(C>O,3)"), std::vector<double>(6, kNone), "short run at the end");
    ExpectSeries(Slice(Eval("COUNTEX(C>O,2)"), 4, 6), {1, 2}, "long enough at the end");
}

TEST_F(SignalMarkersTest, BarStatusAndDataType) {
    UseCloses({1, 2, 3, 4});
    ExpectSeries(Eval("BARSTATUS"), {1, 0, 0, 2}, "four bars");
    UseCloses({1});
    // When the first bar is also the last, the first-bar mark 1 wins over the last-bar mark 2.
    ExpectSeries(Eval("BARSTATUS"), {1}, "one bar");

    source.SetStock(nullptr, 6, -1, -1);
    EXPECT_EQ(Eval("DATATYPE"), std::vector<double>{8});
    source.SetStock(nullptr, 12, -1, -1);
    EXPECT_EQ(Eval("DATATYPE"), std::vector<double>{-1});
    // With 9 the two numbers after it matter too. For 3 and 5 the plain name gives -1, while
    // DATATYPE(5,3), which lists them in the opposite order, gives 11.
    source.SetStock(nullptr, 9, 3, 5);
    EXPECT_EQ(Eval("DATATYPE"), std::vector<double>{-1});
    EXPECT_EQ(Eval("DATATYPE(5,3)"), std::vector<double>{11});
    source.SetStock(nullptr, 9, -2, -2);
    EXPECT_EQ(Eval("DATATYPE"), std::vector<double>{11});
}

// Both stop-and-reverse functions draw the same line; they differ in the
// record kind only.
struct StopFunction {
    const char* name;
    DrawingKind kind;
};
const StopFunction kStopFunctions[] = {{"HLTHBQ", kDrawStopLine}, {"BUYSELL", kDrawBuySell}};

TEST_F(SignalMarkersTest, StopLineStartAndAcceleration) {
    std::vector<double> closes;
    for (int i = 0; i < 30; ++i) closes.push_back(100 - i);  // falling: no reversal
    UseCloses(closes);
    double a = 0;
    for (int k = 0; k < 10; ++k) a += 0.02;
    // Ten additions of 0.02 end just under 0.2, so the limit first takes effect on the eleventh
    // step, at bar 16. The loop below has to add in the same way, because EXPECT_EQ compares
    // doubles exactly.
    ASSERT_EQ(a, 0.19999999999999998);  // ten steps stay below the limit
    for (const StopFunction& f : kStopFunctions) {
        FormulaSeries out;
        const std::string text = std::string(f.name) + "(C,5,0,0)";
        EvalInto(text.c_str(), out);
        ASSERT_EQ(out.GetCount(), 30);
        for (int i = 0; i <= 5; ++i) EXPECT_EQ(out.GetValues()[i].m_dValue, kNone) << f.name << i;
        // With start bar 5 the line is seeded from the high of bar 2, and bar 6 is the first with
        // a value.
        double R = Field(CVqDataSource::kHigh, 2), step = 0;
        for (int j = 6; j < 30; ++j) {
            step += 0.02;
            if (step > 0.2) step = 0.2;
            // The stop moves by the current step towards the low of the previous bar, so bar j's
            // own prices do not enter its value.
            R = R + step * (Field(CVqDataSource::kLow, j - 1) - R);
            EXPECT_EQ(out.GetValues()[j].m_dValue, R) << f.name << " bar " << j;
            const FormulaValueArray* record = RecordAt(out, j);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->m_byKind, f.kind);
            EXPECT_EQ(record->m_byOption[0], drawing::kPhaseFalling);
            EXPECT_EQ(record->m_byOption[1], j == 6 ? drawing::kMarkFirst : 0) << j;
        }

        FormulaSeries fromZero;
        EvalInto((std::string(f.name) + "(C,0,0,0)").c_str(), fromZero);
        // With start 0 the first three bars simply carry their own highs; acceleration begins at
        // bar 3, from the high of bar 2.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(fromZero.GetValues()[i].m_dValue, Field(CVqDataSource::kHigh, i));
        EXPECT_EQ(RecordAt(fromZero, 0)->m_byOption[1], drawing::kMarkFirst);
        EXPECT_EQ(RecordAt(fromZero, 1)->m_byOption[1], 0);
        const double h2 = Field(CVqDataSource::kHigh, 2);
        EXPECT_EQ(fromZero.GetValues()[3].m_dValue, h2 + 0.02 * (Field(CVqDataSource::kLow, 2) - h2));

        FormulaSeries late, negative;
        EvalInto((std::string(f.name) + "(C,10,0,0)").c_str(), late);
        for (int i = 0; i <= 10; ++i) EXPECT_EQ(late.GetValues()[i].m_dValue, kNone);
        EXPECT_EQ(RecordBars(late).front(), 11);
        EXPECT_EQ(RecordAt(late, 11)->m_byOption[1], drawing::kMarkFirst);
        EvalInto((std::string(f.name) + "(C,0-100,0,0)").c_str(), negative);
        // A negative start acts like 0.
        for (int i = 0; i < 30; ++i) EXPECT_EQ(negative.GetValues()[i].m_dValue, fromZero.GetValues()[i].m_dValue);
    }
}

TEST_F(SignalMarkersTest, StopLineReversals) {
    // The fall ends with the jump to 30 at bar 7, and the rise ends with the drop to 5 at bar 10,
    // giving one reversal each way.
    UseCloses({20, 19, 18, 17, 16, 15, 14, 30, 31, 32, 5, 4, 3, 2});
    for (const StopFunction& f : kStopFunctions) {
        FormulaSeries out;
        EvalInto((std::string(f.name) + "(C,0,0,0)").c_str(), out);
        const FormulaNumber* v = out.GetValues();
        // Falling to rising at bar 7: the bar keeps the falling end record
        // and takes the rising stop, the lowest low of bars 4 .. 7.
        const FormulaValueArray* handOver = RecordAt(out, 7);
        EXPECT_EQ(handOver->m_byOption[0], drawing::kPhaseFalling) << f.name;
        EXPECT_EQ(handOver->m_byOption[1], drawing::kMarkEnd);
        EXPECT_EQ(handOver->m_byOption[2], 0);
        EXPECT_EQ(v[7].m_dValue, Field(CVqDataSource::kLow, 6));
        const FormulaValueArray* rising = RecordAt(out, 8);
        EXPECT_EQ(rising->m_byOption[0], drawing::kPhaseRising);
        EXPECT_EQ(rising->m_byOption[2], drawing::kMarkFirst);
        const double h7 = Field(CVqDataSource::kHigh, 7);
        // The step starts over at 0.02 after a reversal, now aimed at the previous bar's high.
        EXPECT_EQ(v[8].m_dValue, v[7].m_dValue + 0.02 * (h7 - v[7].m_dValue));
        // Rising to falling at bar 10: the bar keeps the rising stop and the
        // rising end record; the falling phase's first record is on bar 11.
        const FormulaValueArray* sell = RecordAt(out, 10);
        EXPECT_EQ(sell->m_byOption[0], drawing::kPhaseRising);
        EXPECT_EQ(sell->m_byOption[2], drawing::kMarkEnd);
        // Bar 10 is the third rising step, after bars 8 and 9. The steps are summed one by one to
        // match the accumulated double.
        const double a3 = 0.02 + 0.02 + 0.02;
        EXPECT_EQ(v[10].m_dValue, v[9].m_dValue + a3 * (Field(CVqDataSource::kHigh, 9) - v[9].m_dValue));
        const FormulaValueArray* falling = RecordAt(out, 11);
        EXPECT_EQ(falling->m_byOption[0], drawing::kPhaseFalling);
        EXPECT_EQ(falling->m_byOption[1], drawing::kMarkFirst);
        const double top = Field(CVqDataSource::kHigh, 9);  // highest of bars 7 .. 10
        EXPECT_EQ(v[11].m_dValue, top + 0.02 * (Field(CVqDataSource::kLow, 10) - top));
    }
}

TEST_F(SignalMarkersTest, WeightedAverage) {
    UseCloses({1, 2, 3, 4});
    // The newest bar weighs most: bar 2 is (1*1 + 2*2 + 3*3) / 6 = 14/6. Bars before a full window
    // have no value.
    ExpectSeries(Eval("HLTCH(C,3,0,0)"), {kNone, kNone, 14.0 / 6, 20.0 / 6}, "fixed period");
    ExpectSeries(Eval("HLTCH(3,C,0,0)"), Eval("HLTCH(C,3,0,0)"), "either order");
    ExpectSeries(Eval("HLTCH(C,C*0+3,0,0)"), Eval("HLTCH(C,3,0,0)"), "per-bar period");
    ExpectSeries(Eval("HLTCH(C,1,0,0)"), Eval("C"), "period 1");
    ExpectSeries(Eval("HLTCH(C,0,0,0)"), Eval("C"), "period 0");
    EXPECT_EQ(Eval("HLTCH(3,4,0,0)"), std::vector<double>{kNone});
    // A NaN period names no window ((-1)^0.5 is NaN).
    ExpectSeries(Eval("HLTCH(C,(0-1)^0.5,0,0)"), std::vector<double>(4, kNone), "NaN period");
    // A missing value uses up no weight.
    UseCloses({1, kNone, 3, 4});
    // Bar 2 sees 1, a gap and 3. The weights 1 and 2 go to the two present values, so the divisor
    // is 3, not 6.
    ExpectSeries(Eval("HLTCH(C,3,0,0)"), {kNone, kNone, (1 + 2 * 3.0) / 3, (3 + 2 * 4.0) / 3}, "gap");
}

TEST_F(SignalMarkersTest, OddArgumentsStayInsideTheSeries) {
    UseUpBars(40, {3, 4, 5, 20});
    source.SetFigureContext(RECT{0, 0, 100, 2000}, 0, 40, 39);
    // The arguments are huge, negative or NaN, given as constants or per bar. Converting such a
    // double straight to int is undefined in C++ when the value does not fit.
    const char* formulas[] = {
        "FILTER(C>O,1000000000000)", "FILTER(C>O,0-5)", "FILTER(C>O,(0-1)^0.5)", "FILTER(C>O,C*1000000000)",
        "COUNTEX(C>O,0-5)", "COUNTEX(C>O,(0-1)^0.5)", "HLTCH(C,1000000000000,0,0)", "HLTCH(C,0-7,0,0)",
        "HLTCH(C,C*100000000000,0,0)", "HLTHBQ(C,1000000000000,0,0)", "BUYSELL(C,(0-1)^0.5,0,0)", "BUYSELL(C,39,0,0)",
        "DRAWSL(C>0,C,1,100000000000000000000,(0-1)^0.5)", "DRAWNUMBER(C>0,C,C,(0-1)^0.5)",
        "DRAWNUMBER(C>0,C,C,1000000000000)", "STICKLINE(C>0,C,O,(0-1)^0.5,0-1)",
        "CM(1000000000000,0,0,1,1,1)", "CM(0-5,1,1,1,1,1)", "CM(40,0,0,1,1,1)", "DRAWLINE(C>0,C,C>O,C,(0-1)^0.5)",
    };
    for (const char* text : formulas) {
        FormulaSeries out;
        EvalInto(text, out);
        // The values are left open; what counts is that evaluation returns and the series does not
        // outgrow the 40 bars.
        EXPECT_LE(out.GetCount(), 40) << text;
    }
}

}  // namespace

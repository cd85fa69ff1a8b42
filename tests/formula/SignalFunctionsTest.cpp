// Conditions, signal filters, ranks, recurrences, rounding and random
// numbers.
#include <cmath>

#include "formula/functions/FunctionFrame.h"
#include "formula/functions/RoundingFunctions.h"
#include "formula/functions/SignalConditions.h"
#include "formula/functions/WindowRanks.h"
#include "platform/Time.h"
#include "tests/formula/EngineFixture.h"

namespace {

class SignalFunctionsTest : public EngineTest {};

// Closes 1..n; per-case series are built from C with IF.
TEST_F(SignalFunctionsTest, PerBarCases) {
    // BETWEEN excludes both limits. SETVAL writes to the bars after the signal for a positive
    // count, before it for a negative one and on it for 0: BARPOS=5 with 2 changes bars 6 and 7.
    // FILTERX looks ahead and clears a signal followed by another within 2 bars. HOD ranks from 1
    // at the highest, with an equal earlier value ranked before.
    struct Case {
        const char* text;
        std::vector<double> closes;
        std::vector<double> expected;
    };
    // TMA is 0.5 times the previous result plus the close: 2, then 1 + 2 = 3, then 1.5 + 2 = 3.5.
    // TR at bar 2 is the previous close less the low, 12 - 8 = 4, above the bar's own span of 2.
    // ROUND adds 0.5 and cuts towards zero, so -2.7 becomes -2.2 and then -2.
    const Case cases[] = {
        {"BETWEEN(5,5,9)", {1, 2}, {0, 0}},
        {"BETWEEN(C,1,3)", {1, 2, 3, kNone}, {0, 1, 0, kNone}},
        {"RANGE(C,3,1)", {1, 2, 3}, {0, 0, 0}},
        // A below B on bars 0-2, above on 3; two bars below on 5-6, above on 7.
        {"LONGCROSS(C,5,3)", {1, 1, 1, 9, 9, 1, 1, 9}, {kNone, 0, 0, 1, 0, 0, 0, 0}},
        {"VALUEWHEN(0,C)", {4, 5, 6}, {4, 4, 4}},
        {"VALUEWHEN(C>4,C)", {4, 5, 3, kNone, 7}, {4, 5, 5, kNone, 7}},
        {"FILTERX(C,2)", {1, 1, 1, 0}, {0, 0, 1, 0}},
        {"FILTERX(C,0)", {1, 1}, {1, 1}},
        {"FILTERX(C,POW(0-1,0.5))", {1, 1}, {1, 1}},
        {"ALTFILTER(C,IF(BARPOS=2,1,0))", {1, 1, 0, 1}, {1, 0, 0, 1}},
        {"HOD(C,3)", {4, 5, 5}, {1, 1, 2}},
        {"LOD(C,3)", {4, 5, 3}, {1, 2, 1}},
        {"HOD(C,0)", {4, 5, 5, 1}, {1, 1, 2, 4}},
        {"HOD(C,0-2)", {4, 5}, {-2, -2}},
        {"MD(C,5)", {7, 7, 7}, {7, 7, 7}},
        {"MD(C,0-1)", {7, 7}, {kNone, kNone}},
        {"SETVAL(BARPOS=5,C,2,0-C)", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, -6, -7, 8}},
        {"SETVAL(BARPOS=2,C,0,0)", {1, 1, 1}, {1, 1, 0}},
        {"SETVAL(BARPOS=3,C,0-2,0)", {1, 1, 1, 1, 1}, {1, 0, 0, 1, 1}},
        {"TMA(C,0,1)", {3, kNone, 5}, {3, kNone, 5}},
        {"TMA(C,0.5,1)", {2, 2, 2}, {2, 3, 3.5}},
        {"TR", {10, 12, 9}, {2, 3, 4}},  // high = close + 1, low = close - 1
        {"CEILING(C)", {-2.5, 2, kNone}, {-2, 2, kNone}},
        {"FLOOR(C)", {-2.5, 2}, {-3, 2}},
        {"INTPART(C)", {-2.7, -0.9, 3}, {-2, 0, 3}},
        {"FRACPART(C)", {3, -2.5}, {0, -0.5}},
        {"ROUND(C)", {0.5, 0.49, -0.5, -2.7, 2.5}, {1, 0, 0, -2, 3}},
        {"ROUND(2.5)", {1, 1}, {3, 3}},
    };
    for (const Case& c : cases) {
        UseCloses(c.closes);
        ExpectSeries(Eval(c.text), c.expected, c.text);
    }
    UseCloses({1});
    // The value is above the 32-bit int range and must come back whole.
    EXPECT_EQ(Eval("INTPART(3000000000)"), std::vector<double>{3e9});
    // 0 and -0 compare equal, so the sign bit is read.
    EXPECT_FALSE(std::signbit(Eval("ROUND(0-0.5)")[0]));  // 0, not -0
}

// The smoothing of MD: efficiency 1 moves with (2/3)², 0 with (2/31)².
TEST_F(SignalFunctionsTest, AdaptiveAverage) {
    UseCloses({10, 13, 10, 13});
    const std::vector<double> md = Eval("MD(C,2)");
    // These are 2 / (n + 1) for 2 and for 30 bars.
    const double fast = 2.0 / 3, slow = 2.0 / 31;
    double y = 10;
    ASSERT_EQ(md.size(), 4u);
    EXPECT_EQ(md[0], y);
    // The steps are written out unsimplified, because EXPECT_EQ allows no rounding difference. Bar
    // 1 gives 10 + 4/9 * 3, about 11.33.
    const double one = slow + (fast - slow) * 1.0;  // one move: efficiency 1
    y = y + one * one * (13 - y);
    EXPECT_EQ(md[1], y);
    // From 10 up to 13 and back is a net move of 0 over a path of 6.
    const double sc = slow + (fast - slow) * (0.0 / 6);  // back and forth: 0
    y = y + sc * sc * (10 - y);
    EXPECT_EQ(md[2], y);
}

TEST_F(SignalFunctionsTest, RandomFollowsTheClockSecond) {
    UseCloses({1, 2, 3});
    // The clock is held, as the draw would otherwise depend on when the test runs. One draw serves
    // all bars: 41 % 20 and 41 % 40 are 1, 41 % 60 is 41. A limit of 0.5 is cut to 0 and gives no
    // value.
    timeutil::ScopedTestClock clock(1000);  // second 1: the draw is 41
    ExpectSeries(Eval("RAND(10)"), {1, 1, 1}, "RAND(10)");
    ExpectSeries(Eval("RAND(0-10)"), {1, 1, 1}, "RAND(-10)");
    ExpectSeries(Eval("RAND(0.5)"), {kNone, kNone, kNone}, "RAND(0.5)");
    ExpectSeries(Eval("RAND(C*20)"), {1, 1, 41}, "RAND per bar");
}

TEST_F(SignalFunctionsTest, RefusedCalls) {
    UseCloses({1, 2});
    // Too few arguments store the refusal; missing nodes of the filters and
    // ranks give 0.
    FormulaSeries series;
    series.m_pDataSource = &source;
    for (BuiltinEvaluator f : {EvalSetVal, EvalBetween, EvalRound, EvalHod, EvalFilterX}) {
        FormulaNumber result;
        int status = CallStatusNone;
        f(&result, nullptr, nullptr, &series, &status);
        EXPECT_EQ(status, CallStatusInvalid);
        EXPECT_EQ(result.m_dValue, kNone);
    }
    CArgumentList two;
    // Two entries satisfy the argument count, so the status stays clear although both nodes are
    // null.
    two.GetArray().assign(2, nullptr);
    for (BuiltinEvaluator f : {EvalHod, EvalLod, EvalFilterX, EvalAltFilter}) {
        FormulaNumber result;
        int status = CallStatusNone;
        f(&result, nullptr, &two, &series, &status);
        EXPECT_EQ(status, CallStatusNone);
        EXPECT_EQ(result.m_dValue, 0);
    }

    // No bars: the output is empty and the call still gives a series.
    UseCloses({});
    FormulaSeries empty;
    empty.m_pDataSource = &source;
    auto f = Compile("VALUEWHEN(1,2)");
    EXPECT_EQ(f->EvaluateRoot(&empty), SeriesResultMarker);
    EXPECT_EQ(empty.GetCount(), 0);
}

// Periods, indexes and texts from formula files: NaN, infinities, huge and
// negative values never read outside a series (run under the sanitizers).
TEST_F(SignalFunctionsTest, HostileArgumentsStayInsideTheSeries) {
    UseCloses({kNone, 3, 0, 5, kNone, 2, 8, 8, 1, 4, 6, kNone});
    // EXP(1000) overflows to infinity, and infinity * 0 is NaN. Converting either to an int is
    // undefined in C++, so a period needs a range check before it becomes an index. C*0+2147483647
    // brings the largest int as a per-bar period, where adding 1 would overflow.
    const char* const texts[] = {
        "HOD(C,EXP(1000))", "LOD(C,0-EXP(1000))", "HOD(C,EXP(1000)*0)", "HOD(C,C*0+2147483647)",
        "FILTERX(C,0-EXP(1000))", "FILTERX(C,EXP(1000))", "SETVAL(C>3,C,0-EXP(1000),1)",
        "SETVAL(C>3,C,EXP(1000)*0,1)", "SETVAL(C>3,C,EXP(1000),1)", "MD(C,EXP(1000))", "MD(C,0-2147483648)",
        "REFX(C,EXP(1000))", "REFX(C,0-EXP(1000))", "REFX(C,EXP(1000)*0)", "ARRAY(C,EXP(1000))",
        "ARRAY(C,0-EXP(1000))", "EXIST(C,0-EXP(1000))", "EVERY(C,EXP(1000))", "FORCAST(C,EXP(1000))",
        "SLOPE(C,EXP(1000)*0)", "FORCAST(C,C*0+2147483647)", "STD(C,2147483647)", "AVEDEV(C,2000000000)",
        "DEVSQ(EXP(1000)*C,3)", "ZIG(3,EXP(1000)*0)", "PEAK(3,0-EXP(1000),1)", "TROUGHBARS(C,1,EXP(1000))",
        "SAR(2147483647,2,20)", "SAR(3,2,EXP(1000)*0)", "TIMEDIFF(EXP(1000),1,'GetDays')",
        "TIMEDIFF(C,0-EXP(1000),'GetSeconds')", "DATEDIFF(EXP(1000),20070101)", "DATEDIFF(2147483646,20070101)",
        "LONGCROSS(C,5,EXP(1000)*0)", "WINNER(EXP(1000))", "COST(0-EXP(1000))", "TMA(C,EXP(1000),EXP(1000))",
        "RAND(EXP(1000)*0)", "RAND(C*0-2147483648)", "ROUND(EXP(1000))", "INTPART(EXP(1000)*0)",
        "VALUEWHEN(C,EXP(1000)*0)", "SYSSET(C,EXP(1000)*0)", "FINDINDEXBYTIME('99999999999999999999 -5')",
        "TIMEDIFF(C,1,'')",
    };
    for (const char* text : texts) {
        const std::vector<double> v = Eval(text);
        // The values are not compared; one item or one per bar is accepted as a regular result.
        EXPECT_TRUE(v.size() == 1 || v.size() == 12) << text;
    }
}

}  // namespace

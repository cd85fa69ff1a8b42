/*
 * Runs formula texts over small bar sets and compares the series with values worked out by hand or
 * by a plain second scan. UseCloses lays down the bars that later evaluations read, so it comes
 * before Eval; Eval runs a text, optionally over a partial range, and ExpectSeries compares the
 * bars. kNone marks a bar without a value, and a refused call comes back as one such item. Some
 * tests go below Eval and pass a FormulaSeries or call an evaluator directly.
 */
#include <climits>
#include <string>

#include "formula/CExpToken.h"
#include "platform/Time.h"
#include "formula/functions/ConditionFunctions.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/MathFunctions.h"
#include "formula/functions/StyleConstants.h"
#include "formula/functions/TimeFunctions.h"
#include "tests/formula/EngineFixture.h"

namespace {

class SeriesFunctionsTest : public EngineTest {};

// The new close has weight 1 and the previous average weight 2, out of 3: 31 / 3, about 10.33.
const double kThird = (10 * 2 + 11.0) / 3;  // SMA(C,3,1) on 10, 11, 12

TEST_F(SeriesFunctionsTest, EdgeCases) {
    // The expected values rest on the bars built from the closes: high is close + 1, low is close
    // - 1, and the volumes run 1000, 1010, 1020 and so on.
    struct Case {
        const char* text;
        std::vector<double> closes;
        std::vector<double> expected;
    };
    // SUMBARS at bar 2 adds 1020 + 1010 + 1000 = 3030, the first total to reach 2500, so 3 bars.
    // HHVBARS keeps the older of two equal highs. MA(C,5.9) uses 5 bars: 2 to 6 average 4.
    // BARSLAST counts the signal bar as 1, BARSSINCE as 0. MOD cuts both sides to whole numbers,
    // so 7.9 gives 7 mod 3 = 1, and a divisor of 0.5 becomes 0 and gives no value. CROSS fires on
    // the step from 10 to 11 over 10, not from 9 to 10.
    const Case cases[] = {
        {"REF(C,1)", {1, 2, 3}, {1, 1, 2}},
        {"REF(C,-1)", {1, 2, 3}, {2, 3, kNone}},
        {"REF(C,5)", {kNone, kNone, kNone, 4, 5, 6}, {4, 4, 4, 4, 4, kNone}},
        {"REF(5,C)", {1, 2, 3}, {1, 1, 1}},
        {"HHVBARS(H,4)", {4, 6, 6, 5}, {0, 0, 1, 2}},
        {"LLVBARS(L,3)", {4, 3, 3}, {0, 0, 1}},
        {"HHV(H,3)", {1, 5, 2, 1, 1}, {2, 6, 6, 6, 3}},
        {"LLV(L,0)", {3, 1, 2}, {2, 0, 0}},
        {"SUM(VOL,0)", {1, 1, 1}, {1000, 2010, 3030}},
        {"SUM(VOL,2)", {1, 1, 1}, {1000, 2010, 2030}},
        {"COUNT(C>O,5)", {1, 2, 3}, {1, 2, 3}},
        {"COUNT(C<O,5)", {1, 2, 3}, {kNone, kNone, kNone}},
        {"SUMBARS(VOL,2500)", {1, 1, 1, 1}, {kNone, kNone, 3, 3}},
        {"BACKSET(C>2,2)", {1, 2, 3, 1}, {0, 1, 1, 0}},
        {"MA(C,5.9)", {1, 2, 3, 4, 5, 6}, {1, 1.5, 2, 2.5, 3, 4}},
        {"MA(C,1)", {1, kNone, 3}, {1, kNone, 3}},
        {"MA(5,C)", {1, 2, 3}, {1, 1.5, 2}},
        {"DMA(C,1)", {1, 2, 3}, {1, 2, 3}},
        {"DMA(C,0)", {1, 2, 3}, {1, 1, 1}},
        {"EMA(C,3)", {10, 11, 12}, {10, 10.5, 11.25}},
        {"WMA(C,3)", {1, 2, 4}, {1, (3 * 2 + 2 * 1) / 5.0, (3 * 4 + 2 * 2 + 1) / 6.0}},
        {"WMA(C,3)", {1, kNone, 4}, {1, kNone, (3 * 4 + 1 * 1) / 4.0}},  // missing bars are left out
        {"SMA(C,3,1)", {10, 11, 12}, {kNone, kThird, (kThird * 2 + 12) / 3}},
        {"BARSCOUNT(C)", {kNone, 1, 1}, {kNone, 1, 2}},
        {"BARSLAST(C>2)", {1, 1, 3, 1, 1, 3, 1}, {0, 0, 1, 2, 3, 1, 2}},
        {"BARSSINCE(C>2)", {1, 1, 3, 1, 1, 3, 1}, {kNone, kNone, 0, 1, 2, 3, 4}},
        {"LAST(C>2)", {3, 3, 1, 3, 3, 3}, {1, 2, 0, 1, 2, 3}},
        {"LAST(1)", {5, 5, 5}, {1, 2, 3}},
        {"IF(C>O,1,-1)", {1, 2}, {1, 1}},
        {"IF(C,1,-1)", {1, kNone}, {1, kNone}},
        {"ISUP", {1, 2}, {1, 1}},
        {"ABS(C)", {-1.5, kNone}, {1.5, kNone}},
        {"MAX(C,2)", {1, 2, 3}, {2, 2, 3}},
        {"MIN(5,C)", {1, 7}, {1, 5}},
        {"CROSS(C,10)", {9, 10, 11, 12}, {kNone, 0, 1, 0}},
        {"CROSS(10,C)", {11, 10, 9, 8}, {kNone, 0, 1, 0}},
        {"MOD(C,3)", {-10, 10, 7.9}, {-1, 1, 1}},
        {"MOD(C,0.5)", {1, 2}, {kNone, kNone}},
        {"NOT(C-C)", {1, kNone}, {1, 1}},  // the difference is 0 where C has no value
        {"NOT(C)", {0, kNone}, {1, kNone}},
        {"SGN(0-3)", {1, 2}, {-1, -1}},
        {"REVERSE(C)", {1, 2}, {-1, -2}},
        {"POW(2,C)", {3, kNone}, {8, kNone}},
        {"LN(2.71828)", {1, 2}, {1, 1}},
        {"LN(C)", {1}, {0}},
        {"LOG(C)", {100, 1}, {2, 0}},
    };
    for (const Case& c : cases) {
        ClearCompileMessages();
        UseCloses(c.closes);
        ExpectSeries(Eval(c.text), c.expected, c.text);
    }
}

// HHV, LLV and COUNT with a constant period against a fresh scan of every
// window, over closes with gaps, repeated values and zeros, on full and
// partial ranges.
TEST_F(SeriesFunctionsTest, WindowExtremesAndCountsMatchAFreshScan) {
    std::vector<double> closes;
    uint32_t seed = 12345;
    for (int i = 0; i < 420; ++i) {
        // Unsigned arithmetic wraps at 32 bits, so the sequence is the same on every run.
        seed = seed * 1103515245u + 12345u;
        const int r = static_cast<int>((seed >> 16) % 40);
        // Of 40 remainders 3 give a gap, the others closes from 8 to 12; at 10 the C-10 counted
        // below is 0.
        closes.push_back(r < 3 ? kNone : 8 + (r % 5));  // few distinct values: many ties
    }
    UseCloses(closes);
    const int n = static_cast<int>(closes.size());
    // operatorStart: C-10 is computed from there on (0 before it) on a partial range.
    auto scan = [&](const char* kind, double p, int start, int operatorStart) {
        std::vector<double> out(static_cast<size_t>(n), kNone);
        for (int i = std::max(start, 0); i < n; ++i) {
            if (std::string(kind) == "COUNT") {
                // A period of 1 or less counts from bar 0. Otherwise the window start is cut to a
                // whole bar: 7.5 at bar 10 gives 10 - 6.5 = 3.5, so bars 3 to 10.
                const double m = (p <= 1 ? 1 : p) - 1;
                int k = 0;
                for (int j = m <= 0 ? 0 : std::max(static_cast<int>(i - m), 0); j <= i; ++j)
                    k += j >= operatorStart && closes[j] != kNone && closes[j] - 10 != 0;
                if (k > 0) out[i] = k;
                continue;
            }
            const bool high = std::string(kind) == "HHV";
            // Unlike in COUNT, a period of 1 is a window of one bar here; only 0 and below mean
            // all bars.
            const int s = (p <= 0 || i < p) ? 0 : static_cast<int>(i - p + 1);
            // Both starting values lose against a real high or low, and one left unchanged means
            // the window had no value.
            double e = high ? -2147483648.0 : kNone;
            for (int j = s; j <= i; ++j) {
                if (closes[j] == kNone) continue;
                const double v = high ? closes[j] + 1 : closes[j] - 1;
                if (high ? v > e : v < e) e = v;
            }
            if (e != (high ? -2147483648.0 : kNone)) out[i] = e;
        }
        return out;
    };
    int leading = 0;
    while (closes[leading] == kNone) ++leading;
    for (const char* kind : {"HHV", "LLV", "COUNT"})
        for (double p : {0.0, 1.0, 3.0, 7.5, 20.0, 1000.0})
            for (int first : {0, 60}) {
                const CString text = std::string(kind) == "HHV"   ? CString::Formatted("HHV(H,%g)", p)
                                     : std::string(kind) == "LLV" ? CString::Formatted("LLV(L,%g)", p)
                                                                  : CString::Formatted("COUNT(C-10,%g)", p);
                const int end = first ? n : 0;
                // A partial range starts 300 bars before its end, here at 420 - 300 = 120,
                // although first is 60. On the full range HHV and LLV begin at the first bar with
                // a value.
                const int start = first ? n - 300 : (std::string(kind) == "COUNT" ? 0 : leading);
                ExpectSeries(Eval(text, first, end), scan(kind, p, start, first ? start : 0), text);
            }
}

TEST_F(SeriesFunctionsTest, CallsWithoutAResult) {
    UseCloses({1, 2, 3});
    for (const char* text : {"REF(3,4)", "MA(3,4)", "EMA(C,0)", "SMA(C,2,3)", "SMA(C,5,0)", "BARSCOUNT(5)",
                             "CROSS(1,2)", "NOT(5)",
                             // A per-bar N or M is refused instead of being read as the marker number.
                             "EMA(C,C)", "WMA(C,C)", "SMA(C,C,1)", "SMA(C,3,C)"}) {
        EXPECT_EQ(Eval(text), std::vector<double>{kNone}) << text;
    }
    EXPECT_EQ(Eval("MOD(10,3)"), std::vector<double>{1});
    EXPECT_EQ(Eval("ABS(0-5)"), std::vector<double>{5});
    EXPECT_EQ(Eval("MIN(3,7)"), std::vector<double>{3});
    double r = 0;
    // INT_MIN / -1 does not fit an int, and taking that remainder directly is undefined in C++;
    // the answer must be 0.
    EXPECT_TRUE(IntegerRemainder(INT_MIN, -1, &r));
    EXPECT_EQ(r, 0);
}

TEST_F(SeriesFunctionsTest, PartialRecalculationStartsAtEndMinus300) {
    std::vector<double> closes;
    for (int i = 0; i < 1000; ++i) closes.push_back(10 + i % 5);
    UseCloses(closes);
    for (const char* text : {"MA(C,5)", "SUM(C,3)", "CROSS(C,11)", "SGN(C)", "MOD(C,3)"}) {
        const std::vector<double> part = Eval(text, 1, 1000);
        const std::vector<double> full = Eval(text);
        ASSERT_EQ(part.size(), 1000u) << text;
        EXPECT_EQ(part[699], kNone) << text;
        // Bar 700 is where the partial run starts and is not compared, since a function such as
        // CROSS may lack its earlier bar there. From 701 on the results must match, even where a
        // window reaches back before bar 700.
        for (int i = 701; i < 1000; ++i) EXPECT_EQ(part[i], full[i]) << text << " " << i;
    }
}

TEST_F(SeriesFunctionsTest, OneBarRequests) {
    UseCloses({1, 2, 3});
    // ABS, MAX and MIN pass the request to their arguments; an argument that
    // ignores it gives its item at the index.
    auto f = Compile("ABS(0-MA(C,2))");
    FormulaSeries one(FormulaSeries::kOneBarRequest);
    one.m_pDataSource = &source;
    one.m_nIndex = 2;
    // MA at bar 2 is (2 + 3) / 2 = 2.5, which the subtraction negates and ABS turns back. No array
    // is filled for it. Index 3, tried at the end, lies past the last bar.
    EXPECT_EQ(f->EvaluateRoot(&one), 2.5);
    EXPECT_EQ(one.GetValues(), nullptr);
    auto g = Compile("MAX(MA(C,2),2)");
    EXPECT_EQ(g->EvaluateRoot(&one), 2.5);
    auto h = Compile("MOD(C,2)");
    EXPECT_EQ(h->EvaluateRoot(&one), 1);
    one.m_nIndex = 3;
    EXPECT_EQ(f->EvaluateRoot(&one), kNone);
}

TEST_F(SeriesFunctionsTest, StyleConstants) {
    UseCloses({1});
    struct Case {
        const char* name;
        double value;
        int kind;
    };
    const Case cases[] = {{"COLORMAGENTA", 16744703, 1}, {"COLORRED", 255, 1}, {"DOT", 2, 2},
                          {"NOTDRAW", 1048576, 0},      {"NOTDRAWLINETEXT", 196608, 0}};
    for (const Case& c : cases) {
        FormulaSeries series(FormulaSeries::kOneBarRequest);
        // The evaluator reports its kind through the index; -1 beforehand makes a written 0
        // visible.
        series.m_nIndex = -1;
        FormulaNumber result;
        int status = CallStatusNone;
        FindStyleConstant(c.name)(&result, nullptr, nullptr, &series, &status);
        EXPECT_EQ(result.m_dValue, c.value) << c.name;
        EXPECT_EQ(series.m_nIndex, c.kind) << c.name;
        FindStyleConstant(c.name)(&result, nullptr, nullptr, nullptr, &status);  // no series: value only
        EXPECT_EQ(result.m_dValue, c.value) << c.name;
    }
    // Each part is cut to a whole number and its low byte kept: 256 becomes 0, -1 becomes 255. The
    // first part is the lowest byte: 192 * (1 + 256 + 65536) = 12632256.
    EXPECT_EQ(Eval("RGB(256,0,0)"), std::vector<double>{0});
    EXPECT_EQ(Eval("RGB(255.9,0,0)"), std::vector<double>{255});
    EXPECT_EQ(Eval("RGB(0-1,0,0)"), std::vector<double>{255});
    EXPECT_EQ(Eval("RGB(192,192,192)"), std::vector<double>{12632256});
}

TEST_F(SeriesFunctionsTest, TimeFunctions) {
    std::vector<BarRecord> minute = MakeBars({1, 2});
    // Packed as YYMMDDhhmm with years counted from 1990: 15 + 1990 is 2005, then 03-15 10:30. Day
    // bars hold a plain YYYYMMDD.
    minute[0].m_dwDate = 1503151030;
    minute[1].m_dwDate = 1503151031;
    source.SetStock(nullptr, 1, -1, -1);  // one-minute bars
    source.SetData(minute.data(), 2, 1, 1, 2, 1000, 2, 0, FALSE);
    ExpectSeries(Eval("DATE"), {20050315, 20050315}, "DATE");
    ExpectSeries(Eval("TIME"), {103000, 103100}, "TIME");
    ExpectSeries(Eval("HOUR*100+MINUTE"), {1030, 1031}, "HOUR");

    std::vector<BarRecord> days = MakeBars({1, 2, 3});
    days[0].m_dwDate = 20050315;
    days[1].m_dwDate = 20240107;
    days[2].m_dwDate = static_cast<uint32_t>(kNoBarValue);
    source.SetStock(nullptr, 6, -1, -1);
    source.SetData(days.data(), 3, 1, 1, 2, 1000, 2, 0, FALSE);
    ExpectSeries(Eval("WEEKDAY"), {2, 0, kNone}, "WEEKDAY");
    // The last bar has no date and so no WEEKDAY, but the arithmetic on its missing parts gives 0.
    ExpectSeries(Eval("YEAR*10000+MONTH*100+DAY"), {20050315, 20240107, 0}, "parts");
    ExpectSeries(Eval("TIME"), {0, 0, kNone}, "TIME of days");
    EXPECT_EQ(PackedDateToTime(20050315), CTime(2005, 3, 15, 0, 0, 0, 0).GetTime());
    EXPECT_EQ(PackedDateToTime(1503151030), CTime(2005, 3, 15, 10, 30, 0, 0).GetTime());
    EXPECT_EQ(PackedDateToTime(20051315), -1);
}

}  // namespace

// Window functions whose window reaches back to the first bar (a period of
// 0, one longer than the history, a per-bar period growing with the bar)
// against plain loops that scan every bar's window afresh, oldest bar
// first, compared bit for bit. The values span nine orders of magnitude,
// so a sum taken in another order would differ in its last bits.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/formula/EngineFixture.h"

namespace {

// Gaps are marked by the exact value kNone, so a plain comparison tells them from prices; zero is
// an ordinary value here.
bool Has(double v) { return v != kNone; }
// Drops the fraction towards zero, so 8.5 becomes 8 and -0.5 becomes 0.
int Trunc(double v) { return static_cast<int>(v); }

// Holds the series the tests share. SetUp fills c (the closes as the engine returns them), counted
// (BARSCOUNT of them) and n (the bar count); the helpers index bars from 0 to n - 1 and rely on
// that having happened.
class GrowingWindowTest : public EngineTest {
protected:
    // 600 closes: 5 leading gaps, then about 6 % gaps, some zeros, runs of
    // equal values and prices from 0.001 to 2,000,000.
    void SetUp() override {
        EngineTest::SetUp();
        std::vector<double> closes;
        // A fixed seed and unsigned arithmetic, which wraps modulo 2^32 by definition, give the
        // same closes on each run and platform.
        uint32_t seed = 20261217;
        for (int i = 0; i < 600; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int r = static_cast<int>((seed >> 16) % 1000);
            // The i < 5 case also makes sure closes has an element before back() is read below. A
            // repeat is made only of a real value: for r = 80 after a gap, the chain falls through
            // to the r < 200 case.
            if (i < 5 || r < 60) closes.push_back(kNone);
            else if (r < 70) closes.push_back(0);
            else if (r < 90 && closes.back() != kNone) closes.push_back(closes.back());
            else if (r < 200) closes.push_back(1 + r % 7 * 0.001);
            else if (r < 300) closes.push_back(1000000 + r * 997.123);
            else closes.push_back(r * 0.37 + (r % 3) * 0.001);
        }
        // The closes must be in place before the two Eval calls, which calculate on them.
        UseCloses(closes);
        c = Eval("C");
        counted = Eval("BARSCOUNT(C)");
        n = static_cast<int>(c.size());
    }

    // Each bar's value from its fresh window.
    std::vector<double> PerBar(const std::function<double(int)>& bar) const {
        // Calls bar once for each index, in order, with nothing carried over between bars except
        // what the lambda captures.
        std::vector<double> out(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) out[static_cast<size_t>(i)] = bar(i);
        return out;
    }

    // The first bar of a SUM or COUNT window.
    static int SumStart(double p, int i) {
        // Periods of 1 or less, 0 included, give m = 0 and so a window from bar 0. Otherwise the
        // fraction is cut after the subtraction: at bar 10 a period of 4 starts at bar 7, and 2.5
        // gives 10 - 1.5 = 8.5, so bar 8 and a window of three bars.
        const double m = (p <= 1 ? 1 : p) - 1;
        return m <= 0 ? 0 : (i - m > 0 ? Trunc(i - m) : 0);
    }
    // SUM (count false) or COUNT of non-zero values over [from, i].
    double Total(const std::vector<double>& x, int from, int i, bool count) const {
        // Adds from the oldest bar to the newest, since floating-point sums depend on the order.
        // Gaps are skipped.
        double s = 0;
        int k = 0;
        for (int j = from; j <= i; ++j) {
            if (!Has(x[j])) continue;
            if (!count) s += x[j], ++k;
            else if (x[j] != 0) ++k;
        }
        // For a sum, k counts the values found, so a window of zeros sums to 0 while a window of
        // gaps has no value. For a count, k counts non-zero values, so a window without one gives
        // kNone, not 0.
        return k == 0 ? kNone : count ? k : s;
    }
    // The period of bar i for SUM and COUNT over BARSCOUNT(C).
    double CountedPeriod(int i) const { return Has(counted[i]) ? Trunc(counted[i]) : 0; }
    // Returns the size of x when no bar has a value, so loops and comparisons that start there
    // find nothing.
    static int FirstOf(const std::vector<double>& x) {
        int f = 0;
        while (f < static_cast<int>(x.size()) && !Has(x[f])) ++f;
        return f;
    }

    std::vector<double> c, counted;
    int n = 0;
};

// Sizes are compared first so that expected[i] stays in range. Comparing bytes is stricter than
// ==: it also tells 0.0 from -0.0. ASSERT_EQ leaves only this helper, so a test goes on with its
// next formula after a mismatch.
void ExpectSameBits(const std::vector<double>& engine, const std::vector<double>& expected, const std::string& what) {
    ASSERT_EQ(engine.size(), expected.size()) << what;
    for (size_t i = 0; i < engine.size(); ++i)
        ASSERT_EQ(std::memcmp(&engine[i], &expected[i], sizeof(double)), 0)
            << what << " bar " << i << ": " << engine[i] << " against " << expected[i];
}

TEST_F(GrowingWindowTest, SumAndCountWindows) {
    const int first = FirstOf(c);
    const std::vector<double> up = Eval("C>2");
    // Whole periods and fractions: the first bars' shorter windows, then
    // windows that move.
    for (const char* period : {"0", "1", "0.5", "4", "20", "2.5", "600", "601"}) {
        // Parsed from the same text that goes into the formula, so both sides use one period. With
        // 600 bars, period 600 reaches bar 0 exactly at the last bar, and 601 is longer than the
        // history.
        const double p = std::atof(period);
        ExpectSameBits(Eval((std::string("SUM(C,") + period + ")").c_str()),
                       PerBar([&](int i) { return i < first ? kNone : Total(c, SumStart(p, i), i, false); }), period);
    }
    ExpectSameBits(Eval("SUM(C,BARSCOUNT(C))"), PerBar([&](int i) {
                       return i < first ? kNone : Total(c, SumStart(CountedPeriod(i), i), i, false);
                   }),
                   "SUM over BARSCOUNT");
    // Whole windows and short ones in turn: the scan starts again each time.
    const std::vector<double> mixed = Eval("IF(C>2,0,4)");
    // A period of 0 opens the window at bar 0 and a period of 4 at bar i - 3, so the start jumps
    // back and forth. A running sum cannot simply be extended across such a change.
    ExpectSameBits(Eval("SUM(C,IF(C>2,0,4))"), PerBar([&](int i) {
                       return Total(c, SumStart(Trunc(mixed[i]), i), i, false);
                   }),
                   "SUM over a mixed period");
    ExpectSameBits(Eval("COUNT(C>2,0)"), PerBar([&](int i) { return Total(up, 0, i, true); }), "COUNT 0");
    ExpectSameBits(Eval("COUNT(C>2,BARSCOUNT(C))"), PerBar([&](int i) {
                       return i < first ? kNone : Total(up, SumStart(CountedPeriod(i), i), i, true);
                   }),
                   "COUNT over BARSCOUNT");
}

TEST_F(GrowingWindowTest, ExtremesAndTheirDistances) {
    // HHV and LLV with a per-bar period: bars without a period have no value.
    for (const bool high : {true, false}) {
        ExpectSameBits(Eval(high ? "HHV(C,BARSCOUNT(C))" : "LLV(C,BARSCOUNT(C))"), PerBar([&](int i) {
                           // Unlike SUM above, a missing period is not read as 0 here.
                           if (!Has(counted[i])) return kNone;
                           const double p = counted[i];
                           // With a period of 5, bars 0 to 4 start at bar 0 and bar 5 starts at
                           // bar 1.
                           const int s = std::max((p <= 0 || i < p) ? 0 : Trunc(i - p + 1), 0);
                           // The search starts from a marker beyond the prices, low for a maximum
                           // and high for a minimum, so the first real value replaces it. If the
                           // marker is still there at the end, the window held no value.
                           double e = high ? UnsetFormulaValue : kNone;
                           for (int j = s; j <= i; ++j)
                               if (Has(c[j]) && (high ? c[j] > e : c[j] < e)) e = c[j];
                           return e == (high ? UnsetFormulaValue : kNone) ? kNone : e;
                       }),
                       high ? "HHV" : "LLV");
    }
    const int first = FirstOf(c);
    for (const char* text : {"HHVBARS(C,0)", "LLVBARS(C,0)", "HHVBARS(C,5)", "LLVBARS(C,100000)"}) {
        const bool high = text[0] == 'H';
        // Reads the number after the comma; atof stops at the closing bracket.
        const double p = std::atof(std::strchr(text, ',') + 1);
        ExpectSameBits(Eval(text), PerBar([&](int i) {
                           if (i < first) return kNone;
                           const int s = p <= 0 ? 0 : std::max(Trunc(i - p + 1), 0);
                           double e = high ? UnsetFormulaValue : kNone;
                           // -1 means that no extreme has been found yet, so leading gaps in the
                           // window are not counted.
                           int k = -1;
                           for (int j = s; j <= i; ++j) {
                               // The comparison is strict, so an equal later value does not
                               // restart the distance, and gaps after the extreme count as bars.
                               // Highs of 3, 5, gap, 5 give k = 0, 0, 1, 2: the distance runs to
                               // the earlier 5.
                               if (Has(c[j]) && (high ? c[j] > e : c[j] < e)) e = c[j], k = 0;
                               else if (k >= 0) ++k;
                           }
                           return k < 0 ? kNone : k;
                       }),
                       text);
    }
}

TEST_F(GrowingWindowTest, BarsBackToAThreshold) {
    // Whole volumes take running totals; prices and negative values scan back.
    for (const char* text : {"SUMBARS(VOL,20000)", "SUMBARS(VOL,1000000000)", "SUMBARS(VOL,0)", "SUMBARS(VOL,-5)",
                             "SUMBARS(C,40)", "SUMBARS(C-3,40)", "SUMBARS(C,0)"}) {
        // Skips the eight characters of "SUMBARS(" and stops at the comma, which leaves the summed
        // expression, such as C-3.
        const std::vector<double> x = Eval(std::string(text + 8, std::strchr(text, ',')).c_str());
        const double p = std::atof(std::strchr(text, ',') + 1);
        const int from = FirstOf(x);
        ExpectSameBits(Eval(text), PerBar([&](int i) {
                           if (i < from) return kNone;
                           double sum = 0;
                           int k = 0;
                           // Adds from the newest bar back. Closes of 15, 20 and 10 against 40
                           // reach 45 at the third bar, so the result is 3. The threshold is
                           // tested after gaps too, while k counts only bars with a value: a gap
                           // against a threshold of 0 returns 0 at once. If bar 0 is passed
                           // without reaching p, there is no value.
                           for (int j = i; j >= 0; --j) {
                               if (Has(x[j])) sum += x[j], ++k;
                               if (sum >= p) return static_cast<double>(k);
                           }
                           return kNone;
                       }),
                       text);
    }
}

TEST_F(GrowingWindowTest, MarksAndClearingsOverGrowingRuns) {
    const std::vector<double> x = Eval("C>2");
    struct Case {
        const char* text;
        const char* period;
    };
    for (const Case& k : {Case{"BACKSET(C>2,BARSCOUNT(C))", "BARSCOUNT(C)"}, Case{"BACKSET(C>2,3)", "3"},
                          Case{"BACKSET(C>2,IF(C>500,40,2))", "IF(C>500,40,2)"}}) {
        const std::vector<double> period = Eval(k.period);
        std::vector<double> expected(static_cast<size_t>(n), kNone);
        for (int i = 0; i < n; ++i) {
            // A constant period evaluates to a single element, which then serves all bars.
            const double p = period.size() == 1 ? period[0] : period[i];
            if (!Has(p) || !Has(x[i])) continue;
            // Bars are handled in ascending order, so a 0 written here can later be overwritten by
            // the mark of a bar further on. With a period of 3, the conditions 0, 0, 1 end as 1,
            // 1, 1.
            if (x[i] == 0) {
                expected[i] = 0;
                continue;
            }
            const int w = Trunc(p);
            // A window that would begin before bar 0 marks nothing, not even its own bar: period 3
            // at bar 1 would start at -1.
            if (w <= 0 || i - w + 1 < 0) continue;
            for (int j = i - w + 1; j <= i; ++j)
                if (Has(x[j])) expected[j] = 1;
        }
        ExpectSameBits(Eval(k.text), expected, k.text);
    }
    for (const char* text : {"FILTERX(C>2,BARSCOUNT(C))", "FILTERX(C>2,3)"}) {
        const bool counting = std::strstr(text, "BARSCOUNT") != nullptr;
        std::vector<double> expected(static_cast<size_t>(n), kNone);
        for (int i = 0; i < n; ++i) {
            if (!Has(x[i])) continue;
            expected[i] = x[i];
            // The test reads x and not expected, so each non-zero bar clears the bars before it
            // whatever has been written so far.
            if (x[i] == 0) continue;
            const double p = counting ? counted[i] : 3;
            const int64_t s = static_cast<int64_t>(i - p);
            if (s < 0) continue;
            // Bar i itself keeps its value; period 3 at bar 10 clears bars 7, 8 and 9. There is no
            // Has test, so gaps in that range become 0 as well.
            for (int64_t j = s; j < i; ++j) expected[j] = 0;
        }
        ExpectSameBits(Eval(text), expected, text);
    }
}

TEST_F(GrowingWindowTest, AveragesAndFitsOverTheWholeHistory) {
    const int first = FirstOf(c);
    // Divides by the number of values and not by the window length: 3, gap, 5 gives 8 / 2 = 4.
    auto mean = [&](int from, int i) {
        double s = 0;
        int k = 0;
        for (int j = from; j <= i; ++j)
            if (Has(c[j])) s += c[j], ++k;
        return k ? s / k : kNone;
    };
    ExpectSameBits(Eval("MA(C,10000)"), PerBar([&](int i) { return i < first ? kNone : mean(0, i); }), "MA 10000");
    ExpectSameBits(Eval("MA(C,BARSCOUNT(C))"), PerBar([&](int i) {
                       if (i < first) return kNone;
                       const int p = Has(counted[i]) ? Trunc(counted[i]) : 0;
                       // A period below 2 returns the bar itself, gap or not, where SUM would take
                       // the whole history.
                       return p < 2 ? c[i] : mean(std::max(0, i - p + 1), i);
                   }),
                   "MA over BARSCOUNT");
    // An offset longer than the history gives the first value on all bars, the leading gaps
    // included.
    ExpectSameBits(Eval("REF(C,10000)"), PerBar([&](int) { return first < n ? c[first] : kNone; }), "REF 10000");

    // SLOPE over a window from bar 0 (k counts every bar of the window).
    auto slope = [&](int lo, int i, double k) {
        double sy = 0, sx = 0, sxy = 0, sxx = 0;
        bool any = false;
        for (int j = lo; j <= i; ++j)
            if (Has(c[j])) sy += c[j], sx += j, sxy += j * c[j], sxx += static_cast<double>(j) * j, any = true;
        const double d = k * sxx - sx * sx;
        return !any || d == 0 ? kNone : (k * sxy - sy * sx) / d;
    };
    ExpectSameBits(Eval("SLOPE(C,10000)"), PerBar([&](int i) { return i < first ? kNone : slope(0, i, i + 1.0); }),
                   "SLOPE 10000");
    ExpectSameBits(Eval("SLOPE(C,BARSCOUNT(C))"), PerBar([&](int i) {
                       if (i < first) return kNone;
                       const int p = Has(counted[i]) ? Trunc(counted[i]) : 0;
                       const int m = (p > 1 ? p : 1) - 1;
                       if (m == 0) return kNone;
                       // While the window still reaches before bar 0, k is the number of bars
                       // there are, i + 1, and not the period.
                       return slope(std::max(i - m, 0), i, i - m >= 0 ? m + 1.0 : i + 1.0);
                   }),
                   "SLOPE over BARSCOUNT");
}

TEST_F(GrowingWindowTest, RanksEfficiencyAndMarkersOverTheWholeHistory) {
    // HOD and LOD of every bar so far: ties count against the bar.
    for (const char* text : {"HOD(C,0)", "LOD(C,0)", "HOD(C,BARSCOUNT(C))", "LOD(C,100000)"}) {
        const bool high = text[0] == 'H';
        // Searches for the last bracket because BARSCOUNT(C) contains one of its own.
        const std::vector<double> period = Eval(std::string(text + 6, std::strrchr(text, ')')).c_str());
        const std::vector<double> expected = PerBar([&](int i) {
            const double p = period.size() == 1 ? period[0] : period[i];
            if (!Has(c[i]) || !Has(p)) return kNone;
            // A window longer than the i + 1 bars available is handled like period 0.
            const bool whole = p - 1 > i || p == 0;
            const int from = whole ? 0 : std::max(Trunc(i - p + 1), 0);
            int beaten = 0;
            // Counts strictly lower bars for HOD and strictly higher ones for LOD. Closes 3, 5, 5
            // give the last bar 2 - 1 + 1 = 2 under HOD. Gaps are not skipped: kNone takes part in
            // the comparison as a number.
            for (int j = from; j <= i; ++j) beaten += high ? c[j] < c[i] : c[j] > c[i];
            return whole ? (i == 0 ? 1.0 : i - beaten + 1.0) : p - beaten;
        });
        ExpectSameBits(Eval(text), expected, text);
    }
    // MD over every bar so far.
    std::vector<double> md(static_cast<size_t>(n), kNone);
    bool started = false;
    double y = 0;
    for (int i = 0; i < n; ++i) {
        if (!Has(c[i])) continue;
        double volatility = 0;
        // Gaps between valued bars enter these differences as the number kNone, because neither
        // c[j] nor c[j - 1] is tested.
        for (int j = 1; j <= i; ++j) volatility += std::fabs(c[j] - c[j - 1]);
        // N = 0: the net move is that of the bar itself (none).
        const double efficiency = volatility == 0 ? 1 : std::fabs(c[i] - c[i]) / volatility;
        // With an efficiency of 0 the factor is 2/31, and y moves by its square, about 0.4 % of
        // the distance; with 1 the factor is 2/3.
        const double sc = 2.0 / 31 + (2.0 / 3 - 2.0 / 31) * efficiency;
        // y starts at the first value, so the update below leaves it unchanged on that bar.
        if (!started) y = c[i], started = true;
        y = y + sc * sc * (c[i] - y);
        md[i] = y;
    }
    ExpectSameBits(Eval("MD(C,0)"), md, "MD 0");
    // SYSSET: a marker bar takes the latest value before it other than the marker.
    const std::vector<double> x = Eval("IF(C>2,C,0)");
    std::vector<double> expected = x;
    // Leading markers have nothing before them and take the first other value instead. 0, 0, 7, 0,
    // 9 becomes 7, 7, 7, 7, 9. If all bars are markers, lead equals n and nothing is filled.
    int lead = 0;
    while (lead < n && expected[lead] == 0) ++lead;
    for (int i = 0; i < lead && lead < n; ++i) expected[i] = expected[lead];
    for (int i = 0; i < n; ++i) {
        if (x[i] != 0 || expected[i] != 0) continue;
        // Searches x and not expected, so the value found is an original one; the break keeps the
        // nearest.
        for (int j = i; j >= 0; --j)
            if (x[j] != 0) {
                expected[i] = x[j];
                break;
            }
    }
    ExpectSameBits(Eval("SYSSET(IF(C>2,C,0),0)"), expected, "SYSSET");
}

}  // namespace

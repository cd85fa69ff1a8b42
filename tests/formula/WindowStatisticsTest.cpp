// Dispersion, regression, ranks and window tests against plain loops written
// from their definitions, compared bit for bit.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tests/formula/EngineFixture.h"

namespace {

class WindowStatisticsTest : public EngineTest {
protected:
    // 420 closes: 7 leading gaps, then about 6 % gaps, a few zeros and runs
    // of equal values.
    void UseSeededCloses() {
        std::vector<double> closes;
        // The fixed seed and unsigned arithmetic, which wraps at 2^32, give the same closes on
        // every run.
        uint32_t seed = 20240611;
        for (int i = 0; i < 420; ++i) {
            seed = seed * 1103515245u + 12345u;
            // r lies in 0 to 999. Below 60 the bar is a gap, 60 to 74 repeats the previous close
            // (9 after a gap), and the rest spread from 5.0 to 14.6 in steps of 0.1.
            const int r = static_cast<int>((seed >> 16) % 1000);
            if (i < 7 || r < 60) closes.push_back(kNone);
            else if (r < 75) closes.push_back(i > 0 && closes.back() != kNone ? closes.back() : 9);
            else closes.push_back(5 + r % 97 / 10.0);
        }
        UseCloses(closes);
    }
};

using Reference = std::function<std::vector<double>(const std::vector<double>&, int n, int start)>;

// A gap is stored as the number kNone, so sums must leave it out by this test; plain arithmetic
// would take it as a value.
bool Has(double v) { return v != kNone; }

// The six statistics, each bar's window summed afresh from its oldest bar.
std::vector<double> NaiveStatistic(const std::string& name, const std::vector<double>& x, int n, int start) {
    const int count = static_cast<int>(x.size());
    std::vector<double> out(x.size(), kNone);
    const double N = n;
    if (name == "STD") {
        // STD ignores the start passed in. It waits for a full window counted from the first
        // value: with the first value on bar 10 and n = 5 the first result is on bar 14.
        int f = 0;
        while (f < count && !Has(x[f])) ++f;
        start = f + n - 1;
    }
    for (int i = std::max(start, 0); i < count; ++i) {
        // Near the beginning the window is cut off at bar 0 and holds fewer than n bars.
        const int lo = std::max(0, i - n + 1);
        double s = 0, q = 0;
        for (int j = lo; j <= i; ++j)
            if (Has(x[j])) s += x[j], q += x[j] * x[j];
        if (name == "AVEDEV") {
            // AVEDEV needs a value on the bar itself, unlike the other five, which may give a
            // result on a gap.
            if (!Has(x[i]) || s == 0) continue;
            // k is the width of the window in bars, gaps included. One value 1 in a window of five
            // gives m = 0.2, d = 0.8 and a result of 0.16.
            const double k = i - lo + 1, m = s / k;
            double d = 0;
            for (int j = lo; j <= i; ++j)
                if (Has(x[j])) d += std::fabs(x[j] - m);
            if (d != 0) out[i] = d / k;
        } else if (name == "DEVSQ") {
            // The mean divides by the full period N even where the window is cut off or has gaps,
            // unlike k in AVEDEV.
            const double m = s / N;
            if (m == 0) continue;
            double d = 0;
            for (int j = lo; j <= i; ++j)
                if (Has(x[j])) d += (x[j] - m) * (x[j] - m);
            out[i] = d;
        } else {
            // A window without values has both sums at 0 and stays kNone. So does one whose values
            // cancel out to a sum of 0.
            if (q == 0 || s == 0) continue;
            // Rounding can bring N * q - s * s slightly below 0 for equal values, and the square
            // root would then be NaN. For 2, 4, 4, 4, 5, 5, 7, 9 the sums are s = 40 and q = 232,
            // so t = 8 * 232 - 1600 = 256.
            const double t = std::max(N * q - s * s, 0.0);
            if (name == "STDP") out[i] = std::sqrt(t / (N * N));
            if (name == "VARP") out[i] = t / (N * N);
            // A period of 1 would divide by 0, so VAR and STD stay kNone there while STDP and VARP
            // give 0 for a non-zero value.
            if ((name == "VAR" || name == "STD") && N * (N - 1) != 0)
                out[i] = name == "VAR" ? t / (N * (N - 1)) : std::sqrt(t / (N * (N - 1)));
        }
    }
    return out;
}

// FORCAST and SLOPE with a constant period: the four sums per bar.
std::vector<double> NaiveRegression(bool forecast, const std::vector<double>& x, int n, int start) {
    std::vector<double> out(x.size(), kNone);
    // A line needs two bars, so periods of 1 and less leave the whole series empty.
    if (n <= 1) return out;
    const double m = n - 1;
    // The last slope found is carried from bar to bar, and a forecast falls back on it when its
    // own window yields none.
    double b = 0;
    bool haveSlope = false;
    for (int i = start; i < static_cast<int>(x.size()); ++i) {
        const int lo = i - m > 0 ? static_cast<int>(i - m) : 0;
        double sy = 0, sx = 0, sxy = 0, sxx = 0;
        bool any = false;
        for (int j = lo; j <= i; ++j) {
            if (!Has(x[j])) continue;
            // The bar index j itself is the x coordinate, not the position within the window.
            sy += x[j], sx += j, sxy += j * x[j], sxx += static_cast<double>(j) * j;
            any = true;
        }
        if (!any) continue;
        // k counts the bars of the window, gaps included, while the sums hold the bars with a
        // value. Before the first full window it is i + 1.
        const double k = i - m >= 0 ? m + 1 : i + 1.0;
        // The divisor is 0 when the window is a single bar: k = 1 makes it j * j - j * j.
        const double d = k * sxx - sx * sx;
        if (!forecast) {
            if (d != 0) out[i] = (k * sxy - sy * sx) / d;
            continue;
        }
        // Without a slope so far, a bar after bar 0 stays empty. Bar 0 goes on, because there the
        // slope is multiplied by 0 and the forecast is simply the close.
        if (d != 0) b = (k * sxy - sy * sx) / d, haveSlope = true;
        else if (!haveSlope && i > 0) continue;
        out[i] = i * (haveSlope ? b : InvalidFormulaValue) + (sy / k - (haveSlope ? b : InvalidFormulaValue) * (sx / k));
    }
    return out;
}

// HOD and LOD with a constant period.
std::vector<double> NaiveRank(bool high, const std::vector<double>& x, int n, int start) {
    std::vector<double> out(x.size(), kNone);
    for (int i = start; i < static_cast<int>(x.size()); ++i) {
        if (!Has(x[i])) continue;
        // With n = 0, or before n bars exist, the window reaches from bar 0 to the current bar.
        const bool whole = n - 1 > i || n == 0;
        const int s = whole ? 0 : std::max(i - n + 1, 0);
        int beaten = 0;
        // A gap inside the window is not left out here: it is compared through the number kNone.
        // Equal values do not count as beaten, so they share a rank.
        for (int j = s; j <= i; ++j) beaten += high ? x[j] < x[i] : x[j] > x[i];
        // The rank is the window's width less the values beaten. For 5, 7, 6 and n = 3 the last
        // bar beats one value in the HOD case and ranks 3 - 1 = 2.
        out[i] = whole ? (i == 0 ? 1 : i - beaten + 1) : n - beaten;
    }
    return out;
}

// EXIST and EVERY: scan the window from its oldest bar.
std::vector<double> NaiveWindowTest(bool every, const std::vector<double>& x, int n, int start) {
    std::vector<double> out(x.size(), kNone);
    for (int i = start; i < static_cast<int>(x.size()); ++i) {
        // The 0 is written before the gap test, so a bar without a value gives 0 and not kNone.
        // Bars before start keep kNone.
        out[i] = 0;
        if (!Has(x[i])) continue;
        // A period of 0 or less is raised to 1, so the window is the bar alone.
        const int s = std::max(i - std::max(n, 1) + 1, 0);
        bool flag = every;
        for (int j = s; j <= i; ++j) {
            // Gaps inside the window are not skipped, and as kNone is not 0 they satisfy both
            // tests.
            if (!every && x[j] != 0) {
                flag = true;
                break;
            }
            if (every && x[j] == 0) {
                flag = false;
                break;
            }
        }
        out[i] = flag;
    }
    return out;
}

TEST_F(WindowStatisticsTest, MatchPlainLoopsOverGappedSeries) {
    UseSeededCloses();
    const int count = source.GetBarCount();
    struct Function {
        const char* name;
        Reference reference;
        int defaultStart;  // the first bar of a full calculation, given N
        bool swappable;
    };
    auto statistic = [](const char* name) {
        return [name](const std::vector<double>& x, int n, int start) { return NaiveStatistic(name, x, n, start); };
    };
    const Function functions[] = {
        {"AVEDEV", statistic("AVEDEV"), -1, false},
        {"DEVSQ", statistic("DEVSQ"), -1, false},
        {"STD", statistic("STD"), -1, false},
        {"STDP", statistic("STDP"), -1, false},
        {"VAR", statistic("VAR"), -1, false},
        {"VARP", statistic("VARP"), -1, false},
        {"FORCAST", [](auto& x, int n, int s) { return NaiveRegression(true, x, n, s); }, 0, true},
        {"SLOPE", [](auto& x, int n, int s) { return NaiveRegression(false, x, n, s); }, 0, true},
        {"HOD", [](auto& x, int n, int s) { return NaiveRank(true, x, n, s); }, 1, false},
        {"LOD", [](auto& x, int n, int s) { return NaiveRank(false, x, n, s); }, 1, false},
        {"EXIST", [](auto& x, int n, int s) { return NaiveWindowTest(false, x, n, s); }, 1, false},
        {"EVERY", [](auto& x, int n, int s) { return NaiveWindowTest(true, x, n, s); }, 1, false},
    };
    for (const Function& f : functions) {
        for (int n : {1, 2, 5, 20}) {
            for (const bool partial : {false, true}) {
                for (const bool swapped : {false, true}) {
                    // Swapped arguments are tried for FORCAST and SLOPE alone, which accept the
                    // constant period on either side.
                    if (swapped && !f.swappable) continue;
                    // The seeded closes lie between 5 and 14.6, so plain C would never be 0 and
                    // EXIST and EVERY would hardly be tested. C-11 turns a close of 11.0 (r % 97 =
                    // 60) into 0 and makes others negative.
                    const std::string arg = std::string(f.name) == "EXIST" || std::string(f.name) == "EVERY" ||
                                                    std::string(f.name) == "HOD" || std::string(f.name) == "LOD"
                                                ? "C-11"
                                                : "C";
                    const std::string text = swapped ? std::string(f.name) + "(" + std::to_string(n) + "," + arg + ")"
                                                     : std::string(f.name) + "(" + arg + "," + std::to_string(n) + ")";
                    // The argument as the function reads it, over the same range.
                    const std::vector<double> x = Eval(arg.c_str(), partial ? 5 : 0, partial ? count : 0);
                    int leading = 0;
                    while (leading < count && !Has(x[leading])) ++leading;
                    // The marker in defaultStart is resolved here: -1 means the first full window,
                    // n - 1, 0 means the first bar with a value, and 1 means bar 0.
                    int start = f.defaultStart == -1 ? n - 1 : (f.defaultStart == 0 ? leading : 0);
                    // A partial run fills the last 300 bars, so with 420 closes it starts at bar
                    // 120. STD finds its start from the first value in x either way.
                    if (partial && std::string(f.name) != "STD") start = count - 300;
                    const std::vector<double> expected = f.reference(x, n, start);
                    ExpectSeries(Eval(text.c_str(), partial ? 5 : 0, partial ? count : 0), expected, text.c_str());
                }
            }
        }
    }
}

TEST_F(WindowStatisticsTest, WorkedValues) {
    UseCloses({2, 4, 4, 4, 5, 5, 7, 9});
    // Sum 40 and sum of squares 232 give 256 / 64 = 4 for VARP, and 256 / 56 = 32 / 7 for VAR
    // below.
    EXPECT_EQ(Eval("VARP(C,8)").back(), 4);
    EXPECT_EQ(Eval("STDP(C,8)").back(), 2);
    EXPECT_EQ(Eval("VAR(C,8)").back(), 32.0 / 7);
    EXPECT_EQ(Eval("DEVSQ(C,8)").back(), 32);
    // The mean is 5 and the distances 3, 1, 1, 1, 0, 0, 2, 4 add up to 12, so the result is 12 /
    // 8. Their squares make the 32 of DEVSQ.
    EXPECT_EQ(Eval("AVEDEV(C,8)").back(), 1.5);

    std::vector<double> late(10, kNone);
    for (int v = 1; v <= 10; ++v) late.push_back(v);
    UseCloses(late);
    // The window of bar 10 holds four gaps and the value 1: t = 5 * 1 - 1 = 4, which gives 4 / 25
    // here and 4 / 20 for VAR.
    EXPECT_EQ(Eval("VARP(C,5)")[10], 0.16);
    EXPECT_EQ(Eval("VAR(C,5)")[10], 0.2);
    EXPECT_EQ(Eval("AVEDEV(C,5)")[10], 0.16);
    EXPECT_EQ(Eval("DEVSQ(C,5)")[10], (1 - 0.2) * (1 - 0.2));
    EXPECT_EQ(Eval("VARP(C,5)")[9], kNone);  // the window's values sum to 0
    const std::vector<double> sd = Eval("STD(C,5)");
    for (int i = 0; i < 14; ++i) EXPECT_EQ(sd[i], kNone) << i;
    EXPECT_EQ(sd[14], std::sqrt(2.5));

    // A constant window: N·Q − S² rounds below 0 for 0.7; the spread is 0.
    UseCloses(std::vector<double>(11, 0.7));
    EXPECT_EQ(Eval("STD(C,11)").back(), 0);
    EXPECT_EQ(Eval("VAR(C,11)").back(), 0);

    // Each of these calls fails as a whole and returns a single kNone rather than one per bar: a
    // constant in place of the series, a period of 0 or less, a period that is no usable number,
    // or a series as the period.
    for (const char* text : {"STD(5,3)", "VAR(C,0)", "AVEDEV(C,0-3)", "STDP(C,EXP(1000)*0)", "VARP(3,C)"})
        EXPECT_EQ(Eval(text), std::vector<double>{kNone}) << text;
}

TEST_F(WindowStatisticsTest, Regression) {
    UseCloses({1, 2, 3, 4, 5});
    ExpectSeries(Eval("FORCAST(C,3)"), {1, 2, 3, 4, 5}, "FORCAST");
    ExpectSeries(Eval("FORCAST(3,C)"), {1, 2, 3, 4, 5}, "FORCAST swapped");
    // Bar 0 alone fixes no slope and stays empty, whereas FORCAST gives its close there.
    ExpectSeries(Eval("SLOPE(C,3)"), {kNone, 1, 1, 1, 1}, "SLOPE");
    ExpectSeries(Eval("SLOPE(C,1)"), {kNone, kNone, kNone, kNone, kNone}, "SLOPE(C,1)");
    ExpectSeries(Eval("FORCAST(C,1)"), {kNone, kNone, kNone, kNone, kNone}, "FORCAST(C,1)");
    // A period series: 1 on bar 3 leaves it empty.
    ExpectSeries(Eval("SLOPE(C,IF(C=4,1,3))"), {kNone, 1, 1, kNone, 1}, "per-bar period");
    // Two constants leave no series to fit, so the result is one kNone.
    EXPECT_EQ(Eval("SLOPE(3,4)"), std::vector<double>{kNone});

    UseCloses({1, 3, 5, 7, 9, 11});
    ExpectSeries(Eval("SLOPE(C,4)"), {kNone, 2, 2, 2, 2, 2}, "straight line");
    ExpectSeries(Eval("FORCAST(C,4)"), {1, 3, 5, 7, 9, 11}, "straight line");

    // Only bar 0 has a value in the first windows: no slope there yet.
    UseCloses({4, kNone, kNone, 6, 7});
    // On bar 3 the window holds two gaps and the value 6: k = 3, sy = 6, sx = 3, sxy = 18, sxx =
    // 9. The slope is (54 - 18) / (27 - 9) = 2 and the forecast 3 * 2 + (2 - 2 * 1) = 6. Bars 1
    // and 2 see bar 0 alone, whose index 0 gives a divisor of 0.
    const std::vector<double> f = Eval("FORCAST(C,3)");
    ExpectSeries({f[0], f[1], f[2], f[3]}, {4, kNone, kNone, 6}, "no slope yet");
}

TEST_F(WindowStatisticsTest, WindowTests) {
    struct Case {
        const char* text;
        std::vector<double> closes;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"EXIST(C,3)", {0, 0, 5, 0, 0, 0}, {0, 0, 1, 1, 1, 0}},
        {"ANY(C,3)", {0, 0, 5, 0, 0, 0}, {0, 0, 1, 1, 1, 0}},
        {"EVERY(C,2)", {1, 1, 0, 1, 1}, {1, 1, 0, 0, 1}},
        {"ALL(C,2)", {1, 1, 0, 1, 1}, {1, 1, 0, 0, 1}},
        {"EXIST(C,0)", {5, 0}, {1, 0}},
        {"EXIST(C,0-4)", {5, 0}, {1, 0}},
        {"EXIST(C,3)", {5, 5, kNone}, {1, 1, 0}},     // no value on the bar itself
        {"EVERY(C,3)", {5, kNone, 5}, {1, 0, 1}},     // a gap inside counts as non-zero
        {"EXIST(C,POW(0-1,0.5))", {5, 0}, {1, 0}},       // NaN: the bar alone
        {"ISNULL(C)", {1, kNone}, {0, 1}},
        {"ISNULL(NULL)", {1, 2}, {1, 1}},
        {"ISLASTBAR", {1, 2, 3, 4, 5}, {0, 0, 0, 0, 1}},
        {"BARPOS", {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}},
        {"DATACOUNT", {1, 2, 3, 4, 5}, {4, 4, 4, 4, 4}},
    };
    // BARPOS counts from 0, and DATACOUNT is 4 for five bars: the index of the last bar, not their
    // number.
    for (const Case& c : cases) {
        UseCloses(c.closes);
        ExpectSeries(Eval(c.text), c.expected, c.text);
    }
    // EXIST(X,2.5) at bar 10 looks at bars 8 to 10.
    std::vector<double> closes(12, 0);
    closes[8] = 1;
    UseCloses(closes);
    EXPECT_EQ(Eval("EXIST(C,2.5)")[10], 1);
    // Bar 11 has moved past the non-zero close on bar 8. A start of i - 2.5 + 1 rounded down fits
    // both bars: 8.5 gives 8 and 9.5 gives 9.
    EXPECT_EQ(Eval("EXIST(C,2.5)")[11], 0);
    // NULL alone stays a single value, whereas ISNULL(NULL) above gives one result per bar.
    EXPECT_EQ(Eval("NULL"), std::vector<double>{kNone});
}

}  // namespace

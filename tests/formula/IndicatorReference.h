// Plain loops over double arrays that compute what the chart indicators and
// the market-selection condition compute, value for value and in the same
// order of operations: the reference of the engine tests and the hand loop
// of the formula benchmark.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "formula/DataSourceRecords.h"

namespace reference {

// The marker for a missing value is the largest 32-bit integer, which a double holds exactly, so
// Has can test it with a plain comparison. It must be tested before any arithmetic, since a scaled
// or shifted marker passes for a real number.
inline constexpr double kNone = 2147483647.0;
inline bool Has(double v) { return v != kNone; }
// An operator whose operand has no value gives 0.
inline double Sub(double a, double b) { return Has(a) && Has(b) ? a - b : 0; }

// Adds up each window afresh instead of keeping a rolling total, so no rounding error carries from
// bar to bar. Early windows are shorter: with period 5, bar 1 averages bars 0 and 1. Gaps are
// skipped and k counts only the values present, so 10, none, 14 averages to 12. out must not be x,
// because later windows read earlier inputs again.
inline void Ma(const double* x, int n, int period, double* out) {
    int first = 0;
    while (first < n && !Has(x[first])) ++first;
    for (int i = 0; i < first; ++i) out[i] = kNone;
    for (int i = first; i < n; ++i) {
        double s = 0;
        int k = 0;
        for (int j = std::max(0, i - period + 1); j <= i; ++j)
            if (Has(x[j])) s += x[j], ++k;
        out[i] = k ? s / k : kNone;
    }
}

// A gap writes kNone but leaves y alone, so the average resumes from its value before the gap. out
// must be a different array from x, as out[i] is overwritten before x[i] is read.
inline void Ema(const double* x, int n, int period, double* out) {
    bool first = true;
    double y = 0;
    for (int i = 0; i < n; ++i) {
        out[i] = kNone;
        if (!Has(x[i])) continue;
        const double prev = first ? x[i] : y;
        first = false;
        // The newest value weighs 2 / (period + 1). With period 9, prev 10 and x 20 this is (40 +
        // 80) / 10 = 12. On the first value prev is x itself, so the average starts there.
        y = ((x[i] + x[i]) + prev * (period - 1)) / (period + 1);
        out[i] = y;
    }
}

// SMA(X, N, M): the first value seeds the average and keeps no value.
inline void Sma(const double* x, int n, int period, int m, double* out) {
    bool seeded = false;
    double y = 0;
    for (int i = 0; i < n; ++i) {
        out[i] = kNone;
        if (!Has(x[i])) continue;
        if (!seeded) {
            // The seed passes through the same weighted formula with x as its own predecessor, so
            // it takes the same rounding as the later steps.
            y = (x[i] * (period - m) + x[i] * m) / period;
            seeded = true;
            continue;
        }
        // With period 3, m 1, y 50 and x 80 this gives (100 + 80) / 3 = 60.
        y = (y * (period - m) + x[i] * m) / period;
        out[i] = y;
    }
}

// The search starts from a bound that the comparison must strictly beat: the lowest 32-bit integer
// for a high, kNone itself for a low. If nothing in the window has a value, e keeps that bound and
// the bar gets kNone.
inline void Extreme(const double* x, int n, int period, bool high, double* out) {
    const double none = high ? -2147483648.0 : kNone;
    for (int i = 0; i < n; ++i) {
        double e = none;
        for (int j = std::max(0, i - period + 1); j <= i; ++j)
            if (Has(x[j]) && (high ? x[j] > e : x[j] < e)) e = x[j];
        out[i] = e != none ? e : kNone;
    }
}

// The per-bar fields of bars as the data source converts them.
struct Fields {
    std::vector<double> open, high, low, close, volume;
};
// Without volumes f.volume is still resized but not filled, so it holds zeros or whatever an
// earlier call left there.
inline void Convert(const BarRecord* bars, int n, double priceUnit, Fields& f, bool withVolume = true) {
    for (auto* v : {&f.open, &f.high, &f.low, &f.close, &f.volume}) v->resize(static_cast<size_t>(n));
    // The marker is tested on the raw integer, before the division would turn it into an ordinary
    // price. With a unit of 1000, 10500 becomes 10.5.
    auto price = [priceUnit](int32_t v) { return v != kNoBarValue ? v / priceUnit : kNone; };
    for (int i = 0; i < n; ++i) {
        const BarRecord& b = bars[i];
        f.open[i] = price(b.m_nOpen);
        f.high[i] = price(b.m_nHigh);
        f.low[i] = price(b.m_nLow);
        f.close[i] = price(b.m_nClose);
        if (withVolume)
            f.volume[i] = b.m_dwVolume != static_cast<uint32_t>(kNoBarValue) ? static_cast<double>(b.m_dwVolume) : kNone;
    }
}

using Lines = std::map<std::string, std::vector<double>>;

// Working arrays of n values, kept per thread so that a timed loop
// allocates nothing.
inline std::vector<double>& Scratch(int slot, int n) {
    // The arrays keep old contents between calls, so a caller must write an element before reading
    // it. Every function using a slot on the same thread shares it, so one must not run while
    // another still needs its values. slot must be 0 to 3.
    static thread_local std::vector<double> arrays[4];
    arrays[slot].resize(static_cast<size_t>(n));
    return arrays[slot];
}

// The chart set's parts, each writing its output lines by name.
inline void MaLines(const Fields& f, int n, Lines& lines) {
    for (int p : {5, 10, 20, 60}) {
        auto& line = lines["MA" + std::to_string(p)];
        line.resize(static_cast<size_t>(n));
        Ma(f.close.data(), n, p, line.data());
    }
}

inline void MacdLines(const Fields& f, int n, Lines& lines) {
    auto& a = Scratch(0, n);
    auto& b = Scratch(1, n);
    // References into a std::map stay valid while further names are inserted, so these can be held
    // together.
    auto& dif = lines["DIF"];
    auto& dea = lines["DEA"];
    auto& macd = lines["MACD"];
    for (auto* v : {&dif, &dea, &macd}) v->resize(static_cast<size_t>(n));
    Ema(f.close.data(), n, 12, a.data());
    Ema(f.close.data(), n, 26, b.data());
    // Sub gives 0 on a gap, so DIF has a value on every bar and DEA takes that 0 in as a real
    // input.
    for (int i = 0; i < n; ++i) dif[i] = Sub(a[i], b[i]);
    Ema(dif.data(), n, 9, dea.data());
    for (int i = 0; i < n; ++i) macd[i] = Sub(dif[i], dea[i]) * 2;
}

inline void KdjLines(const Fields& f, int n, Lines& lines) {
    auto& lo = Scratch(0, n);
    auto& hi = Scratch(1, n);
    auto& rsv = lines["RSV"];
    auto& k = lines["K"];
    auto& d = lines["D"];
    auto& j = lines["J"];
    for (auto* v : {&rsv, &k, &d, &j}) v->resize(static_cast<size_t>(n));
    Extreme(f.low.data(), n, 9, false, lo.data());
    Extreme(f.high.data(), n, 9, true, hi.data());
    for (int i = 0; i < n; ++i) {
        const double num = Sub(f.close[i], lo[i]), den = Sub(hi[i], lo[i]);
        // A zero range, from a flat window or a missing low or high, gives 0 instead of a division
        // by zero. Close 12 between low 10 and high 15 gives 40.
        rsv[i] = (den != 0 ? num / den : 0) * 100;
    }
    Sma(rsv.data(), n, 3, 1, k.data());
    Sma(k.data(), n, 3, 1, d.data());
    // Each missing term counts as 0. RSV has a value everywhere, so K starts on bar 1 and D on bar
    // 2: J is 0 on bar 0 and 3 * K on bar 1.
    for (int i = 0; i < n; ++i) j[i] = (Has(k[i]) ? 3 * k[i] : 0) - (Has(d[i]) ? 2 * d[i] : 0);
}

inline void RsiLines(const Fields& f, int n, Lines& lines) {
    auto& up = Scratch(0, n);
    auto& all = Scratch(1, n);
    auto& su = Scratch(2, n);
    auto& sa = Scratch(3, n);
    auto& lc = lines["LC"];
    auto& rsi = lines["RSI1"];
    lc.resize(static_cast<size_t>(n));
    rsi.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // REF(CLOSE,1) on bar 0 is the first bar's own close.
        lc[i] = f.close[i > 0 ? i - 1 : 0];
        const double diff = Sub(f.close[i], lc[i]);
        up[i] = diff > 0 ? diff : 0;
        all[i] = std::fabs(diff);
    }
    Sma(up.data(), n, 6, 1, su.data());
    Sma(all.data(), n, 6, 1, sa.data());
    // Bar 0 gives 0 because it only seeds both averages, and closes that never moved give 0
    // because sa is 0.
    for (int i = 0; i < n; ++i) rsi[i] = (Has(su[i]) && Has(sa[i]) && sa[i] != 0 ? su[i] / sa[i] : 0) * 100;
}

inline void BollLines(const Fields& f, int n, Lines& lines) {
    auto& square = Scratch(0, n);
    auto& meanSquare = Scratch(1, n);
    auto& mid = lines["MID"];
    auto& upper = lines["UPPER"];
    auto& lower = lines["LOWER"];
    for (auto* v : {&mid, &upper, &lower}) v->resize(static_cast<size_t>(n));
    Ma(f.close.data(), n, 20, mid.data());
    // A missing close squares to 0, not kNone, so it counts in the divisor of the mean square
    // while MID skips it.
    for (int i = 0; i < n; ++i) square[i] = Has(f.close[i]) ? f.close[i] * f.close[i] : 0;
    Ma(square.data(), n, 20, meanSquare.data());
    for (int i = 0; i < n; ++i) {
        // Variance as mean of squares less square of mean: closes 10 and 14 give 148 - 144 = 4, so
        // the width is 4 and the bands are 16 and 8. The difference can fall below 0 through
        // rounding or gaps, hence the test before the square root.
        const double var = Sub(meanSquare[i], Has(mid[i]) ? mid[i] * mid[i] : 0);
        const double width = 2 * (var >= 0 ? std::sqrt(var) : 0);
        upper[i] = Has(mid[i]) ? mid[i] + width : 0;
        lower[i] = Has(mid[i]) ? mid[i] - width : 0;
    }
}

inline void VolumeLines(const Fields& f, int n, Lines& lines) {
    for (int p : {5, 10}) {
        auto& line = lines["MAVOL" + std::to_string(p)];
        line.resize(static_cast<size_t>(n));
        Ma(f.volume.data(), n, p, line.data());
    }
}

// CROSS(MA(C,5),MA(C,10)) AND COUNT(C>O,10)>=7 AND C>HHV(REF(H,1),20) on
// the last bar: MA(C,5) and MA(C,10) over all bars, the rest over the
// windows of the last bar.
struct SelectionScratch {
    // The caller owns these, so repeated calls can reuse their memory.
    std::vector<double> ma5, ma10;
};
inline bool Selected(const Fields& f, int n, SelectionScratch& s) {
    // The cross compares the last bar with the one before it, so two bars are the minimum.
    if (n < 2) return false;
    s.ma5.resize(static_cast<size_t>(n));
    s.ma10.resize(static_cast<size_t>(n));
    Ma(f.close.data(), n, 5, s.ma5.data());
    Ma(f.close.data(), n, 10, s.ma10.data());
    const int last = n - 1;
    const double a0 = s.ma5[last - 1], b0 = s.ma10[last - 1], a1 = s.ma5[last], b1 = s.ma10[last];
    // Equal averages on the previous bar still count as a cross; on the last bar MA 5 must be
    // strictly above.
    const bool cross = Has(a0) && Has(b0) && Has(a1) && Has(b1) && a0 <= b0 && a1 > b1;
    int up = 0;
    // With fewer than ten bars the window shrinks but the count of 7 stays, so fewer than seven
    // bars can never pass.
    for (int i = std::max(0, last - 9); i <= last; ++i)
        up += Has(f.close[i]) && Has(f.open[i]) && f.close[i] > f.open[i];
    double top = -2147483648.0;
    for (int i = std::max(0, last - 19); i <= last; ++i) {
        // Reads highs one bar back, so the last bar's own high stays out: with last = 30 the highs
        // are those of bars 10 to 29. Bar 0 has no predecessor and uses its own high.
        const double h = i > 0 ? f.high[i - 1] : f.high[0];
        if (Has(h) && h > top) top = h;
    }
    const bool breaks = top != -2147483648.0 && Has(f.close[last]) && f.close[last] > top;
    return cross && up >= 7 && breaks;
}

}  // namespace reference

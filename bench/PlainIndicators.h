// The plainest loops a C programmer would write for the chart indicators:
// one pass over the bars per indicator, every window summed afresh oldest
// bar first (the order that decides the last bit), each recursion stepped
// bar by bar beside the others, no counters or branches the result does not
// need. They give the engine's values bit for bit (the benchmarks check that
// before timing) and are the benchmarks' reference;
// tests/formula/IndicatorReference.h stays the tests' readable definition.
//
// Each loop reads its inputs through a bar source: Ready reads plain double
// arrays (a chart's loaded fields), Records converts each bar record's field
// as the loop reaches it, in the same pass (a chart's first calculation,
// from the bars as they come). A window reads the values kept so far.
#pragma once

#include <cmath>
#include <cstdint>

#include "formula/DataSourceRecords.h"
#include "tests/formula/IndicatorReference.h"

namespace plain {

using reference::kNone;

// Values already in an array.
struct Ready {
    const double* x;
    void Take(int) const {}
    const double* Values() const { return x; }
};

// A price field of bar records, divided by the price unit as the data
// source converts it, written into `kept` as bar i is reached.
struct Records {
    const BarRecord* bars;
    int32_t BarRecord::*field;
    double unit;
    double* kept;
    void Take(int i) const {
        const int32_t v = bars[i].*field;
        kept[i] = v != kNoBarValue ? v / unit : kNone;
    }
    const double* Values() const { return kept; }
};

// The volume of bar records (unit 1), as the data source converts it.
struct Volumes {
    const BarRecord* bars;
    double* kept;
    void Take(int i) const {
        const uint32_t v = bars[i].m_dwVolume;
        kept[i] = v != static_cast<uint32_t>(kNoBarValue) ? static_cast<double>(v) : kNone;
    }
    const double* Values() const { return kept; }
};

// Bars without a value count neither in the sum nor in the divisor.
template <class In>
void Ma(const In& in, int n, int period, double* out) {
    const double* x = in.Values();
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        double s = 0;
        int k = 0;
        for (int j = i >= period ? i - period + 1 : 0; j <= i; ++j)
            if (x[j] != kNone) s += x[j], ++k;
        out[i] = k ? s / k : kNone;
    }
}
inline void Ma(const double* x, int n, int period, double* out) { Ma(Ready{x}, n, period, out); }

// HHV: the no-value mark is the largest number, so it is left out; LLV: it
// never wins a minimum, so the plain minimum is the answer.
template <class In>
void Hhv(const In& in, int n, int period, double* out) {
    const double* x = in.Values();
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        double e = -2147483648.0;
        for (int j = i >= period ? i - period + 1 : 0; j <= i; ++j)
            if (x[j] != kNone && x[j] > e) e = x[j];
        out[i] = e != -2147483648.0 ? e : kNone;
    }
}
inline void Hhv(const double* x, int n, int period, double* out) { Hhv(Ready{x}, n, period, out); }
template <class In>
void Llv(const In& in, int n, int period, double* out) {
    const double* x = in.Values();
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        double e = kNone;
        for (int j = i >= period ? i - period + 1 : 0; j <= i; ++j)
            if (x[j] < e) e = x[j];
        out[i] = e;
    }
}
inline void Llv(const double* x, int n, int period, double* out) { Llv(Ready{x}, n, period, out); }

// EMA: the first value seeds the average; bars without a value keep none.
template <class In>
void Ema(const In& in, int n, int period, double* out) {
    const double* x = in.Values();
    double y = kNone;
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        const double v = x[i];
        if (v == kNone) {
            out[i] = kNone;
            continue;
        }
        y = ((v + v) + (y == kNone ? v : y) * (period - 1)) / (period + 1);
        out[i] = y;
    }
}
inline void Ema(const double* x, int n, int period, double* out) { Ema(Ready{x}, n, period, out); }

// An operator over a bar without a value gives 0.
inline double Sub(double a, double b) { return a != kNone && b != kNone ? a - b : 0; }

// DIF, DEA and MACD of EMA 12 and 26 in one pass.
template <class In>
void Macd(const In& in, int n, double* dif, double* dea, double* macd) {
    const double* c = in.Values();
    double a = kNone, b = kNone, d = kNone;
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        const double v = c[i];
        double ai = kNone, bi = kNone;
        if (v != kNone) {
            ai = a = ((v + v) + (a == kNone ? v : a) * 11) / 13;
            bi = b = ((v + v) + (b == kNone ? v : b) * 25) / 27;
        }
        const double f = Sub(ai, bi);
        d = ((f + f) + (d == kNone ? f : d) * 8) / 10;
        dif[i] = f;
        dea[i] = d;
        macd[i] = Sub(f, d) * 2;
    }
}
inline void Macd(const double* c, int n, double* dif, double* dea, double* macd) { Macd(Ready{c}, n, dif, dea, macd); }

// SMA(X, N, 1) one step: the first value seeds the average and keeps no
// value; returns the bar's value.
inline double SmaStep(double v, int period, bool& seeded, double& y) {
    if (v == kNone) return kNone;
    if (!seeded) {
        y = (v * (period - 1) + v * 1) / period;
        seeded = true;
        return kNone;
    }
    y = (y * (period - 1) + v * 1) / period;
    return y;
}

// RSV, K, D, J of KDJ(9,3,3) in one pass, each window scanned afresh.
template <class In>
void Kdj(const In& high, const In& low, const In& close, int n, double* rsv, double* k, double* d, double* j) {
    const double *h = high.Values(), *l = low.Values(), *c = close.Values();
    bool kSeeded = false, dSeeded = false;
    double ky = 0, dy = 0;
    for (int i = 0; i < n; ++i) {
        high.Take(i);
        low.Take(i);
        close.Take(i);
        double lo = kNone, hi = -2147483648.0;
        for (int w = i >= 9 ? i - 8 : 0; w <= i; ++w) {
            if (l[w] < lo) lo = l[w];
            if (h[w] != kNone && h[w] > hi) hi = h[w];
        }
        if (hi == -2147483648.0) hi = kNone;
        const double num = Sub(c[i], lo), den = Sub(hi, lo);
        rsv[i] = (den != 0 ? num / den : 0) * 100;
        k[i] = SmaStep(rsv[i], 3, kSeeded, ky);
        d[i] = SmaStep(k[i], 3, dSeeded, dy);
        j[i] = (k[i] != kNone ? 3 * k[i] : 0) - (d[i] != kNone ? 2 * d[i] : 0);
    }
}
inline void Kdj(const double* h, const double* l, const double* c, int n, double* rsv, double* k, double* d,
                double* j) {
    Kdj(Ready{h}, Ready{l}, Ready{c}, n, rsv, k, d, j);
}

// LC and RSI1 of RSI(6): the close before (the first bar's own close on the
// first bar), then the two smoothed averages of the rise and the move.
template <class In>
void Rsi(const In& in, int n, double* lc, double* rsi) {
    const double* c = in.Values();
    bool upSeeded = false, allSeeded = false;
    double uy = 0, ay = 0;
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        lc[i] = c[i > 0 ? i - 1 : 0];
        const double diff = Sub(c[i], lc[i]);
        const double su = SmaStep(diff > 0 ? diff : 0, 6, upSeeded, uy);
        const double sa = SmaStep(std::fabs(diff), 6, allSeeded, ay);
        rsi[i] = (su != kNone && sa != kNone && sa != 0 ? su / sa : 0) * 100;
    }
}
inline void Rsi(const double* c, int n, double* lc, double* rsi) { Rsi(Ready{c}, n, lc, rsi); }

// MID, UPPER, LOWER of BOLL(20,2): MA(C*C,20) counts a bar without a close
// as the square 0.
template <class In>
void Boll(const In& in, int n, double* mid, double* upper, double* lower) {
    const double* c = in.Values();
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        double s = 0, q = 0;
        int k = 0;
        const int from = i >= 20 ? i - 19 : 0;
        for (int j = from; j <= i; ++j) {
            if (c[j] == kNone) continue;
            s += c[j];
            q += c[j] * c[j];
            ++k;
        }
        const double m = k ? s / k : kNone;
        const double var = Sub(q / (i - from + 1), m != kNone ? m * m : 0);
        const double width = 2 * (var >= 0 ? std::sqrt(var) : 0);
        mid[i] = m;
        upper[i] = m != kNone ? m + width : 0;
        lower[i] = m != kNone ? m - width : 0;
    }
}
inline void Boll(const double* c, int n, double* mid, double* upper, double* lower) {
    Boll(Ready{c}, n, mid, upper, lower);
}

}  // namespace plain

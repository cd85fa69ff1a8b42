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

// The other operators and functions by the same rules: an operator over a
// bar without a value gives 0, a division by zero 0; ABS and MAX keep no
// value.
inline double Add(double a, double b) { return a != kNone && b != kNone ? a + b : 0; }
inline double Mul(double a, double b) { return a != kNone && b != kNone ? a * b : 0; }
inline double Div(double a, double b) { return a != kNone && b != kNone && b != 0 ? a / b : 0; }
inline double Gt(double a, double b) { return a != kNone && b != kNone && a > b ? 1 : 0; }
inline double Lt(double a, double b) { return a != kNone && b != kNone && a < b ? 1 : 0; }
inline double And(double a, double b) { return a != kNone && b != kNone && a != 0 && b != 0 ? 1 : 0; }
inline double Abs(double a) { return a != kNone ? std::fabs(a) : kNone; }
inline double Max(double a, double b) { return a != kNone && b != kNone ? (a > b ? a : b) : kNone; }

// The sum of the values present in the window of `period` bars ending at
// bar i (fewer from bar 0), oldest first; `k` counts them.
inline double WindowSum(const double* x, int i, int period, int& k) {
    double s = 0;
    k = 0;
    for (int j = i >= period ? i - period + 1 : 0; j <= i; ++j)
        if (x[j] != kNone) s += x[j], ++k;
    return s;
}
inline double WindowMean(const double* x, int i, int period) {
    int k = 0;
    const double s = WindowSum(x, i, period, k);
    return k ? s / k : kNone;
}

// OBV and MAOBV of OBV(30): the running sum of the signed volumes from the
// first bar, and its 30-bar average.
template <class InC, class InV>
void Obv(const InC& close, const InV& volume, int n, double* obv, double* maobv) {
    const double *c = close.Values(), *v = volume.Values();
    double s = 0;
    int k = 0;
    for (int i = 0; i < n; ++i) {
        close.Take(i);
        volume.Take(i);
        const double lc = c[i > 0 ? i - 1 : 0];
        const double x = Gt(c[i], lc) != 0 ? v[i] : Lt(c[i], lc) != 0 ? Mul(-1, v[i]) : 0;
        if (x != kNone) s += x, ++k;
        obv[i] = k ? s : kNone;
        maobv[i] = WindowMean(obv, i, 30);
    }
}

// The lines of DMI(14,6) in one pass; the windows read the true ranges,
// the directional moves and DX kept so far.
struct DmiLines {
    double *mtr, *hd, *ld, *dmp, *dmm, *pdi, *mdi, *adx, *adxr;
    double *tr, *up, *down, *dx;  // the windows' inputs
};
template <class In>
void Dmi(const In& high, const In& low, const In& close, int n, const DmiLines& o) {
    const double *h = high.Values(), *l = low.Values(), *c = close.Values();
    for (int i = 0; i < n; ++i) {
        high.Take(i);
        low.Take(i);
        close.Take(i);
        const int b = i > 0 ? i - 1 : 0;
        const double lc = c[b];
        o.tr[i] = Max(Max(Sub(h[i], l[i]), Abs(Sub(h[i], lc))), Abs(Sub(lc, l[i])));
        const double hd = Sub(h[i], h[b]), ld = Sub(l[b], l[i]);
        o.hd[i] = hd;
        o.ld[i] = ld;
        o.up[i] = And(Gt(hd, 0), Gt(hd, ld)) != 0 ? hd : 0;
        o.down[i] = And(Gt(ld, 0), Gt(ld, hd)) != 0 ? ld : 0;
        int k = 0;
        const double mtr = WindowSum(o.tr, i, 14, k);
        o.mtr[i] = k ? mtr : kNone;
        const double dmp = WindowSum(o.up, i, 14, k);
        o.dmp[i] = k ? dmp : kNone;
        const double dmm = WindowSum(o.down, i, 14, k);
        o.dmm[i] = k ? dmm : kNone;
        const double pdi = Div(Mul(o.dmp[i], 100), o.mtr[i]), mdi = Div(Mul(o.dmm[i], 100), o.mtr[i]);
        o.pdi[i] = pdi;
        o.mdi[i] = mdi;
        o.dx[i] = Mul(Div(Abs(Sub(mdi, pdi)), Add(mdi, pdi)), 100);
        o.adx[i] = WindowMean(o.dx, i, 6);
        // REF(ADX,6) before bar 6 is ADX's first value: DX, an operator's
        // result, has a value on every bar, so ADX has one from bar 0.
        o.adxr[i] = Div(Add(o.adx[i], o.adx[i >= 6 ? i - 6 : 0]), 2);
    }
}

// MID, UPPER and LOWER of BOLL(20,2) in the STD form: STD(CLOSE,20) from
// the 20th bar after the first close, its sums shared with MID's window.
template <class In>
void BollStd(const In& in, int n, double* mid, double* upper, double* lower) {
    const double* c = in.Values();
    int first = -1;
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        if (first < 0 && c[i] != kNone) first = i;
        double s = 0, q = 0;
        int k = 0;
        for (int j = i >= 20 ? i - 19 : 0; j <= i; ++j) {
            if (c[j] == kNone) continue;
            s += c[j];
            q += c[j] * c[j];
            ++k;
        }
        const double m = k ? s / k : kNone;
        double std = kNone;
        if (first >= 0 && i >= first + 19 && q != 0 && s != 0)
            std = std::sqrt(std::max(20.0 * q - s * s, 0.0) / (20.0 * 19.0));
        mid[i] = m;
        upper[i] = Add(m, Mul(2, std));
        lower[i] = Sub(m, Mul(2, std));
    }
}

// EXP1 and EXP2 of EXPMA(12,50): both recursions side by side.
template <class In>
void Expma(const In& in, int n, double* a, double* b) {
    const double* x = in.Values();
    double ya = kNone, yb = kNone;
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        const double v = x[i];
        if (v == kNone) {
            a[i] = b[i] = kNone;
            continue;
        }
        a[i] = ya = ((v + v) + (ya == kNone ? v : ya) * 11) / 13;
        b[i] = yb = ((v + v) + (yb == kNone ? v : yb) * 49) / 51;
    }
}

// TYP and CCI of CCI(14): the typical price, its 14-bar average and mean
// deviation (AVEDEV from bar 13; the average's window sum is AVEDEV's).
template <class In>
void Cci(const In& high, const In& low, const In& close, int n, double* typ, double* cci) {
    const double *h = high.Values(), *l = low.Values(), *c = close.Values();
    for (int i = 0; i < n; ++i) {
        high.Take(i);
        low.Take(i);
        close.Take(i);
        typ[i] = Div(Add(Add(h[i], l[i]), c[i]), 3);
        int k = 0;
        const double s = WindowSum(typ, i, 14, k);
        const double ma = k ? s / k : kNone;
        double dev = kNone;
        if (i >= 13 && typ[i] != kNone && s != 0) {
            const double m = s / 14.0;
            double d = 0;
            for (int j = i - 13; j <= i; ++j)
                if (typ[j] != kNone) d += std::fabs(typ[j] - m);
            if (d != 0) dev = d / 14.0;
        }
        cci[i] = Div(Sub(typ[i], ma), Mul(0.015, dev));
    }
}

// WR1 and WR2 of WR(10,6): the two windows' extremes in one scan.
template <class In>
void Wr(const In& high, const In& low, const In& close, int n, double* wr1, double* wr2) {
    const double *h = high.Values(), *l = low.Values(), *c = close.Values();
    for (int i = 0; i < n; ++i) {
        high.Take(i);
        low.Take(i);
        close.Take(i);
        double hi10 = -2147483648.0, lo10 = kNone, hi6 = hi10, lo6 = kNone;
        for (int j = i >= 10 ? i - 9 : 0; j <= i; ++j) {
            if (h[j] != kNone && h[j] > hi10) hi10 = h[j];
            if (l[j] < lo10) lo10 = l[j];
            if (j + 6 > i) {
                if (h[j] != kNone && h[j] > hi6) hi6 = h[j];
                if (l[j] < lo6) lo6 = l[j];
            }
        }
        if (hi10 == -2147483648.0) hi10 = kNone;
        if (hi6 == -2147483648.0) hi6 = kNone;
        wr1[i] = Div(Mul(100, Sub(hi10, c[i])), Sub(hi10, lo10));
        wr2[i] = Div(Mul(100, Sub(hi6, c[i])), Sub(hi6, lo6));
    }
}

// BIAS1, BIAS2 and BIAS3 of BIAS(6,12,24): one scan of the longest window
// adds each value to the sums of the windows that hold it, oldest first.
template <class In>
void Bias(const In& in, int n, double* b6, double* b12, double* b24) {
    const double* c = in.Values();
    for (int i = 0; i < n; ++i) {
        in.Take(i);
        double s6 = 0, s12 = 0, s24 = 0;
        int k6 = 0, k12 = 0, k24 = 0;
        for (int j = i >= 24 ? i - 23 : 0; j <= i; ++j) {
            if (c[j] == kNone) continue;
            s24 += c[j], ++k24;
            if (j + 12 > i) s12 += c[j], ++k12;
            if (j + 6 > i) s6 += c[j], ++k6;
        }
        const double m6 = k6 ? s6 / k6 : kNone, m12 = k12 ? s12 / k12 : kNone, m24 = k24 ? s24 / k24 : kNone;
        b6[i] = Mul(Div(Sub(c[i], m6), m6), 100);
        b12[i] = Mul(Div(Sub(c[i], m12), m12), 100);
        b24[i] = Mul(Div(Sub(c[i], m24), m24), 100);
    }
}

}  // namespace plain

/*
 * Reduces the last bars of the formula's own data source to a single number per call. Apart from
 * the constant EvalCenterPrice, the evaluators go through one wrapper that finds the source, or
 * answers no value, and runs a small computation on it. The computations combine shared helpers
 * for the first open, last close, extremes, sums and volume ratios. An interval ends at the newest
 * bar and starts N bars back; the helpers differ in how they treat an N that is zero or longer
 * than the data.
 */
#include "formula/functions/IntervalStatistics.h"

#include <algorithm>
#include <cmath>

#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/CVqDataSource.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionFrame.h"

namespace {

constexpr double kTiny = 0.0001;

CVqDataSource* OwnSource(CExpression* formula) { return formula ? formula->GetCurrentSource() : nullptr; }

int BarCount(CVqDataSource* source) { return std::max(source->GetBarCount(), 0); }

// N: the number written as argument 0 (not evaluated), else the default.
int IntervalLength(CArgumentList* args, int fallback) {
    const CExpToken* node = args && args->GetCount() >= 1 ? args->GetAt(0) : nullptr;
    if (!node) return fallback;
    const double v = node->GetNumber();
    // Only NaN differs from itself; it becomes 0, an empty interval. The clamp below keeps the
    // double in int range, as a cast from outside it is undefined.
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
}

// The caller must pass a bar from 0 to the bar count less one; only a missing array is handled
// here.
double Field(CVqDataSource* source, int kind, int bar) {
    const FormulaNumber* values = source->GetFieldSeries(static_cast<uint16_t>(kind));
    return values ? values[bar].m_dValue : InvalidValue;
}

// The interval's first bar is n - N: with 100 bars and N = 30 that is bar 70. An N above the bar
// count gives no value instead of falling back to bar 0.
double Open(CVqDataSource* s, int N) {
    const int n = BarCount(s);
    return N > 0 && N <= n ? Field(s, CVqDataSource::kOpen, n - N) : InvalidValue;
}

double Close(CVqDataSource* s) {
    const int n = BarCount(s);
    return n >= 1 ? Field(s, CVqDataSource::kClose, n - 1) : InvalidValue;
}

// The highest (or lowest) value of the last N bars.
double Extreme(CVqDataSource* s, int kind, int N, bool highest) {
    const int n = BarCount(s);
    const FormulaNumber* values = s->GetFieldSeries(static_cast<uint16_t>(kind));
    if (!values) return InvalidValue;
    double best = InvalidValue;
    // min(N, n) stops the walk at bar 0 when N exceeds the data. Bars without a value are passed
    // over, and with N = 0 the loop does not run, so the answer is no value.
    for (int i = n - 1; i >= n - std::min(N, n); --i) {
        const double v = values[i].m_dValue;
        if (HasValue(v) && (!HasValue(best) || (highest ? v > best : v < best))) best = v;
    }
    return best;
}

// Bars without a value add nothing, so an interval holding none, or N = 0, sums to 0; only a
// missing array gives no value.
double Sum(CVqDataSource* s, int kind, int N) {
    const int n = BarCount(s);
    const FormulaNumber* values = s->GetFieldSeries(static_cast<uint16_t>(kind));
    if (!values) return InvalidValue;
    double sum = 0;
    for (int i = std::max(n - std::max(N, 0), 0); i < n; ++i)
        if (HasValue(values[i].m_dValue)) sum += values[i].m_dValue;
    return sum;
}

double Turnover(CVqDataSource* s, int N) {
    const double K = s->GetCapital().m_dValue;
    const double v = Sum(s, CVqDataSource::kVolume, N);
    // Capital has to be present and not near zero before it divides. The answer is a percentage:
    // volume 50000 on capital 1000000 gives 5.
    if (K == NoValue || !HasValue(K) || std::fabs(K) <= kTiny || !HasValue(v) || v == NoValue) return InvalidValue;
    return v * 100 / K;
}

// Every function: the own data source, else no value.
template <class Compute>
FormulaNumber* WithOwnSource(FormulaNumber* result, CExpression* formula, Compute compute) {
    CVqDataSource* source = OwnSource(formula);
    return SetResult(result, source ? compute(source) : InvalidValue);
}

}  // namespace

double AverageVolumeOfFiveBars(CVqDataSource* source, int a) {
    const int n = source ? BarCount(source) : 0;
    const FormulaNumber* v = source ? source->GetFieldSeries(CVqDataSource::kVolume) : nullptr;
    // The test wants a >= 5, one more than the index a - 4 needs, so bar 0 never enters a mean.
    if (!v || a <= 4 || n <= 5 || a >= n) return InvalidValue;
    return (v[a].m_dValue + v[a - 1].m_dValue + v[a - 2].m_dValue + v[a - 3].m_dValue + v[a - 4].m_dValue) / 5;
}

// The mean ends at bar i - 1, so the first bar that can have a ratio is 6. Volume 300 after a mean
// of 200 gives 1.5. The caller keeps i below the bar count.
double VolumeRatioAtBar(CVqDataSource* source, int i) {
    const double average = AverageVolumeOfFiveBars(source, i - 1);
    if (!HasValue(average) || !(average > 0 && std::fabs(average) > kTiny)) return 0;
    return Field(source, CVqDataSource::kVolume, i) / average;
}

CORVEL_DECLARE_EVALUATOR(EvalBetweenOpen) {
    (void)series, (void)status;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) { return Open(s, IntervalLength(args, BarCount(s))); });
}

CORVEL_DECLARE_EVALUATOR(EvalBetweenClose) {
    (void)args, (void)series, (void)status;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) { return Close(s); });
}

CORVEL_DECLARE_EVALUATOR(EvalBetweenHigh) {
    (void)series, (void)status;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) {
        return Extreme(s, CVqDataSource::kHigh, IntervalLength(args, BarCount(s)), true);
    });
}

CORVEL_DECLARE_EVALUATOR(EvalBetweenLow) {
    (void)series, (void)status;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) {
        return Extreme(s, CVqDataSource::kLow, IntervalLength(args, BarCount(s)), false);
    });
}

CORVEL_DECLARE_EVALUATOR(EvalBetweenVol) {
    (void)series, (void)status;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) {
        return Sum(s, CVqDataSource::kVolume, IntervalLength(args, BarCount(s)));
    });
}

CORVEL_DECLARE_EVALUATOR(EvalBetweenAmount) {
    (void)series, (void)status;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) {
        return Sum(s, CVqDataSource::kAmount, IntervalLength(args, BarCount(s)));
    });
}

CORVEL_DECLARE_EVALUATOR(EvalBetweenBeginDate) {
    (void)series;
    if (status) *status = CallStatusDateValue;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) {
        const int n = BarCount(s);
        if (n <= 0) return InvalidValue;
        // The clamp moves an N beyond the data to bar 0 and N = 0 to the last bar, where
        // EvalBetweenOpen would answer no value.
        return Field(s, CVqDataSource::kDate, std::clamp(n - IntervalLength(args, n), 0, n - 1));
    });
}

CORVEL_DECLARE_EVALUATOR(EvalBetweenEndDate) {
    (void)args, (void)series;
    if (status) *status = CallStatusDateValue;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) {
        const int n = BarCount(s);
        return n > 0 ? Field(s, CVqDataSource::kDate, n - 1) : InvalidValue;
    });
}

CORVEL_DECLARE_EVALUATOR(EvalCenterPrice) {
    (void)formula, (void)args, (void)series, (void)status;
    return SetResult(result, InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalZhangDieFuDu) {
    (void)series, (void)status;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) {
        const double o = Open(s, IntervalLength(args, BarCount(s))), c = Close(s);
        if (!HasValue(o) || !HasValue(c) || std::fabs(o) <= kTiny) return InvalidValue;
        return (c - o) * 100 / o;
    });
}

CORVEL_DECLARE_EVALUATOR(EvalHuanShouLv) {
    (void)series, (void)status;
    return WithOwnSource(result, formula,
                         [&](CVqDataSource* s) { return Turnover(s, IntervalLength(args, BarCount(s))); });
}

CORVEL_DECLARE_EVALUATOR(EvalBetweenShiChangBiLi) {
    (void)series, (void)status;
    return WithOwnSource(result, formula,
                         [&](CVqDataSource* s) { return Turnover(s, IntervalLength(args, BarCount(s))); });
}

CORVEL_DECLARE_EVALUATOR(EvalZhengDangFuDu) {
    (void)series, (void)status;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) {
        const int N = IntervalLength(args, BarCount(s));
        const double h = Extreme(s, CVqDataSource::kHigh, N, true), l = Extreme(s, CVqDataSource::kLow, N, false);
        if (!HasValue(h) || !HasValue(l) || std::fabs(l) <= kTiny) return InvalidValue;
        // The low is the base: high 12 and low 10 give 20.
        return (h - l) / l * 100;
    });
}

CORVEL_DECLARE_EVALUATOR(EvalLiangBiFuDu) {
    (void)series, (void)status;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) {
        // A longer N is cut to n, which keeps n - 1 - j from going below bar 0.
        const int n = BarCount(s), m = std::min(IntervalLength(args, n), n);
        double sum = 0;
        int counted = 0;
        for (int j = 0; j < m; ++j) {
            const double r = VolumeRatioAtBar(s, n - 1 - j);
            // A ratio of 0 means a missing mean or a bar with no volume, and both stay out of sum
            // and count: 1.5, 0 and 0.5 average to 1.
            if (r == 0) continue;
            sum += r;
            ++counted;
        }
        return counted ? sum / counted : InvalidValue;
    });
}

CORVEL_DECLARE_EVALUATOR(EvalQiangDu) {
    (void)series, (void)status;
    return WithOwnSource(result, formula, [&](CVqDataSource* s) {
        // The default here is 5 bars, not the whole source.
        const int n = BarCount(s), N = IntervalLength(args, 5);
        const FormulaNumber* close = s->GetFieldSeries(CVqDataSource::kClose);
        if (!close) return InvalidValue;
        double prev = InvalidValue, up = 0, down = 0;
        for (int i = N < n ? n - N : 0; i < n; ++i) {
            const double c = close[i].m_dValue;
            if (!HasValue(c)) continue;
            // prev survives bars without a close, so a gap is bridged by one difference. down
            // gathers the zero and negative differences, so up - down is the total movement.
            // Closes 10, 12, 11 give up 2, down -1 and the answer 1 / 3 * 100, about 33.3.
            if (HasValue(prev)) (c - prev > 0 ? up : down) += c - prev;
            prev = c;
        }
        // Fewer than two closes, or closes that do not move, leave nothing to divide by.
        if (std::fabs(up - down) < kTiny) return InvalidValue;
        return (up + down) / (up - down) * 100;
    });
}

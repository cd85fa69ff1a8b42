#include "formula/functions/WindowStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/NumericUtil.h"
#include "formula/BarLanes.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/ReferenceFunctions.h"

namespace {

enum class Stat { kAveDev, kDevSq, kStd, kStdP, kVar, kVarP };

// Sum and sum of squares of the values of bars lo..i, oldest first.
inline void WindowSums(const FormulaNumber* X, int lo, int i, double& s, double& q) {
    s = 0;
    q = 0;
    for (int j = lo; j <= i; ++j) {
        const double v = X[j].m_dValue;
        if (!HasValue(v)) continue;
        s += v;
        q += v * v;
    }
}

// N·Q − S² of a constant window rounds to a tiny negative number; a spread
// is never below 0.
inline double Spread(double n, double s, double q) { return std::max(n * q - s * s, 0.0); }

// STD, STDP, VAR and VARP of bar i from its window's sums.
template <Stat stat>
inline void FromSums(double n, double s, double q, FormulaNumber& out) {
    if (q == 0 || s == 0) return;
    const double t = Spread(n, s, q);
    if constexpr (stat == Stat::kStdP) out.m_dValue = std::sqrt(t / (n * n));
    if constexpr (stat == Stat::kVarP) out.m_dValue = t / (n * n);
    if constexpr (stat == Stat::kVar || stat == Stat::kStd) {
        if (n * (n - 1) == 0) return;
        out.m_dValue = stat == Stat::kVar ? t / (n * (n - 1)) : std::sqrt(t / (n * (n - 1)));
    }
}

// The statistics of the sums alone over full windows, eight bars side by
// side: the values as plain doubles, a bar without one as +0, which adds
// nothing to a sum or a sum of squares that began at +0 (the square of +0
// is +0), so each bar's sums take the values present oldest first, as the
// scan per bar does.
template <Stat stat>
void ComputeInLanes(const FormulaNumber* X, int count, int period, int start, FormulaNumber* out) {
    static thread_local std::vector<double> values;
    values.resize(static_cast<size_t>(count));
    double* const x = values.data();
    for (int j = 0; j < count; ++j) x[j] = HasValue(X[j].m_dValue) ? X[j].m_dValue : 0.0;
    const double n = period;
    const auto one = [&](int i) {
        double s = 0, q = 0;
        for (int j = std::max(i - period + 1, 0); j <= i; ++j) s += x[j], q += x[j] * x[j];
        FromSums<stat>(n, s, q, out[i]);
    };
    int i = start;
    for (; i < count && i < period - 1; ++i) one(i);
    for (; i + 8 <= count; i += 8) {
        Lanes s0 = {0, 0}, s1 = s0, s2 = s0, s3 = s0, q0 = s0, q1 = s0, q2 = s0, q3 = s0;
        for (const double* w = x + i - period + 1; w <= x + i; ++w) {
            const Lanes a = LoadLanes(w), b = LoadLanes(w + 2), c = LoadLanes(w + 4), d = LoadLanes(w + 6);
            s0 += a, s1 += b, s2 += c, s3 += d;
            q0 += a * a, q1 += b * b, q2 += c * c, q3 += d * d;
        }
        const Lanes sums[4] = {s0, s1, s2, s3}, squares[4] = {q0, q1, q2, q3};
        for (int t = 0; t < 8; ++t) FromSums<stat>(n, sums[t / 2][t % 2], squares[t / 2][t % 2], out[i + t]);
    }
    for (; i < count; ++i) one(i);
}

template <Stat stat>
void Compute(const FormulaNumber* X, int count, int period, int start, FormulaNumber* out) {
    if constexpr (stat != Stat::kAveDev && stat != Stat::kDevSq) {
        ComputeInLanes<stat>(X, count, period, std::max(start, 0), out);
        return;
    }
    const double n = period;
    for (int i = start; i < count; ++i) {
        const int lo = std::max(i - period + 1, 0);
        double s = 0, q = 0;
        WindowSums(X, lo, i, s, q);
        if constexpr (stat == Stat::kAveDev) {
            if (!HasValue(X[i].m_dValue) || s == 0) continue;
            const double k = i - lo + 1;
            const double m = s / k;
            double d = 0;
            for (int j = lo; j <= i; ++j)
                if (HasValue(X[j].m_dValue)) d += std::fabs(X[j].m_dValue - m);
            if (d != 0) out[i].m_dValue = d / k;
        } else if constexpr (stat == Stat::kDevSq) {
            const double m = s / n;
            if (m == 0) continue;
            double d = 0;
            for (int j = lo; j <= i; ++j)
                if (HasValue(X[j].m_dValue)) d += (X[j].m_dValue - m) * (X[j].m_dValue - m);
            out[i].m_dValue = d;
        }
    }
}

template <Stat stat>
FormulaNumber* Statistic(FormulaNumber* result, CExpression* formula, CArgumentList* args, FormulaSeries* series,
                         int* status) {
    if (TooFewArguments(args, 1, status)) return SetResult(result, InvalidValue);
    if (MissingNode(args, 2) || !series) return SetResult(result, InvalidValue);
    FormulaSeries periodCopy;
    const int period = TruncateToInt32(EvaluateArgument(formula, args, 1, series, periodCopy));
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || source->GetBarCount() <= 0 || !formula || period <= 0) return SetResult(result, InvalidValue);
    FormulaSeries copy;
    const double x = EvaluateArgument(formula, args, 0, series, copy);
    const FormulaNumber* X = copy.GetValues();
    if (x == InvalidValue || !X) return SetResult(result, InvalidValue);
    const int count = copy.GetCount();
    FormulaNumber* out = AllocInvalid(series, count);
    if (!out) return SetResult(result, InvalidValue);
    int start = 0;
    if constexpr (stat == Stat::kStd) {
        // From the first full window after X's first value, on every call.
        const long long first = static_cast<long long>(LeadingInvalidCount(X, count)) + period - 1;
        if (first >= count) return SetResult(result, SeriesMarker);
        start = static_cast<int>(first);
    } else {
        start = std::max(GetCalcStartIndex(series, period - 1), 0);
    }
    Compute<stat>(X, count, period, start, out);
    return SetResult(result, SeriesMarker);
}

}  // namespace

#define CORVEL_STATISTIC(name, stat) \
    CORVEL_DECLARE_EVALUATOR(name) { return Statistic<Stat::stat>(result, formula, args, series, status); }

CORVEL_STATISTIC(EvalAveDev, kAveDev)
CORVEL_STATISTIC(EvalDevSq, kDevSq)
CORVEL_STATISTIC(EvalStd, kStd)
CORVEL_STATISTIC(EvalStdP, kStdP)
CORVEL_STATISTIC(EvalVar, kVar)
CORVEL_STATISTIC(EvalVarP, kVarP)

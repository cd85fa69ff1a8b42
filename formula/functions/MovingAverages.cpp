#include "formula/functions/MovingAverages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/NumericUtil.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/ReferenceFunctions.h"

namespace {
// Negative infinity and a NaN with the sign bit read as 0 (the rule of
// ZeroIfNegativeNonFinite, inline for the per-bar loops).
inline double Fixed(double v) {
    if (std::isnan(v) ? std::signbit(v) : v == -std::numeric_limits<double>::infinity()) return 0;
    return v;
}

bool Preamble(CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status, FormulaNumber* result) {
    if (!args || args->GetCount() < 1) {
        *status = CallStatusInvalid;
        SetResult(result, InvalidValue);
        return false;
    }
    if (!args->GetAt(0) || !args->GetAt(1) || !series || !formula) {
        SetResult(result, InvalidValue);
        return false;
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || source->GetBarCount() <= 0) {
        SetResult(result, InvalidValue);
        return false;
    }
    return true;
}

// The values of a series as plain doubles. A window sum reads each value
// as many times as the period; at half the bytes of the series items a
// chart's arrays stay in the processor's first-level cache. Per thread,
// reused; the argument is evaluated before it is taken.
const double* PlainValues(const FormulaNumber* D, int count) {
    static thread_local std::vector<double> plain;
    plain.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) plain[static_cast<size_t>(i)] = D[i].m_dValue;
    return plain.data();
}

inline double ValueOf(const FormulaNumber& v) { return v.m_dValue; }
inline double ValueOf(double v) { return v; }

template <typename Item>
inline void WindowMean(const Item* D, int from, int i, double* sum, int* k) {
    double s = 0;
    int n = 0;
    for (int j = from; j <= i; ++j) {
        const double v = ValueOf(D[j]);
        if (!HasValue(v)) continue;
        s += v;
        ++n;
    }
    *sum = s;
    *k = n;
}
}  // namespace

bool ConstantIntArgument(CExpression* formula, CArgumentList* args, int i, FormulaSeries* series, int* value) {
    FormulaSeries copy;
    const double v = EvaluateArgument(formula, args, i, series, copy);
    // A per-bar value has no single number: refused rather than read as the
    // marker number.
    if (copy.GetValues() || v == SeriesMarker) return false;
    *value = TruncateToInt32(v);
    return true;
}

CORVEL_DECLARE_EVALUATOR(EvalMa) {
    if (!Preamble(formula, args, series, status, result)) return result;
    const SeriesOperands ops(formula, args, series);
    const double x = ops.a, n = ops.b;
    const FormulaNumber *X = ops.A, *N = ops.B;
    if (!ops.AnySeries()) return SetResult(result, InvalidValue);
    const int countX = ops.countA, countN = ops.countB;
    // The output is sized once the path is known: the integral-period path
    // writes every item itself, the others start from items without value.
    FormulaNumber* out = nullptr;
    auto allocInvalid = [&] { return out = AllocInvalid(series, ops.LongerCount()); };
    if (X && N) {
        if (!allocInvalid()) return SetResult(result, InvalidValue);
        const int end = std::min(countX, countN);
        for (int i = GetCalcStartIndex(series, LeadingInvalidCount(N, countN)); i < end; ++i) {
            const int p = HasValue(N[i].m_dValue) ? TruncateToInt32(N[i].m_dValue) : 0;
            if (p < 2) {
                out[i].m_dValue = X[i].m_dValue;
                continue;
            }
            double sum = 0;
            int k = 0;
            WindowMean(X, std::max(0, i - p + 1), i, &sum, &k);
            if (k > 0) out[i].m_dValue = sum / k;
        }
        return SetResult(result, SeriesMarker);
    }
    const FormulaNumber* D = X ? X : N;
    const int count = X ? countX : countN;
    const double truncated = TruncateToInt32(n);
    double P = 0;
    if (truncated != SeriesMarker) {
        P = truncated;
    } else if (x != SeriesMarker) {
        P = x;  // MA(5.5, CLOSE): the constant is not truncated
    } else {
        if (!allocInvalid()) return SetResult(result, InvalidValue);
        return SetResult(result, SeriesMarker);
    }
    if (P <= 1) P = 1;
    const double q = P - 1;
    const int start = GetCalcStartIndex(series, LeadingInvalidCount(D, count));
    if (q > 0 && q < count && q == std::floor(q)) {
        // An integral period: a full window holds q + 1 values, so both
        // divisions below come to the mean of the values present.
        out = series->AllocForOverwrite(count);
        if (!out) return SetResult(result, InvalidValue);
        const int whole = static_cast<int>(q);
        const double* plain = PlainValues(D, count);
        const int from = std::clamp(start, 0, count);
        for (int i = 0; i < from; ++i) out[i].m_dValue = InvalidValue;
        for (int i = from; i < count; ++i) {
            double sum = 0;
            int k = 0;
            WindowMean(plain, i > whole ? i - whole : 0, i, &sum, &k);
            out[i].m_dValue = k > 0 ? sum / k : InvalidValue;
        }
        return SetResult(result, SeriesMarker);
    }
    if (!allocInvalid()) return SetResult(result, InvalidValue);
    for (int i = start; i < count; ++i) {
        if (q <= 0) {
            if (HasValue(D[i].m_dValue)) out[i].m_dValue = D[i].m_dValue;
            continue;
        }
        const int from = i - q > 0 ? TruncateToInt32(i - q) : 0;
        double sum = 0;
        int k = 0;
        WindowMean(D, from, i, &sum, &k);
        if (k == 0) continue;
        if (k <= q) out[i].m_dValue = sum / k;
        else out[i].m_dValue = sum / ((i - q < 0 ? i : q) + 1);
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalDma) {
    if (!Preamble(formula, args, series, status, result)) return result;
    const SeriesOperands ops(formula, args, series);
    const double x = ops.a, a = ops.b;
    const FormulaNumber *X = ops.A, *A = ops.B;
    if (!ops.AnySeries()) return SetResult(result, InvalidValue);
    const int countX = ops.countA, countA = ops.countB;
    FormulaNumber* out = AllocInvalid(series, ops.LongerCount());
    if (!out) return SetResult(result, InvalidValue);
    bool first = true;
    double y = 0;
    auto step = [&](int i, double v, double w) {
        if (first) y = v, first = false;
        y = v * w + y * (1 - w);
        out[i].m_dValue = y;
    };
    if (X && A) {
        const int end = std::min(countX, countA);
        for (int i = GetCalcStartIndex(series, 0); i < end; ++i)
            if (HasValue(X[i].m_dValue) && HasValue(A[i].m_dValue)) step(i, X[i].m_dValue, A[i].m_dValue);
    } else {
        const FormulaNumber* D = X ? X : A;
        const int count = X ? countX : countA;
        double w = 0;
        if (a != SeriesMarker) w = a;
        else if (x != SeriesMarker) w = x;
        else return SetResult(result, SeriesMarker);
        for (int i = GetCalcStartIndex(series, 0); i < count; ++i)
            if (HasValue(D[i].m_dValue)) step(i, D[i].m_dValue, w);
    }
    if (!first) series->m_Scalar = y;
    return SetResult(result, SeriesMarker);
}

namespace {
// EMA and WMA: N first (one number), then X, which must be per-bar.
bool SeriesAndConstant(CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status,
                       FormulaNumber* result, FormulaSeries& xCopy, int* n) {
    if (!Preamble(formula, args, series, status, result)) return false;
    if (!ConstantIntArgument(formula, args, 1, series, n) || *n <= 0) {
        SetResult(result, InvalidValue);
        return false;
    }
    const double x = EvaluateArgument(formula, args, 0, series, xCopy);
    if (x == InvalidValue || !xCopy.GetValues()) {
        SetResult(result, InvalidValue);
        return false;
    }
    return true;
}
}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalEma) {
    FormulaSeries xCopy;
    int n = 0;
    if (!SeriesAndConstant(formula, args, series, status, result, xCopy, &n)) return result;
    const FormulaNumber* X = xCopy.GetValues();
    const int count = xCopy.GetCount();
    // Every item is written below: no fill first.
    FormulaNumber* out = series->AllocForOverwrite(count);
    if (!out) return SetResult(result, InvalidValue);
    const int start = std::clamp(GetCalcStartIndex(series, 0), 0, count);
    for (int i = 0; i < start; ++i) out[i].m_dValue = InvalidValue;
    bool first = true;
    double y = 0;
    for (int i = start; i < count; ++i) {
        if (!HasValue(X[i].m_dValue)) {
            out[i].m_dValue = InvalidValue;
            continue;
        }
        const double v = Fixed(X[i].m_dValue);
        const double previous = first ? v : y;
        first = false;
        const double t = previous * (n - 1);
        y = ((v + v) + t) / (n + 1);
        out[i].m_dValue = y;
    }
    if (!first) series->m_Scalar = y;
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalWma) {
    FormulaSeries xCopy;
    int n = 0;
    if (!SeriesAndConstant(formula, args, series, status, result, xCopy, &n)) return result;
    const FormulaNumber* X = xCopy.GetValues();
    const int count = xCopy.GetCount();
    FormulaNumber* out = AllocInvalid(series, count);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = GetCalcStartIndex(series, 0); i < count; ++i) {
        if (!HasValue(X[i].m_dValue)) continue;
        double sum = 0;
        int weights = 0;
        // Window bars without a value are left out of the weighted mean.
        for (int j = 0; j < n && i - j >= 0; ++j) {
            const double v = X[i - j].m_dValue;
            if (!HasValue(v)) continue;
            sum = (n - j) * Fixed(v) + sum;
            weights += n - j;
        }
        out[i].m_dValue = sum / weights;
    }
    return SetResult(result, SeriesMarker);
}

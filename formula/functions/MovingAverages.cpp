#include "formula/functions/MovingAverages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/NumericUtil.h"
#include "formula/BarLanes.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CFunExpresion.h"
#include "formula/CVqDataSource.h"
#include "formula/ExpHolders.h"
#include "formula/OperatorRules.h"
#include "formula/SameCalculation.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/ContinuedScan.h"
#include "formula/functions/FollowingSma.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/LaneWindowSums.h"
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

// The means of the windows of whole + 1 bars (fewer from bar 0) for the
// bars from `from` on, into out (the bars before get no value).
void WindowMeans(const FormulaNumber* D, int count, int whole, int from, FormulaNumber* out) {
    for (int i = 0; i < from; ++i) out[i].m_dValue = InvalidValue;
    LaneWindowSums(D, count, whole, from,
                   [out](int i, double sum, int k) { out[i].m_dValue = k > 0 ? sum / k : InvalidValue; });
}

inline double ValueOf(const FormulaNumber& v) { return v.m_dValue; }
inline double ValueOf(double v) { return v; }

// The sum and count of the values present in bars [from, i], oldest first;
// continued from the bar before when the window starts at the same bar.
class WindowMean {
public:
    template <typename Item>
    void Reach(const Item* D, int from, int i, double* sum, int* k) {
        if (m_scan.Restart(from, i)) m_sum = 0, m_k = 0;
        for (; m_scan.next <= i; ++m_scan.next) {
            const double v = ValueOf(D[m_scan.next]);
            if (!HasValue(v)) continue;
            m_sum += v;
            ++m_k;
        }
        *sum = m_sum;
        *k = m_k;
    }

private:
    ContinuedScan m_scan;
    double m_sum = 0;
    int m_k = 0;
};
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
        WindowMean window;
        for (int i = GetCalcStartIndex(series, LeadingInvalidCount(N, countN)); i < end; ++i) {
            const int p = HasValue(N[i].m_dValue) ? TruncateToInt32(N[i].m_dValue) : 0;
            if (p < 2) {
                out[i].m_dValue = X[i].m_dValue;
                continue;
            }
            double sum = 0;
            int k = 0;
            window.Reach(X, std::max(0, i - p + 1), i, &sum, &k);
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
        WindowMeans(D, count, static_cast<int>(q), std::clamp(start, 0, count), out);
        return SetResult(result, SeriesMarker);
    }
    if (!allocInvalid()) return SetResult(result, InvalidValue);
    WindowMean window;
    for (int i = start; i < count; ++i) {
        if (q <= 0) {
            if (HasValue(D[i].m_dValue)) out[i].m_dValue = D[i].m_dValue;
            continue;
        }
        const int from = i - q > 0 ? TruncateToInt32(i - q) : 0;
        double sum = 0;
        int k = 0;
        window.Reach(D, from, i, &sum, &k);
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

namespace {
// EMA(X, n) into out (count items): no value before start and on bars
// without one; the first bar with a value seeds the average. The last
// average goes to the series' scalar.
void EmaPass(const FormulaNumber* X, int count, int n, int start, FormulaNumber* out, FormulaSeries* series) {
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
}

// One bar of an EMA as EmaPass takes it: no value for a bar without one.
[[gnu::always_inline]] inline double EmaStep(double x, int n, bool* first, double* y) {
    if (!HasValue(x)) return InvalidValue;
    const double v = Fixed(x);
    const double previous = *first ? v : *y;
    *first = false;
    const double t = previous * (n - 1);
    *y = ((v + v) + t) / (n + 1);
    return *y;
}

// Two EMA passes over one X in one loop: each average's steps are those of
// EmaPass, and the two recursions run side by side instead of one after
// the other (each bar of one waits on its previous bar only).
void EmaPairPass(const FormulaNumber* X, int count, const int (&n)[2], int start, FormulaNumber* const (&out)[2],
                 FormulaSeries* const (&series)[2]) {
    for (int i = 0; i < start; ++i) out[0][i].m_dValue = out[1][i].m_dValue = InvalidValue;
    bool first0 = true, first1 = true;
    double y0 = 0, y1 = 0;
    for (int i = start; i < count; ++i) {
        out[0][i].m_dValue = EmaStep(X[i].m_dValue, n[0], &first0, &y0);
        out[1][i].m_dValue = EmaStep(X[i].m_dValue, n[1], &first1, &y1);
    }
    if (!first0) series[0]->m_Scalar = y0, series[1]->m_Scalar = y1;
}

// EmaPairPass, and bar by bar beside it the difference of the two averages
// as the minus operator gives it and the next statement's EMA of that
// difference (FollowingSma.h): three recursions in one loop.
void EmaPairFollowedPass(const FormulaNumber* X, int count, const int (&n)[2], int start,
                         FormulaNumber* const (&out)[2], FormulaSeries* const (&series)[2], FollowingEma* following) {
    for (int i = 0; i < start; ++i) out[0][i].m_dValue = out[1][i].m_dValue = InvalidValue;
    bool first0 = true, first1 = true, followingFirst = true;
    double y0 = 0, y1 = 0, y = 0;
    const int period = following->Period();
    double* const difference = following->Input();
    double* const smoothed = following->Output();
    for (int i = start; i < count; ++i) {
        const double a = EmaStep(X[i].m_dValue, n[0], &first0, &y0);
        const double b = EmaStep(X[i].m_dValue, n[1], &first1, &y1);
        out[0][i].m_dValue = a;
        out[1][i].m_dValue = b;
        const double d = operator_rules::Result<operator_rules::Minus>(HasValue(a) && HasValue(b), a, b);
        difference[i] = d;
        smoothed[i] = EmaStep(d, period, &followingFirst, &y);
    }
    if (!first0) series[0]->m_Scalar = y0, series[1]->m_Scalar = y1;
    following->Finish(!followingFirst, y);
}

// EmaPass, and bar by bar beside it the next statement's EMA of the same
// X (FollowingSma.h): two recursions in one loop, each step unchanged.
void EmaBesideNextPass(const FormulaNumber* X, int count, int n, int start, FormulaNumber* out, FormulaSeries* series,
                       FollowingEma* following) {
    for (int i = 0; i < start; ++i) out[i].m_dValue = InvalidValue;
    bool first = true, followingFirst = true;
    double y = 0, z = 0;
    const int period = following->Period();
    double* const input = following->Input();
    double* const smoothed = following->Output();
    for (int i = start; i < count; ++i) {
        const double x = X[i].m_dValue;
        input[i] = x;
        out[i].m_dValue = EmaStep(x, n, &first, &y);
        smoothed[i] = EmaStep(x, period, &followingFirst, &z);
    }
    if (!first) series->m_Scalar = y;
    following->Finish(!followingFirst, z);
}

bool IsEmaCall(const CExpToken* node) {
    if (!node || node->m_byCode != CExpToken::kCall || !node->m_pObject) return false;
    const CValue* function = static_cast<const CallHolder*>(node->m_pObject)->m_pFunction;
    return function && function->TestValueFlags(CValue::kIsFunction) &&
           static_cast<const CFunExpresion*>(function)->m_pfnEvaluate == EvalEma;
}
}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalEma) {
    FormulaSeries xCopy;
    int n = 0;
    if (!SeriesAndConstant(formula, args, series, status, result, xCopy, &n)) return result;
    const int count = xCopy.GetCount();
    // Every item is written below: no fill first.
    FormulaNumber* out = series->AllocForOverwrite(count);
    if (!out) return SetResult(result, InvalidValue);
    const int start = std::clamp(GetCalcStartIndex(series, 0), 0, count);
    // Calculated beside the statement before, from these very values.
    FollowingEma& following = FollowingEma::OfThread();
    if (following.Take(formula, args, n, start, xCopy.GetValues(), count, out, series))
        return SetResult(result, SeriesMarker);
    // The next statement an EMA of the same X: both in one loop.
    if (following.PrepareSameSeries(formula, args, series, start, count))
        EmaBesideNextPass(xCopy.GetValues(), count, n, start, out, series, &following);
    else
        EmaPass(xCopy.GetValues(), count, n, start, out, series);
    return SetResult(result, SeriesMarker);
}

bool EmaCallsSideBySide(const CExpToken* a, const CExpToken* b, CExpression* formula, int* depth) {
    *depth = 0;
    if (!IsEmaCall(a) || !IsEmaCall(b)) return false;
    const CArgumentList* argsA = static_cast<const CallHolder*>(a->m_pObject)->m_pArgs;
    const CArgumentList* argsB = static_cast<const CallHolder*>(b->m_pObject)->m_pArgs;
    if (!argsA || !argsB || argsA->GetCount() != 2 || argsB->GetCount() != 2) return false;
    // The same X, and periods that are plain numbers or parameters (a
    // subtree is the same calculation as itself only when it is plain).
    int x = 0, periodA = 0, periodB = 0;
    if (!SameCalculation(argsA->GetAt(0), argsB->GetAt(0), formula, &x) ||
        !SameCalculation(argsA->GetAt(1), argsA->GetAt(1), formula, &periodA) ||
        !SameCalculation(argsB->GetAt(1), argsB->GetAt(1), formula, &periodB))
        return false;
    *depth = 1 + std::max({x, periodA, periodB});
    return true;
}

bool EvaluateEmaSideBySide(CExpression* formula, CArgumentList* const (&args)[2], FormulaSeries* const (&series)[2],
                           double (&value)[2]) {
    // What each call checks before its pass; a refusal leaves both to be
    // evaluated one by one (nothing checked here leaves a trace).
    int n[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        int status = CallStatusNone;
        FormulaNumber result;
        if (!Preamble(formula, args[k], series[k], &status, &result)) return false;
        if (!ConstantIntArgument(formula, args[k], 1, series[k], &n[k]) || n[k] <= 0) return false;
    }
    FormulaSeries xCopy;
    const double x = EvaluateArgument(formula, args[0], 0, series[0], xCopy);
    if (x == InvalidValue || !xCopy.GetValues()) {
        value[0] = value[1] = InvalidValue;
        return true;
    }
    const int count = xCopy.GetCount();
    FormulaNumber* const out[2] = {series[0]->AllocForOverwrite(count), series[1]->AllocForOverwrite(count)};
    const int start[2] = {std::clamp(GetCalcStartIndex(series[0], 0), 0, count),
                          std::clamp(GetCalcStartIndex(series[1], 0), 0, count)};
    FollowingEma& following = FollowingEma::OfThread();
    if (out[0] && out[1] && start[0] == start[1] && following.Prepare(formula, args, series[0], start[0], count)) {
        EmaPairFollowedPass(xCopy.GetValues(), count, n, start[0], out, series, &following);
    } else if (out[0] && out[1] && start[0] == start[1]) {
        EmaPairPass(xCopy.GetValues(), count, n, start[0], out, series);
    } else {
        for (int k = 0; k < 2; ++k)
            if (out[k]) EmaPass(xCopy.GetValues(), count, n[k], start[k], out[k], series[k]);
    }
    for (int k = 0; k < 2; ++k) value[k] = out[k] ? SeriesMarker : InvalidValue;
    return true;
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

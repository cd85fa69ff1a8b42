#include "formula/functions/BarCounters.h"

#include <algorithm>

#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/FollowingSma.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/MovingAverages.h"

namespace {
enum class Counter { kBarsCount, kBarsLast, kBarsSince, kLast };

FormulaNumber* CountBars(Counter fn, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                         FormulaSeries* series, int* status) {
    if (!args || args->GetCount() < 1) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !formula || !args->GetAt(0) || !series) return SetResult(result, InvalidValue);
    if (fn != Counter::kLast && source->GetBarCount() <= 0) return SetResult(result, InvalidValue);
    FormulaSeries copy;
    const double x = EvaluateArgument(formula, args, 0, series, copy);
    int count = 0;
    if (fn == Counter::kLast) {
        // A constant is counted like a series of that value.
        if (!copy.GetValues()) copy.Alloc(source->GetBarCount(), x);
        count = source->GetBarCount();
    } else {
        if (x == InvalidValue || !copy.GetValues()) return SetResult(result, InvalidValue);
        count = copy.GetCount();
    }
    const FormulaNumber* X = copy.GetValues();
    const int available = X ? copy.GetCount() : 0;
    FormulaNumber* out = AllocInvalid(series, count);
    if (!out) return SetResult(result, InvalidValue);
    int k = 0;
    bool seen = false;
    for (int i = GetCalcStartIndex(series, 0); i < count && i < available; ++i) {
        const double v = X[i].m_dValue;
        if (!HasValue(v)) continue;
        switch (fn) {
        case Counter::kBarsCount:
            out[i].m_dValue = ++k;
            break;
        case Counter::kBarsLast:
            if (v != 0) k = 0, seen = true;
            if (seen) ++k;
            out[i].m_dValue = k;
            break;
        case Counter::kBarsSince:
            if (!seen && v != 0) seen = true;
            if (seen) out[i].m_dValue = k++;
            break;
        case Counter::kLast:
            k = v == 0 ? 0 : k + 1;
            out[i].m_dValue = k;
            break;
        }
    }
    return SetResult(result, SeriesMarker);
}
}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalBarsCount) { return CountBars(Counter::kBarsCount, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalBarsLast) { return CountBars(Counter::kBarsLast, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalBarsSince) { return CountBars(Counter::kBarsSince, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalLast) { return CountBars(Counter::kLast, result, formula, args, series, status); }

CORVEL_DECLARE_EVALUATOR(EvalSma) {
    if (!args || args->GetCount() < 1) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    if (!args->GetAt(0) || !args->GetAt(1) || !args->GetAt(2) || !series || !formula)
        return SetResult(result, InvalidValue);
    // N and M must be single numbers: a per-bar N or M is refused.
    int n = 0, m = 0;
    if (!ConstantIntArgument(formula, args, 1, series, &n) || !ConstantIntArgument(formula, args, 2, series, &m))
        return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || source->GetBarCount() <= 0 || n <= 0 || m <= 0 || n < m) return SetResult(result, InvalidValue);
    FormulaSeries copy;
    const double x = EvaluateArgument(formula, args, 0, series, copy);
    if (x == InvalidValue || !copy.GetValues()) return SetResult(result, InvalidValue);
    const FormulaNumber* X = copy.GetValues();
    const int count = copy.GetCount();
    // Every item is written below: no fill first.
    FormulaNumber* out = series->AllocForOverwrite(count);
    if (!out) return SetResult(result, InvalidValue);
    const int start = std::clamp(GetCalcStartIndex(series, 0), 0, count);
    FollowingSma& following = FollowingSma::OfThread();
    // Calculated beside the statement before, from these very values.
    if (following.Take(formula, args, n, m, start, X, count, out, series)) return SetResult(result, SeriesMarker);
    for (int i = 0; i < start; ++i) out[i].m_dValue = InvalidValue;
    SmaRecursion sma{n, m};
    if (following.Prepare(formula, args, series, start, count)) {
        // The next statement smooths this one: both recursions in one loop.
        following.Pass(X, out, &sma);
    } else {
        for (int i = start; i < count; ++i) out[i].m_dValue = sma.Step(X[i].m_dValue);
    }
    if (sma.seeded) series->m_Scalar = sma.y;
    return SetResult(result, SeriesMarker);
}

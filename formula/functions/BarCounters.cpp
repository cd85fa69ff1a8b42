#include "formula/functions/BarCounters.h"

#include <algorithm>

#include "formula/BarExpressions.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CExpression.h"
#include "formula/CFunExpresion.h"
#include "formula/CVqDataSource.h"
#include "formula/ExpHolders.h"
#include "formula/SameCalculation.h"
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

namespace {
// What SMA checks before it evaluates X: N and M single numbers, a source
// with bars, 0 < M <= N.
bool SmaPeriods(CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status, int* n, int* m) {
    if (!ConstantIntArgument(formula, args, 1, series, n) || !ConstantIntArgument(formula, args, 2, series, m))
        return false;
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    return source && source->GetBarCount() > 0 && *n > 0 && *m > 0 && *n >= *m;
}

// The SMA's own pass over X into out, unless the statement before handed
// its values over or this statement is smoothed by the next one. Sets the
// series' scalar.
void SmaPass(CExpression* formula, CArgumentList* args, int n, int m, const FormulaNumber* X, int count, int start,
             FormulaNumber* out, FormulaSeries* series) {
    FollowingSma& following = FollowingSma::OfThread();
    // Calculated beside the statement before, from these very values.
    if (following.Take(formula, args, n, m, start, X, count, out, series)) return;
    for (int i = 0; i < start; ++i) out[i].m_dValue = InvalidValue;
    SmaRecursion sma{n, m};
    if (following.Prepare(formula, args, series, start, count)) {
        // The next statement smooths this one: both recursions in one loop.
        following.Pass(X, out, &sma);
    } else {
        for (int i = start; i < count; ++i) out[i].m_dValue = sma.Step(X[i].m_dValue);
    }
    if (sma.seeded) series->m_Scalar = sma.y;
}

bool IsSmaCall(const CExpToken* node) {
    if (!node || node->m_byCode != CExpToken::kCall || !node->m_pObject) return false;
    const auto* holder = static_cast<const CallHolder*>(node->m_pObject);
    const CValue* function = holder->m_pFunction;
    return function && function->TestValueFlags(CValue::kIsFunction) &&
           static_cast<const CFunExpresion*>(function)->m_pfnEvaluate == EvalSma && holder->m_pArgs &&
           holder->m_pArgs->GetCount() == 3;
}
}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalSma) {
    if (!args || args->GetCount() < 1) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    if (!args->GetAt(0) || !args->GetAt(1) || !args->GetAt(2) || !series || !formula)
        return SetResult(result, InvalidValue);
    // N and M must be single numbers: a per-bar N or M is refused.
    int n = 0, m = 0;
    if (!SmaPeriods(formula, args, series, status, &n, &m)) return SetResult(result, InvalidValue);
    FormulaSeries copy;
    const double x = EvaluateArgument(formula, args, 0, series, copy);
    if (x == InvalidValue || !copy.GetValues()) return SetResult(result, InvalidValue);
    const int count = copy.GetCount();
    // Every item is written below: no fill first.
    FormulaNumber* out = series->AllocForOverwrite(count);
    if (!out) return SetResult(result, InvalidValue);
    const int start = std::clamp(GetCalcStartIndex(series, 0), 0, count);
    SmaPass(formula, args, n, m, copy.GetValues(), count, start, out, series);
    return SetResult(result, SeriesMarker);
}

bool SmaCallsSideBySide(const CExpToken* a, const CExpToken* b, CExpression* formula, int* depth) {
    *depth = 0;
    if (!IsSmaCall(a) || !IsSmaCall(b)) return false;
    const CArgumentList* const lists[2] = {static_cast<const CallHolder*>(a->m_pObject)->m_pArgs,
                                           static_cast<const CallHolder*>(b->m_pObject)->m_pArgs};
    // Each argument a plain calculation (a subtree is the same calculation
    // as itself only when it is plain), N and M at most a name.
    for (const CArgumentList* args : lists) {
        for (int i = 0; i < 3; ++i) {
            int d = 0;
            const CExpToken* arg = args->GetAt(i);
            if (!SameCalculation(arg, arg, formula, &d) || (i > 0 && d > 1)) return false;
            *depth = std::max(*depth, 1 + d);
        }
    }
    return true;
}

namespace {
// Both recursions over len bars. A function of its own with local copies,
// so that each average stays in a register for the whole loop: inlined into
// a loop that calls out between blocks, they lived on the stack, a store and
// a load more on each recursion's path from one bar to the next.
[[gnu::noinline]] void TwoSmaSteps(const double* u, const double* v, int len, FormulaNumber* outU, FormulaNumber* outV,
                 SmaRecursion* first, SmaRecursion* second) {
    SmaRecursion a = *first, b = *second;
    for (int t = 0; t < len; ++t) {
        outU[t].m_dValue = a.Step(u[t]);
        outV[t].m_dValue = b.Step(v[t]);
    }
    *first = a;
    *second = b;
}

// Two SMAs side by side whose X are built of operators, MAX, MIN and ABS
// (RSI's MAX(CLOSE-LC,0) and ABS(CLOSE-LC)): X computed block by block inside
// the recursions' loop (BarExpressions.h), without an array per operator.
// False when the X are not of that shape or hold a NaN (the outputs may be
// written in part: the usual evaluation writes them whole).
bool SmaOfBarExpressions(CExpression* formula, CArgumentList* const (&args)[2], FormulaSeries* const (&series)[2],
                         const int (&n)[2], const int (&m)[2], double (&value)[2]) {
    if (GetCalcStartIndex(series[0], 0) != GetCalcStartIndex(series[1], 0)) return false;
    CExpToken* const roots[2] = {args[0]->GetAt(0), args[1]->GetAt(0)};
    BarExpressions x;
    if (!x.Prepare(roots, 2, series, formula)) return false;
    const int count = x.Count();
    FormulaNumber* const out[2] = {series[0]->AllocForOverwrite(count), series[1]->AllocForOverwrite(count)};
    for (int k = 0; k < 2; ++k) value[k] = out[k] ? SeriesMarker : InvalidValue;
    if (!out[0] || !out[1]) return true;
    const int start = std::clamp(GetCalcStartIndex(series[0], 0), 0, count);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < start; ++i) out[k][i].m_dValue = InvalidValue;
    SmaRecursion a{n[0], m[0]}, b{n[1], m[1]};
    for (int from = start; from < count; from += BarExpressions::kBlock) {
        const int len = std::min(BarExpressions::kBlock, count - from);
        // A NaN: the usual evaluation (which writes every bar again).
        if (!x.Block(from, len)) return false;
        TwoSmaSteps(x.Values(0), x.Values(1), len, out[0] + from, out[1] + from, &a, &b);
    }
    if (a.seeded) series[0]->m_Scalar = a.y;
    if (b.seeded) series[1]->m_Scalar = b.y;
    return true;
}
}  // namespace

bool EvaluateSmaSideBySide(CExpression* formula, CArgumentList* const (&args)[2], FormulaSeries* const (&series)[2],
                           double (&value)[2]) {
    // What each call checks before its X; a refusal leaves both to be
    // evaluated one by one (nothing checked here leaves a trace).
    int n[2] = {0, 0}, m[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        int status = CallStatusNone;
        if (!SmaPeriods(formula, args[k], series[k], &status, &n[k], &m[k])) return false;
    }
    // Only a call that is its whole statement is taken from, or smoothed by,
    // a neighbouring statement (FollowingSma.h); two calls inside one
    // expression never are: their recursions run in one loop.
    const CExpToken* root = formula->GetRoot();
    const CArgumentList* whole = IsSmaCall(root) ? static_cast<const CallHolder*>(root->m_pObject)->m_pArgs : nullptr;
    const bool alone = whole != args[0] && whole != args[1];
    if (alone && SmaOfBarExpressions(formula, args, series, n, m, value)) return true;
    FormulaSeries copies[2];
    FormulaNumber* out[2] = {nullptr, nullptr};
    int start[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const double x = EvaluateArgument(formula, args[k], 0, series[k], copies[k]);
        value[k] = InvalidValue;
        if (x == InvalidValue || !copies[k].GetValues()) continue;
        const int count = copies[k].GetCount();
        out[k] = series[k]->AllocForOverwrite(count);
        if (!out[k]) continue;
        value[k] = SeriesMarker;
        start[k] = std::clamp(GetCalcStartIndex(series[k], 0), 0, count);
    }
    const int count = copies[0].GetCount();
    if (out[0] && out[1] && alone && count == copies[1].GetCount() && start[0] == start[1]) {
        const FormulaNumber* const X = copies[0].GetValues();
        const FormulaNumber* const Y = copies[1].GetValues();
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < start[k]; ++i) out[k][i].m_dValue = InvalidValue;
        SmaRecursion a{n[0], m[0]}, b{n[1], m[1]};
        for (int i = start[0]; i < count; ++i) {
            out[0][i].m_dValue = a.Step(X[i].m_dValue);
            out[1][i].m_dValue = b.Step(Y[i].m_dValue);
        }
        if (a.seeded) series[0]->m_Scalar = a.y;
        if (b.seeded) series[1]->m_Scalar = b.y;
        return true;
    }
    for (int k = 0; k < 2; ++k)
        if (out[k])
            SmaPass(formula, args[k], n[k], m[k], copies[k].GetValues(), copies[k].GetCount(), start[k], out[k],
                    series[k]);
    return true;
}

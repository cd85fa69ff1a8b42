#include "formula/functions/SysSetFunction.h"

#include "formula/functions/BarArguments.h"

// Comparisons are exact; the no-value mark is an ordinary value here, so
// SYSSET(X, NULL) fills the bars without a value.
CORVEL_DECLARE_EVALUATOR(EvalSysSet) {
    if (TooFewArguments(args, 2, status)) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (MissingNode(args, 2) || !source || source->GetBarCount() <= 0 || !series)
        return SetResult(result, InvalidValue);
    const int n = source->GetBarCount();
    BarArgument X, V;
    X.Load(formula, args, 0, series, n);
    V.Load(formula, args, 1, series, n);
    FormulaNumber* out = AllocInvalid(series, n);
    if (!out) return SetResult(result, SeriesMarker);
    for (int i = 0; i < n; ++i) out[i].m_dValue = X[i];
    // Leading marker bars take the first bar that differs.
    int p = 0;
    while (p < n && out[p].m_dValue == V[p]) ++p;
    for (int i = 0; i < p && p < n; ++i) out[i].m_dValue = out[p].m_dValue;
    // Later marker bars take the latest X before them other than their
    // marker. X[i] is the marker there, so that is the bar before the run
    // of bars equal to X[i] that ends at i (equality of numbers other than
    // NaN is transitive): kept as the bars go by instead of searched back.
    const int start = GetCalcStartIndex(series, 0);
    int run = 0;  // the first bar of the run of equal values ending at i
    for (int i = 0; i < n; ++i) {
        if (i > 0 && !(X[i] == X[i - 1])) run = i;
        if (i < start) continue;
        const double marker = V[i];
        if (X[i] != marker || out[i].m_dValue != marker) continue;
        if (run > 0) out[i].m_dValue = X[run - 1];
    }
    return SetResult(result, SeriesMarker);
}

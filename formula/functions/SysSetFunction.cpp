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
    // Later marker bars search X backwards for a value other than their marker.
    for (int i = GetCalcStartIndex(series, 0); i < n; ++i) {
        const double marker = V[i];
        if (X[i] != marker || out[i].m_dValue != marker) continue;
        for (int j = i; j >= 0; --j) {
            if (X[j] != marker) {
                out[i].m_dValue = X[j];
                break;
            }
        }
    }
    return SetResult(result, SeriesMarker);
}

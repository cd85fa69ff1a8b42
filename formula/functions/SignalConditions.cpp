#include "formula/functions/SignalConditions.h"

#include <algorithm>
#include <cstdint>

#include "app/NumericUtil.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/CoveredRuns.h"

CORVEL_DECLARE_EVALUATOR(EvalBetween) {
    BarCall<3> c;
    if (!PrepareBarCall(c, false, result, formula, args, series, status)) return result;
    const BarArgument &X = c.arg[0], &A = c.arg[1], &B = c.arg[2];
    for (int i = GetCalcStartIndex(series, 0); i < c.bars; ++i)
        if (HasValue(X[i]) && HasValue(A[i]) && HasValue(B[i])) c.out[i].m_dValue = X[i] > A[i] && X[i] < B[i];
    return result;
}

CORVEL_DECLARE_EVALUATOR(EvalLongCross) {
    BarCall<3> c;
    if (!PrepareBarCall(c, false, result, formula, args, series, status)) return result;
    const BarArgument &A = c.arg[0], &B = c.arg[1], &N = c.arg[2];
    const int first = std::max(A.FirstValueBar(c.bars), B.FirstValueBar(c.bars)) + 1;
    int below = 0;  // consecutive bars, up to the previous one, with A below B
    for (int i = std::max(GetCalcStartIndex(series, first), 1); i < c.bars; ++i) {
        if (!HasValue(A[i - 1]) || !HasValue(B[i - 1]) || !HasValue(A[i]) || !HasValue(B[i]) || !HasValue(N[i]))
            continue;
        below = A[i - 1] < B[i - 1] ? below + 1 : 0;
        if (below < N[i]) c.out[i].m_dValue = 0;
        else c.out[i].m_dValue = A[i - 1] <= B[i - 1] && A[i] > B[i];
    }
    return result;
}

CORVEL_DECLARE_EVALUATOR(EvalValueWhen) {
    BarCall<2> c;
    if (!PrepareBarCall(c, false, result, formula, args, series, status)) return result;
    const BarArgument &cond = c.arg[0], &X = c.arg[1];
    for (int i = GetCalcStartIndex(series, 0); i < c.bars; ++i) {
        if (!HasValue(cond[i]) || !HasValue(X[i])) continue;
        c.out[i].m_dValue = (cond[i] != 0 || i == 0) ? X[i] : c.out[i - 1].m_dValue;
    }
    return result;
}

// A non-zero bar clears the N bars before it, so of signals closer than N
// bars only the last stays. A signal fewer than N bars after bar 0 clears
// nothing.
CORVEL_DECLARE_EVALUATOR(EvalFilterX) {
    BarCall<2> c;
    if (!PrepareBarCall(c, true, result, formula, args, series, status)) return result;
    const BarArgument &X = c.arg[0], &N = c.arg[1];
    // A cleared bar stays 0 (only its own bar writes X, before any later
    // signal): bars an earlier signal cleared are not cleared again.
    CoveredRuns cleared;
    for (int i = GetCalcStartIndex(series, 0); i < c.bars; ++i) {
        if (!HasValue(X[i])) continue;
        c.out[i].m_dValue = X[i];
        if (X[i] == 0) continue;
        const int64_t s = TruncateToInt64(i - N[i]);
        if (s < 0 || s >= i) continue;
        cleared.Cover(static_cast<int>(s), i - 1, [&](int j) { c.out[j].m_dValue = 0; });
    }
    return result;
}

// Passes A's first signal and then the first one after each non-zero B.
CORVEL_DECLARE_EVALUATOR(EvalAltFilter) {
    BarCall<2> c;
    if (!PrepareBarCall(c, true, result, formula, args, series, status)) return result;
    const BarArgument &A = c.arg[0], &B = c.arg[1];
    bool passed = false;
    for (int i = GetCalcStartIndex(series, 0); i < c.bars; ++i) {
        c.out[i].m_dValue = A[i];
        if (passed || A[i] == 0) c.out[i].m_dValue = 0;
        else passed = true;
        if (HasValue(B[i]) && B[i] != 0) passed = false;
    }
    return result;
}

#include "formula/functions/WindowTests.h"

#include <algorithm>

#include "app/NumericUtil.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"

namespace {

// The bars a window reaches back from its last bar for the length p: a
// length below 1 counts as 1 (the bar alone).
inline double Reach(double p) { return (p > 1 ? p : 1) - 1; }

// First bar of the window of bar i; a window reaching before bar 0 starts
// there.
inline int WindowStart(double q, int i) {
    if (q <= 0) return i;
    return i - q > 0 ? TruncateToInt32(i - q) : 0;
}

// EXIST is 1 when the window holds a non-zero bar, EVERY when it holds no
// zero bar. Instead of scanning each window the loop remembers the latest
// bar of the kind that decides, which gives the same answers.
FormulaNumber* WindowTest(bool every, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                          FormulaSeries* series, int* status) {
    if (TooFewArguments(args, 2, status)) return SetResult(result, InvalidValue);
    if (MissingNode(args, 2)) return SetResult(result, 0);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    const int bars = source->GetBarCount();
    BarArgument X, N;
    X.Load(formula, args, 0, series, bars);
    N.Load(formula, args, 1, series, bars);
    FormulaNumber* out = AllocInvalid(series, bars);
    if (!out) return SetResult(result, SeriesMarker);
    const int start = GetCalcStartIndex(series, 0);
    // A constant whole length: the window starts a fixed number of bars back.
    const double fixedReach = N.IsSeries() || bars == 0 ? -1 : Reach(N[0]);
    const int wholeReach = fixedReach >= 0 && fixedReach < bars && fixedReach == static_cast<int>(fixedReach)
                               ? static_cast<int>(fixedReach)
                               : -1;
    int latest = -1;  // the latest non-zero bar (EXIST) or zero bar (EVERY)
    for (int i = 0; i < bars; ++i) {
        const double x = X[i];
        if ((x == 0) == every) latest = i;
        if (i < start) continue;
        out[i].m_dValue = 0;
        if (!HasValue(x)) continue;
        const int from = wholeReach >= 0 ? std::max(i - wholeReach, 0) : WindowStart(Reach(N[i]), i);
        const bool inWindow = latest >= from;
        out[i].m_dValue = (every ? !inWindow : inWindow) ? 1 : 0;
    }
    return SetResult(result, SeriesMarker);
}

enum class Position { kLastBar, kBarPos, kDataCount };

FormulaNumber* BarPosition(Position what, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                           FormulaSeries* series, int* status) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    const int bars = std::max(source->GetBarCount(), 0);
    FormulaNumber* out = AllocInvalid(series, bars);
    for (int i = 0; out && i < bars; ++i) {
        switch (what) {
        case Position::kLastBar: out[i].m_dValue = i == bars - 1 ? 1 : 0; break;
        case Position::kBarPos: out[i].m_dValue = i; break;
        case Position::kDataCount: out[i].m_dValue = bars - 1; break;
        }
    }
    return SetResult(result, SeriesMarker);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalExist) { return WindowTest(false, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalEvery) { return WindowTest(true, result, formula, args, series, status); }

CORVEL_DECLARE_EVALUATOR(EvalIsNull) {
    if (TooFewArguments(args, 1, status)) return SetResult(result, 0);
    if (MissingNode(args, 1)) return SetResult(result, 0);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    const int bars = source->GetBarCount();
    BarArgument X;
    X.Load(formula, args, 0, series, bars);
    FormulaNumber* out = AllocInvalid(series, bars);
    for (int i = 0; out && i < bars; ++i) out[i].m_dValue = HasValue(X[i]) ? 0 : 1;
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalNull) {
    (void)formula, (void)args, (void)series, (void)status;
    return SetResult(result, InvalidValue);
}

CORVEL_DECLARE_EVALUATOR(EvalIsLastBar) {
    return BarPosition(Position::kLastBar, result, formula, args, series, status);
}
CORVEL_DECLARE_EVALUATOR(EvalBarPos) { return BarPosition(Position::kBarPos, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalDataCount) {
    return BarPosition(Position::kDataCount, result, formula, args, series, status);
}

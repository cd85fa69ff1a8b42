/*
 * Trails price with a stop line built in one forward pass over the bars. A run opens at the
 * extreme of a window, moves towards the previous bar's high or low by a growing fraction, and
 * gives way to the opposite run after a close through the stop. Both evaluators share one path
 * that checks the parameters first, because the pass indexes the bars without checks of its own.
 */
#include "formula/functions/ParabolicStop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/NumericUtil.h"
#include "formula/functions/BarArguments.h"

namespace {
// The single values of refused parameters.
constexpr double kBadParameter = 37;
constexpr double kWindowBeyondBars = 999;

// The two Starts states last one bar: it places the opening stop, then hands over to kRising or
// kFalling.
enum State { kRising, kFalling, kRisingStarts, kFallingStarts };
}  // namespace

void ComputeParabolicStop(const FormulaNumber* high, const FormulaNumber* low, const FormulaNumber* close, int bars,
                          int n, float step, float limit, FormulaNumber* stop, FormulaNumber* turn) {
    // Equal closes open a falling run, so with n = 1 the first run always falls.
    int state = close[n - 1].m_dValue > close[0].m_dValue ? kRisingStarts : kFallingStarts;
    float af = 0;
    for (int i = n - 1; i < bars; ++i) {
        if (state == kRisingStarts || state == kFallingStarts) {
            // A run starts at the extreme of the window ending here.
            const bool rising = state == kRisingStarts;
            // With n = 4 at bar 5 the window is bars 2 to 5. The loop's start at n - 1 keeps this
            // index from going below 0.
            double extreme = rising ? low[i - n + 1].m_dValue : high[i - n + 1].m_dValue;
            for (int j = i - n + 2; j <= i; ++j)
                extreme = rising ? std::min(extreme, low[j].m_dValue) : std::max(extreme, high[j].m_dValue);
            stop[i].m_dValue = static_cast<float>(extreme);
            af = 0;
            state = rising ? kRising : kFalling;
            if (turn) turn[i].m_dValue = rising ? 1 : -1;
            continue;
        }
        // The fraction grows on each bar after the opening one, even where the stop stays put:
        // step 0.04 and limit 0.1 give 0.04, 0.08, then 0.1.
        af = static_cast<float>(static_cast<double>(af) + step);
        if (af > limit) af = limit;
        const bool rising = state == kRising;
        const double previous = stop[i - 1].m_dValue;
        const double extreme = rising ? high[i - 1].m_dValue : low[i - 1].m_dValue;
        const bool moves = rising ? high[i].m_dValue > high[i - 1].m_dValue : low[i].m_dValue < low[i - 1].m_dValue;
        // A stop of 10, a previous high of 12 and a fraction of 0.25 give 10.5 on a new high.
        stop[i].m_dValue = moves ? previous + af * (extreme - previous) : previous;
        if (turn) turn[i].m_dValue = moves ? 0 : turn[i - 1].m_dValue;
        // A close through the previous stop reverses the run on the next bar.
        if (rising && close[i].m_dValue <= previous) state = kFallingStarts;
        // Tested against the stop of the bar before, not the one just written; touching it is
        // enough.
        if (!rising && close[i].m_dValue >= previous) state = kRisingStarts;
    }
}

namespace {

FormulaNumber* Parabolic(bool turns, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                         FormulaSeries* series, int* status) {
    if (TooFewArguments(args, 3, status)) return SetResult(result, 0);
    if (MissingNode(args, 3)) return SetResult(result, 0);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    const int bars = source->GetBarCount();
    if (bars <= 0) return SetResult(result, InvalidValue);
    BarArgument N, S, M;
    N.Load(formula, args, 0, series, bars);
    S.Load(formula, args, 1, series, bars);
    M.Load(formula, args, 2, series, bars);
    const int n = TruncateToInt32(N[0]);
    // The parameters are percentages, read from element 0 only: 2 becomes a step of 0.02.
    const float step = static_cast<float>(S[0] / 100);
    const float limit = static_cast<float>(M[0] / 100);
    // A NaN step or limit fails no comparison; it is refused like any bad one.
    if (n < 1 || !(step >= 0.001 && step <= 0.05) || !(limit >= 0.01 && limit <= 0.8))
        return SetResult(result, kBadParameter);
    if (n > bars) return SetResult(result, kWindowBeyondBars);
    FormulaNumber* out = AllocInvalid(series, bars);
    const FormulaNumber* high = source->GetFieldSeries(CVqDataSource::kHigh);
    const FormulaNumber* low = source->GetFieldSeries(CVqDataSource::kLow);
    const FormulaNumber* close = source->GetFieldSeries(CVqDataSource::kClose);
    if (!out || !high || !low || !close) return SetResult(result, InvalidValue);
    if (turns) {
        // The pass reads back its own previous stop, so the marks need a scratch line beside them.
        std::vector<FormulaNumber> stop(static_cast<size_t>(bars));
        ComputeParabolicStop(high, low, close, bars, n, step, limit, stop.data(), out);
    } else {
        ComputeParabolicStop(high, low, close, bars, n, step, limit, out, nullptr);
    }
    return SetResult(result, SeriesMarker);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalSar) { return Parabolic(false, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalSarTurn) { return Parabolic(true, result, formula, args, series, status); }

/*
 * Thins out signals, counts unbroken runs, flags the first and last bar, reports the data period
 * and hands BUYSELL to the stop-and-reverse code. FILTER and COUNTEX pass the same argument check,
 * then write into an output series that starts out invalid, so a bar they skip has no value. A
 * result of SeriesMarker means the answer is in that series; DATATYPE answers with a plain number.
 */
#include "formula/functions/SignalMarkers.h"

#include <algorithm>
#include <cmath>

#include "app/DrawingRecord.h"
#include "app/NumericUtil.h"
#include "formula/CArgumentList.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/DrawingArguments.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/ReferenceFunctions.h"
#include "formula/functions/StopAndReverse.h"

namespace {

// The checks of FILTER and COUNTEX: two argument nodes, a data source with
// bars and the calling formula. Null when the call stops (result set).
CVqDataSource* CheckTwoArguments(CExpression* formula, CArgumentList* args, FormulaSeries* series, int* status,
                                 FormulaNumber* result) {
    if (!args || args->GetCount() < 1) {
        if (status) *status = CallStatusInvalid;
        SetResult(result, InvalidValue);
        return nullptr;
    }
    CVqDataSource* source =
        args->GetAt(0) && args->GetAt(1) && series ? GetCallDataSource(formula, args, series, status) : nullptr;
    if (!source || source->GetBarCount() <= 0 || !formula) {
        SetResult(result, InvalidValue);
        return nullptr;
    }
    return source;
}

}  // namespace

// The output length comes from the arguments, not from the data source. With one series and one
// constant the two may come in either order; two constants give an invalid result.
CORVEL_DECLARE_EVALUATOR(EvalFilter) {
    if (!CheckTwoArguments(formula, args, series, status, result)) return result;
    const DrawingArguments a(formula, args, series, 2);
    enum { kX, kN };
    if (!a.IsSeries(kX) && !a.IsSeries(kN)) return SetResult(result, InvalidValue);
    const int count = a.LongerCount(kX, kN);
    FormulaNumber* out = AllocInvalid(series, count);
    if (!out) return SetResult(result, InvalidValue);
    if (a.IsSeries(kX) && a.IsSeries(kN)) {
        // A per-bar period: a signal suppresses the next p - 1 bars.
        for (int i = GetCalcStartIndex(series, LeadingInvalidCount(a.Values(kN), a.Count(kN))); i < count; ++i) {
            // The period is read at the bar being tested. No value, or less than 1, counts as 1,
            // which copies X unchanged. With a period of 3 and a signal at bar 10, bars 11 and 12
            // become 0 and bar 13 is tested next.
            const double n = a.At(kN, i);
            const int p = std::max(HasValue(n) ? TruncateToInt32(n) : 0, 1);
            const double x = a.At(kX, i);
            if (p == 1) {
                out[i].m_dValue = x;
                continue;
            }
            if (!Holds(x)) {
                out[i].m_dValue = 0;
                continue;
            }
            out[i].m_dValue = 1;
            // Moves the outer index too, so a signal inside the stretch is not looked at and
            // cannot start a new one.
            for (int k = 1; k < p && i + 1 < count; ++k) out[++i].m_dValue = 0;
        }
        return SetResult(result, SeriesMarker);
    }
    const int data = a.IsSeries(kX) ? kX : kN;
    double period = a.Constant(kN);
    if (period == SeriesMarker) period = a.Constant(kX);
    if (period == SeriesMarker) return SetResult(result, SeriesMarker);
    if (std::isnan(period)) return SetResult(result, SeriesMarker);  // no period, no signal
    if (period <= 1) period = 1;
    for (int i = GetCalcStartIndex(series, 0); i < count; ++i) {
        const double d = a.At(data, i);
        if (period == 1) {
            if (HasValue(d)) out[i].m_dValue = d;
            continue;
        }
        if (!Holds(d)) {
            out[i].m_dValue = 0;
            continue;
        }
        out[i].m_dValue = 1;
        // A constant period of 3 and a signal at bar 10 clear bars 11, 12 and 13; bar 14 is tested
        // next. A fractional 2.5 also clears three bars.
        for (double k = 0; k < period && i + 1 < count; ++k) out[++i].m_dValue = 0;
    }
    return SetResult(result, SeriesMarker);
}

// Numbers the bars of each run 1, 2, 3 and so on. The numbers are written at once and withdrawn if
// the run proves too short, because its length is known only at its end.
CORVEL_DECLARE_EVALUATOR(EvalCountEx) {
    CVqDataSource* source = CheckTwoArguments(formula, args, series, status, result);
    if (!source) return result;
    DrawingArguments a(formula, args, series, 2);
    const int bars = source->GetBarCount();
    a.Spread(0, bars);
    a.Spread(1, bars);
    FormulaNumber* out = AllocInvalid(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    int run = 0;
    // A run shorter than the limit read at the bar after it is taken back.
    auto endRun = [&](int bar, double limit) {
        // With a limit of 3, a run on bars 5 and 6 that breaks at bar 7 has run = 2, so bars 5 and
        // 6 turn invalid again. A missing, zero or negative limit keeps the run.
        if (HasValue(limit) && limit > 0 && run > 0 && run < limit)
            for (int k = bar - run; k < bar; ++k) out[k].m_dValue = InvalidValue;
        run = 0;
    };
    for (int i = GetCalcStartIndex(series, 0); i < bars; ++i) {
        if (Holds(a.At(0, i))) {
            out[i].m_dValue = ++run;
            continue;
        }
        endRun(i, a.At(1, i));
    }
    // A run still open at the last bar has no bar after it, so the last bar's own limit decides.
    endRun(bars, a.At(1, bars - 1));
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalBarStatus) {
    CVqDataSource* source = series ? GetCallDataSource(formula, args, series, status) : nullptr;
    const int bars = source ? source->GetBarCount() : 0;
    if (bars <= 0) return SetResult(result, InvalidValue);
    FormulaNumber* out = AllocInvalid(series, bars);
    if (!out) return SetResult(result, InvalidValue);
    for (int i = 0; i < bars; ++i) out[i].m_dValue = 0;
    out[0].m_dValue = 1;
    // A single bar is both first and last and keeps the 1.
    if (bars > 1) out[bars - 1].m_dValue = 2;
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalDataType) {
    CVqDataSource* source = series ? GetCallDataSource(formula, args, series, status) : nullptr;
    if (!source) return SetResult(result, InvalidValue);
    int first = 0, second = 0;
    const int code = source->GetPeriodCode(&first, &second, nullptr);
    if (code != 11) return SetResult(result, code);
    // A multi-period source answers only when the call names its period.
    auto argument = [&](int i) {
        if (!args || !args->GetAt(i)) return -2.0;
        FormulaSeries copy;
        return EvaluateArgument(formula, args, i, series, copy);
    };
    // Both numbers must match those the source reported.
    if (argument(0) != first || argument(1) != second) return SetResult(result, -1);
    return SetResult(result, code);
}

CORVEL_DECLARE_EVALUATOR(EvalBuySell) {
    return EvaluateStopAndReverse(result, formula, args, series, status, kDrawBuySell);
}

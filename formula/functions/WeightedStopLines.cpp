/*
 * Computes a linearly weighted moving average and passes the stop line on to the shared
 * stop-and-reverse code. The average has two paths: with two series the period is read anew at
 * each bar, and with one series and one constant the period is fixed. Both use WeightedWindow for
 * windows longer than one bar, and bars it skips keep the missing value that AllocInvalid gave
 * them.
 */
#include "formula/functions/WeightedStopLines.h"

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

// out[J] = the mean of the values present in [from, J], weighted 1, 2, ...
// from the oldest; a window before bar 0 or without values writes nothing.
void WeightedWindow(const DrawingArguments& a, int data, int from, int J, FormulaNumber* out) {
    if (from < 0) return;
    double sum = 0;
    // 64 bits, because the weights of 65,536 values already add up to more than a 32-bit int can
    // hold.
    int64_t weight = 0, weights = 0;
    for (int k = from; k <= J; ++k) {
        const double v = a.SeriesAt(data, k);
        if (!HasValue(v)) continue;
        // The weight grows only with values present: 10, 11, 13 give (10 + 22 + 39) / 6 = 11.83,
        // and with the 11 missing (10 + 26) / 3 = 12.
        ++weight;
        sum += static_cast<double>(weight) * v;
        weights += weight;
    }
    if (weight > 0) out[J].m_dValue = sum / static_cast<double>(weights);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalWeightedAverage) {
    if (!args || args->GetCount() < 1) {
        if (status) *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    if (!args->GetAt(0) || !args->GetAt(1) || !series || !formula) return SetResult(result, InvalidValue);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || source->GetBarCount() <= 0) return SetResult(result, InvalidValue);
    enum { kX, kN };
    const DrawingArguments a(formula, args, series, 2);
    if (!a.IsSeries(kX) && !a.IsSeries(kN)) return SetResult(result, InvalidValue);
    const int count = a.LongerCount(kX, kN);
    FormulaNumber* out = AllocInvalid(series, count);
    if (!out) return SetResult(result, InvalidValue);
    if (a.IsSeries(kX) && a.IsSeries(kN)) {
        for (int J = LeadingInvalidCount(a.Values(kN), std::min(a.Count(kN), count)); J < count; ++J) {
            const double n = a.At(kN, J);
            // A period that is missing or below 1 counts as 1, which copies the data item.
            const int p = std::max(HasValue(n) ? TruncateToInt32(n) : 0, 1);
            if (p == 1) out[J].m_dValue = a.At(kX, J);
            else WeightedWindow(a, kX, J - (p - 1), J, out);
        }
        return SetResult(result, SeriesMarker);
    }
    // The two arguments may come in either order: whichever is the series is averaged, and the
    // constant is the period.
    const int data = a.IsSeries(kX) ? kX : kN;
    double period = a.Constant(kN);
    if (period == SeriesMarker) period = a.Constant(kX);
    // A NaN period passes every comparison below and would start the bars
    // near -2^31: it gives no value.
    if (period == SeriesMarker || std::isnan(period)) return SetResult(result, SeriesMarker);
    if (period <= 1) period = 1;
    const double q = period - 1;
    // With 3 leading bars without value and a period of 5, q is 4 and the first result is at bar
    // 7, over bars 3 to 7. The sum stays a double so that a huge period is compared with count
    // before it is cut to an int.
    const double first = LeadingInvalidCount(a.Values(data), std::min(a.Count(data), count)) + q;
    if (first >= count) return SetResult(result, SeriesMarker);
    for (int J = TruncateToInt32(first); J < count; ++J) {
        if (q <= 0) {
            const double v = a.At(data, J);
            if (HasValue(v)) out[J].m_dValue = v;
        } else {
            // A fractional period widens the window: 2.5 gives q = 1.5, and bar 5 starts at 3.5
            // cut to 3, so three bars are averaged.
            WeightedWindow(a, data, TruncateToInt32(J - q), J, out);
        }
    }
    return SetResult(result, SeriesMarker);
}

CORVEL_DECLARE_EVALUATOR(EvalStopLine) {
    return EvaluateStopAndReverse(result, formula, args, series, status, kDrawStopLine);
}

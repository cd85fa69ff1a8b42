#include "formula/functions/RegressionFunctions.h"

#include <algorithm>

#include "app/NumericUtil.h"
#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/ContinuedScan.h"
#include "formula/functions/ReferenceFunctions.h"

namespace {

// The fit of one bar. x is the bar index; the sums run over the window's
// bars with a value, oldest first, while k counts every bar of the window.
class LineFit {
public:
    explicit LineFit(bool forecast) : m_forecast(forecast) {}

    // Writes bar i of the window lo..i of length k; false leaves it empty.
    bool Fit(const FormulaNumber* X, int lo, int i, double k, double& value) {
        // The window's sums, continued from the bar before when it starts
        // at the same bar.
        if (m_scan.Restart(lo, i)) m_sy = m_sx = m_sxy = m_sxx = 0, m_any = false;
        for (; m_scan.next <= i; ++m_scan.next) {
            const double y = X[m_scan.next].m_dValue;
            if (!HasValue(y)) continue;
            const double x = m_scan.next;
            m_sy += y;
            m_sx += x;
            m_sxy += x * y;
            m_sxx += x * x;
            m_any = true;
        }
        if (!m_any) return false;
        const double sy = m_sy, sx = m_sx, sxy = m_sxy, sxx = m_sxx;
        const double d = k * sxx - sx * sx;
        if (!m_forecast) {
            if (d == 0) return false;
            value = (k * sxy - sy * sx) / d;
            return true;
        }
        const double meanY = sy / k;
        const double meanX = sx / k;
        if (d != 0) {
            m_slope = (k * sxy - sy * sx) / d;
            m_haveSlope = true;
        } else if (!m_haveSlope && i > 0) {
            return false;  // no slope found yet: the start value is no slope
        }
        const double a = meanY - m_slope * meanX;
        value = i * m_slope + a;
        return true;
    }

private:
    bool m_forecast;
    ContinuedScan m_scan;
    double m_sy = 0, m_sx = 0, m_sxy = 0, m_sxx = 0;
    bool m_any = false;
    bool m_haveSlope = false;
    double m_slope = InvalidValue;
};

FormulaNumber* Regression(bool forecast, FormulaNumber* result, CExpression* formula, CArgumentList* args,
                          FormulaSeries* series, int* status) {
    if (!TwoOperandCallReady(result, formula, args, series, status)) return result;
    const SeriesOperands ops(formula, args, series);
    if (!ops.AnySeries()) return SetResult(result, InvalidValue);
    FormulaNumber* out = AllocInvalid(series, ops.LongerCount());
    if (!out) return SetResult(result, InvalidValue);
    LineFit fit(forecast);
    double value = 0;
    if (ops.A && ops.B) {
        // A period per bar: argument 0 is X, argument 1 the periods.
        const int end = std::min(ops.countA, ops.countB);
        for (int i = GetCalcStartIndex(series, LeadingInvalidCount(ops.B, ops.countB)); i < end; ++i) {
            const double p = ops.B[i].m_dValue;
            const int n = HasValue(p) ? TruncateToInt32(p) : 0;
            const int m = (n > 1 ? n : 1) - 1;
            if (m == 0) continue;
            const double k = i - m >= 0 ? m + 1.0 : i + 1.0;
            if (fit.Fit(ops.A, std::max(i - m, 0), i, k, value)) out[i].m_dValue = value;
        }
        return SetResult(result, SeriesMarker);
    }
    // One series: it is X, the other argument the period, in either order.
    const FormulaNumber* X = ops.A ? ops.A : ops.B;
    const int count = ops.A ? ops.countA : ops.countB;
    const double period = ops.A ? ops.b : ops.a;
    if (!(period > 1)) return SetResult(result, SeriesMarker);  // a period of 1 or less fits no line
    const double m = period - 1;
    for (int i = GetCalcStartIndex(series, LeadingInvalidCount(X, count)); i < count; ++i) {
        const double from = i - m;
        const int lo = from > 0 ? TruncateToInt32(from) : 0;
        const double k = from >= 0 ? m + 1 : i + 1.0;
        if (fit.Fit(X, lo, i, k, value)) out[i].m_dValue = value;
    }
    return SetResult(result, SeriesMarker);
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalForcast) { return Regression(true, result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalSlope) { return Regression(false, result, formula, args, series, status); }

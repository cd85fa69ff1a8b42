/*
 * Finds the peaks and troughs of a series that are confirmed by a large enough opposite move, and
 * draws them in several forms. TurningFunction loads the arguments, copies the input into plain
 * doubles and has FindTurningPoints build one list of points in bar order. DrawZig, DrawFlat or
 * DrawExtremes then writes the output series from that list. A turn is known only some bars after
 * it happened, so new bars can change values already drawn for earlier ones. The list may hold bar
 * 0 twice, which the drawing code has to allow for.
 */
#include "formula/functions/TurningPoints.h"

#include <cmath>

#include "app/NumericUtil.h"
#include "formula/functions/BarArguments.h"

namespace {

// The kind of the last confirmed turn. It makes peaks and troughs alternate: after a peak only a
// trough can be confirmed, and the reverse.
enum Direction { kNone, kAfterPeak, kAfterTrough };

// One scan serves both threshold kinds, with kPercent choosing the test. The points go into the
// list, and the return value is 0 on every path.
template <bool kPercent>
int FindTurningPoints(const double* x, int count, float n, std::vector<TurningPoint>* points) {
    if (!x || !points || count <= 0) return 0;
    const float t = static_cast<float>(n / 100.0);
    // Both percent tests divide by the current value, not by the extreme.
    auto falls = [&](float hi, double p) { return kPercent ? (hi - p) / p > t : hi - p > n; };
    // With N = 9.5, a peak of 110 is confirmed at 100, since 10 / 100 = 0.1 exceeds 0.095;
    // dividing by the peak would give 0.0909 and confirm nothing.
    auto rises = [&](float lo, double p) { return kPercent ? (p - lo) / p > t : p - lo > n; };
    // Bar 0 is recorded before any turn is known. If it proves to be the first extreme it is
    // recorded again, so two points can share bar 0.
    points->push_back({0, static_cast<float>(x[0])});
    float hi = static_cast<float>(x[0]), lo = hi;
    int hiBar = 0, loBar = 0;
    int state = kNone;
    // A first value of 0 skips the scan, leaving just the first and last bars as points.
    if (static_cast<float>(x[0]) != 0) {
        for (int i = 1; i < count; ++i) {
            const double p = x[i];
            // A zero p is excluded because the percent test divides by it. The plain hi > p is
            // needed too: for a negative p the quotient changes sign and could pass without a
            // fall.
            if (p != 0 && falls(hi, p) && hi > p && state != kAfterPeak) {
                points->push_back({hiBar, hi});
                // Both extremes restart at the confirming bar, so the search for the next trough
                // begins here and not at the peak.
                hi = lo = static_cast<float>(p);
                hiBar = loBar = i;
                state = kAfterPeak;
            }
            if (p != 0 && rises(lo, p) && lo < p && state != kAfterTrough) {
                points->push_back({loBar, lo});
                hi = lo = static_cast<float>(p);
                hiBar = loBar = i;
                state = kAfterTrough;
            }
            // The extremes are floats but p is a double, so a repeated value can still move the
            // bar: 10.2 is rounded down when stored in hi, and the next 10.2 compares as higher.
            if (hi < p) hi = static_cast<float>(p), hiBar = i;
            if (lo > p) lo = static_cast<float>(p), loBar = i;
        }
    }
    // Closes the list at the last bar so the drawing reaches the end. With a single bar, the point
    // at bar 0 already does this.
    if (points->back().bar < count - 1) points->push_back({count - 1, static_cast<float>(x[count - 1])});
    return 0;
}

enum class Render { kZig, kFlat, kPeak, kPeakBars, kTrough, kTroughBars };

// The line through the points; the interpolation step is held in single
// precision and added to the earlier point's value.
void DrawZig(const std::vector<TurningPoint>& points, FormulaNumber* out) {
    for (size_t k = 1; k < points.size(); ++k) {
        const TurningPoint a = points[k - 1], b = points[k];
        // Two points on one bar would divide by zero below.
        if (a.bar == b.bar) {
            out[a.bar].m_dValue = b.value;
            continue;
        }
        for (int j = a.bar; j <= b.bar; ++j) {
            // From 10 at bar 0 to 12 at bar 4, bar 1 gets 10 + 2 * 1 / 4 = 10.5. The double factor
            // comes first, which keeps the bar counts out of integer division.
            const float d = static_cast<float>(static_cast<double>(b.value - static_cast<double>(a.value)) *
                                               (j - a.bar) / (b.bar - a.bar));
            out[j].m_dValue = static_cast<double>(a.value) + d;
        }
    }
}

// A ramp from 1 to 0 and back between consecutive points; the last bar
// stays without value.
void DrawFlat(const std::vector<TurningPoint>& points, FormulaNumber* out) {
    // The line starts at 1 whether the first turn is a peak or a trough. Points at bars 0, 4 and 6
    // give 1, 0.75, 0.5, 0.25, 0, 0.5 and nothing at bar 6.
    bool top = true;
    for (size_t k = 1; k < points.size(); ++k) {
        const int a = points[k - 1].bar, b = points[k].bar;
        // Skipped without flipping top, so a doubled bar 0 does not turn the ramps upside down.
        if (a == b) continue;
        out[a].m_dValue = top ? 1 : 0;
        const double step = 1.0 / (b - a);
        for (int j = a + 1; j < b; ++j) out[j].m_dValue = top ? 1 - (j - a) * step : (j - a) * step;
        top = !top;
    }
}

// The M-th latest peak or trough at or before each bar, as its value or
// its age in bars. False when there are too few.
bool DrawExtremes(Render how, const std::vector<TurningPoint>& points, const double* x, float m, FormulaNumber* out) {
    const bool peaks = how == Render::kPeak || how == Render::kPeakBars;
    std::vector<TurningPoint> chosen;
    // A point is a peak when it lies above the point before it. Bar 0 has none before it, and its
    // repeat has the same value, so neither is chosen.
    for (size_t k = 1; k < points.size(); ++k)
        if (peaks ? points[k].value > points[k - 1].value : points[k].value < points[k - 1].value)
            chosen.push_back(points[k]);
    if (chosen.empty()) return false;
    // The end point is added even when it is no extreme: it closes the span of the latest one,
    // which is why the loop below stops at the second to last entry.
    if (points.back().bar > chosen.back().bar) chosen.push_back(points.back());
    if (chosen.size() < m) return false;
    const int last = static_cast<int>(chosen.size()) - 2;
    // With M = 2 and entries at bars 5, 12 and 20, bars 12 to 20 refer to bar 5, so the age at bar
    // 12 is 7. Neighbouring spans share a bar, and the later span overwrites it.
    for (int o = TruncateToInt32(m - 1.0); o <= last; ++o) {
        const TurningPoint r = chosen[static_cast<size_t>(TruncateToInt32(o - static_cast<double>(m) + 1))];
        for (int j = chosen[static_cast<size_t>(o)].bar; j <= chosen[static_cast<size_t>(o) + 1].bar; ++j)
            out[j].m_dValue = (how == Render::kPeak || how == Render::kTrough) ? x[r.bar] : j - r.bar;
    }
    return true;
}

template <Render how, bool kPercent>
FormulaNumber* TurningFunction(FormulaNumber* result, CExpression* formula, CArgumentList* args,
                               FormulaSeries* series, int* status) {
    constexpr int kParams = (how == Render::kZig || how == Render::kFlat) ? 2 : 3;
    if (TooFewArguments(args, kParams, status)) return SetResult(result, 0);
    if (MissingNode(args, kParams)) return SetResult(result, 0);
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    const int bars = source->GetBarCount();
    if (bars <= 0) return SetResult(result, InvalidValue);
    BarArgument arg[kParams];
    for (int k = 0; k < kParams; ++k) arg[k].Load(formula, args, k, series, bars);
    // K: a constant picks open, high, low or close; a series is the input.
    const FormulaNumber* input = arg[0].Values();
    if (!arg[0].IsSeries()) {
        const int k = TruncateToInt32(arg[0].Scalar());
        // Relies on the open, high, low and close ids being consecutive from kOpen.
        input = (k >= 0 && k <= 3) ? source->GetFieldSeries(static_cast<uint16_t>(CVqDataSource::kOpen + k)) : nullptr;
        if (!input) return SetResult(result, InvalidValue);
    }
    std::vector<double> x(static_cast<size_t>(bars));
    for (int i = 0; i < bars; ++i) x[static_cast<size_t>(i)] = input[i].m_dValue;
    std::vector<TurningPoint> points;
    // N, like M further down, is read at bar 0 only, so a series argument still sets one threshold
    // for the whole chart. A NaN fails both tests and gives no turns.
    const float n = static_cast<float>(arg[1][0]);
    if (kPercent) FindTurningPointsPercent(x.data(), bars, n, &points);
    else FindTurningPointsAbsolute(x.data(), bars, n, &points);
    if (points.empty()) return SetResult(result, InvalidValue);
    // Decided at compile time because arg has only two elements for these two forms, and the other
    // branch reads arg[2].
    if constexpr (how == Render::kZig || how == Render::kFlat) {
        FormulaNumber* out = AllocInvalid(series, bars);
        if (!out) return SetResult(result, InvalidValue);
        if (how == Render::kZig) DrawZig(points, out);
        else DrawFlat(points, out);
        return SetResult(result, SeriesMarker);
    } else {
        // M below 1, or NaN, names no peak.
        const float m = static_cast<float>(arg[2][0]);
        if (!(m >= 1)) return SetResult(result, InvalidValue);
        FormulaNumber* out = AllocInvalid(series, bars);
        if (!out || !DrawExtremes(how, points, x.data(), m, out)) return SetResult(result, InvalidValue);
        return SetResult(result, SeriesMarker);
    }
}

}  // namespace

int FindTurningPointsPercent(const double* x, int count, float n, std::vector<TurningPoint>* points) {
    return FindTurningPoints<true>(x, count, n, points);
}
int FindTurningPointsAbsolute(const double* x, int count, float n, std::vector<TurningPoint>* points) {
    return FindTurningPoints<false>(x, count, n, points);
}

#define CORVEL_TURNING(name, how, percent) \
    CORVEL_DECLARE_EVALUATOR(name) { return TurningFunction<Render::how, percent>(result, formula, args, series, status); }

CORVEL_TURNING(EvalZig, kZig, true)
CORVEL_TURNING(EvalZigA, kZig, false)
CORVEL_TURNING(EvalFlatZig, kFlat, true)
CORVEL_TURNING(EvalFlatZigA, kFlat, false)
CORVEL_TURNING(EvalPeak, kPeak, true)
CORVEL_TURNING(EvalPeakA, kPeak, false)
CORVEL_TURNING(EvalPeakBars, kPeakBars, true)
CORVEL_TURNING(EvalPeakBarsA, kPeakBars, false)
CORVEL_TURNING(EvalTrough, kTrough, true)
CORVEL_TURNING(EvalTroughA, kTrough, false)
CORVEL_TURNING(EvalTroughBars, kTroughBars, true)
CORVEL_TURNING(EvalTroughBarsA, kTroughBars, false)

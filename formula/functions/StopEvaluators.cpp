/*
 * Works out a long and a short stop line bar by bar and publishes one of them as the output
 * series. LoadStopArguments first spreads the arguments over the bars, so both evaluators can
 * index them alike and overwrite their line arguments in place. Each pass carries state from bar
 * to bar, so bars must be walked in rising order. PublishLine then copies out the line that
 * argument 0 selects.
 */
#include "formula/functions/StopEvaluators.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "formula/CVqDataSource.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/BarArguments.h"

namespace {

using Bars = std::vector<double>;

// Every argument read as exactly n values: a series padded with "no value",
// a constant spread over the bars (the series marker counts as no value).
bool LoadStopArguments(std::vector<Bars>& A, int count, int& n, FormulaNumber* result, CExpression* formula,
                       CArgumentList* args, FormulaSeries* series, int* status) {
    // Set before the checks, so a caller can return result as it stands when this gives false.
    SetResult(result, InvalidValue);
    if (TooFewArguments(args, count, status) || MissingNode(args, count) || !series) return false;
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    n = source ? source->GetBarCount() : 0;
    if (n <= 0) return false;
    A.assign(static_cast<size_t>(count), Bars(static_cast<size_t>(n), InvalidValue));
    for (int i = 0; i < count; ++i) {
        FormulaSeries copy;
        double v = EvaluateArgument(formula, args, i, series, copy);
        if (v == SeriesMarker) v = InvalidValue;
        const FormulaNumber* values = copy.GetValues();
        for (int j = 0; j < n; ++j)
            A[i][j] = values ? (j < copy.GetCount() ? values[j].m_dValue : InvalidValue) : v;
    }
    return true;
}

bool AllHaveValue(const std::vector<Bars>& A, int first, int last, int bar) {
    for (int i = first; i <= last; ++i)
        if (!HasValue(A[i][bar])) return false;
    return true;
}

// The output becomes the chosen line: the short one when the choice is 0.
FormulaNumber* PublishLine(FormulaNumber* result, FormulaSeries* series, const std::vector<Bars>& A, int longLine,
                           int shortLine) {
    const Bars& line = A[A[0][0] == 0 ? shortLine : longLine];
    const int n = static_cast<int>(line.size());
    if (FormulaNumber* out = AllocInvalid(series, n))
        for (int i = 0; i < n; ++i) out[i].m_dValue = line[i];
    return SetResult(result, SeriesMarker);
}

// Mean of values[p - span + 1 .. p], always divided by span.
double TrailingMean(const Bars& values, int p, int span) {
    // Near bar 0 the sum has fewer than span terms; the trend stop avoids that by starting at bar
    // L.
    double sum = 0;
    for (int j = p; j >= std::max(0, p - span + 1); --j) sum += values[j];
    return sum / span;
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(TrailingStopEvaluator) {
    std::vector<Bars> A;
    int n = 0;
    if (!LoadStopArguments(A, 9, n, result, formula, args, series, status)) return result;
    const Bars &B = A[2], &PL = A[6], &PS = A[8];
    Bars &Lg = A[4], &Sh = A[5];
    const double f = A[3][0], firstBar = A[1][0];
    double d = A[7][0];
    const int N = HasValue(firstBar) ? static_cast<int>(std::clamp(std::trunc(firstBar), -1.0, 2147483646.0)) : -1;
    // One bar with a value in arguments 1 to 8 is enough; the pass below checks the bars it reads
    // again.
    bool usable = false;
    for (int p = GetCalcStartIndex(series, 0); p < n && !usable; ++p) usable = AllHaveValue(A, 1, 8, p);
    // The pass reads bars N - 1 .. n - 1 and the bar before each: it needs
    // 2 <= N < n, and runs once per call.
    if (usable && N >= 2 && N < n) {
        // The starting direction compares the mean of B over bars 0 to N - 1 with B[N]. With N = 3
        // and B = 2, 3, 4, 2.5 the mean 3 exceeds 2.5, so d becomes 1. Equal values keep the
        // direction from argument 7.
        double sum = 0;
        int counted = 0;
        for (int j = 0; j < N; ++j)
            if (HasValue(B[j])) sum += B[j], ++counted;
        if (counted > 0 && HasValue(B[N]) && HasValue(PL[N - 1]) && HasValue(PS[N - 1])) {
            const double mean = sum / counted;
            if (mean > B[N]) {
                Lg[N - 1] = PL[N - 1] - f * B[N];
                d = 1;
            } else if (mean < B[N]) {
                Sh[N - 1] = PS[N - 1] + f * B[N];
                d = -1;
            }
        }
        for (int K = N - 1; K < n; ++K) {
            if (!HasValue(B[K]) || !HasValue(PL[K - 1]) || !HasValue(PS[K - 1])) continue;
            const double X = f * B[K];
            // A reversal writes the new stop on bar K - 1, over the 0 left there, because the
            // trailing step below starts from that bar. The else keeps one bar from reversing
            // twice.
            if (d == -1 && PL[K - 1] > Sh[K - 1]) {
                Lg[K - 1] = PL[K - 1] - X;
                d = 1;
            } else if (d == 1 && PS[K - 1] < Lg[K - 1]) {
                Sh[K - 1] = PS[K - 1] + X;
                d = -1;
            }
            if (d == 1) {
                // The long stop moves only upwards while d stays 1. With X = 2 and a stop of 95, a
                // previous price of 98 lifts it to 96, while 96 leaves it at 95. The short stop
                // mirrors this downwards.
                Lg[K] = Lg[K - 1] + X < PL[K - 1] ? PL[K - 1] - X : Lg[K - 1];
                Sh[K] = 0;
            } else if (d == -1) {
                Sh[K] = Sh[K - 1] - X > PS[K - 1] ? PS[K - 1] + X : Sh[K - 1];
                Lg[K] = 0;
            }
        }
    }
    return PublishLine(result, series, A, 4, 5);
}

CORVEL_DECLARE_EVALUATOR(TrendStopEvaluator) {
    std::vector<Bars> A;
    int n = 0;
    if (!LoadStopArguments(A, 13, n, result, formula, args, series, status)) return result;
    const Bars &H = A[8], &W = A[9], &C = A[10], &O = A[11];
    const double sensitivity = A[12][0];
    // The upper limit keeps 3 * m + 18 well inside an int; result already holds no value here.
    if (!HasValue(sensitivity) || !(sensitivity >= 0) || sensitivity > 1e6) return result;
    // Only the look-back uses the truncated sensitivity: 2.5 gives m = 2 and L = 24, but t = 1.75.
    const int m = static_cast<int>(std::trunc(sensitivity)), L = 3 * m + 18;
    const double s = A[1][0], r = A[2][0], k = A[4][0], t = 0.1 * sensitivity + 1.5;
    double J = 0, G = 10000, PJ = 0, PG = 0, Q = 0, Z = 0, U = r * A[3][0] * k;
    // Projects bar j's high plus low past the low or high of m bars earlier. For a high of 12 and
    // a low of 10, an earlier close of 10.5 with low 9 gives 22 - 9 = 13.
    auto pivot = [&](int j) {
        const double mid = (H[j] + W[j]) / 2;
        return C[j - m] < mid ? 2 * mid - W[j - m] : 2 * mid - H[j - m];
    };
    auto trough = [&](int q) { return pivot(q) > pivot(q - 1) && pivot(q - 1) < pivot(q - 2); };
    auto peak = [&](int q) { return pivot(q) < pivot(q - 1) && pivot(q - 1) > pivot(q - 2); };
    const int defaultStart = HasValue(s) ? static_cast<int>(std::clamp(std::trunc(s), 0.0, 2147483646.0)) : 0;
    // The averages and pivots look back up to L bars: the walk never
    // starts before bar L, so nothing before bar 0 is read.
    for (int p = std::max(GetCalcStartIndex(series, defaultStart), L); p < n; ++p) {
        if (!AllHaveValue(A, 1, 12, p)) continue;
        double range = 0;
        for (int j = p; j >= std::max(0, p - 9); --j) range += std::fabs(H[j] - W[j]);
        const double R = range / 10;
        A[7][p] = R;
        // Reaching the start bar restarts both stops and bases the risk on the current range
        // instead of argument 3.
        if (p == s) {
            G = 10000, PG = 0, J = 0, U = r * R * k;
        }
        const double a9 = TrailingMean(C, p, 9), aL = TrailingMean(C, p, L);
        const double a9Before = TrailingMean(C, p - 1, 9), aLBefore = TrailingMean(C, p - 1, L);
        // Q and Z are candidate stops that persist until replaced. The rules run from pivot turns
        // to average crossings to opening gaps, so a later one overrides an earlier one on the
        // same bar.
        if ((trough(p) || trough(p - 1)) && W[p - 1] > pivot(p - 1)) Q = pivot(p - 1) - R;
        if ((peak(p) || peak(p - 1)) && H[p - 1] < pivot(p - 1)) Z = pivot(p - 1) + R;
        if (a9Before < aLBefore && a9 > aL) Q = std::min(C[p - 1], W[p]) - R;
        if (a9Before > aLBefore && a9 < aL) Z = std::max(C[p - 1], H[p]) + R;
        if (std::fabs(O[p] - C[p - 1]) >= 1.618 * R) {
            if (a9 > aL) Q = W[p] - R;
            if (a9 < aL) Z = H[p] + R;
        }
        J = std::max(W[p] - 2.4 * R, J);
        G = std::min(H[p] + 2.4 * R, G);
        // Pulls in a stop that lies too far away: with U / k = 4, low 100, J = 95, R = 2 and t =
        // 1.5, the distance 5 moves J to 97.
        if (U / k < W[p] - J) J = W[p] - t * R;
        if (U / k < G - H[p]) G = H[p] + t * R;
        if (a9 >= aL && Q >= J) J = Q;
        if (a9 <= aL && Z <= G) G = Z;
        if (a9 <= aL && Q <= J) J = Q;
        if (a9 >= aL && Z >= G) G = Z;
        // While the 9-bar mean is at or above the L-bar mean on both bars, the long stop cannot
        // fall below its previous value.
        if (a9 >= aL && a9Before >= aLBefore && J <= PJ) J = PJ;
        if (a9 <= aL && a9Before <= aLBefore && G >= PG) G = PG;
        // A 0 stands for no stop on this bar; J itself is still carried on to the next one.
        A[5][p] = J > 0 && a9 >= aL && J <= H[p] ? J : 0;
        A[6][p] = G > 0 && G < 1000000000 && a9 <= aL && G >= W[p] ? G : 0;
        PJ = J, PG = G;
    }
    return PublishLine(result, series, A, 5, 6);
}

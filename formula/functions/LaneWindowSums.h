// The sums of the values present in the windows of whole + 1 bars (fewer
// from bar 0), for MA and SUM over a whole constant period.
//
// A window sum reads each value as many times as the period: the values are
// first taken as plain doubles (half the bytes of the series items, so a
// chart's arrays stay in the first-level cache), a bar without a value as
// +0, and a running count of the bars with one. Adding +0 leaves a sum that
// began at +0 as it was to the last bit (rounding to nearest never makes -0
// of it), so each sum is that of the values present, added oldest first as
// a scan of the window adds them; the counts are whole numbers and exact.
// Full windows are summed sixteen bars at a time, each bar in a lane of its
// own: one bar's additions still come one after the other in the same
// order, but the sixteen sums no longer wait on each other.
#pragma once

#include <vector>

#include "app/FormulaSeries.h"
#include "formula/BarLanes.h"
#include "formula/FormulaValues.h"

// Calls finish(i, sum, k) for every bar i from `from` on (k: the values
// present in its window). Per thread, reused.
template <typename Finish>
void LaneWindowSums(const FormulaNumber* D, int count, int whole, int from, Finish finish) {
    static thread_local std::vector<double> values;
    static thread_local std::vector<int> present;
    values.resize(static_cast<size_t>(count));
    present.resize(static_cast<size_t>(count) + 1);
    double* const x = values.data();
    int* const c = present.data();
    c[0] = 0;
    for (int i = 0; i < count; ++i) {
        const double v = D[i].m_dValue;
        const bool has = HasValue(v);
        x[i] = has ? v : 0.0;
        c[i + 1] = c[i] + (has ? 1 : 0);
    }
    const auto done = [&](int i, double sum) { finish(i, sum, c[i + 1] - c[i > whole ? i - whole : 0]); };
    int i = from;
    for (; i < count && i < whole; ++i) {
        double sum = 0;
        for (int j = 0; j <= i; ++j) sum += x[j];
        done(i, sum);
    }
    // Sixteen bars at a time: eight sums in flight hide the latency of
    // each addition.
    for (; i + 16 <= count; i += 16) {
        Lanes s0 = {0, 0}, s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0, s7 = s0;
        const double* const p = x + (i - whole);
        for (int j = 0; j <= whole; ++j) {
            const double* const w = p + j;
            s0 += LoadLanes(w);
            s1 += LoadLanes(w + 2);
            s2 += LoadLanes(w + 4);
            s3 += LoadLanes(w + 6);
            s4 += LoadLanes(w + 8);
            s5 += LoadLanes(w + 10);
            s6 += LoadLanes(w + 12);
            s7 += LoadLanes(w + 14);
        }
        const Lanes all[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
        for (int l = 0; l < 8; ++l) {
            done(i + 2 * l, all[l][0]);
            done(i + 2 * l + 1, all[l][1]);
        }
    }
    for (; i < count; ++i) {
        double sum = 0;
        for (int j = i - whole; j <= i; ++j) sum += x[j];
        done(i, sum);
    }
}

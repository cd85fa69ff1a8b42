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
// Full windows are summed eight bars at a time, each bar in a lane of its
// own: one bar's additions still come one after the other in the same
// order, but the eight sums no longer wait on each other.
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
    for (; i + 8 <= count; i += 8) {
        Lanes a = {0, 0}, b = {0, 0}, c2 = {0, 0}, d = {0, 0};
        const double* const p = x + (i - whole);
        for (int j = 0; j <= whole; ++j) {
            a += LoadLanes(p + j);
            b += LoadLanes(p + j + 2);
            c2 += LoadLanes(p + j + 4);
            d += LoadLanes(p + j + 6);
        }
        done(i, a[0]);
        done(i + 1, a[1]);
        done(i + 2, b[0]);
        done(i + 3, b[1]);
        done(i + 4, c2[0]);
        done(i + 5, c2[1]);
        done(i + 6, d[0]);
        done(i + 7, d[1]);
    }
    for (; i < count; ++i) {
        double sum = 0;
        for (int j = i - whole; j <= i; ++j) sum += x[j];
        done(i, sum);
    }
}

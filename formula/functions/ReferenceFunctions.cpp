#include "formula/functions/ReferenceFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "app/NumericUtil.h"
#include "formula/BarLanes.h"
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CFunExpresion.h"
#include "formula/CVqDataSource.h"
#include "formula/ExpHolders.h"
#include "formula/SeriesOutput.h"
#include "formula/functions/ContinuedScan.h"
#include "formula/functions/CoveredRuns.h"
#include "formula/functions/FunctionFrame.h"
#include "formula/functions/LaneWindowSums.h"

int LeadingInvalidCount(const FormulaNumber* items, int count) {
    if (!items || count <= 0) return 0;
    int i = 0;
    while (i < count && items[i].m_dValue == InvalidValue) ++i;
    return i;
}

namespace {

// The first value among the first n items (no value if none), as REF takes
// it for a bar whose distance reaches before bar 0.
double FirstValueWithin(const FormulaNumber* D, int n, int count) {
    const int first = LeadingInvalidCount(D, count);
    return first < std::min(n, count) ? D[first].m_dValue : InvalidValue;
}

enum class Window { kRef, kHhv, kLlv, kHhvBars, kLlvBars, kCount, kSum, kSumBars, kBackSet };

// First bar of the window of HHV and LLV at bar i; never decreases with i
// for one period.
inline int ExtremeWindowStart(double p, int i) {
    const int s = (p <= 0 || i < p) ? 0 : TruncateToInt32(i - p + 1);
    return std::max(s, 0);
}

// First bar of the window of COUNT and SUM at bar i (a period below 1
// counts as 1).
inline int SumWindowStart(double p, int i) {
    const double m = (p <= 1 ? 1 : p) - 1;
    return m <= 0 ? 0 : (i - m > 0 ? TruncateToInt32(i - m) : 0);
}

// Windows of HHV and LLV longer than this that do not go on from the bar
// before are answered by the table of extremes.
constexpr int kTableWindow = 64;

// The extreme of any window of HHV or LLV in constant time: the extremes of
// the windows of 1, 2, 4, ... bars from every bar, made when first asked.
// A window is the union of two of them. The scan keeps the first of equal
// values (0 before -0 as it comes), and so does the union: where both
// halves hold an equal extreme the first half's comes first. Values the
// scan passes over (no value, the start value, NaN) are the start value,
// which no other value loses to.
class ExtremeTable {
public:
    double Extreme(const FormulaNumber* D, int count, int from, int to, bool high) {
        if (!m_made) Make(D, count, high);
        int level = 0;
        while ((2 << level) <= to - from + 1) ++level;
        const double* const row = Levels().data() + static_cast<size_t>(level) * static_cast<size_t>(count);
        const double a = row[from], b = row[to - (1 << level) + 1];
        return Beats(high, b, a) ? b : a;
    }

private:
    static bool Beats(bool high, double v, double e) { return high ? v > e : v < e; }

    // Level k holds count values from bar j on: the extreme of bars
    // [j, j + 2^k) (the rest unused). Kept per thread for the next call: a
    // table of a long history is large, and fresh pages cost more than
    // making it. The window functions' bar loops evaluate nothing, so one
    // table per thread is in use at a time. What is kept beyond
    // kKeptBytes is given back once a table needs less than half of it, so
    // a thread that once made the table of a very long history does not
    // hold it for good.
    static constexpr size_t kKeptBytes = size_t{4} << 20;
    static std::vector<double>& Levels() {
        static thread_local std::vector<double> levels;
        return levels;
    }

    void Make(const FormulaNumber* D, int count, bool high) {
        m_made = true;
        const double start = high ? UnsetFormulaValue : InvalidValue;
        int levels = 1;
        while ((2 << (levels - 1)) <= count) ++levels;
        std::vector<double>& table = Levels();
        const size_t size = static_cast<size_t>(levels) * static_cast<size_t>(count);
        if (table.capacity() * sizeof(double) > kKeptBytes && size < table.capacity() / 2)
            std::vector<double>().swap(table);
        table.resize(size);
        double* row = table.data();
        for (int j = 0; j < count; ++j) {
            const double v = D[j].m_dValue;
            const bool counts = HasValue(v) && (!high || v != UnsetFormulaValue) && Beats(high, v, start);
            row[j] = counts ? v : start;
        }
        for (int k = 1, half = 1; k < levels; ++k, half *= 2) {
            const double* const below = row;
            row += count;
            for (int j = 0; j + 2 * half <= count; ++j) {
                const double a = below[j], b = below[j + half];
                row[j] = Beats(high, b, a) ? b : a;
            }
        }
    }

    bool m_made = false;
};

// One bar of the window functions after another, for one call. D: the data
// (count items), p: the period (or SUMBARS' threshold), out: the output (size
// items). A template, so that each function's bar loop is compiled without
// the switch.
//
// A window is scanned oldest bar first and continued from the bar before
// when it starts at the same bar (ContinuedScan.h).
template <Window fn>
class WindowScan {
public:
    void Bar(const FormulaNumber* D, int count, double p, int i, FormulaNumber* out, int size) {
        switch (fn) {
        case Window::kRef: {
            const int n = TruncateToInt32(p);
            const int64_t d = static_cast<int64_t>(i) - n;
            if (d >= 0 && d < size && d < count) out[i].m_dValue = D[d].m_dValue;
            else out[i].m_dValue = FirstValueWithin(D, n, count);
            return;
        }
        case Window::kHhv:
        case Window::kLlv: {
            const bool high = fn == Window::kHhv;
            const double startValue = high ? UnsetFormulaValue : InvalidValue;
            const int from = ExtremeWindowStart(p, i);
            // A long window that does not go on from the bar before: the
            // table of extremes answers it without a scan.
            if (!(from == m_scan.Start() && m_scan.next <= i + 1) && i - from >= kTableWindow) {
                const double e = m_table.Extreme(D, count, from, i, high);
                if (e != startValue) out[i].m_dValue = e;
                return;
            }
            if (Restart(from, i)) m_extreme = startValue;
            for (; m_scan.next <= i; ++m_scan.next) {
                const double v = D[m_scan.next].m_dValue;
                if (!HasValue(v)) continue;
                if (high) {
                    if (v != UnsetFormulaValue && v > m_extreme) m_extreme = v;
                } else if (v < m_extreme) {
                    m_extreme = v;
                }
            }
            if (m_extreme != startValue) out[i].m_dValue = m_extreme;
            return;
        }
        case Window::kHhvBars:
        case Window::kLlvBars: {
            const bool high = fn == Window::kHhvBars;
            const int s = p <= 0 ? 0 : std::max(TruncateToInt32(i - p + 1), 0);
            if (Restart(s, i)) {
                m_extreme = high ? UnsetFormulaValue : InvalidValue;
                m_found = false;
                m_k = 0;
            }
            for (; m_scan.next <= i; ++m_scan.next) {
                const double v = D[m_scan.next].m_dValue;
                if (HasValue(v) && (high ? v > m_extreme : v < m_extreme)) {
                    m_extreme = v;
                    m_found = true;
                    m_k = 0;
                } else if (m_found) {
                    ++m_k;
                }
            }
            if (m_found) out[i].m_dValue = m_k;
            return;
        }
        case Window::kCount:
        case Window::kSum: {
            if (fn == Window::kCount) {
                // Counts are whole numbers: any window is the difference of
                // two running counts, wherever it starts.
                if (m_counts.empty()) {
                    m_counts.assign(static_cast<size_t>(count) + 1, 0);
                    for (int j = 0; j < count; ++j) {
                        const double v = D[j].m_dValue;
                        m_counts[static_cast<size_t>(j) + 1] = m_counts[static_cast<size_t>(j)] + (HasValue(v) && v != 0);
                    }
                }
                const int k = m_counts[static_cast<size_t>(i) + 1] - m_counts[static_cast<size_t>(SumWindowStart(p, i))];
                if (k > 0) out[i].m_dValue = k;
                return;
            }
            if (Restart(SumWindowStart(p, i), i)) {
                m_k = 0;
                m_sum = 0;
            }
            for (; m_scan.next <= i; ++m_scan.next) {
                const double v = D[m_scan.next].m_dValue;
                if (!HasValue(v)) continue;
                if (fn == Window::kSum) {
                    m_sum += v;
                    ++m_k;
                } else if (v != 0) {
                    ++m_k;
                }
            }
            if (m_k > 0) out[i].m_dValue = fn == Window::kSum ? m_sum : m_k;
            return;
        }
        case Window::kSumBars: {
            double sum = 0;
            int k = 0;
            for (int j = i; j >= 0; --j) {
                if (HasValue(D[j].m_dValue)) {
                    sum += D[j].m_dValue;
                    ++k;
                }
                if (sum >= p) {
                    out[i].m_dValue = k;
                    return;
                }
            }
            return;
        }
        case Window::kBackSet: {
            if (D[i].m_dValue == 0) {
                out[i].m_dValue = 0;
                return;
            }
            const int n = TruncateToInt32(p);
            if (n <= 0 || static_cast<int64_t>(i) - n + 1 < 0) return;
            MarkBars(D, i - n + 1, i, out);
            return;
        }
        }
    }

private:
    // REF's value before bar 0: the first item with a value is found once.
    double FirstValueWithin(const FormulaNumber* D, int n, int count) {
        if (m_firstValue < 0) m_firstValue = LeadingInvalidCount(D, count);
        return m_firstValue < std::min(n, count) ? D[m_firstValue].m_dValue : InvalidValue;
    }

    // BACKSET's marks of the bars [s, i] that have a value. A mark stays
    // (a bar's own 0 is written at that bar, before any later mark reaches
    // it), so bars an earlier mark reached are not written again.
    void MarkBars(const FormulaNumber* D, int s, int i, FormulaNumber* out) {
        m_marked.Cover(s, i, [&](int j) {
            if (HasValue(D[j].m_dValue)) out[j].m_dValue = 1;
        });
    }

    bool Restart(int from, int i) { return m_scan.Restart(from, i); }

    ContinuedScan m_scan;
    double m_extreme = 0, m_sum = 0;
    int m_k = 0;
    bool m_found = false;
    int m_firstValue = -1;
    CoveredRuns m_marked;  // BACKSET
    ExtremeTable m_table;  // HHV, LLV: windows that start anew
    std::vector<int> m_counts;  // COUNT: the bars counted before each bar
};

// One value of a scan: the candidate where it beats the extreme so far (an
// equal value keeps the earlier bar; a NaN never wins).
template <bool kHigh>
inline double Beat(double extreme, double v) {
    if constexpr (kHigh) return v > extreme ? v : extreme;
    return v < extreme ? v : extreme;
}

// The scans' values, two bars at a time: the start value, a value as the
// scan sees it (for HHV the no-value mark becomes the start value, which
// never wins; for LLV it is the start value), a candidate beating the
// extreme, and the extreme as the function gives it (no candidate: no value).
template <bool kHigh>
struct ScanLanes {
    static constexpr double kStart = kHigh ? UnsetFormulaValue : InvalidValue;
    static Lanes Seen(Lanes v) {
        if constexpr (kHigh) return v == BothLanes(InvalidValue) ? BothLanes(kStart) : v;
        return v;
    }
    static Lanes Beat(Lanes e, Lanes v) {
        if constexpr (kHigh) return v > e ? v : e;
        return v < e ? v : e;
    }
    static Lanes Finish(Lanes e) {
        if constexpr (kHigh) return e == BothLanes(kStart) ? BothLanes(InvalidValue) : e;
        return e;
    }
    static double Finish(double e) { return Finish(BothLanes(e))[0]; }
};

// HHV and LLV over a short whole period, every window scanned afresh oldest
// bar first as Step does. Without a branch per value, a scan of a few values
// costs less than the queue's pops, which no predictor guesses on prices;
// and a block of neighbouring bars is scanned side by side, so that their
// comparisons do not wait on each other.
template <bool kHigh>
void ScanExtreme(const FormulaNumber* D, int count, int period, int start, FormulaNumber* out) {
    using Scan = ScanLanes<kHigh>;
    static thread_local std::vector<double> plain;
    plain.resize(static_cast<size_t>(std::max(count, 0)));
    int j = 0;
    for (; j + 2 <= count; j += 2) StoreLanes(plain.data() + j, Scan::Seen(Lanes{D[j].m_dValue, D[j + 1].m_dValue}));
    for (; j < count; ++j) plain[static_cast<size_t>(j)] = Scan::Seen(BothLanes(D[j].m_dValue))[0];
    const double* x = plain.data();
    auto scanOne = [&](int i) {
        double e = Scan::kStart;
        for (int k = i < period ? 0 : i - period + 1; k <= i; ++k) e = Beat<kHigh>(e, x[k]);
        out[i].m_dValue = Scan::Finish(e);
    };
    int i = start;
    for (; i < count && i < period - 1; ++i) scanOne(i);  // windows shorter than the period
    // Eight bars at a time, side by side in lanes kept in registers.
    for (; i + 8 <= count; i += 8) {
        Lanes e0 = BothLanes(Scan::kStart), e1 = e0, e2 = e0, e3 = e0;
        for (const double* w = x + i - period + 1; w <= x + i; ++w) {
            e0 = Scan::Beat(e0, LoadLanes(w));
            e1 = Scan::Beat(e1, LoadLanes(w + 2));
            e2 = Scan::Beat(e2, LoadLanes(w + 4));
            e3 = Scan::Beat(e3, LoadLanes(w + 6));
        }
        FormulaNumber* o = out + i;
        const Lanes all[4] = {Scan::Finish(e0), Scan::Finish(e1), Scan::Finish(e2), Scan::Finish(e3)};
        for (int t = 0; t < 8; ++t) o[t].m_dValue = all[t / 2][t % 2];
    }
    for (; i < count; ++i) scanOne(i);
}

// The bars [i0, i0 + len) of ScanExtreme's result (no value before from)
// into out: the values the block's windows reach are taken once as the scan
// sees them, then scanned as ScanExtreme does.
template <bool kHigh>
void ScanExtremeBlock(const FormulaNumber* D, int period, int from, int i0, int len, double* out) {
    using Scan = ScanLanes<kHigh>;
    const int lo = std::max(0, i0 - period + 1);  // the first bar a window reaches
    const int hi = i0 + len;
    static thread_local std::vector<double> seen;
    seen.resize(static_cast<size_t>(hi - lo));
    double* x = seen.data();  // x[j - lo]: bar j
    int j = lo;
    for (; j + 2 <= hi; j += 2) StoreLanes(x + (j - lo), Scan::Seen(Lanes{D[j].m_dValue, D[j + 1].m_dValue}));
    for (; j < hi; ++j) x[j - lo] = Scan::Seen(BothLanes(D[j].m_dValue))[0];
    auto scanOne = [&](int i) {
        if (i < from) return InvalidValue;
        double e = Scan::kStart;
        for (int k = i < period ? 0 : i - period + 1; k <= i; ++k) e = Beat<kHigh>(e, x[k - lo]);
        return Scan::Finish(e);
    };
    int t = 0;
    for (; t < len && (i0 + t < from || i0 + t < period - 1); ++t) out[t] = scanOne(i0 + t);
    for (; t + 8 <= len; t += 8) {
        const int i = i0 + t;
        Lanes e0 = BothLanes(Scan::kStart), e1 = e0, e2 = e0, e3 = e0;
        for (const double* w = x + (i - period + 1 - lo); w <= x + (i - lo); ++w) {
            e0 = Scan::Beat(e0, LoadLanes(w));
            e1 = Scan::Beat(e1, LoadLanes(w + 2));
            e2 = Scan::Beat(e2, LoadLanes(w + 4));
            e3 = Scan::Beat(e3, LoadLanes(w + 6));
        }
        StoreLanes(out + t, Scan::Finish(e0));
        StoreLanes(out + t + 2, Scan::Finish(e1));
        StoreLanes(out + t + 4, Scan::Finish(e2));
        StoreLanes(out + t + 6, Scan::Finish(e3));
    }
    for (; t < len; ++t) out[t] = scanOne(i0 + t);
}

// HHV and LLV over a constant period with a queue of candidates instead of a
// fresh scan per bar: the queue holds, in bar order, the bars that no later
// bar of the window beats, so its head is the extreme. Equal values keep the
// earlier bar, as the scan does (0 and -0 stay apart as in the scan).
template <bool kHigh>
void SlidingExtreme(const FormulaNumber* D, int count, double p, int start, FormulaNumber* out) {
    // A whole period (nearly always) gives the window's first bar in
    // integers, the same bar ExtremeWindowStart gives.
    const bool whole = p >= 1 && p <= 2147483647.0 && p == static_cast<double>(static_cast<int64_t>(p));
    const int period = whole ? static_cast<int>(p) : 0;
    if (whole && period <= kScannedPeriod) {
        ScanExtreme<kHigh>(D, count, period, start, out);
        return;
    }
    auto eligible = [](double v) {
        // The scan's start values and the no-value mark never win; neither
        // does a NaN, whose comparisons all fail.
        return kHigh ? (v > UnsetFormulaValue && HasValue(v)) : v < InvalidValue;
    };
    auto beats = [](double a, double b) { return kHigh ? a > b : a < b; };
    // Each candidate keeps its value beside its bar: the comparisons read
    // the queue only.
    struct Candidate {
        int bar;
        double value;
    };
    static thread_local std::vector<Candidate> queue;
    queue.resize(static_cast<size_t>(std::max(count, 0)));
    size_t head = 0, tail = 0;
    auto windowStart = [whole, period, p](int i) { return whole ? (i < period ? 0 : i - period + 1) : ExtremeWindowStart(p, i); };
    int next = windowStart(start);
    for (int i = start; i < count; ++i) {
        for (; next <= i; ++next) {
            const double v = D[next].m_dValue;
            if (!eligible(v)) continue;
            while (tail > head && beats(v, queue[tail - 1].value)) --tail;
            queue[tail++] = {next, v};
        }
        const int s = windowStart(i);
        while (head < tail && queue[head].bar < s) ++head;
        out[i].m_dValue = head < tail ? queue[head].value : InvalidValue;
    }
}

// COUNT over a constant period with a running count of the window.
void SlidingCount(const FormulaNumber* D, int count, double p, int start, FormulaNumber* out) {
    auto counts = [D](int j) {
        const double v = D[j].m_dValue;
        return HasValue(v) && v != 0;
    };
    int k = 0;
    int from = SumWindowStart(p, start);
    for (int j = from; j < start; ++j) k += counts(j);
    for (int i = start; i < count; ++i) {
        k += counts(i);
        for (const int s = SumWindowStart(p, i); from < s; ++from) k -= counts(from);
        if (k > 0) out[i].m_dValue = k;
    }
}

// SUMBARS over a constant threshold when every value is a whole number of
// at least 0 and all of them add up to less than 2^53 (volumes, counts):
// then every partial sum is exact whatever the order of its additions, so
// the sum of bars j..i is the difference of two running totals, and the
// nearest bar back whose sum reaches the threshold never moves back from one
// bar to the next. False (nothing written) for other values; the backward
// scan then runs as before.
bool SumBarsOfWholeNumbers(const FormulaNumber* D, int count, double p, int start, FormulaNumber* out) {
    if (std::isnan(p)) return false;
    static thread_local std::vector<double> total;  // total[j]: bars [0, j)
    static thread_local std::vector<int> present;
    total.resize(static_cast<size_t>(count) + 1);
    present.resize(static_cast<size_t>(count) + 1);
    total[0] = 0;
    present[0] = 0;
    for (int j = 0; j < count; ++j) {
        const double v = D[j].m_dValue;
        const bool has = HasValue(v);
        if (has && !(v >= 0 && v == std::floor(v))) return false;
        total[j + 1] = total[j] + (has ? v : 0.0);
        present[j + 1] = present[j] + (has ? 1 : 0);
        if (total[j + 1] >= 9007199254740992.0) return false;
    }
    int back = 0;  // the nearest bar back whose sum reaches p, once one does
    for (int i = std::max(start, 0); i < count; ++i) {
        if (!(total[i + 1] - total[0] >= p)) continue;
        while (back < i && total[i + 1] - total[back + 1] >= p) ++back;
        out[i].m_dValue = present[i + 1] - present[back];
    }
    return true;
}

template <Window fn>
FormulaNumber* WindowFunction(FormulaNumber* result, CExpression* formula, CArgumentList* args,
                              FormulaSeries* series, int* status) {
    if (!args || args->GetCount() < 1) {
        *status = CallStatusInvalid;
        return SetResult(result, InvalidValue);
    }
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || source->GetBarCount() <= 0 || !formula || !args->GetAt(0) || !args->GetAt(1) || !series)
        return SetResult(result, InvalidValue);
    const SeriesOperands ops(formula, args, series);
    const double x = ops.a, n = ops.b;
    const FormulaNumber *X = ops.A, *N = ops.B;
    if (!ops.AnySeries()) return SetResult(result, InvalidValue);
    const int countX = ops.countA, countN = ops.countB;
    const int size = ops.LongerCount();
    constexpr bool extremeByQueue = fn == Window::kHhv || fn == Window::kLlv;
    const bool constantPeriod = !(X && N) && (n != SeriesMarker || x != SeriesMarker);
    const bool queued = extremeByQueue && constantPeriod;
    // HHV and LLV over a constant period and REF over a constant distance
    // write every item themselves: no fill first.
    const bool overwrite = queued || (fn == Window::kRef && constantPeriod);
    FormulaNumber* out = overwrite ? series->AllocForOverwrite(size) : AllocInvalid(series, size);
    if (!out) return SetResult(result, InvalidValue);
    constexpr bool windowFromValues = fn == Window::kHhv || fn == Window::kLlv || fn == Window::kHhvBars ||
                                  fn == Window::kLlvBars || fn == Window::kSumBars;
    WindowScan<fn> scan;
    if (X && N) {
        int first = 0;
        if (fn == Window::kCount || fn == Window::kSum) first = LeadingInvalidCount(N, countN);
        const int end = std::min(countX, countN);
        for (int i = GetCalcStartIndex(series, first); i < end; ++i) {
            double p = N[i].m_dValue;
            if (!HasValue(p)) {
                if (fn == Window::kCount || fn == Window::kSum) p = 0;
                else continue;
            } else if (fn == Window::kCount || fn == Window::kSum) {
                p = TruncateToInt32(p);
            }
            if (fn == Window::kBackSet && !HasValue(X[i].m_dValue)) continue;
            scan.Bar(X, countX, p, i, out, size);
        }
        return SetResult(result, SeriesMarker);
    }
    // One series: it is the data, the other argument the constant period.
    const FormulaNumber* D = X ? X : N;
    const int count = X ? countX : countN;
    double period = 0;
    if (n != SeriesMarker) period = n;
    else if (x != SeriesMarker) period = x;
    else return SetResult(result, SeriesMarker);
    int first = 0;
    if (windowFromValues || fn == Window::kCount || fn == Window::kSum) first = LeadingInvalidCount(D, count);
    const int start = GetCalcStartIndex(series, first);
    if constexpr (extremeByQueue) {
        const int from = std::clamp(start, 0, count);
        for (int i = 0; i < from; ++i) out[i].m_dValue = InvalidValue;
        SlidingExtreme<fn == Window::kHhv>(D, count, period, from, out);
        return SetResult(result, SeriesMarker);
    }
    if constexpr (fn == Window::kRef) {
        // A shifted copy; a bar the distance takes before bar 0 (or past the
        // last) takes the first value within the distance, as the bar step
        // gives it.
        const int distance = TruncateToInt32(period);
        const int from = std::clamp(start, 0, count);
        const double first = FirstValueWithin(D, distance, count);
        for (int i = 0; i < from; ++i) out[i].m_dValue = InvalidValue;
        for (int i = from; i < count; ++i) {
            const int64_t d = static_cast<int64_t>(i) - distance;
            out[i].m_dValue = d >= 0 && d < count ? D[d].m_dValue : first;
        }
        for (int i = count; i < size; ++i) out[i].m_dValue = InvalidValue;
        return SetResult(result, SeriesMarker);
    }
    if constexpr (fn == Window::kCount) {
        SlidingCount(D, count, period, std::max(start, 0), out);
        return SetResult(result, SeriesMarker);
    }
    if constexpr (fn == Window::kSumBars) {
        if (SumBarsOfWholeNumbers(D, count, period, start, out)) return SetResult(result, SeriesMarker);
    }
    if constexpr (fn == Window::kSum) {
        // A whole period of 2 bars or more within the history: the windows
        // of period bars (fewer from bar 0), summed side by side.
        if (period >= 2 && period <= count && period == std::floor(period)) {
            const int from = std::clamp(start, 0, count);
            LaneWindowSums(D, count, static_cast<int>(period) - 1, from, [out](int i, double sum, int k) {
                if (k > 0) out[i].m_dValue = sum;
            });
            return SetResult(result, SeriesMarker);
        }
    }
    for (int i = start; i < count; ++i) {
        if (fn == Window::kBackSet && (!HasValue(D[i].m_dValue) || period == InvalidValue)) continue;
        scan.Bar(D, count, period, i, out, size);
    }
    return SetResult(result, SeriesMarker);
}

}  // namespace

#define CORVEL_WINDOW(name, fn) \
    CORVEL_DECLARE_EVALUATOR(name) { return WindowFunction<Window::fn>(result, formula, args, series, status); }

CORVEL_WINDOW(EvalRef, kRef)
CORVEL_WINDOW(EvalHhv, kHhv)
CORVEL_WINDOW(EvalLlv, kLlv)
CORVEL_WINDOW(EvalHhvBars, kHhvBars)
CORVEL_WINDOW(EvalLlvBars, kLlvBars)
CORVEL_WINDOW(EvalCount, kCount)
CORVEL_WINDOW(EvalSum, kSum)
CORVEL_WINDOW(EvalSumBars, kSumBars)
CORVEL_WINDOW(EvalBackSet, kBackSet)

bool IsWindowExtremeCall(const CExpToken* node, bool* high) {
    if (!node || node->m_byCode != CExpToken::kCall || !node->m_pObject) return false;
    const auto* holder = static_cast<const CallHolder*>(node->m_pObject);
    const CValue* function = holder->m_pFunction;
    if (!function || !function->TestValueFlags(CValue::kIsFunction) || !holder->m_pArgs ||
        holder->m_pArgs->GetCount() != 2)
        return false;
    const BuiltinEvaluator evaluator = static_cast<const CFunExpresion*>(function)->m_pfnEvaluate;
    if (evaluator != EvalHhv && evaluator != EvalLlv) return false;
    *high = evaluator == EvalHhv;
    return true;
}

bool ShortWindowExtremes::Prepare(CExpression* formula, CArgumentList* args, FormulaSeries* series, bool high) {
    // The checks of the call up to its scan, and the scan's shape: X per bar,
    // a whole period of 1 to kScannedPeriod.
    if (!formula || !args || args->GetCount() != 2 || !args->GetAt(0) || !args->GetAt(1) || !series) return false;
    int status = CallStatusNone;
    CVqDataSource* source = GetCallDataSource(formula, args, series, &status);
    if (!source || source->GetBarCount() <= 0) return false;
    FormulaSeries periodCopy;
    EvaluateArgument(formula, args, 0, series, m_Data);
    const double n = EvaluateArgument(formula, args, 1, series, periodCopy);
    const FormulaNumber* X = m_Data.GetValues();
    if (!X || periodCopy.GetValues() || n == SeriesMarker) return false;
    if (!(n >= 1 && n <= kScannedPeriod && n == static_cast<double>(static_cast<int64_t>(n)))) return false;
    m_bHigh = high;
    m_nPeriod = static_cast<int>(n);
    m_nCount = m_Data.GetCount();
    if (m_nCount <= 0) return false;
    m_nFrom = std::clamp(GetCalcStartIndex(series, LeadingInvalidCount(X, m_nCount)), 0, m_nCount);
    return true;
}

void ShortWindowExtremes::Block(int i0, int len, double* out) const {
    if (m_bHigh) ScanExtremeBlock<true>(m_Data.GetValues(), m_nPeriod, m_nFrom, i0, len, out);
    else ScanExtremeBlock<false>(m_Data.GetValues(), m_nPeriod, m_nFrom, i0, len, out);
}

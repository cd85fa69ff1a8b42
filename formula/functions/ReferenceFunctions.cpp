#include "formula/functions/ReferenceFunctions.h"

#include <algorithm>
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
#include "formula/functions/FunctionFrame.h"

int LeadingInvalidCount(const FormulaNumber* items, int count) {
    if (!items || count <= 0) return 0;
    int i = 0;
    while (i < count && items[i].m_dValue == InvalidValue) ++i;
    return i;
}

namespace {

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

// One bar of the window functions. D: the data (count items), p: the period
// (or SUMBARS' threshold), out: the output (size items). A template, so that
// each function's bar loop is compiled without the switch.
template <Window fn>
inline void Step(const FormulaNumber* D, int count, double p, int i, FormulaNumber* out, int size) {
    switch (fn) {
    case Window::kRef: {
        const int n = TruncateToInt32(p);
        const int64_t d = static_cast<int64_t>(i) - n;
        if (d >= 0 && d < size && d < count) out[i].m_dValue = D[d].m_dValue;
        else out[i].m_dValue = FirstValidValue(D, n, count);
        return;
    }
    case Window::kHhv:
    case Window::kLlv: {
        const bool high = fn == Window::kHhv;
        const double startValue = high ? UnsetFormulaValue : InvalidValue;
        double extreme = startValue;
        for (int j = ExtremeWindowStart(p, i); j <= i; ++j) {
            const double v = D[j].m_dValue;
            if (!HasValue(v)) continue;
            if (high) {
                if (v != UnsetFormulaValue && v > extreme) extreme = v;
            } else if (v < extreme) {
                extreme = v;
            }
        }
        if (extreme != startValue) out[i].m_dValue = extreme;
        return;
    }
    case Window::kHhvBars:
    case Window::kLlvBars: {
        const bool high = fn == Window::kHhvBars;
        const int s = p <= 0 ? 0 : std::max(TruncateToInt32(i - p + 1), 0);
        double extreme = high ? UnsetFormulaValue : InvalidValue;
        bool found = false;
        int k = 0;
        for (int j = s; j <= i; ++j) {
            const double v = D[j].m_dValue;
            if (HasValue(v) && (high ? v > extreme : v < extreme)) {
                extreme = v;
                found = true;
                k = 0;
            } else if (found) {
                ++k;
            }
        }
        if (found) out[i].m_dValue = k;
        return;
    }
    case Window::kCount:
    case Window::kSum: {
        int k = 0;
        double sum = 0;
        for (int j = SumWindowStart(p, i); j <= i; ++j) {
            const double v = D[j].m_dValue;
            if (!HasValue(v)) continue;
            if (fn == Window::kSum) {
                sum += v;
                ++k;
            } else if (v != 0) {
                ++k;
            }
        }
        if (k > 0) out[i].m_dValue = fn == Window::kSum ? sum : k;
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
        for (int j = i - n + 1; j <= i; ++j)
            if (HasValue(D[j].m_dValue)) out[j].m_dValue = 1;
        return;
    }
    }
}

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
    const bool queued = extremeByQueue && !(X && N) && (n != SeriesMarker || x != SeriesMarker);
    // HHV and LLV over a constant period write every item themselves: no
    // fill first.
    FormulaNumber* out = queued ? series->AllocForOverwrite(size) : AllocInvalid(series, size);
    if (!out) return SetResult(result, InvalidValue);
    constexpr bool windowFromValues = fn == Window::kHhv || fn == Window::kLlv || fn == Window::kHhvBars ||
                                  fn == Window::kLlvBars || fn == Window::kSumBars;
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
            Step<fn>(X, countX, p, i, out, size);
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
    if constexpr (fn == Window::kCount) {
        SlidingCount(D, count, period, std::max(start, 0), out);
        return SetResult(result, SeriesMarker);
    }
    for (int i = start; i < count; ++i) {
        if (fn == Window::kBackSet && (!HasValue(D[i].m_dValue) || period == InvalidValue)) continue;
        Step<fn>(D, count, period, i, out, size);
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

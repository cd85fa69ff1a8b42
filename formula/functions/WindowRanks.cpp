#include "formula/functions/WindowRanks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/NumericUtil.h"
#include "formula/functions/BarArguments.h"
#include "formula/functions/ContinuedScan.h"

namespace {

// How many of bars 0..i a value beats (kHigh: bars below it, else above it),
// for rising i: the bars are added to a tree of counts over the ranks of the
// values as i reaches them, so each count costs the logarithm of the bars
// instead of a walk over the whole history. The counts are whole numbers,
// the same as a walk gives; a NaN neither beats nor is beaten.
template <bool kHigh>
class HistoryCount {
public:
    explicit HistoryCount(const std::vector<double>& x) : m_x(x) {
        for (double v : x)
            if (!std::isnan(v)) m_sorted.push_back(v);
        std::sort(m_sorted.begin(), m_sorted.end());
        m_sorted.erase(std::unique(m_sorted.begin(), m_sorted.end(), [](double a, double b) { return a == b; }),
                       m_sorted.end());
        m_tree.assign(m_sorted.size() + 1, 0);
    }

    int Beaten(int i) {
        for (; m_added <= i; ++m_added) {
            const double v = m_x[static_cast<size_t>(m_added)];
            if (std::isnan(v)) continue;
            for (size_t r = Rank(v) + 1; r < m_tree.size(); r += r & (~r + 1)) ++m_tree[r];
            ++m_total;
        }
        const double v = m_x[static_cast<size_t>(i)];
        if (std::isnan(v)) return 0;
        // Bars below v hold the ranks before v's; bars above it the ranks after.
        return kHigh ? Below(Rank(v)) : m_total - Below(Rank(v) + 1);
    }

private:
    size_t Rank(double v) const {
        return static_cast<size_t>(std::lower_bound(m_sorted.begin(), m_sorted.end(), v) - m_sorted.begin());
    }
    // Bars added whose rank is below r.
    int Below(size_t r) const {
        int n = 0;
        for (; r > 0; r -= r & (~r + 1)) n += m_tree[r];
        return n;
    }

    const std::vector<double>& m_x;
    std::vector<double> m_sorted;
    std::vector<int> m_tree;
    int m_added = 0, m_total = 0;
};

// Rank of X[i] among its window, 1 being the highest (HOD) or lowest (LOD);
// tied bars count against the current one.
template <bool kHigh>
FormulaNumber* Rank(FormulaNumber* result, CExpression* formula, CArgumentList* args, FormulaSeries* series,
                    int* status) {
    BarCall<2> c;
    if (!PrepareBarCall(c, true, result, formula, args, series, status)) return result;
    const BarArgument &X = c.arg[0], &N = c.arg[1];
    // The windows are recounted for every bar: over a plain array of
    // doubles the count runs several values at a time.
    std::vector<double> x(static_cast<size_t>(c.bars));
    for (int i = 0; i < c.bars; ++i) x[static_cast<size_t>(i)] = X[i];
    auto beaten = [&x](int from, int i) {
        const double v = x[static_cast<size_t>(i)];
        int count = 0;
        for (int j = from; j <= i; ++j) count += kHigh ? x[static_cast<size_t>(j)] < v : x[static_cast<size_t>(j)] > v;
        return count;
    };
    std::unique_ptr<HistoryCount<kHigh>> history;  // windows from bar 0, made when first needed
    for (int i = GetCalcStartIndex(series, 0); i < c.bars; ++i) {
        const double n = N[i];
        if (!HasValue(X[i]) || !HasValue(n)) continue;
        if (n - 1 > i || n == 0) {
            if (!history) history = std::make_unique<HistoryCount<kHigh>>(x);
            c.out[i].m_dValue = i == 0 ? 1 : i - history->Beaten(i) + 1;
            continue;
        }
        // A negative N leaves the window empty: the rank is N itself.
        const double from = i - n + 1;
        const int s = from > 0 ? (from > i ? i + 1 : TruncateToInt32(from)) : 0;
        c.out[i].m_dValue = n - beaten(s, i);
    }
    return result;
}

}  // namespace

CORVEL_DECLARE_EVALUATOR(EvalHod) { return Rank<true>(result, formula, args, series, status); }
CORVEL_DECLARE_EVALUATOR(EvalLod) { return Rank<false>(result, formula, args, series, status); }

// Adaptive average: the smoothing moves between 2/31 and 2/3 with the
// efficiency of the last N bars (net move over the sum of the bar moves).
// A negative N would look at bars after the current one: no value.
CORVEL_DECLARE_EVALUATOR(EvalMd) {
    BarCall<2> c;
    if (!PrepareBarCall(c, false, result, formula, args, series, status)) return result;
    const BarArgument &X = c.arg[0], &N = c.arg[1];
    constexpr double kFast = 2.0 / 3, kSlow = 2.0 / 31;
    bool started = false;
    double y = 0;
    ContinuedScan moves;
    double volatility = 0;
    for (int i = GetCalcStartIndex(series, 0); i < c.bars; ++i) {
        if (!HasValue(X[i]) || !HasValue(N[i])) continue;
        const int n = TruncateToInt32(N[i]);
        if (n < 0) continue;
        const double direction = std::fabs(X[i] - X[i - n >= 0 ? i - n : 0]);
        const int s = (n > 0 && i - n + 1 > 0) ? i - n + 1 : 0;
        // Continued from the bar before when the window starts at the same
        // bar (N = 0: every bar so far).
        if (moves.Restart(std::max(s, 1), i)) volatility = 0;
        for (; moves.next <= i; ++moves.next) volatility += std::fabs(X[moves.next] - X[moves.next - 1]);
        const double efficiency = volatility == 0 ? 1 : direction / volatility;
        const double sc = kSlow + (kFast - kSlow) * efficiency;
        if (!started) y = X[i], started = true;
        y = y + sc * sc * (X[i] - y);
        c.out[i].m_dValue = y;
    }
    if (started) series->m_Scalar = y;
    return result;
}

// X, with Y put on the signal bar (N = 0), on the N bars after a signal
// (N > 0, the signal bar keeps X) or on the |N| bars before it (N < 0).
CORVEL_DECLARE_EVALUATOR(EvalSetVal) {
    BarCall<4> c;
    if (!PrepareBarCall(c, false, result, formula, args, series, status)) return result;
    const BarArgument &cond = c.arg[0], &X = c.arg[1], &N = c.arg[2], &Y = c.arg[3];
    int last = -1;  // the latest signal bar
    for (int i = GetCalcStartIndex(series, 0); i < c.bars; ++i) {
        const double n = N[i];
        if (!HasValue(cond[i]) || !HasValue(n) || std::isnan(n)) continue;
        double value = X[i];
        if (n == 0) {
            if (cond[i] != 0) value = Y[i];
        } else if (n > 0) {
            if (last == -1) {
                if (cond[i] != 0) last = i;
            } else if (i - last > n) {
                last = -1;
            } else if (cond[i] != 0) {
                last = i;
            } else if (cond[last] != 0) {
                value = Y[i];
            }
        } else if (cond[i] != 0) {
            const double from = i + n;  // i - |N|
            for (int j = from > 0 ? TruncateToInt32(from) : 0; j < i; ++j) c.out[j].m_dValue = Y[j];
        }
        c.out[i].m_dValue = value;
    }
    return result;
}

CORVEL_DECLARE_EVALUATOR(EvalTma) {
    BarCall<3> c;
    if (!PrepareBarCall(c, false, result, formula, args, series, status)) return result;
    const BarArgument &X = c.arg[0], &A = c.arg[1], &B = c.arg[2];
    bool started = false;
    double y = 0;
    for (int i = GetCalcStartIndex(series, 0); i < c.bars; ++i) {
        if (!HasValue(X[i]) || !HasValue(A[i]) || !HasValue(B[i])) continue;
        y = started ? y * A[i] + X[i] * B[i] : X[i] * B[i];
        started = true;
        c.out[i].m_dValue = y;
    }
    if (started) series->m_Scalar = y;
    return result;
}

// Without the high, low or close array there is no range to give.
CORVEL_DECLARE_EVALUATOR(EvalTr) {
    CVqDataSource* source = GetCallDataSource(formula, args, series, status);
    if (!source || !series) return SetResult(result, InvalidValue);
    const FormulaNumber* H = source->GetFieldSeries(CVqDataSource::kHigh);
    const FormulaNumber* L = source->GetFieldSeries(CVqDataSource::kLow);
    const FormulaNumber* C = source->GetFieldSeries(CVqDataSource::kClose);
    const int bars = std::max(source->GetBarCount(), 0);
    if (bars > 0 && (!H || !L || !C)) return SetResult(result, InvalidValue);
    FormulaNumber* out = AllocInvalid(series, bars);
    for (int i = GetCalcStartIndex(series, 0); out && i < bars; ++i) {
        const double h = H[i].m_dValue, l = L[i].m_dValue;
        if (!HasValue(h) || !HasValue(l) || !HasValue(C[i].m_dValue)) continue;
        double range = h - l;
        if (i > 0) {
            const double previous = C[i - 1].m_dValue;
            range = std::max({range, std::fabs(h - previous), std::fabs(l - previous)});
        }
        out[i].m_dValue = range;
    }
    return SetResult(result, SeriesMarker);
}

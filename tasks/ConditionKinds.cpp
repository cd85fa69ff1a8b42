/*
 * Decides for one stock which bars meet a condition kind and turns them into signals.
 * EvaluateFormulaKind rejects unusable input first, then hands a per-bar test to Scan, which fills
 * the history and, in all-bars mode, the signals; in last-bar mode the final bar is tested after
 * Scan returns. Data-field items skip the bars and compare one number read from text. Results are
 * appended, so output lists that already hold entries keep them.
 */
#include "tasks/ConditionKinds.h"

#include <algorithm>
#include <cstdlib>

#include "app/GroupRecords.h"
#include "formula/FormulaValues.h"

KindLine KindLine::Number(const char* text) { return KindLine{nullptr, text ? std::atof(text) : 0.0, nullptr}; }

namespace {

bool Compare(int kind, double a, double b, double c) {
    switch (kind) {
    case kKindAbove: return a > b;
    case kKindBelow: return a < b;
    case kKindEqual: return a == b;
    // The bounds may come in either order and are excluded: with B = 10 and C = 5, A = 7 passes,
    // while 5 and 10 fail.
    case kKindBetween: return std::min(b, c) < a && a < std::max(b, c);
    default: return false;
    }
}

bool IsCrossing(int kind) { return kind == kKindCrossUp || kind == kKindCrossDown; }

bool TrueAt(const KindLine& line, int i) {
    const double v = line.At(i);
    return HasValue(v) && v != 0;
}

// Whether bar i meets a kind other than 9; crossings need i >= 1.
bool MeetsAt(int kind, const KindInput& in, int i) {
    if (kind == kKindTrue || kind == kKindTrueSignal) return TrueAt(in.a, i);
    if (IsCrossing(kind)) {
        if (i < 1) return false;
        const double a0 = in.a.At(i - 1), b0 = in.b.At(i - 1), a1 = in.a.At(i), b1 = in.b.At(i);
        if (!HasValue(a0) || !HasValue(b0) || !HasValue(a1) || !HasValue(b1)) return false;
        // Both sides must be strict, so a touch is no crossing: A going from 9 to 11 over B = 10
        // crosses upwards, A going from 10 to 11 does not.
        return kind == kKindCrossUp ? (a0 < b0 && a1 > b1) : (a0 > b0 && a1 < b1);
    }
    const double a = in.a.At(i), b = in.b.At(i);
    if (!HasValue(a) || !HasValue(b)) return false;
    const double c = in.c.At(i);
    if (kind == kKindBetween && !HasValue(c)) return false;
    return Compare(kind, a, b, c);
}

// Appends the signal of bar i when the date and close arrays exist.
bool Record(const KindInput& in, int i, TaskSignalList& list) {
    if (!in.dates.HasSeries() || !in.closes.HasSeries()) return false;
    list.push_back(MakeSignal(static_cast<int32_t>(in.dates.At(i)), i, static_cast<float>(in.closes.At(i))));
    return true;
}

// The history pass and the all-bars pass are independent, so one bar can enter both lists. A hit
// counts even when Record adds nothing.
template <typename Meets>
int Scan(const KindInput& in, int first, Meets meets, KindOutput& out) {
    if (in.history)
        for (int i = first; i < in.count; ++i)
            if (meets(i)) Record(in, i, out.history);
    if (in.allBars) {
        int hits = 0;
        for (int i = first; i < in.count; ++i)
            if (meets(i)) {
                Record(in, i, out.signals);
                ++hits;
            }
        return hits;
    }
    return -1;  // last-bar mode: the caller decides
}

// A bar where both A and B are valid and not 0 gives two signals and counts twice. In all-bars
// mode the signals of A all precede those of B.
int EvaluateTradeSignal(const KindInput& in, KindOutput& out) {
    auto meetsA = [&](int i) { return TrueAt(in.a, i); };
    auto meetsB = [&](int i) { return TrueAt(in.b, i); };
    const int hitsA = Scan(in, 0, meetsA, out);
    const int hitsB = Scan(in, 0, meetsB, out);
    if (in.allBars) return hitsA + hitsB;
    const int last = in.count - 1;
    int hits = 0;
    if (meetsA(last)) {
        Record(in, last, out.signals);
        ++hits;
    }
    if (meetsB(last)) {
        Record(in, last, out.signals);
        ++hits;
    }
    return hits;
}

}  // namespace

int LastBarsRead(int kind) { return IsCrossing(kind) ? 2 : 1; }

int EvaluateFormulaKind(int kind, const KindInput& in, KindOutput& out) {
    if (kind < 0 || kind >= kKindCount || !in.a.HasSeries() || in.count <= 0) return 0;
    if (kind == 6 || kind == 7) return 0;
    if (kind == kKindTradeSignal) return EvaluateTradeSignal(in, out);
    if (IsCrossing(kind) && in.count < 2) return 0;
    auto meets = [&](int i) { return MeetsAt(kind, in, i); };
    // Run in last-bar mode too, because it fills the history; its -1 is then dropped. Crossings
    // start at bar 1, the first with a predecessor.
    const int hits = Scan(in, IsCrossing(kind) ? 1 : 0, meets, out);
    if (in.allBars) return hits;
    const int last = in.count - 1;
    if (!meets(last)) return 0;
    const bool recorded = Record(in, last, out.signals);
    // Only kind 10 depends on the recorded signal; the other kinds count as met even without date
    // and close arrays.
    return kind == kKindTrueSignal && !recorded ? 0 : 1;
}

int EvaluateDataFieldKind(int kind, const char* valueText, const char* bText, const char* cText, KindOutput& out) {
    if (kind < kKindAbove || kind > kKindBetween || !valueText) return 0;
    const double value = std::atof(valueText);
    // A missing bound reads as 0, so kind 0 then asks whether the value is positive.
    const double b = KindLine::Number(bText).constant;
    const double c = KindLine::Number(cText).constant;
    if (!Compare(kind, value, b, c)) return 0;
    const float v = static_cast<float>(value);
    out.signals.push_back(MakeWildcardSignal(v, kind == kKindBetween ? v : 0.0f));
    return 1;
}

void ApplyTradingLineDefaults(CGroupItem& item) {
    if (item.m_strName2.IsEmpty()) item.m_strName2 = "ENTERLONG";
    if (item.m_extra.m_strFirst.IsEmpty()) item.m_extra.m_strFirst = "EXITLONG";
}

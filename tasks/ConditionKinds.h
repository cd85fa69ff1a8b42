// The condition kinds of a formula batch item: how lines A, B and C of one
// stock are compared and which bars become signals.
//
//   0 A > B        1 A < B        2 A = B (exact)   3 A strictly between B and C
//   4 A crosses B upwards         5 A crosses B downwards
//   6, 7 never     8 A valid and not 0              9 trading signal (A or B)
//   10 A valid and not 0, met only where a signal was recorded
//
// A bar is tested only when every value it needs is valid. In all-bars mode
// every bar that meets the kind gives a signal and counts; otherwise only the
// last bar (the last two for crossings) is tested. Data-field items compare
// their value once and give a wildcard signal.
#pragma once

#include "app/FormulaNumber.h"
#include "tasks/TaskSignal.h"

class CGroupItem;

enum ConditionKind : int {
    kKindAbove = 0,
    kKindBelow = 1,
    kKindEqual = 2,
    kKindBetween = 3,
    kKindCrossUp = 4,
    kKindCrossDown = 5,
    kKindTrue = 8,
    kKindTradeSignal = 9,
    kKindTrueSignal = 10,
    kKindCount = 11,
};

// One line of an item for one stock: the evaluated values, or a number when
// the line's text does not name another output line of the formula.
struct KindLine {
    const double* values = nullptr;
    double constant = 0;
    const FormulaNumber* numbers = nullptr;  // a calculated line

    static KindLine Series(const double* v) { return KindLine{v, 0, nullptr}; }
    static KindLine Line(const FormulaNumber* v) { return KindLine{nullptr, 0, v}; }
    // The text read as a decimal number (atof rules: no number is 0).
    static KindLine Number(const char* text);
    bool HasSeries() const { return values || numbers; }
    double At(int i) const { return values ? values[i] : numbers ? numbers[i].m_dValue : constant; }
};

struct KindInput {
    KindLine a, b, c;
    KindLine dates;   // a signal is recorded only when both the date and
    KindLine closes;  // close arrays exist (a constant is no array)
    int count = 0;
    bool allBars = false;   // record every bar that meets the kind
    bool history = false;   // also record every meeting bar as history
};

struct KindOutput {
    TaskSignalList signals;
    TaskSignalList history;
};

// How many of the last bars a kind reads in last-bar mode: two for the
// crossings, else one.
int LastBarsRead(int kind);

// Hit count of a formula item (kind 9 reads lines A and B as its two signal
// lines); 0 for kinds outside 0 to 10, without line A or without bars.
int EvaluateFormulaKind(int kind, const KindInput& in, KindOutput& out);

// Hit count of a data-field item whose value is `valueText`; B and C are the
// item's numeric bounds. Only kinds 0 to 3 can be met.
int EvaluateDataFieldKind(int kind, const char* valueText, const char* bText, const char* cText, KindOutput& out);

// A trading-signal item with empty line names reads ENTERLONG and EXITLONG,
// and keeps those names.
void ApplyTradingLineDefaults(CGroupItem& item);

/*
 * Checks how a condition kind is judged on the lines of a formula and on a single data field. The
 * tests fill a KindInput with lines A, B and C, dates, closes and a bar count, then compare the
 * returned count with the signals collected in a KindOutput. The two can differ: without date and
 * close arrays a bar may count but leave no signal. By default the last bar decides; allBars
 * extends the judgement to the others, and history records earlier matches beside the last one.
 */
#include "tasks/ConditionKinds.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/GroupRecords.h"
#include "formula/FormulaValues.h"

namespace {

// Bars of one stock: dates 1..n, closes 10*date, lines given by the test.
struct Bars {
    std::vector<double> dates, closes;
    explicit Bars(int n) {
        for (int i = 0; i < n; ++i) {
            // The dates grow as plain integers, which gives real January dates for up to 31 bars.
            dates.push_back(20240101 + i);
            closes.push_back(10.0 * (i + 1));
        }
    }
};

// One row of the table below. The length of a is also the number of bars, so b must be as long as
// a when it is given.
struct KindCase {
    const char* name;
    int kind;
    std::vector<double> a;
    std::vector<double> b;  // empty: line B is the number bText
    const char* bText;
    const char* cText;
    int expected;
};

// The table judges the last bar only, so its expected values are 0 or 1. A cross needs the
// previous bar strictly on the other side: {9, 11} crosses 10 but {10, 11} does not. Equality has
// no tolerance: 0.1 + 0.2 is slightly more than 0.3 as a double and fails.
TEST(ConditionKinds, LastBarTable) {
    const double inv = InvalidValue;
    const std::vector<KindCase> cases = {
        {"cross up from strictly below", kKindCrossUp, {9, 11}, {}, "10", "", 1},
        {"cross up from equal is no cross", kKindCrossUp, {10, 11}, {}, "10", "", 0},
        {"cross down", kKindCrossDown, {11, 9}, {}, "10", "", 1},
        {"cross over lines", kKindCrossUp, {1, 3}, {2, 2}, "", "", 1},
        {"cross with invalid previous value", kKindCrossUp, {inv, 11}, {}, "10", "", 0},
        {"between bounds high first", kKindBetween, {7}, {}, "10", "5", 1},
        {"between bounds low first", kKindBetween, {7}, {}, "5", "10", 1},
        {"between excludes low bound", kKindBetween, {5}, {}, "10", "5", 0},
        {"between excludes high bound", kKindBetween, {10}, {}, "10", "5", 0},
        {"equal is exact", kKindEqual, {0.1 + 0.2}, {}, "0.3", "", 0},
        {"equal", kKindEqual, {0.5}, {}, "0.5", "", 1},
        {"above", kKindAbove, {3}, {}, "2", "", 1},
        {"above invalid value", kKindAbove, {inv}, {}, "2", "", 0},
        {"below", kKindBelow, {1}, {}, "2", "", 1},
        {"kind 6 never", 6, {1}, {}, "0", "", 0},
        {"kind 7 never", 7, {1}, {}, "0", "", 0},
        {"true", kKindTrue, {2}, {}, "", "", 1},
        {"true but zero", kKindTrue, {0}, {}, "", "", 0},
        {"outside the table", 255, {1}, {}, "0", "", 0},
    };
    for (const KindCase& c : cases) {
        Bars bars(static_cast<int>(c.a.size()));
        KindInput in;
        // Series gets a bare pointer without a length; in.count supplies it, and the vector must
        // outlive the evaluation.
        in.a = KindLine::Series(c.a.data());
        in.b = c.b.empty() ? KindLine::Number(c.bText) : KindLine::Series(c.b.data());
        in.c = KindLine::Number(c.cText);
        in.dates = KindLine::Series(bars.dates.data());
        in.closes = KindLine::Series(bars.closes.data());
        in.count = static_cast<int>(c.a.size());
        KindOutput out;
        EXPECT_EQ(EvaluateFormulaKind(c.kind, in, out), c.expected) << c.name;
        ASSERT_EQ(out.signals.size(), static_cast<size_t>(c.expected)) << c.name;
        if (c.expected) {
            // For {9, 11} the signal has index 1, the date 20240102 and the close 20.
            EXPECT_EQ(out.signals[0].m_nIndex, in.count - 1) << c.name;
            EXPECT_EQ(out.signals[0].m_nDate, static_cast<int>(bars.dates.back())) << c.name;
            EXPECT_FLOAT_EQ(out.signals[0].m_fClose, static_cast<float>(bars.closes.back())) << c.name;
        }
    }
}

// The values above 2 stand at indexes 1, 3, 4, 5 and 6, so the first signal has index 1 and the
// fifth index 6. Index 7 holds 0, which is why the same data gives nothing when the last bar alone
// is judged.
TEST(ConditionKinds, AllBarsCountsEveryMeetingBarLastBarModeOnlyTheLast) {
    const std::vector<double> a = {1, 5, 0, 6, 7, 8, 9, 0};  // five bars above 2, last not
    Bars bars(8);
    KindInput in;
    in.a = KindLine::Series(a.data());
    in.b = KindLine::Number("2");
    in.dates = KindLine::Series(bars.dates.data());
    in.closes = KindLine::Series(bars.closes.data());
    in.count = 8;
    in.allBars = true;
    KindOutput all;
    EXPECT_EQ(EvaluateFormulaKind(kKindAbove, in, all), 5);
    ASSERT_EQ(all.signals.size(), 5u);
    EXPECT_EQ(all.signals[0].m_nIndex, 1);
    EXPECT_EQ(all.signals[4].m_nIndex, 6);
    EXPECT_TRUE(all.history.empty());

    in.allBars = false;
    KindOutput last;
    EXPECT_EQ(EvaluateFormulaKind(kKindAbove, in, last), 0);
    EXPECT_TRUE(last.signals.empty());

    // The shorter count drops the trailing 0 and makes index 6, with the value 9, the last bar.
    in.count = 7;  // now the last bar qualifies
    in.history = true;
    KindOutput withHistory;
    EXPECT_EQ(EvaluateFormulaKind(kKindAbove, in, withHistory), 1);
    EXPECT_EQ(withHistory.signals.size(), 1u);
    // The history takes in the five matching bars although the result and the signals cover just
    // the last.
    EXPECT_EQ(withHistory.history.size(), 5u);
}

// Without dates and closes no signal can be recorded. In last-bar mode kKindTrue still returns 1,
// while kKindTrueSignal returns 0 because its result depends on the signal.
TEST(ConditionKinds, WithoutDateArrayKind8CountsKind10DoesNot) {
    const std::vector<double> a = {1, 1};
    KindInput in;
    in.a = KindLine::Series(a.data());
    in.count = 2;
    KindOutput out8, out10;
    EXPECT_EQ(EvaluateFormulaKind(kKindTrue, in, out8), 1);
    EXPECT_TRUE(out8.signals.empty());
    EXPECT_EQ(EvaluateFormulaKind(kKindTrueSignal, in, out10), 0);
    EXPECT_TRUE(out10.signals.empty());

    in.allBars = true;  // bars count even without arrays to record them
    KindOutput all;
    EXPECT_EQ(EvaluateFormulaKind(kKindTrueSignal, in, all), 2);
    EXPECT_TRUE(all.signals.empty());
}

// One output is used for the three evaluations, so the final check shows that none of them added a
// signal.
TEST(ConditionKinds, MissingLineOrBarsGiveNothing) {
    const std::vector<double> a = {5};
    KindInput in;
    in.b = KindLine::Number("1");
    in.count = 1;
    KindOutput out;
    EXPECT_EQ(EvaluateFormulaKind(kKindAbove, in, out), 0);  // no line A
    in.a = KindLine::Series(a.data());
    EXPECT_EQ(EvaluateFormulaKind(kKindCrossUp, in, out), 0);  // one bar cannot cross
    in.count = 0;
    EXPECT_EQ(EvaluateFormulaKind(kKindAbove, in, out), 0);
    EXPECT_TRUE(out.signals.empty());
}

// Line A holds the entry and line B the exit, and a bar gives one signal for each line that is
// set. An empty line name gets its default, while a name already present is kept.
TEST(ConditionKinds, TradingSignalReadsBothLines) {
    CGroupItem item;
    item.m_strName2 = "";
    ApplyTradingLineDefaults(item);
    EXPECT_STREQ(item.m_strName2.GetString(), "ENTERLONG");
    EXPECT_STREQ(item.m_extra.m_strFirst.GetString(), "EXITLONG");
    item.m_strName2 = "BUY";
    ApplyTradingLineDefaults(item);
    EXPECT_STREQ(item.m_strName2.GetString(), "BUY");

    const std::vector<double> enter = {1, 0, 1}, exit = {0, 1, 1};
    Bars bars(3);
    KindInput in;
    in.a = KindLine::Series(enter.data());
    in.b = KindLine::Series(exit.data());
    in.dates = KindLine::Series(bars.dates.data());
    in.closes = KindLine::Series(bars.closes.data());
    in.count = 3;
    KindOutput last;
    // On the last bar both lines are 1, so one bar gives two signals.
    EXPECT_EQ(EvaluateFormulaKind(kKindTradeSignal, in, last), 2);
    EXPECT_EQ(last.signals.size(), 2u);
    in.allBars = true;
    KindOutput all;
    // Over the three bars the entry line is set twice and the exit line twice, which makes 4.
    EXPECT_EQ(EvaluateFormulaKind(kKindTradeSignal, in, all), 4);
}

// A data field has one value and no bars, so a match gives a single wildcard signal with that
// value in both value fields: 7 lies between 5 and 10.
TEST(ConditionKinds, DataFieldGivesOneWildcard) {
    KindOutput out;
    EXPECT_EQ(EvaluateDataFieldKind(kKindBetween, "7.000", "10", "5", out), 1);
    ASSERT_EQ(out.signals.size(), 1u);
    EXPECT_TRUE(out.signals[0].IsWildcard());
    EXPECT_FLOAT_EQ(out.signals[0].m_fValue1, 7.0f);
    EXPECT_FLOAT_EQ(out.signals[0].m_fValue2, 7.0f);

    KindOutput none;
    // The bound itself is excluded here too. The next two kinds give nothing for a field: a cross
    // needs a previous bar, and kKindTrue is not met even by 1.
    EXPECT_EQ(EvaluateDataFieldKind(kKindBetween, "10.000", "10", "5", none), 0);
    EXPECT_EQ(EvaluateDataFieldKind(kKindCrossUp, "11.000", "10", "", none), 0);
    EXPECT_EQ(EvaluateDataFieldKind(kKindTrue, "1.000", "", "", none), 0);
    EXPECT_TRUE(none.signals.empty());
}

}  // namespace

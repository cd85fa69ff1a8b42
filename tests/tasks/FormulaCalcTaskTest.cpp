/*
 * Runs the batch formula task over small lists of stocks and checks which stocks pass, what their
 * messages carry and which signals are kept. A test adds formulas and stocks, fills the shared
 * descriptor with one item or with groups, and runs the task to its end. Messages outlast a run,
 * so loops over several cases clear them first. The last test builds the text that describes a
 * descriptor's conditions, without a run.
 */
#include "TaskFixture.h"

#include "formula/WatchItemText.h"
#include "tasks/ConditionText.h"

namespace {

class FormulaCalcTaskTest : public TaskFixture {};

TEST_F(FormulaCalcTaskTest, ReportsPassingAndFailingStocksInListOrder) {
    AddFormula("UP", "C>10", 2);
    // The last bar decides: 11 passes, while 600002 ends at 9 and fails though its earlier closes
    // were above 10. A stock without bars is still reported, as failed with a bar count of 0.
    AddStock("600001", TaskBars({9, 10, 11}));
    AddStock("600002", TaskBars({12, 11, 9}));
    AddStock("600003", {});
    UseSingle(Item("UP", 2, 8));
    ASSERT_EQ(StartAndRun(), 1);
    ASSERT_EQ(Codes(), (std::vector<int>{kTaskStockDone, kTaskStockFailed, kTaskStockFailed, kTaskEnded}));
    const TaskMessage& hit = messages[0];
    EXPECT_EQ(hit.stock, "600001");
    EXPECT_EQ(hit.passed, 1);
    EXPECT_EQ(hit.total, 3);
    ASSERT_TRUE(hit.barValues);
    EXPECT_EQ(hit.barValues->m_nDate, 20240103);
    EXPECT_FLOAT_EQ(hit.barValues->m_fClose, 11);
    EXPECT_FLOAT_EQ(hit.barValues->m_fPrevClose, 10);
    EXPECT_EQ(messages[1].index, 1);
    EXPECT_EQ(messages[1].bars, 3);
    EXPECT_EQ(messages[2].bars, 0);
    EXPECT_EQ(messages[3].raw, descriptor.m_wKind);
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);
}

// Line A is the last line the formula draws: a condition without a drawn
// line, or one whose compile failed, selects nothing.
TEST_F(FormulaCalcTaskTest, AFormulaWithoutADrawnLineSelectsNothing) {
    AddFormula("NOLINE", "X:=C;Y:=C>10;", 2);
    AddFormula("FAILED", "A1:C>10;A2:BK_NUM;", 2);  // the second statement does not compile
    // The closes are all above 10, so the failed result comes from the formula and not from the
    // prices.
    AddStock("600001", TaskBars({11, 12, 13}));
    for (const char* name : {"NOLINE", "FAILED"}) {
        messages.clear();
        UseSingle(Item(name, 2, 8));
        ASSERT_EQ(StartAndRun(), 1) << name;
        EXPECT_EQ(Codes(), (std::vector<int>{kTaskStockFailed, kTaskEnded})) << name;
    }
}

// A run without a start date tests the last bar and calculates only the
// bars the condition reaches; the twin formula reads BARSCOUNT, which may
// reach every bar, so it is calculated over all of them. Both report the
// same stocks with the same prices and keep the same signals.
TEST_F(FormulaCalcTaskTest, ALastBarRunReportsAsOverAllBars) {
    AddWalkStocks(60, 90, 11);
    const char* condition = "CROSS(MA(C,3),MA(C,6)) OR (COUNT(C>O,5)>=3 AND C>HHV(REF(H,1),4))";
    AddFormula("SEL", condition, 2);
    AddFormula("SELALL", (std::string("(") + condition + ") AND BARSCOUNT(C)>0").c_str(), 2);
    struct Outcome {
        std::vector<TaskMessage> messages;
        std::vector<TaskSignalList> signals;
    };
    auto run = [&](const char* formula) {
        messages.clear();
        descriptor.m_wKind = CLargeSettings::kTaskKeepSignals;
        UseSingle(Item(formula, 2, 8));
        EXPECT_EQ(StartAndRun(), 1) << formula;
        // The messages are copied because the next run clears them. A stock without stored signals
        // gives an empty list, so both outcomes have one entry per stock.
        Outcome outcome{messages, {}};
        for (const auto& stock : stocks)
            outcome.signals.push_back(FindStockSignals(stock->GetCode()).value_or(TaskSignalList{}));
        return outcome;
    };
    const Outcome tail = run("SEL"), all = run("SELALL");
    EXPECT_TRUE(tail.messages == all.messages);
    ASSERT_EQ(tail.signals.size(), all.signals.size());
    int passed = 0;
    for (size_t s = 0; s < tail.signals.size(); ++s) {
        passed += !tail.signals[s].empty();
        ASSERT_EQ(tail.signals[s].size(), all.signals[s].size()) << s;
        for (size_t k = 0; k < tail.signals[s].size(); ++k) {
            EXPECT_EQ(0, std::memcmp(&tail.signals[s][k], &all.signals[s][k], sizeof(TaskSignal))) << s;
            EXPECT_EQ(89, tail.signals[s][k].m_nIndex) << "the index counts from the stock's first bar";
        }
    }
    // If no stock passed, or every one did, the two runs could agree without the condition being
    // put to the test.
    EXPECT_GT(passed, 0);
    EXPECT_LT(passed, static_cast<int>(stocks.size()));
    for (const TaskMessage& m : tail.messages)
        if (m.code == kTaskStockDone) {
            ASSERT_TRUE(m.barValues) << m.stock;
            // The previous close lies one bar before the tested one, so a run over the last bars
            // must still have that bar.
            EXPECT_NE(0.0f, m.barValues->m_fPrevClose) << m.stock;
        }
}

}  // namespace

namespace {

// Closes 8, 11, 12, 9, 13, 14: "C>10" holds on 01-02, 01-03, 01-05, 01-06.
std::vector<double> Rising() { return {8, 11, 12, 9, 13, 14}; }

std::vector<int> SignalDates(const char* code) {
    std::vector<int> dates;
    if (auto list = FindStockSignals(code))
        for (const TaskSignal& s : *list) dates.push_back(s.m_nDate);
    return dates;
}

TEST_F(FormulaCalcTaskTest, AStartDateKeepsTheSignalsWithinTheTaskDates) {
    AddFormula("UP", "C>10", 2);
    AddStock("600001", TaskBars(Rising()));
    fields["600001/10049"] = 5;
    // Without a start date the end date is ignored: 01-05 and 01-06 stay although the end is
    // 01-04. With both dates the bounds belong to the range: 01-03 and 01-05 stay, and 01-04 is
    // missing because its close is 9. A data-field signal has the date -1, outside the range, and
    // is kept.
    struct Case {
        const char* name;
        int start, end;
        bool dataField;
        std::vector<int> dates;  // last first
    } cases[] = {
        {"no start date", 0, 20240104, false, {20240106, 20240105, 20240103, 20240102}},
        {"within the dates", 20240103, 20240105, false, {20240105, 20240103}},
        {"a data-field item keeps its signal", 20240103, 20240105, true, {-1}},
    };
    for (const Case& c : cases) {
        ClearSignalMap(false);
        messages.clear();
        UseSingle(c.dataField ? Item("", 18, 1, "10049", "6") : Item("UP", 2, 8));
        descriptor.m_wKind = CLargeSettings::kSingleItem | CLargeSettings::kTaskAllBars | CLargeSettings::kTaskKeepSignals;
        descriptor.m_lStartDate = c.start;
        descriptor.m_lEndDate = c.end;
        ASSERT_EQ(StartAndRun(), 1) << c.name;
        EXPECT_EQ(SignalDates("600001"), c.dates) << c.name;
        ASSERT_EQ(messages.front().code, kTaskStockDone) << c.name;
    }
    // The data-field item's bar values carry its value.
    ASSERT_TRUE(messages.front().barValues);
    EXPECT_FLOAT_EQ(messages.front().barValues->m_fAmount, 5);
}

TEST_F(FormulaCalcTaskTest, SignalsAreKeptWithTheFlagOrForMultiGroupMatchesOnly) {
    AddFormula("UP", "C>10", 2);
    AddStock("600001", TaskBars(Rising()));
    UseSingle(Item("UP", 2, 8));
    descriptor.m_wKind = CLargeSettings::kSingleItem;
    ASSERT_EQ(StartAndRun(), 1);
    EXPECT_EQ(messages.front().code, kTaskStockDone);
    EXPECT_FALSE(FindStockSignals("600001"));
    // Without the all-bars flag the last bar alone is tested, so 01-06 leaves the one signal
    // though three earlier bars hold too.
    descriptor.m_wKind |= CLargeSettings::kTaskKeepSignals;
    ASSERT_EQ(StartAndRun(), 1);
    EXPECT_EQ(SignalDates("600001"), std::vector<int>{20240106});
}

TEST_F(FormulaCalcTaskTest, ASecondGroupMustHoldInItsSpanWindow) {
    // In all-bars mode the first group holds on 01-02, 01-03, 01-05 and
    // 01-06, the second group's "C<10" on 01-01 and 01-04. Spans 0, 0 take
    // the task's start and end date (0 and endDate) as day counts.
    AddFormula("UP", "C>10", 2);
    AddFormula("DOWN", "C<10", 2);
    AddStock("600001", TaskBars(Rising()));
    // A span counts the days from a hit of the first group back to a day on which the second held.
    // The distances here are 1 (01-02), 2 (01-03), 1 and 4 (01-05), 2 and 5 (01-06), so 4 to 4
    // passes while 3 to 3 and 6 to 9 find nothing. Spans 0, 0 with end date 2 make the window 0 to
    // 2 days.
    struct Case {
        int nearSpan, farSpan, endDate;
        bool passes;
    } cases[] = {{1, 2, 0, true}, {3, 3, 0, false}, {4, 4, 0, true}, {6, 9, 0, false}, {0, 0, 2, true}, {0, 0, 0, false}};
    for (const Case& c : cases) {
        ClearSignalMap(false);
        messages.clear();
        descriptor.m_pGroups.reset();
        descriptor.m_wKind = CLargeSettings::kTaskAllBars;
        descriptor.m_lEndDate = c.endDate;
        AddGroup(Group(false)).m_items.push_back(Item("UP", 2, 8));
        AddGroup(Group(false, c.nearSpan, c.farSpan)).m_items.push_back(Item("DOWN", 2, 8));
        ASSERT_EQ(StartAndRun(), 1);
        EXPECT_EQ(messages.front().code, c.passes ? kTaskStockDone : kTaskStockFailed) << c.nearSpan << "," << c.farSpan;
        // The keep flag is not set here; the signals are stored because the match spans more than
        // one group.
        EXPECT_EQ(FindStockSignals("600001").has_value(), c.passes);
    }
}

TEST_F(FormulaCalcTaskTest, AStockWithoutTheFieldValueNeverPasses) {
    AddStock("600001", TaskBars({10}));
    AddStock("600002", TaskBars({10}));
    fields["600001/10049"] = 3;
    // Both conditions would hold for 0, which is below 5 and between -5 and 5, so a missing value
    // read as 0 would let 600002 pass. The unary plus turns the two lambdas into one function
    // pointer type, which the list needs.
    for (auto make : {+[] { return Item("", 18, 1, "10049", "5"); }, +[] { return Item("", 18, 3, "10049", "-5", "5"); }}) {
        messages.clear();
        UseSingle(make());
        ASSERT_EQ(StartAndRun(), 1);
        EXPECT_EQ(Codes(), (std::vector<int>{kTaskStockDone, kTaskStockFailed, kTaskEnded}));
    }
}

TEST_F(FormulaCalcTaskTest, TradingItemsGetTheirDefaultLinesInTheCallersItem) {
    AddFormula("SYS", "ENTERLONG:C>10;EXITLONG:C<10;", 4);
    AddStock("600001", TaskBars(Rising()));
    // The item names no lines. The run writes the defaults into the descriptor's own item and not
    // into a private copy, so the caller can read them afterwards.
    UseSingle(Item("SYS", 4, 9));
    ASSERT_EQ(StartAndRun(), 1);
    EXPECT_EQ(messages.front().code, kTaskStockDone);
    EXPECT_EQ(descriptor.m_pItem->m_strName2, "ENTERLONG");
    EXPECT_EQ(descriptor.m_pItem->m_extra.m_strFirst, "EXITLONG");
}

TEST_F(FormulaCalcTaskTest, ConditionTextNamesGroupsAndItems) {
    AddFormula("MAS", "M5:MA(C,5);", 1);
    auto& group = AddGroup(Group(true));
    group.m_items.push_back(Item("MAS", 1, 0, "M5", "10"));
    const CString itemText = WatchItemText(*group.m_items.front(), "技术指标", library);
    // An empty item text would let the comparisons below pass without the item being named.
    ASSERT_FALSE(itemText.IsEmpty());
    EXPECT_EQ(BuildConditionText(descriptor, library), "1.下列条件同时成立\r\n1.1" + itemText + "\r\n");
    // The flag picks the heading: nonzero asks for the group's items together, zero for any one of
    // them.
    group.m_bFlag = 0;
    AddGroup(Group(false)).m_items.push_back(Item("MAS", 1, 0, "M5", "10"));
    EXPECT_EQ(BuildConditionText(descriptor, library),
              "1.下列条件之一成立\r\n1.1" + itemText + "\r\n2.下列条件之一成立\r\n2.1" + itemText + "\r\n");
}

}  // namespace

// The exchange table's rows and end row, and the synchronous calculation of
// code 66 with its result codes.
#include "TaskFixture.h"

#include <stdexcept>

#include "tasks/ExchangeTable.h"

namespace {

// Fixture for the exchange task: two groups with three items give three line values, the capital
// comes fourth, and rows are collected as they arrive. Group and item order fixes the column
// order: M2, M3, then X.
class ExchangeTableTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        AddFormula("MAS", "M2:MA(C,2);M3:MA(C,3);", 1);
        AddFormula("LAST", "X:C;", 1);
        descriptor.m_wKind = CLargeSettings::kTaskExchange;
        AddGroup(Group(false)).m_items.push_back(Item("MAS", 1, 255, "M2"));
        descriptor.m_pGroups->m_groups[0]->m_items.push_back(Item("MAS", 1, 255, "M3"));
        AddGroup(Group(true)).m_items.push_back(Item("LAST", 1, 255, "X"));
        AddStock("600001", TaskBars({10, 20, 30, 40}));
        AddStock("600002", {});  // no bars
        AddStock("600003", TaskBars({5, 7}));
        // The digits after the first three of the code become part of the capital: "600002" gives
        // atoi("002") = 2, so 1002. A distinct capital per stock shows which stock a row belongs
        // to, even when its line values are zeros.
        SetTaskCapitalReader([](const StockInfo& stock, CVqDataSource&) {
            return 1000.0 + std::atoi(stock.GetCode().GetString() + 3);
        });
        // The message's raw value holds the address of a row, so the row is copied here, while the
        // message is being handled, and the tests read the copies after the run.
        onMessage = [this](const TaskMessage& m) {
            if (m.code == kExchangeRowCode) rows.push_back(*reinterpret_cast<const ExchangeRow*>(m.raw));
        };
    }
    void TearDown() override {
        // The reader was set through a free function and is not part of the fixture, so it is
        // taken out again before later tests run.
        SetTaskCapitalReader(nullptr);
        TaskFixture::TearDown();
    }

    std::vector<ExchangeRow> rows;
};

TEST_F(ExchangeTableTest, RowsHoldLineAsLastValuesThenTheCapitalAndAnEndRowFollows) {
    ASSERT_EQ(StartAndRun(), 1);
    // No code 5: only rows.
    EXPECT_EQ(Codes(), std::vector<int>(4, kExchangeRowCode));
    // For 600001 the last values are (30+40)/2 = 35, (20+30+40)/3 = 30 and the close 40. 600003
    // has two bars, so MA(C,3) averages the two there are: (5+7)/2 = 6.
    ASSERT_EQ(rows.size(), 4u);
    // Group and item order; a stock without bars gives zeros; the end row
    // repeats the last row's values.
    const std::vector<std::pair<int, std::vector<double>>> expected = {
        {0, {35, 30, 40, 1001}}, {1, {0, 0, 0, 1002}}, {2, {6, 6, 7, 1003}}, {5, {6, 6, 7, 1003}}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].m_nIndex, expected[i].first) << i;
        EXPECT_EQ(rows[i].m_values, expected[i].second) << i;
    }
}

TEST_F(ExchangeTableTest, AStopSendsNoEndRowButAFailureDoes) {
    onMessage = [this](const TaskMessage& m) {
        if (m.code != kExchangeRowCode) return;
        rows.push_back(*reinterpret_cast<const ExchangeRow*>(m.raw));
        // The stop comes from inside the handler of the first row, with two stocks still to go;
        // neither their rows nor the end row may follow.
        StopFormulaTask();
    };
    ASSERT_EQ(StartAndRun(), 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].m_nIndex, 0);
    EXPECT_EQ(FormulaTaskState().load(), kTaskIdle);

    rows.clear();
    messages.clear();
    // The run fails on the second row; the receiver still gets the end row.
    bool thrown = false;
    onMessage = [this, &thrown](const TaskMessage& m) {
        rows.push_back(*reinterpret_cast<const ExchangeRow*>(m.raw));
        if (rows.size() == 2 && !thrown) {
            thrown = true;
            throw std::runtime_error("receiver");
        }
    };
    ASSERT_EQ(StartAndRun(), 1);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().m_nIndex, 5);
    // The throw came on the row of 600002, whose lines are zeros and whose capital is 1002. The
    // end row repeats it, and 600003 gets no row.
    EXPECT_EQ(rows.back().m_values, (std::vector<double>{0, 0, 0, 1002}));
}

class WumExchCalcTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        formula.SetName("MAS");
        formula.m_byType = 1;
        formula.SetTextWithEndMark("M2:MA(C,2);M3:MA(C,3);X:=C;\r\n");
        AddStock("600001", TaskBars({10, 20, 30, 40, 50}));  // 2024-01-01 to 01-05
        AddStock("600002", {});
        code = stocks[0]->m_code;
        for (int k = 0; k < 3; ++k) output.m_lines[k] = ExchOutputLine{buffers[k], 8, &counts[k]};
        // The record points at the fixture's members, so a test changes the code, a line name or a
        // buffer in place and calls again with the same record.
        record.m_pCode = &code;
        record.m_pFormula = &formula;
        record.m_pLines = lines;
        record.m_nPeriod = 6;
        record.m_lEndDate = 20240104;
        record.m_lStartDate = 20240102;
        record.m_pOutput = &output;
    }
    std::vector<double> Delivered(int line) const {
        std::vector<double> values;
        for (int i = 0; i < counts[line]; ++i) values.push_back(buffers[line][i].m_dValue);
        return values;
    }

    CExpression formula;
    StockCode code{};
    CString lines[3] = {"M2", "M3", ""};
    FormulaNumber buffers[3][8];
    int32_t counts[3] = {-1, -1, -1};
    ExchOutput output;
    ExchCheckRecord record;
};

TEST_F(WumExchCalcTest, TheWindowsValuesFromTheStartBarToTheEndBar) {
    EXPECT_EQ(WumExchCalc(&record), kExchDelivered);
    // M2 on 01-02 is (10+20)/2 = 15, so the bar before the window still counts in the average;
    // 01-03 and 01-04 give 25 and 35. M3 on 01-04 is (20+30+40)/3 = 30.
    EXPECT_EQ(Delivered(0), (std::vector<double>{15, 25, 35}));
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(buffers[1][2].m_dValue, 30);
    EXPECT_EQ(counts[2], -1);  // no line C
    ASSERT_TRUE(record.m_pWindowStart);
    EXPECT_EQ(record.m_pWindowStart->m_dwDate, 20240102u);

    // A start after the end evaluates from the first bar.
    record.m_lStartDate = 20240105;
    EXPECT_EQ(WumExchCalc(&record), kExchDelivered);
    EXPECT_EQ(counts[0], 4);
    EXPECT_EQ(record.m_pWindowStart->m_dwDate, 20240101u);
}

TEST_F(WumExchCalcTest, ResultCodes) {
    EXPECT_EQ(WumExchCalc(nullptr), kExchBadRequest);
    record.m_nPeriod = 11;
    EXPECT_EQ(WumExchCalc(&record), kExchBadRequest);
    record.m_nPeriod = 6;
    // The first bar is dated 2024-01-01, so an end date one day earlier leaves nothing to
    // evaluate, with the same answer as for the stock without bars below.
    record.m_lEndDate = 20231231;
    EXPECT_EQ(WumExchCalc(&record), kExchNoBars);
    record.m_lEndDate = 20240104;
    code = stocks[1]->m_code;
    EXPECT_EQ(WumExchCalc(&record), kExchNoBars);
    code = stocks[0]->m_code;
    lines[0] = "NONE";
    EXPECT_EQ(WumExchCalc(&record), kExchNoLineA);
    lines[0] = "M2";
    // B has values but nowhere to go: A is delivered, the answer is 1.
    output.m_lines[1].m_pValues = nullptr;
    EXPECT_EQ(WumExchCalc(&record), kExchNotDelivered);
    EXPECT_EQ(Delivered(0), (std::vector<double>{15, 25, 35}));
    EXPECT_EQ(counts[1], -1);
    // A buffer too small takes what fits.
    output.m_lines[1].m_pValues = buffers[1];
    output.m_lines[0].m_nCapacity = 2;
    EXPECT_EQ(WumExchCalc(&record), kExchNotDelivered);
    EXPECT_EQ(Delivered(0), (std::vector<double>{15, 25}));
}

TEST_F(WumExchCalcTest, ABatchTaskRunningMeanwhileSendsTheSameMessages) {
    AddFormula("UP", "A:C>REF(C,1);", 2);
    descriptor.m_wKind = 0;
    UseSingle(Item("UP", 2, 8));
    ASSERT_EQ(StartAndRun(), 1);
    const std::vector<TaskMessage> alone = messages;
    messages.clear();
    // The task is started here but does its work in RunPending, so the calculation falls between
    // the two. Its messages must equal those of the run made without a calculation.
    ASSERT_EQ(StartFormulaTask(), 1);
    EXPECT_EQ(WumExchCalc(&record), kExchDelivered);
    RunPending();
    EXPECT_EQ(messages, alone);
}

}  // namespace

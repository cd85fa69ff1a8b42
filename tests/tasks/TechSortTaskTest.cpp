// The indicator sort: its end bar, its data columns and its column ids.
#include "TaskFixture.h"

#include "formula/CExpressionMap.h"
#include "formula/CFunExpresion.h"
#include "formula/CVqDataSource.h"
#include "tasks/BuiltinDataColumn.h"

namespace {

class TechSortTaskTest : public TaskFixture {
protected:
    void SetUp() override {
        // The base must come first: it creates the library that AddFormula writes to and installs
        // the descriptor.
        TaskFixture::SetUp();
        descriptor.m_wKind = CLargeSettings::kTaskSort;
        // The close at the column's bar, and the window length it was given.
        close.m_strName = "收盘";
        close.m_evaluator = [](double& result, CVqDataSource& source, const std::vector<double>&, int bar) {
            result = source.GetKindArray(CVqDataSource::kClose)[bar].m_dValue;
            return 0;
        };
        length.m_strName = "区间";
        // The default parameter, which the task replaces with the window length once a start date
        // is set.
        length.m_params = {99};
        length.m_evaluator = [](double& result, CVqDataSource&, const std::vector<double>& params, int) {
            result = params.front();
            // This return value marks the result as text, so 99 arrives as "99" and is read with
            // FindText; the close column returns 0 and stays a number.
            return DataColumnDef::kTextFlag;
        };
        spec.m_dataColumns = {&close, &length};
        descriptor.m_pColumnSpec = &spec;
        // M2 and M3 are output lines, while := makes X a mere intermediate value, so the formula
        // yields two columns.
        AddFormula("MAS", "M2:MA(C,2);M3:MA(C,3);X:=C;", 1);
        item = Item("MAS", 1, 255);
        AddStock("600001", TaskBars({10, 20, 30, 40}));  // 01-01 to 01-04
    }

    // The reference points into messages, so it must not be used after the list is cleared.
    // Without a finished stock an empty message is returned.
    const TaskMessage& Row() const {
        for (const TaskMessage& m : messages)
            if (m.code == kTaskStockDone) return m;
        static TaskMessage none;
        return none;
    }
    static double Number(const TaskResultRecord& record, int id) {
        const double* v = record.FindNumber(id);
        // -1 stands for an id that has no number in the record.
        return v ? *v : -1;
    }

    DataColumnDef close, length;
    TaskColumnSpec spec;
    std::unique_ptr<CGroupItem> item;
};

TEST_F(TechSortTaskTest, ColumnIdsStartAgainEveryRun) {
    // The same item is listed twice to show that each use gets ids of its own.
    spec.m_formulaItems = {item.get(), item.get()};
    descriptor.m_lEndDate = 20240104;
    for (int run = 0; run < 2; ++run) {
        messages.clear();
        ASSERT_EQ(StartAndRun(), 1);
        std::vector<TaskMessage> columns;
        for (const TaskMessage& m : messages)
            if (m.code == kTaskColumns) columns.push_back(m);
        ASSERT_EQ(columns.size(), 3u);
        // Ids are handed out in order: 11364 and 11365 to the data columns, 11366 and 11367 to the
        // first use of the formula, 11368 and 11369 to the second, which leaves the counter at
        // 11370. The second run must give the same numbers.
        EXPECT_EQ(columns[0].firstId, 11364);
        EXPECT_EQ(columns[0].nextId, 11366);
        ASSERT_EQ(columns[1].columns.size(), 2u);  // the plotted lines only
        EXPECT_EQ(columns[1].firstId, 11366);
        EXPECT_EQ(columns[1].nextId, 11368);
        EXPECT_EQ(columns[1].columns[0].m_strName, "MAS.M2");
        EXPECT_EQ(columns[2].columns[0].m_strName, "MAS.M2");
        EXPECT_EQ(columns[2].columns[0].m_nId, 11368);
        EXPECT_EQ(GetTaskColumnCounter(), 11370);
    }
    const TaskResultList& rows = Row().results;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Number(rows[0], 11364), 40);
    // The last closes are 20, 30 and 40, so M2 is (30 + 40) / 2 = 35 and M3 is (20 + 30 + 40) / 3
    // = 30.
    EXPECT_EQ(Number(rows[1], 11366), 35);
    EXPECT_EQ(Number(rows[1], 11367), 30);
    EXPECT_EQ(Number(rows[2], 11369), 30);
}

TEST_F(TechSortTaskTest, TheEndBarFollowsTheEndDate) {
    struct Case {
        WORD flags;
        int end;
        double close;  // -1: the row holds no value
    } cases[] = {
        {0, 20240103, 30},
        {0, 20240110, 40},
        {CLargeSettings::kTaskEndAtOrAfter, 20240110, 40},
        {CLargeSettings::kTaskEndAtOrAfter, 20231231, 10},
        {0, 20231231, InvalidFormulaValue},
    };
    // The bars run from 01-01 to 01-04. A date among them picks its own bar, and a later one falls
    // back to the last bar with or without the flag. For a date before them the flag picks the
    // first bar, close 10; without it there is no end bar.
    for (const Case& c : cases) {
        messages.clear();
        descriptor.m_wKind = static_cast<WORD>(CLargeSettings::kTaskSort | c.flags);
        descriptor.m_lEndDate = c.end;
        ASSERT_EQ(StartAndRun(), 1);
        ASSERT_EQ(Row().results.size(), 1u);
        EXPECT_EQ(Number(Row().results[0], 11364), c.close) << c.flags << " " << c.end;
    }
}

TEST_F(TechSortTaskTest, TheWindowLengthIsSetOnlyWithAStartDate) {
    descriptor.m_lEndDate = 20240104;
    ASSERT_EQ(StartAndRun(), 1);
    const CString* text = Row().results.at(0).FindText(11365);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "99");
    // From the second bar (01-02) to the end bar (01-04): three bars.
    for (auto [start, expected] : {std::pair{20240102, "3"}, std::pair{20240103, "2"}}) {
        messages.clear();
        descriptor.m_lStartDate = start;
        ASSERT_EQ(StartAndRun(), 1);
        // Looked up again in each round, because clearing the messages destroyed the text found
        // before.
        text = Row().results.at(0).FindText(11365);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, expected);
    }
}

// Columns computed by the library's interval statistics: the lowest low of
// the window and its first date, shown as text.
TEST_F(TechSortTaskTest, BuiltinColumnsSeeTheWindowEndingAtTheEndBar) {
    auto find = [&](const char* name) {
        CFunExpresion* f = nullptr;
        functions->Lookup(CString(name), f);
        return f;
    };
    // Lookup leaves the pointer null for an unknown name, and both are dereferenced below.
    ASSERT_TRUE(find("BETWEENLOW") && find("BETWEENBEGINDATE"));
    DataColumnDef low = MakeBuiltinDataColumn("最低", *find("BETWEENLOW"), {99});
    DataColumnDef begin = MakeBuiltinDataColumn("起始", *find("BETWEENBEGINDATE"), {99});
    // The spec keeps addresses of these locals, so they must live until the last run below has
    // finished.
    spec.m_dataColumns = {&low, &begin};
    descriptor.m_lEndDate = 20240103;  // lows 8, 18, 28 up to the end bar
    struct Case {
        int start;
        double low;
        const char* begin;
    } cases[] = {{0, 8, "20240101"}, {20240102, 18, "20240102"}, {20240103, 28, "20240103"}};
    // Without a start date the default of 99 bars reaches past the first bar, so the low is 8 from
    // 01-01. A start on 01-02 leaves lows 18 and 28, and one on 01-03 only the end bar's 28.
    for (const Case& c : cases) {
        messages.clear();
        descriptor.m_lStartDate = c.start;
        ASSERT_EQ(StartAndRun(), 1);
        const TaskResultRecord& header = Row().results.at(0);
        EXPECT_EQ(Number(header, 11364), c.low) << c.start;
        const CString* text = header.FindText(11365);
        ASSERT_TRUE(text) << c.start;
        EXPECT_EQ(*text, c.begin) << c.start;
        EXPECT_EQ(Number(header, 11365), InvalidFormulaValue);  // text, not a number
    }
}

TEST_F(TechSortTaskTest, WithoutAColumnSpecEveryStockGetsAnEmptyRow) {
    descriptor.m_pColumnSpec = nullptr;
    // The bar loader fails for an empty list, yet this stock is still reported as done.
    AddStock("600002", {});
    ASSERT_EQ(StartAndRun(), 1);
    // One message for each stock and the end; with no columns, no column message is sent.
    EXPECT_EQ(Codes(), (std::vector<int>{kTaskStockDone, kTaskStockDone, kTaskEnded}));
    EXPECT_TRUE(messages[1].results.empty());
}

}  // namespace

// The condition selection: its bar window and IntelligentSelect.ini.
#include "TaskFixture.h"

#include "platform/IniFile.h"
#include "tasks/IntelligentSelectFile.h"

namespace {

// The tests read the outcome from the messages of the run and from the ini file, where a section
// is named after a formula and its keys are the codes of the selected stocks.
class ConditionSelectTaskTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        descriptor.m_wKind = CLargeSettings::kTaskSelect;
    }
    std::string Ini() const { return testsupport::ReadFileBytes(folder + "Setting/IntelligentSelect.ini"); }
};

// The last bar judged is the one before the end date. For 01-06 that is 01-05 with a close of 11,
// which meets C>10; for 01-07 it is 01-06 with 9, and for 01-05 it is 01-04 with 9.
TEST_F(ConditionSelectTaskTest, TheBarOfTheEndDateIsLeftOut) {
    // Closes 11 on 01-05 and 9 on 01-06.
    AddFormula("UP", "C>10", 2);
    AddStock("600001", TaskBars({8, 9, 9, 9, 11, 9}));
    UseSingle(Item("UP", 2, 8));
    for (auto [end, met] : {std::pair{20240106, true}, std::pair{20240107, false}, std::pair{20240105, false}}) {
        descriptor.m_lEndDate = end;
        ASSERT_EQ(StartAndRun(), 1);
        ini::ClearCache();
        const auto document = ini::IniDocument::Parse(Ini());
        // The matching date comes first, so the later passes also show that a key written by an
        // earlier run is removed.
        EXPECT_EQ(document.KeyNames("UP") == std::vector<std::string>{"600001"}, met) << end;
    }
}

// In this task the start date field holds a number of bars, and 0 means no limit. With the end
// 20240103 and 4 bars asked for, just 01-01 and 01-02 lie before the end, so the length is 2.
TEST_F(ConditionSelectTaskTest, AStartFieldKeepsThatManyBarsBeforeTheEnd) {
    // Sort mode reports the formula's last value: here the window's length.
    AddFormula("N", "BARSCOUNT(C)", 2);
    AddStock("600001", TaskBars({1, 2, 3, 4, 5, 6, 7, 8}));
    UseSingle(Item("N", 2, 8));
    // Added to the kind set in SetUp, so the task still selects but also reports values.
    descriptor.m_wKind |= CLargeSettings::kTaskSort;
    struct Case {
        int end, bars;
        double expected;
    } cases[] = {
        {20240106, 0, 5},   // every bar before 01-06
        {20240106, 2, 2},   // the two bars before 01-06
        {20240103, 4, 2},   // more bars asked for than lie before the end
        {20240199, 20, 8},  // more than the stock has
        {20240101, 3, InvalidFormulaValue},  // nothing before the end
    };
    for (const Case& c : cases) {
        messages.clear();
        descriptor.m_lEndDate = c.end;
        descriptor.m_lStartDate = c.bars;
        ASSERT_EQ(StartAndRun(), 1);
        ASSERT_EQ(Codes(), (std::vector<int>{kTaskStockDone, kTaskEnded}));
        ASSERT_TRUE(messages.front().hasValues);
        // Compared with ==, so the marker for no value has to come back unchanged.
        EXPECT_EQ(messages.front().sortValue, c.expected) << c.end << " " << c.bars;
    }
}

// The stale key 999999 must go from UP, since the last group uses that section, while OTHER
// belongs to no formula of the run and stays as it was.
TEST_F(ConditionSelectTaskTest, TheLastGroupsSectionsAreRewrittenAndOthersKept) {
    testsupport::WriteFileBytes(folder + "Setting/IntelligentSelect.ini",
                                "[OTHER]\r\n000001=\r\n[UP]\r\n999999=\r\n");
    ini::ClearCache();
    AddFormula("UP", "C>10", 2);
    AddFormula("DOWN", "C<10", 2);
    AddStock("600001", TaskBars({11}));
    AddStock("600002", TaskBars({9}));
    AddStock("600003", TaskBars({12}));
    AddGroup(Group(false)).m_items.push_back(Item("DOWN", 2, 8));
    // The reference is taken after the first group is in place, and no group is added while it is
    // in use.
    auto& last = AddGroup(Group(false));
    last.m_items.push_back(Item("UP", 2, 8));
    last.m_items.push_back(Item("DOWN", 2, 8));
    // An end date far ahead leaves no bar out, so the single bar of each stock is judged.
    descriptor.m_lEndDate = 20991231;
    ASSERT_EQ(StartAndRun(), 1);
    // Three stocks give three messages before the end, although there are two groups.
    EXPECT_EQ(Codes(), (std::vector<int>{4, 4, 4, 5}));
    for (const TaskMessage& m : messages) EXPECT_FALSE(m.hasValues);
    ini::ClearCache();
    const auto document = ini::IniDocument::Parse(Ini());
    EXPECT_EQ(document.KeyNames("OTHER"), std::vector<std::string>{"000001"});
    // The closes 11 and 12 are above 10 and land in UP; 9 lands in DOWN.
    EXPECT_EQ(document.KeyNames("UP"), (std::vector<std::string>{"600001", "600003"}));
    EXPECT_EQ(document.KeyNames("DOWN"), std::vector<std::string>{"600002"});
}

// A last-bar selection calculates only the latest bars its conditions
// reach; each formula here has a twin that reads BARSCOUNT, which may
// reach every bar, so the twin is calculated over all of them. Both select
// the same stocks and sort by the same values, bit for bit.
TEST_F(ConditionSelectTaskTest, ALastBarSelectionAnswersAsOverAllBars) {
    AddWalkStocks(60, 90, 7);
    const char* condition = "CROSS(MA(C,3),MA(C,6)) OR (COUNT(C>O,5)>=3 AND C>HHV(REF(H,1),4))";
    AddFormula("SEL", condition, 2);
    // The added part is true wherever a close exists, and in MASALL the term is multiplied by 0.
    // Both leave the result alone and merely make the formula depend on BARSCOUNT.
    AddFormula("SELALL", (std::string("(") + condition + ") AND BARSCOUNT(C)>0").c_str(), 2);
    AddFormula("MAS", "A:MA(C,2);B:MA(C,6);", 1);
    AddFormula("MASALL", "A:MA(C,2)+0*BARSCOUNT(C);B:MA(C,6);", 1);
    auto& last = AddGroup(Group(false));
    last.m_items.push_back(Item("SEL", 2, 8));
    last.m_items.push_back(Item("SELALL", 2, 8));
    last.m_items.push_back(Item("MAS", 1, 4, "A", "B"));  // A crosses B upwards
    last.m_items.push_back(Item("MASALL", 1, 4, "A", "B"));
    descriptor.m_lEndDate = 20991231;
    ASSERT_EQ(StartAndRun(), 1);
    ini::ClearCache();
    const auto document = ini::IniDocument::Parse(Ini());
    for (auto [tail, all] : {std::pair{"SEL", "SELALL"}, std::pair{"MAS", "MASALL"}}) {
        const std::vector<std::string> met = document.KeyNames(tail);
        EXPECT_EQ(met, document.KeyNames(all)) << tail;
        // Two empty or two full selections would agree without proving anything, so some stocks
        // must be selected and some left out.
        EXPECT_FALSE(met.empty()) << tail;
        EXPECT_LT(met.size(), stocks.size()) << tail;
    }

    // Sort mode reports each stock's last value.
    auto sortValues = [&](const char* formula) {
        messages.clear();
        // Drops the groups of the first run so that the single formula set below is what gets
        // sorted.
        descriptor.m_pGroups.reset();
        descriptor.m_wKind = CLargeSettings::kTaskSelect | CLargeSettings::kTaskSort;
        UseSingle(Item(formula, 1, 0, "A"));
        EXPECT_EQ(StartAndRun(), 1);
        std::vector<double> values;
        for (const TaskMessage& m : messages)
            if (m.code == kTaskStockDone) values.push_back(m.sortValue);
        return values;
    };
    const std::vector<double> tail = sortValues("MAS"), all = sortValues("MASALL");
    ASSERT_EQ(tail.size(), stocks.size());
    ASSERT_EQ(all.size(), tail.size());
    // Compares the bits, so even 0.0 and -0.0 would differ. The sizes are asserted first because
    // memcmp would otherwise read past the shorter list.
    EXPECT_EQ(0, std::memcmp(tail.data(), all.data(), sizeof(double) * tail.size()));
}

// The first call finds no file, creates an empty one and returns 0, so the entry has to be cleared
// again. Later calls return 1 and leave the code as a key in the section. An empty code removes
// the whole section.
TEST_F(ConditionSelectTaskTest, ClearingAnEntryFirstCreatesTheFile) {
    EXPECT_EQ(ClearIntelligentSelectEntry("UP", "600001"), 0);
    EXPECT_EQ(Ini(), "");
    EXPECT_EQ(ClearIntelligentSelectEntry("UP", "600001"), 1);
    EXPECT_EQ(ClearIntelligentSelectEntry("UP", "600002"), 1);
    ini::ClearCache();
    EXPECT_EQ(ini::IniDocument::Parse(Ini()).KeyNames("UP"), (std::vector<std::string>{"600001", "600002"}));
    EXPECT_EQ(ClearIntelligentSelectEntry("UP", ""), 1);
    ini::ClearCache();
    EXPECT_FALSE(ini::IniDocument::Parse(Ini()).HasSection("UP"));
}

}  // namespace

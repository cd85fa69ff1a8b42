// The condition selection: its bar window and IntelligentSelect.ini.
#include "TaskFixture.h"

#include "platform/IniFile.h"
#include "tasks/IntelligentSelectFile.h"

namespace {

class ConditionSelectTaskTest : public TaskFixture {
protected:
    void SetUp() override {
        TaskFixture::SetUp();
        descriptor.m_wKind = CLargeSettings::kTaskSelect;
    }
    std::string Ini() const { return testsupport::ReadFileBytes(folder + "Setting/IntelligentSelect.ini"); }
};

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
        EXPECT_EQ(document.KeyNames("UP") == std::vector<std::string>{"600001"}, met) << end;
    }
}

TEST_F(ConditionSelectTaskTest, AStartFieldKeepsThatManyBarsBeforeTheEnd) {
    // Sort mode reports the formula's last value: here the window's length.
    AddFormula("N", "BARSCOUNT(C)", 2);
    AddStock("600001", TaskBars({1, 2, 3, 4, 5, 6, 7, 8}));
    UseSingle(Item("N", 2, 8));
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
        EXPECT_EQ(messages.front().sortValue, c.expected) << c.end << " " << c.bars;
    }
}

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
    auto& last = AddGroup(Group(false));
    last.m_items.push_back(Item("UP", 2, 8));
    last.m_items.push_back(Item("DOWN", 2, 8));
    descriptor.m_lEndDate = 20991231;
    ASSERT_EQ(StartAndRun(), 1);
    EXPECT_EQ(Codes(), (std::vector<int>{4, 4, 4, 5}));
    for (const TaskMessage& m : messages) EXPECT_FALSE(m.hasValues);
    ini::ClearCache();
    const auto document = ini::IniDocument::Parse(Ini());
    EXPECT_EQ(document.KeyNames("OTHER"), std::vector<std::string>{"000001"});
    EXPECT_EQ(document.KeyNames("UP"), (std::vector<std::string>{"600001", "600003"}));
    EXPECT_EQ(document.KeyNames("DOWN"), std::vector<std::string>{"600002"});
}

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

// The environment's services over the market tables: what they answer
// before the market layer installs its implementation, and that the
// installed one works for the environment asked.
#include "app/EnvironmentMarket.h"

#include <gtest/gtest.h>

#include "app/Environment.h"
#include "app/StockCode.h"

namespace {

// Market services that note the environment and the block each call names.
struct RecordingMarket : IEnvironmentMarket {
    // The environment of the latest call that went through Note. It is only compared by address,
    // not owned.
    CEnvironment* asked = nullptr;
    CString block;
    int LoadBlockFile(CEnvironment& env, std::vector<StockInfo*>*, const char* name, BOOL, const StockCode*,
                      BlockListView*, std::vector<CString>*) override {
        // The comma operator records the call first and then returns the fixed 7, a number by
        // which the test recognises that this method answered.
        return Note(env, name), 7;
    }
    int UpdateBlockFile(CEnvironment& env, const char* name, int operation, const StockInfo*,
                        const std::vector<StockInfo*>*, const char*, BOOL) override {
        // The result depends on the operation, so the test can tell that the argument arrived: 3
        // comes back as 103.
        return Note(env, name), operation + 100;
    }
    int GetBlocksOfStock(CEnvironment& env, const StockInfo*, std::vector<CString>& names, const char*) override {
        // Appends to the caller's list, so the returned size also counts names that were there
        // before.
        names.push_back("自选板块");
        return Note(env, "自选板块"), static_cast<int>(names.size());
    }
    // This call takes no block name; the block noted is the current one of the environment passed
    // in.
    void AddStockToSelfBlock(CEnvironment& env, const StockInfo*) override { Note(env, env.m_currentBlockName); }
    int UpdateStocksInBlock(CEnvironment& env, const char* name, const std::vector<StockInfo*>&, BOOL) override {
        return Note(env, name), 2;
    }
    BOOL WriteBlockInfoFile(CEnvironment& env) override { return Note(env, ""), TRUE; }
    BOOL GetColumnFieldMasks(DWORD& first, DWORD& second, const int*) override {
        first = 1;
        second = 2;
        return TRUE;
    }
    double GetColumnValue(const int32_t*, const int32_t*, const StockInfo*, int, int, int column) override {
        // Divides by 2.0 so that odd columns give a fraction, which would show up if the value
        // were cut to an integer on the way.
        return column / 2.0;
    }
    CString& GetMarketKindName(CString& name, int, int, int) override { return name = "A股"; }
    CString& GetCodeTypeName(CString& name, const StockCode*, int) override { return name = "所有A股"; }
    int GetKindTypeOfCategory(int id) override { return id + 1; }
    int GetCategoryOfKind(int marketClass, int kind) override { return marketClass | kind; }

    void Note(CEnvironment& env, const char* name) {
        asked = &env;
        block = name;
    }
};

// Starts each test with no services installed and afterwards puts back whatever was there, because
// the installed services are shared by all environments.
class EnvironmentMarketTest : public ::testing::Test {
protected:
    void SetUp() override { previous = SetEnvironmentMarket(nullptr); }
    void TearDown() override { SetEnvironmentMarket(previous); }
    // What SetEnvironmentMarket returned for the earlier services; kept only to be handed back,
    // not owned.
    IEnvironmentMarket* previous = nullptr;
    // Constructed with the fixture, before SetUp removes the earlier services and before a test
    // installs its own.
    CEnvironment env;
};

TEST_F(EnvironmentMarketTest, WithoutTheMarketsServicesTheEnvironmentAnswersAsOverAnEmptyMarket) {
    std::vector<CString> names{"板块一"};
    EXPECT_EQ(env.LoadBlockFile(nullptr, "自选板块", FALSE, nullptr), 0);
    EXPECT_EQ(env.UpdateBlockFile("自选板块", 2, nullptr, nullptr, "", FALSE), 0);
    // The list goes in with one name and nothing is added, hence 1.
    EXPECT_EQ(env.GetBlocksOfStock(nullptr, names), 1) << "the names given stay";
    EXPECT_EQ(env.UpdateStocksInBlock("自选板块", {}, TRUE), 0);
    EXPECT_FALSE(env.WriteBlockInfoFile());
    env.AddStockToSelfBlock(nullptr);
    // Both start with values other than 0, so the checks below prove that the masks are cleared
    // even though the call answers FALSE.
    DWORD first = 5, second = 6;
    const int ids[] = {10102, 0};
    EXPECT_FALSE(env.GetColumnFieldMasks(first, second, ids));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(env.GetColumnValue(nullptr, nullptr, nullptr, 1, 0, 10003), 0);
    // The old text must be replaced by an empty name, not left standing.
    CString name = "旧名";
    EXPECT_EQ(env.GetMarketKindName(name, 0x1100, 1), "");
    StockCode code{};
    name = "旧名";
    EXPECT_EQ(env.GetCodeTypeName(name, &code), "");
    // -1 stands for no answer here, unlike the 0 that the block calls give.
    EXPECT_EQ(env.GetKindTypeOfCategory(3), -1);
    EXPECT_EQ(env.GetCategoryOfKind(0x1000, 1), -1);
}

TEST_F(EnvironmentMarketTest, TheInstalledServicesWorkForTheEnvironmentAsked) {
    RecordingMarket market;
    SetEnvironmentMarket(&market);
    // A second environment lets the test tell which one the services were asked for.
    CEnvironment other;
    other.m_currentBlockName = "我的板块";
    EXPECT_EQ(other.LoadBlockFile(nullptr, "板块一", FALSE, nullptr), 7);
    EXPECT_EQ(market.asked, &other);
    EXPECT_EQ(market.block, "板块一");
    EXPECT_EQ(env.UpdateBlockFile("板块二", 3, nullptr, nullptr, "", FALSE), 103);
    // The same services now see env, so the environment travels with each call and is not fixed
    // when the services are installed.
    EXPECT_EQ(market.asked, &env);
    other.AddStockToSelfBlock(nullptr);
    EXPECT_EQ(market.asked, &other);
    // The name was set on other before the call, which shows that it is read from the environment
    // in question.
    EXPECT_EQ(market.block, "我的板块");
    std::vector<CString> names;
    EXPECT_EQ(env.GetBlocksOfStock(nullptr, names), 1);
    EXPECT_EQ(env.UpdateStocksInBlock("板块三", {}, FALSE), 2);
    EXPECT_TRUE(env.WriteBlockInfoFile());
    DWORD first = 0, second = 0;
    EXPECT_TRUE(env.GetColumnFieldMasks(first, second, nullptr));
    EXPECT_EQ(second, 2u);
    // Column 9 divided by 2.0 is 4.5.
    EXPECT_EQ(env.GetColumnValue(nullptr, nullptr, nullptr, 1, 0, 9), 4.5);
    CString name;
    EXPECT_EQ(env.GetMarketKindName(name, 0x1100, 1), "A股");
    EXPECT_EQ(env.GetCodeTypeName(name, nullptr), "所有A股");
    EXPECT_EQ(env.GetKindTypeOfCategory(3), 4);
    // 0x1000 combined with 1 gives 0x1001, so both arguments must arrive.
    EXPECT_EQ(env.GetCategoryOfKind(0x1000, 1), 0x1001);
}

}  // namespace

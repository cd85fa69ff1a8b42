/*
 * Checks how a code's type is turned into a display name and how category ids and kinds map to
 * each other. The fixture loads a Shanghai and a futures market, then overwrites category names
 * and ids in their heads; the tests query those heads through CEnvironment.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/Environment.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {
class EnvironmentKindsTest : public MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        // Shanghai: kind 1 without a category name, kind 2 named; futures:
        // kind 1 named.
        std::string s = BuildSection(0x1100, 20240105,
                                     {MakeKind("A股", 0x1101, 0, 1), MakeKind("B股", 0x1102, 1, 1)},
                                     {MakeCode(0x1101, "600000", "浦发银行"), MakeCode(0x1102, "900901", "云赛B股")});
        ASSERT_EQ(1, Apply(s, 2));
        MarketHead& sh = GetMarketInfo(0x1100)->Head();
        // The heads can be edited only once the markets exist. Slots count from 0 and kinds from
        // 1, so slot 0 belongs to type 0x1101 and slot 1 to 0x1102.
        SetField(sh.m_szCategoryNames[0], "");
        SetField(sh.m_szCategoryNames[1], " 上海B股 ");
        sh.m_categoryIds[0] = 11;
        sh.m_categoryIds[1] = 12;
        AddMarket(0x4100, {MakeCode(0x4101, "IF2401", "沪深主力")});
        MarketHead& futures = GetMarketInfo(0x4100)->Head();
        SetField(futures.m_szCategoryNames[0], "股指期货");
        futures.m_categoryIds[0] = 41;
    }
    CString TypeName(uint16_t type) {
        StockCode code = Code(type, "000000");
        CString name;
        return env.GetCodeTypeName(name, &code);
    }
    CEnvironment env;
};
}  // namespace

TEST_F(EnvironmentKindsTest, CodeTypeNames) {
    const struct {
        uint16_t type;
        const char* name;
    } cases[] = {
        {0x1101, "股票"},      // no category name: the class name
        {0x1102, "上海B股"},   // trimmed category name
        {0x4101, "股指期货"},
        {0x1141, "所有A股"},   // the fixed group
        {0x114A, "所有权证"},
        {0x1145, ""},         // a fixed-group value without a name
        {0x1103, ""},         // no kind 3
        {0x3101, ""},         // no table
    };
    for (const auto& c : cases) EXPECT_EQ(TypeName(c.type), CString(c.name)) << std::hex << c.type;
    // Starts non-empty so that a null code is seen to return an empty name and not the old text.
    CString name = "old";
    EXPECT_EQ(env.GetCodeTypeName(name, nullptr), CString());
}

TEST_F(EnvironmentKindsTest, CategoriesAndKindsFindEachOther) {
    EXPECT_EQ(env.GetKindTypeOfCategory(12), 0x1102);
    EXPECT_EQ(env.GetKindTypeOfCategory(41), 0x4101);
    EXPECT_EQ(env.GetKindTypeOfCategory(99), -1);
    // Market and kind combine to the type: 0x1000 + 0x102 is 0x1102, slot 1, category 12. The
    // futures market has a single kind, so 0x102 finds nothing there and gives -1.
    EXPECT_EQ(env.GetCategoryOfKind(0x1000, 0x102), 12);
    EXPECT_EQ(env.GetCategoryOfKind(0x4000, 0x101), 41);
    EXPECT_EQ(env.GetCategoryOfKind(0x4000, 0x102), -1);
}

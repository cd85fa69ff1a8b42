// F1 and F2 between the detail tables, and a restored tab's kind normalised
// for its stock's market (an index has its minute tables).
#include <gtest/gtest.h>

#include "chart/framework/DetailKinds.h"
#include "platform/ui/Messages.h"

namespace {

constexpr WORD kIndex = 0x1100;  // Shanghai, kind 0: an index
constexpr WORD kShare = 0x1101;

TEST(DetailKindsTest, KeysSwitchAndTabsAreNormalisedForTheMarket) {
    struct Case {
        LONG kind;
        UINT key;
        WORD market;
        LONG result;
        int handled;
    };
    const Case cases[] = {
        {97, VK_F2, kIndex, 103, 1}, {97, VK_F2, kShare, 98, 1},  {101, VK_F1, kShare, 101, 1},
        {105, VK_F1, kIndex, 101, 1}, {97, VK_F1, kIndex, 102, 1}, {98, VK_F1, kShare, 97, 1},
        {144, VK_F2, kShare, 144, 1}, {98, 0, kIndex, 103, 0},     {102, 0, kShare, 97, 0},
        {103, 0, kShare, 98, 0},      {104, 0, kShare, 104, 0},    {99, 0, kIndex, 102, 0},
        {101, 0, kIndex, 101, 0},     {81, 0, kShare, 97, 0},      {0x1234, 0, kIndex, 102, 0},
    };
    for (const Case& c : cases) {
        CStockParam description;
        description.Zero();
        description.m_lId = c.kind;
        description.m_code.m_wMarket = c.market;
        EXPECT_EQ(AdjustDetailKind(description, c.key), c.handled) << c.kind << " " << c.key;
        EXPECT_EQ(description.m_lId, c.result) << c.kind << " " << c.key << " " << c.market;
    }
    // Index markets: class 0x1000, an exchange, kind 0 or 14.
    EXPECT_TRUE(IsIndexMarketType(0x110E));
    EXPECT_FALSE(IsIndexMarketType(0x1001));
    EXPECT_FALSE(IsIndexMarketType(0x4100));
    EXPECT_STREQ(DetailKindTitle(103), "大盘五分钟成交明细");
    EXPECT_STREQ(DetailKindTitle(100), "");
}

}  // namespace

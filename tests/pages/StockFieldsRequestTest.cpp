// The stock-fields request: head, the two field masks by option, the code
// records in list order with a null entry left zero.
#include <gtest/gtest.h>

#include "data/StockInfo.h"
#include "pages/StockFieldsRequest.h"
#include "platform/ByteReader.h"
#include "tests/data/MarketFixtures.h"

// Builds the request for two stocks with a null between them, once per option, and reads the
// packet back at fixed byte offsets. The option appears twice, as 32 bits at offset 4 and as 16
// bits at offset 18. Only the second mask, at offset 12, changes with it.
TEST(StockFieldsRequest, HeadMasksAndCodesByOption) {
    StockInfo first, second;
    first.m_code = marketfixtures::Code(0x1101, "600000");
    second.m_code = marketfixtures::Code(0x1201, "000001");
    const struct {
        int option;
        uint32_t secondMask;
    } cases[] = {{5, 0x1}, {7, 0x3FFFFC1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        int length = -1;
        const std::vector<BYTE> packet = BuildStockFieldsRequest({&first, nullptr, &second}, &length, c.option);
        // A 20-byte head plus three 8-byte code records gives 44; the records start at 20, 28 and
        // 36.
        ASSERT_EQ(packet.size(), 44u);
        EXPECT_EQ(length, 44);
        const BYTE* p = packet.data();
        EXPECT_EQ(LoadUnaligned<uint16_t>(p), 0x0A0F);
        EXPECT_EQ(p[2], 0);
        EXPECT_EQ(p[3], 4);
        EXPECT_EQ(LoadUnaligned<int32_t>(p + 4), c.option);
        EXPECT_EQ(LoadUnaligned<uint32_t>(p + 8), 0x183F8u);
        EXPECT_EQ(LoadUnaligned<uint32_t>(p + 12), c.secondMask);
        EXPECT_EQ(LoadUnaligned<int16_t>(p + 16), 3);
        EXPECT_EQ(LoadUnaligned<int16_t>(p + 18), c.option);
        EXPECT_EQ(LoadUnaligned<StockCode>(p + 20).GetCode(), CString("600000"));
        EXPECT_EQ(std::vector<BYTE>(p + 28, p + 36), std::vector<BYTE>(8, 0)) << "a null entry stays zero";
        EXPECT_EQ(LoadUnaligned<StockCode>(p + 36).m_wMarket, 0x1201);
    }
    // An empty list yields an empty packet and must not write the length, so a recognisable value
    // is planted first.
    int untouched = 17;
    EXPECT_TRUE(BuildStockFieldsRequest({}, &untouched, 7).empty());
    EXPECT_EQ(untouched, 17);
}

// The condition-alert list reader: its head, known and unknown stocks, other
// kinds, and entries that reach past the list.
#include "info/AlertList.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/ByteReader.h"
#include "tests/data/MarketFixtures.h"

namespace {

using Bytes = std::vector<BYTE>;

// Writes one entry as a 32-bit kind at +0, the payload length at +4 and the payload from +8. The
// offset is taken before the list grows, and the pointers are formed after the resize, which may
// move the buffer.
void AddEntry(Bytes& list, int32_t kind, const Bytes& data) {
    const size_t at = list.size();
    list.resize(at + 8 + data.size());
    StoreUnaligned<int32_t>(list.data() + at, kind);
    StoreUnaligned<int32_t>(list.data() + at + 4, static_cast<int32_t>(data.size()));
    std::memcpy(list.data() + at + 8, data.data(), data.size());
}

Bytes StockEntry(const StockCode& code, const char* condition, const char* price, int32_t value) {
    // The payload has the code at 0, the condition text from 8, the price text from 104 and the
    // value at 140. Because the buffer starts zeroed, the strncpy limits of 95 and 35 leave a
    // final zero byte in each text field.
    Bytes data(144, 0);
    std::memcpy(data.data(), &code, sizeof code);
    std::strncpy(reinterpret_cast<char*>(data.data() + 8), condition, 95);
    std::strncpy(reinterpret_cast<char*>(data.data() + 104), price, 35);
    StoreUnaligned<int32_t>(data.data() + 140, value);
    return data;
}

// The head with the total of the entries that follow.
Bytes List(uint16_t head, const std::vector<std::pair<int32_t, Bytes>>& entries, int totalAdjust = 0) {
    Bytes list(24, 0);
    StoreUnaligned<uint16_t>(list.data() + 18, head);
    for (const auto& [kind, data] : entries) AddEntry(list, kind, data);
    // The total at offset 20 counts the bytes after the 24-byte head. One stock entry makes 8 +
    // 144 = 152; an adjustment of -1 stores 151 and one of 50 stores 202, while the bytes
    // themselves stay the same.
    StoreUnaligned<int32_t>(list.data() + 20, static_cast<int32_t>(list.size() - 24) + totalAdjust);
    return list;
}

class AlertListTest : public marketfixtures::MarketTest {
protected:
    void SetUp() override {
        MarketTest::SetUp();
        // Just 600000 is put in the market, so the code 609999 built below is well formed but has
        // no stock behind it.
        marketfixtures::AddMarket(0x1101, {marketfixtures::MakeCode(0x1101, "600000", "浦发银行")});
        pufa = marketfixtures::Code(0x1101, "600000");
        unknown = marketfixtures::Code(0x1101, "609999");
    }
    StockCode pufa{}, unknown{};
};

TEST_F(AlertListTest, KnownStocksOfKindOneBecomeItems) {
    // The kind 2 entry and the unknown stock stand between the two good ones, so the reader has to
    // step over both by their stored lengths to reach the last entry.
    const Bytes list = List(1, {{1, StockEntry(pufa, "突破20日均线", "10.50", 7)},
                                {2, Bytes(20, 0)},
                                {1, StockEntry(unknown, "x", "1", 1)},
                                {1, StockEntry(pufa, "放量", "-3.2%", 9)}});
    std::vector<AlertItem> items;
    // The result equals the number of items added, here two out of four entries.
    ASSERT_EQ(ParseAlertList(list.data(), static_cast<int>(list.size()), items), 2);
    EXPECT_EQ(items[0].text, "[浦发银行]<br>条件：突破20日均线 <br>现价/盈亏：10.50 ");
    EXPECT_EQ(items[0].value, 7);
    EXPECT_EQ(items[1].value, 9);
    EXPECT_EQ(items[1].stock.GetName(), "浦发银行");
}

TEST_F(AlertListTest, ABadHeadOrTotalAndEntriesPastTheEndAddNothing) {
    const std::vector<std::pair<int32_t, Bytes>> one = {{1, StockEntry(pufa, "c", "p", 1)}};
    // The last byte goes after the head was written: the total still says 152 while 151 bytes
    // follow the head.
    Bytes cut = List(1, one);
    cut.pop_back();
    const struct {
        Bytes list;
        int expected;
        const char* what;
    } cases[] = {
        {List(0, one), 0, "head 0"},
        {List(2, one), 0, "head 2"},
        {List(1, {}), 0, "total 0"},
        {List(1, one, -200), 0, "a negative total"},
        {List(1, one, -1), 0, "an entry past the total"},
        {cut, 0, "an entry past the record"},
        {List(1, one, 50), 1, "a total past the record is bounded by it"},
    };
    for (const auto& c : cases) {
        // A fresh vector for each case keeps items of an earlier case out of the result.
        std::vector<AlertItem> items;
        EXPECT_EQ(ParseAlertList(c.list.data(), static_cast<int>(c.list.size()), items), c.expected) << c.what;
    }
    std::vector<AlertItem> items;
    EXPECT_EQ(ParseAlertList(nullptr, 0, items), 0);
}

}  // namespace

// The day's quote slots take a snapshot or a push only when it can be a
// quote of the stock's day: a refused one leaves the slot as it was, with a
// counted run-log line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/RunLog.h"
#include "data/CVqDisk.h"
#include "data/PlausiblePrevClose.h"
#include "data/PlausibleQuotes.h"
#include "data/PriceRules.h"
#include "tests/data/LocalChannelFixtures.h"

using localfixtures::Append;
using marketfixtures::Code;

namespace {

const StockCode kStock = Code(0x1101, "600000");  // previous close 10.000 (10000), a 10 % limit

// The fields of a share's 112-byte body the rule reads, prices in
// thousandths of a yuan, volume in shares, amount in yuan.
struct Body {
    // Left at zero, the fields describe a day before the open, which the rule accepts.
    int32_t open = 0, high = 0, low = 0, last = 0;
    int32_t volume = 0;
    float amount = 0;
    int32_t bid = 0, ask = 0;

    std::string Bytes() const {
        std::string b(112, '\0');
        // The five 32-bit values fill bytes 0 to 19 in this order, which puts volume at 16; amount
        // follows at 20, the bid at 24 and the ask at 64. Bytes not written stay zero.
        const int32_t prices[] = {open, high, low, last, volume};
        std::memcpy(b.data(), prices, sizeof prices);
        std::memcpy(b.data() + 20, &amount, 4);
        std::memcpy(b.data() + 24, &bid, 4);
        std::memcpy(b.data() + 64, &ask, 4);
        return b;
    }
};

// Yuan per price unit of the stock's market.
float Yuan(int32_t price) { return static_cast<float>(price) / static_cast<float>(GetPriceUnitOfCode(&kStock)); }

// A traded day inside the band: 1,000,000 shares at about the latest price.
Body TradedDay() {
    Body b;
    b.open = 10000, b.high = 10500, b.low = 9800, b.last = 10200;
    // The amount is volume times the latest price, converted with the market's own price unit, so
    // the two agree whatever that unit is.
    b.volume = 1000000, b.amount = 1e6f * Yuan(10200);
    b.bid = 10190, b.ask = 10200;
    return b;
}

// The body is taken by value, so a change in one case cannot leak into another. A plain function
// pointer accepts only lambdas without captures.
Body With(Body b, void (*change)(Body&)) {
    change(b);
    return b;
}

class PlausibleQuotesTest : public localfixtures::ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        CloseRunLog();
        Market(0x1100, 3);
    }
    void TearDown() override {
        CloseRunLog();
        ChannelTest::TearDown();
    }
    std::string RunLogText() const { return testsupport::ReadFileBytes(home + "Setting/runlog.dat"); }
    void Store(const std::string& answer) {
        LocalChannelRecord record;
        record.m_wCode = kLocalStoreAnswer;
        record.m_dwLength = record.m_dwExtra = static_cast<DWORD>(answer.size());
        record.m_pData = answer.data();
        // 0 is expected for a refused quote as well; a refusal shows in the slot and the run log,
        // not in this result.
        EXPECT_EQ(GetLocalDataChannel().SendData(handle, &record), 0);
    }
    // A quote answer (0x0201) of one record of kStock.
    static std::string QuoteAnswer(const Body& body, int32_t currentVolume = 0) {
        // The answer is 164 bytes: a 20-byte head with the type at 0, the code at 8 and the record
        // count at 16, then a 32-byte record head that repeats the code and holds the current
        // volume at byte 12, then the 112-byte body.
        std::string a(20, '\0');
        const uint16_t type = 0x0201;
        const int16_t count = 1;
        std::memcpy(a.data(), &type, 2);
        std::memcpy(a.data() + 8, &kStock, 8);
        std::memcpy(a.data() + 16, &count, 2);
        std::string head(32, '\0');
        std::memcpy(head.data(), &kStock, 8);
        std::memcpy(head.data() + 8 + 4, &currentVolume, 4);
        return a + head + body.Bytes();
    }
    // Leaves out the slot's first 16 bytes and returns the next 136: 24 bytes of head, then the
    // 112-byte body. The open price is therefore at byte 24 of the result.
    static std::string Slot() {
        uint8_t slot[310];
        EXPECT_TRUE(CVqDisk::ReadFenRecord(&kStock, slot));
        return std::string(reinterpret_cast<const char*>(slot) + 16, 24 + 112);
    }
};

}  // namespace

TEST_F(PlausibleQuotesTest, TheRuleTakesADayOfTheStockAndRefusesImpossibleOnes) {
    const StockInfo* stock = FindStock(&kStock, false);
    ASSERT_NE(stock, nullptr);
    auto plausible = [&](const Body& b) {
        const std::string bytes = b.Bytes();
        return IsPlausibleQuote(*stock, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), 112);
    };
    // With a previous close of 10000 and a 10 % limit, the band runs from 9000 to 11000, so 11000
    // is taken while 11200 and 8800 are refused. A latest of 10600 and an open of 9700 lie inside
    // that band; they fail only against the day's own high of 10500 and low of 9800. Keep such
    // values inside the band, or the order of the prices is no longer what is tested.
    struct Case {
        const char* name;
        Body body;
        bool taken;
    } cases[] = {
        {"before the open: nothing traded", Body{}, true},
        {"a day inside the band", TradedDay(), true},
        {"at the limit, the volume in lots", With(TradedDay(), [](Body& b) {
             // 10,000 lots of 100 shares are the same 1,000,000 shares the amount is worked out
             // from. The amount is thus 100 times volume times price, and the rule has to allow
             // for either unit of volume.
             b.open = b.high = b.low = b.last = 11000, b.volume = 10000, b.amount = 1e6f * Yuan(11000);
         }), true},
        {"a volume without an amount", With(TradedDay(), [](Body& b) { b.amount = 0; }), true},
        // 开盘 1,351,685.52, 现价 1,669,104.99, 最高 619,187.05 below 最低
        // 1,003,823.35 against 昨收 10.00.
        {"a wild snapshot", With(TradedDay(), [](Body& b) {
             b.open = 1351685520, b.last = 1669104990, b.high = 619187050, b.low = 1003823350;
         }), false},
        {"a high below the low", With(TradedDay(), [](Body& b) { b.high = 9700; }), false},
        {"the latest above the high", With(TradedDay(), [](Body& b) { b.last = 10600; }), false},
        {"the open below the low", With(TradedDay(), [](Body& b) { b.open = 9700; }), false},
        {"a high past the limit", With(TradedDay(), [](Body& b) { b.high = 11200; }), false},
        {"a low past the limit", With(TradedDay(), [](Body& b) { b.low = 8800; }), false},
        {"a negative price", With(TradedDay(), [](Body& b) { b.open = -10000; }), false},
        {"a negative volume", With(TradedDay(), [](Body& b) { b.volume = -5; }), false},
        {"a negative amount", With(TradedDay(), [](Body& b) { b.amount = -1.0e6f; }), false},
        {"an amount past every lot at the high", With(TradedDay(), [](Body& b) { b.amount = 2.3467411e19f; }), false},
        {"an amount below every share at the low", With(TradedDay(), [](Body& b) { b.amount = 1000; }), false},
        {"an amount without a volume", With(TradedDay(), [](Body& b) { b.volume = 0; }), false},
        {"a bid past the limit", With(TradedDay(), [](Body& b) { b.bid = 20000; }), false},
    };
    for (const Case& c : cases) EXPECT_EQ(plausible(c.body), c.taken) << c.name;
}

// The stocks are built by hand, so type, name and previous close decide the band. 11500 on 10000
// is refused for an ordinary share, yet 14400 passes for a name starting with N. The wide band
// still ends: 5 times the previous close is taken, 20 times is not.
TEST_F(PlausibleQuotesTest, MarketsWithoutALimitHaveTheWideBand) {
    struct Case {
        const char* name;
        uint16_t type;
        const char* code;
        const char* stockName;
        int32_t prevClose, last;
        bool taken;
    } cases[] = {
        {"a share 15 % up", 0x1101, "600009", "股票", 10000, 11500, false},
        {"a new listing 44 % up on its first day", 0x1101, "603001", "N新股", 10000, 14400, true},
        {"an index 15 % up", 0x1100, "000001", "上证指数", 300000, 345000, true},
        {"a futures contract 15 % down", 0x4901, "CU01", "沪铜", 70000, 59500, true},
        {"a Hong Kong share at 5 times", 0x2101, "00700", "腾讯", 300000, 1500000, true},
        {"a Hong Kong share at 20 times", 0x2101, "00700", "腾讯", 300000, 6000000, false},
    };
    for (const Case& c : cases) {
        StockInfo stock;
        stock.m_code = Code(c.type, c.code);
        std::strncpy(stock.m_szName, c.stockName, sizeof stock.m_szName - 1);
        stock.m_lPrevClose = c.prevClose;
        std::string body(112, '\0');
        // Four equal prices with volume, amount, bid and ask at zero keep the other rules
        // satisfied, so the band alone decides.
        const int32_t prices[] = {c.last, c.last, c.last, c.last};
        std::memcpy(body.data(), prices, sizeof prices);
        EXPECT_EQ(IsPlausibleQuote(stock, nullptr, reinterpret_cast<const uint8_t*>(body.data()), 112), c.taken)
            << c.name;
    }
    // An index counts the market's volume, which may pass 31 bits.
    StockInfo index;
    index.m_code = Code(0x1100, "000001");
    index.m_lPrevClose = 300000;
    std::string body(80, '\0');
    // 3,000,000,000 exceeds 2,147,483,647 and would read as -1,294,967,296 in a signed field. A
    // share's negative volume is refused, so an index volume must be taken as unsigned. The index
    // body is also shorter, 80 bytes instead of 112.
    const int32_t fields[] = {300000, 301000, 299000, 300500, static_cast<int32_t>(3000000000u)};
    std::memcpy(body.data(), fields, sizeof fields);
    EXPECT_TRUE(IsPlausibleQuote(index, nullptr, reinterpret_cast<const uint8_t*>(body.data()), 80));
}

TEST_F(PlausibleQuotesTest, ARefusedSnapshotKeepsTheSlotsLastGoodValuesAndIsCounted) {
    Store(QuoteAnswer(TradedDay()));
    const std::string good = Slot();
    // Skips the 24 head bytes and compares open, high, low and latest, proving that a good quote
    // was stored before the refusals are tried.
    ASSERT_EQ(good.substr(24, 16), TradedDay().Bytes().substr(0, 16));
    const std::string wild[] = {
        QuoteAnswer(With(TradedDay(), [](Body& b) { b.high = 9700; })),
        QuoteAnswer(With(TradedDay(), [](Body& b) { b.amount = 2.3467411e19f; })),
        QuoteAnswer(TradedDay(), -7),  // a negative current volume in the record's head
    };
    // The slot is compared after every answer, so a partial write by one of them cannot be hidden
    // by the next.
    for (const std::string& answer : wild) {
        Store(answer);
        EXPECT_EQ(Slot(), good);
    }
    EXPECT_NE(RunLogText().find("实时数据保存:丢弃不合理的行情1条"), std::string::npos);
    // The next plausible quote is taken.
    Store(QuoteAnswer(With(TradedDay(), [](Body& b) { b.last = b.high = 10400 + 100; })));
    // The latest moves from 10200 to 10500 and the high stays at 10500, so the quote is plausible
    // and differs from the stored one; earlier refusals do not block the slot.
    EXPECT_NE(Slot(), good);
}

// No date is passed here, so the stock's own previous close of 10000 is the yardstick. 10900 is 9
// % above it and fits the 10 % limit, while zero and negative values are refused outright.
TEST_F(PlausibleQuotesTest, ARecordsPreviousCloseWithoutAStoredDayMustBeTheStocks) {
    const StockInfo* stock = FindStock(&kStock, false);
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(IsPlausiblePrevClose(10000, *stock));
    EXPECT_TRUE(IsPlausiblePrevClose(10900, *stock)) << "the close after a day at the limit";
    EXPECT_FALSE(IsPlausiblePrevClose(23900000, *stock));
    EXPECT_FALSE(IsPlausiblePrevClose(0, *stock));
    EXPECT_FALSE(IsPlausiblePrevClose(-10000, *stock));
}

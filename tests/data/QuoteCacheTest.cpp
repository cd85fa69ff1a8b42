/*
 * Checks the quote caches: how a bar series is stored, replaced and found again, how codes map to
 * cache keys, how a period is written as a suffix, and how a cached price reaches the stock data
 * record. The caches are shared objects fetched by kind number through GetQuoteCache, so what one
 * test stores would be visible to the next unless it is released. A series is found by the stock's
 * key together with the kind and period of its request.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/QuoteCache.h"
#include "data/StockDataRecord.h"
#include "tests/data/LocalChannelFixtures.h"

using marketfixtures::Code;

namespace {
BarRequestHead Request(const StockCode& code, int16_t kind, int16_t period) {
    BarRequestHead r{};
    r.m_nKind = kind;
    r.m_nPeriod = period;
    r.m_code = code;
    return r;
}

class QuoteCacheTest : public localfixtures::ChannelTest {
protected:
    // The caches outlive the fixture object, so they are emptied here, before the base class takes
    // down what it set up. Otherwise a StoreSeries that expects a new series could find an old
    // one.
    void TearDown() override {
        ReleaseQuoteCaches();
        ChannelTest::TearDown();
    }
};
}  // namespace

TEST_F(QuoteCacheTest, SeriesAreKeptPerKeyAndReplaced) {
    QuoteCache* cache = GetQuoteCache(3);
    const StockCode code = Code(0x1101, "600000");
    const auto first = storefixtures::BarsOn({20240102, 20240103});
    const auto second = storefixtures::BarsOn({20240104});
    const BarRequestHead day = Request(code, kDataDayBars, 1);
    // 1 reports a new series and 0 one that replaced another: afterwards only the single bar of
    // the second call is left.
    EXPECT_EQ(cache->StoreSeries(&code, &day, first.data(), 2), 1);
    EXPECT_EQ(cache->StoreSeries(&code, &day, second.data(), 1), 0);
    std::vector<BarRecord> out;
    ASSERT_TRUE(cache->CopySeries(&code, &day, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].m_dwDate, 20240104u);

    const BarRequestHead trend = Request(code, kDataTrend, 1);
    // Here 0 means refused, since trend data is not kept as a series; the failing copy tells this
    // apart from a replacement.
    EXPECT_EQ(cache->StoreSeries(&code, &trend, first.data(), 2), 0);
    EXPECT_FALSE(cache->CopySeries(&code, &trend, out));
    const BarRequestHead week = Request(code, kDataDayBars, 7);
    EXPECT_FALSE(cache->CopySeries(&code, &week, out));
    // Other kinds share the seventh cache; kinds 1 to 6 have their own.
    EXPECT_EQ(GetQuoteCache(0), GetQuoteCache(9));
    EXPECT_NE(GetQuoteCache(3), GetQuoteCache(4));
}

TEST_F(QuoteCacheTest, EntriesAreKeyedByMarketGroupAndMonthCode) {
    struct Case {
        StockCode a, b;
        bool shared;
    };
    // For futures the year digits are left out of the key, so 0509 and 0609 share an entry through
    // month 09, while 0510 does not.
    const Case cases[] = {
        {Code(0x1100, "000001"), Code(0x1201, "000001"), false},  // two exchanges
        {Code(0x4201, "CU0509"), Code(0x4201, "CU0609"), true},   // one delivery month
        {Code(0x4201, "CU0509"), Code(0x4201, "CU0510"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteCache::KeyOf(&c.a) == QuoteCache::KeyOf(&c.b), c.shared)
            << QuoteCache::KeyOf(&c.a) << " " << QuoteCache::KeyOf(&c.b);
    }
}

TEST_F(QuoteCacheTest, SuffixTexts) {
    struct Case {
        int16_t period, kind;
        const char* text;
    };
    // Twelve five-minute steps are shown as 60 minutes, but a period of 2 under the same kind is
    // written as it stands. An unknown kind gives an empty text.
    const Case cases[] = {{12, 0x30, ",M60"}, {7, 0x10, ",D7"}, {2, 0x30, ",M2"}, {5, 0xE0, ",S5"},
                          {3, 0xC0, ",M3"},   {1, -1, ",MM"},   {1, 0x304, ""}};
    for (const Case& c : cases) EXPECT_EQ(PeriodSuffixText(c.period, c.kind), CString(c.text)) << c.text;
}

TEST_F(QuoteCacheTest, StockDataRecordTakesNewerCachePrices) {
    Market(0x1100, 2);
    const StockCode code = Code(0x1101, "600000");
    const StockCode missing = Code(0x1201, "000001");
    EXPECT_EQ(GetStockDataRecord(&missing), nullptr);
    Quote(code, 10500, 9000);
    const StockDataRecord* record = GetStockDataRecord(&code);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->stock.m_lPrevClose, 10000);
    int32_t latest = 0;
    std::memcpy(&latest, record->body + 12, 4);
    EXPECT_EQ(latest, 10500);
    // The payload holds a 24-byte head before the body, so the latest price at body offset 12 sits
    // at 24 + 12. Writing it straight into the cache leaves the stored quote at 10500, so the
    // second record must take 10700 from here.
    GetQuoteCache(3)->WithEntry(&code, true, [](QuoteCacheEntry& e) {
        const int32_t newer = 10700;
        std::memcpy(e.payload + 24 + 12, &newer, 4);
    });
    record = GetStockDataRecord(&code);
    ASSERT_NE(record, nullptr);
    std::memcpy(&latest, record->body + 12, 4);
    EXPECT_EQ(latest, 10700);
}

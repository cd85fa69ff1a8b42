/*
 * Checks how incoming quotes extend cached bar series. A quote carries the trading minute and the
 * day's running totals; the entry turns the minute into the end time of a bar, and the growth of
 * the totals since the last quote into that bar's volume and amount. Each series remembers the
 * previous totals, so the order of the quotes matters and the first one can only set the starting
 * point. The helpers for packed dates, period kinds and session slots are checked first, since the
 * bar dates rest on them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "data/BarUpdateDates.h"
#include "data/QuoteCache.h"
#include "data/SessionSlotGrid.h"
#include "platform/Time.h"
#include "tests/data/StoreFixtures.h"

using marketfixtures::Code;

namespace {
// Market date 2024-01-05 (a Friday); kind sessions 09:30-11:30, 13:00-15:00.
class QuoteCacheUpdateTest : public storefixtures::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        AddMarket(0x1100, 0x1101, "600000");
        AddMarket(0x8100, 0x8101, "USDJPY");
    }
    static void AddMarket(uint16_t type, uint16_t kindType, const char* code) {
        auto kind = marketfixtures::MakeKind("K", kindType, 0, 1);
        kind.m_sessions[0][0] = 570;
        kind.m_sessions[0][1] = 690;
        kind.m_sessions[1][0] = 780;
        kind.m_sessions[1][1] = 900;
        const std::string section =
            marketfixtures::BuildSection(type, 20240105, {kind}, {marketfixtures::MakeCode(kindType, code, "S")});
        ASSERT_EQ(marketfixtures::Apply(section, 1), 1);
    }
    // A quote at the trading minute: open 1000, high/low as given, lot 100.
    void Quote(CacheBarSeries& s, int16_t minute, int32_t latest, uint32_t volume, float amount,
               int32_t high = 1100, int32_t low = 900) {
        // The head has the trading minute at offset 0. The body has open, high, low and latest in
        // its first 16 bytes, then the day's volume at 16, the amount at 20 and the lot at 104.
        uint8_t common[24] = {};
        std::memcpy(common, &minute, 2);
        uint8_t body[112] = {};
        const int32_t prices[] = {1000, high, low, latest};
        std::memcpy(body, prices, sizeof prices);
        std::memcpy(body + 16, &volume, 4);
        std::memcpy(body + 20, &amount, 4);
        const int32_t lot = 100;
        std::memcpy(body + 104, &lot, 4);
        // The payload is filled directly and one series updated, which skips the time check that
        // UpdateChangedSeries makes.
        std::memcpy(entry.payload + 24, body, sizeof body);
        std::memcpy(entry.payload, common, sizeof common);
        entry.UpdateSeries(s);
    }
    static CacheBarSeries Series(uint16_t type, const char* code, int16_t kind, int16_t period,
                                 std::vector<BarRecord> bars = {}) {
        CacheBarSeries s;
        s.request.m_nKind = kind;
        s.request.m_nPeriod = period;
        s.request.m_code = Code(type, code);
        s.bars = std::move(bars);
        return s;
    }
    QuoteCacheEntry entry;
};

BarRecord BarAt(uint32_t date, int32_t price) {
    BarRecord b{};
    b.m_dwDate = date;
    b.m_nOpen = b.m_nHigh = b.m_nLow = b.m_nClose = price;
    // Flags and handle are set to non-zero values so that a test can see whether an update clears
    // them.
    b.m_dwFlags = 0x80;
    b.m_dwExtraHandle = 7;
    return b;
}
}  // namespace

TEST(BarUpdateDatesTest, PackedMinuteDatesAndPeriodKinds) {
    // The year is stored as years since 1990: 2024 gives 34, then 01 05 09 35. This way ten digits
    // fit in 32 unsigned bits, up to the year 2032.
    EXPECT_EQ(PackMinuteDate(2024, 1, 5, 9, 35), 3401050935u);
    EXPECT_EQ(PackMinuteDate(1998, 12, 31, 15, 0), 812311500u);
    EXPECT_EQ(MinuteDateToDay(3401050935u), 20240105u);
    EXPECT_EQ(MinuteDateToDay(812311500u), 19981231u);
    struct Case {
        int16_t kind, period;
        int periodKind, sub;
    };
    // Kind 0x30 counts in steps of five minutes, so 3, 6 and 12 are 15, 30 and 60 minutes with
    // period kinds of their own. Other lengths share period kind 9, where sub tells minutes (1),
    // days (0) and kind 0xE0 (2) apart.
    const Case cases[] = {{0xC0, 1, 1, 0},  {0xC0, 0, 1, 0},  {0xC0, 2, 9, 1},  {0x30, 1, 2, 0},
                          {0x30, 3, 3, 0},  {0x30, 6, 4, 0},  {0x30, 12, 5, 0}, {0x10, 1, 6, 0},
                          {0x10, 7, 7, 0},  {0x10, 30, 8, 0}, {0x10, 5, 9, 0},  {0xE0, 15, 9, 2},
                          {0x304, 1, 0, 0}};
    for (const Case& c : cases) {
        BarRequestHead r{};
        r.m_nKind = c.kind;
        r.m_nPeriod = c.period;
        // Starts at -1, a value no case expects, so a call that leaves sub unwritten fails the
        // check.
        int sub = -1;
        EXPECT_EQ(PeriodKindOf(&r, &sub), c.periodKind) << std::hex << c.kind << " " << std::dec << c.period;
        EXPECT_EQ(sub, c.sub) << std::hex << c.kind << " " << std::dec << c.period;
    }
}

TEST_F(QuoteCacheUpdateTest, SessionClockAndSlots) {
    struct Clock {
        int n, minute;
    };
    // Trading minute 120 is 11:30 and 121 is 13:01, so 13:00 itself does not come up. Numbers past
    // 240 stay at the close.
    for (const Clock c : {Clock{0, 570}, {1, 571}, {120, 690}, {121, 781}, {240, 900}, {300, 900}})
        EXPECT_EQ(SessionClockMinute(c.n, 0x1101), c.minute) << c.n;
    EXPECT_EQ(SessionClockMinute(5, 0x2101), 0);  // no such kind

    const int64_t midnight = timeutil::FromLocal(2024, 1, 5, 0, 0, 0);
    struct Slot {
        int length, clock, seconds, end;
    };
    // 15-minute slots: 09:30:01 lies in the first; 11:30 ends a slot; the
    // afternoon starts its own; times outside clamp to the first and last.
    const Slot slots[] = {{15, 570, 1, 585}, {15, 585, 0, 585}, {15, 689, 59, 690},
                          {15, 781, 0, 795}, {15, 400, 0, 585}, {15, 1000, 0, 900}, {7, 690, 30, 786}};
    for (const Slot& s : slots) {
        int count = 0;
        int64_t out = 0;
        const int64_t t = midnight + s.clock * 60 + s.seconds;
        ASSERT_EQ(SessionSlotEnd(0x1101, s.length, &count, 0, t, &out), 1) << s.clock;
        EXPECT_EQ((out - midnight) / 60, s.end) << s.clock;
        // The count is rounded up: 240 minutes make 16 slots of 15 but 35 slots of 7, the last one
        // short. A 7-minute slot can span the break: the one after minute 119 ends at minute 126,
        // which is 13:06 or 786.
        EXPECT_EQ(count, (240 + s.length - 1) / s.length);
    }
    int count = 0;
    int64_t out = 0;
    // A length of 0 and a type without sessions are both refused with 0.
    EXPECT_EQ(SessionSlotEnd(0x1101, 0, &count, 0, midnight, &out), 0);
    EXPECT_EQ(SessionSlotEnd(0x2101, 5, &count, 0, midnight, &out), 0);
}

TEST_F(QuoteCacheUpdateTest, MinuteSeriesStartBarsAtStepEnds) {
    // The first quote only records the totals.
    CacheBarSeries one = Series(0x1101, "600000", 0xC0, 1);
    Quote(one, 4, 1000, 100000, 1.0e6f);
    EXPECT_TRUE(one.bars.empty());
    EXPECT_EQ(one.prevVolume, 100000u);

    // The growth since the first quote is 120000 - 100000 = 20000 shares. Minute 5 after 09:30
    // dates the bar 09:35.
    Quote(one, 5, 1010, 120000, 1.2e6f);
    Quote(one, 6, 1020, 150000, 1.5e6f);
    ASSERT_EQ(one.bars.size(), 2u);
    EXPECT_EQ(one.bars[0].m_dwDate, 3401050935u);
    EXPECT_EQ(one.bars[0].m_dwVolume, 200u);  // 20,000 shares in lots of 100
    EXPECT_EQ(one.bars[0].m_nAmount, 200);    // 200,000 yuan in thousands
    EXPECT_EQ(one.bars[1].m_dwDate, 3401050936u);
    EXPECT_EQ(one.bars[1].m_nClose, 1020);
    EXPECT_EQ(one.bars[1].m_dwVolume, 300u);

    // A five-minute series ending 09:35 keeps that bar through minutes 2-5.
    CacheBarSeries five = Series(0x1101, "600000", 0x30, 1, {BarAt(3401050935u, 1000)});
    Quote(five, 1, 1000, 100000, 1.0e6f);
    // Each quote adds the growth since the one before, so the bar ends at (105000 - 100000) / 100
    // = 50 lots.
    for (int16_t m = 2; m <= 5; ++m) Quote(five, m, 1000 + m, 100000 + 1000 * m, 1.0e6f + 1.0e4f * m);
    ASSERT_EQ(five.bars.size(), 1u);
    EXPECT_EQ(five.bars[0].m_dwDate, 3401050935u);
    EXPECT_EQ(five.bars[0].m_nClose, 1005);
    // The high comes from the latest prices seen during the bar; the quote's own high of 1100
    // belongs to the whole day and must not enter a minute bar.
    EXPECT_EQ(five.bars[0].m_nHigh, 1005);
    EXPECT_EQ(five.bars[0].m_dwVolume, 50u);
    EXPECT_EQ(five.bars[0].m_dwFlags, 0u);  // the copy's flags are cleared
    Quote(five, 6, 990, 110000, 1.1e6f);
    ASSERT_EQ(five.bars.size(), 2u);
    const BarRecord& next = five.bars[1];
    // A new five-minute bar is dated by the end of its step, so a quote at minute 6 opens the bar
    // of 09:40.
    EXPECT_EQ(next.m_dwDate, 3401050940u);
    EXPECT_EQ(std::vector<int32_t>({next.m_nOpen, next.m_nHigh, next.m_nLow, next.m_nClose}),
              std::vector<int32_t>(4, 990));
    EXPECT_EQ(next.m_dwVolume, 50u);
}

TEST_F(QuoteCacheUpdateTest, DaySeriesTakeTheDayTotals) {
    CacheBarSeries day = Series(0x1101, "600000", 0x10, 1, {BarAt(20240104, 950), BarAt(20240105, 1000)});
    day.priceDivisor = 1000;
    Quote(day, 10, 1000, 100000, 1.0e6f);
    Quote(day, 20, 1050, 300000, 3.0e6f, 1080, 940);
    ASSERT_EQ(day.bars.size(), 2u);
    const BarRecord& b = day.bars[1];
    EXPECT_EQ(b.m_dwDate, 20240105u);
    EXPECT_EQ(b.m_nClose, 1050);
    // Unlike a minute bar, a day bar takes high, low and totals straight from the quote: 300000 /
    // 100 = 3000 lots, not the 2000 gained since the quote before.
    EXPECT_EQ(b.m_nHigh, 1080);
    EXPECT_EQ(b.m_nLow, 940);
    EXPECT_EQ(b.m_dwVolume, 3000u);
    EXPECT_EQ(b.m_nAmount, 3000);

    // The same quote again changes nothing.
    const BarRecord before = b;
    Quote(day, 20, 1050, 300000, 3.0e6f, 1080, 940);
    // The bar is compared with a copy taken before the call and is indexed anew, because b refers
    // into a vector that an update may reallocate.
    EXPECT_EQ(std::memcmp(&day.bars[1], &before, sizeof before), 0);
}

TEST_F(QuoteCacheUpdateTest, FallingTotalsAndForeignExchangeAddNoVolume) {
    CacheBarSeries one = Series(0x1101, "600000", 0xC0, 1);
    Quote(one, 4, 1000, 100000, 1.0e6f);
    Quote(one, 5, 1000, 120000, 1.2e6f);
    // A total below the previous one adds nothing, as the unsigned difference would wrap to a huge
    // volume. The lower total becomes the new base, so the next quote adds (60000 - 50000) / 100 =
    // 100 lots.
    Quote(one, 5, 1001, 50000, 0.5e6f);  // the day's totals restarted
    ASSERT_EQ(one.bars.size(), 1u);
    EXPECT_EQ(one.bars[0].m_dwVolume, 200u);
    EXPECT_EQ(one.prevVolume, 50000u);
    Quote(one, 5, 1002, 60000, 0.6e6f);
    EXPECT_EQ(one.bars[0].m_dwVolume, 300u);

    CacheBarSeries fx = Series(0x8101, "USDJPY", 0xC0, 1);
    Quote(fx, 4, 1000, 100000, 1.0e6f);
    Quote(fx, 5, 1010, 200000, 2.0e6f);
    // For forex the first quote already starts a bar, since there are no totals to wait for;
    // volume and amount stay 0 and so does the remembered total.
    ASSERT_EQ(fx.bars.size(), 2u);
    for (const BarRecord& b : fx.bars) {
        EXPECT_EQ(b.m_dwVolume, 0u);
        EXPECT_EQ(b.m_nAmount, 0);
    }
    EXPECT_EQ(fx.prevVolume, 0u);
}

TEST_F(QuoteCacheUpdateTest, EntryUpdatesOnlyUnchangedSeries) {
    QuoteCacheEntry e;
    const StockCode code = Code(0x1101, "600000");
    BarRequestHead r{};
    r.m_nKind = 0xC0;
    r.m_nPeriod = 1;
    r.m_code = code;
    const BarRecord bar = BarAt(3401050935u, 1000);
    e.StoreSeries(&r, &bar, 1);
    CacheBarSeries* s = e.FindSeries(&r);
    ASSERT_NE(s, nullptr);
    // With a previous total set, the next quote does not count as the first and can start a bar at
    // once.
    s->prevVolume = 1000;
    uint8_t common[24] = {};
    const int16_t minute = 6;
    std::memcpy(common, &minute, 2);
    const int32_t stamp = 1000;
    // The quote's time stands at offset 20 of the head and is compared with the series'
    // changeTime.
    std::memcpy(common + 20, &stamp, 4);
    uint8_t body[112] = {};
    const int32_t prices[] = {1000, 1010, 990, 1005};
    std::memcpy(body, prices, sizeof prices);
    const uint32_t volume = 2000;
    std::memcpy(body + 16, &volume, 4);

    s->changeTime = 2000;  // changed after the quote: left alone
    // The result is 1 and the payload takes the new body even though the series is skipped, so the
    // return value does not tell whether a bar changed.
    EXPECT_EQ(e.UpdateChangedSeries(body, common), 1);
    EXPECT_EQ(s->bars.size(), 1u);
    EXPECT_EQ(std::memcmp(e.payload + 24, body, sizeof body), 0);
    // UpdateAllSeries ignores changeTime: the same quote at minute 6 now adds a bar after the one
    // of 09:35.
    EXPECT_EQ(e.UpdateAllSeries(body, common), 1);
    EXPECT_EQ(s->bars.size(), 2u);
}

/*
 * Exercises the price rules: units, decimals, lot sizes, minute indexes, daily limits and the
 * filters that throw out impossible prices. The fixture tests first install a market section
 * through AddKinds, because the functions under test receive just a type or a code and look up the
 * kind's sessions, exponent and unit in shared market data. The plain tests further down pass
 * stocks and prices directly and install no market. Prices are integers in the market's price
 * unit, so an expected value is an exact number with no tolerance.
 */
#include <algorithm>
#include <cstring>

#include "data/PriceRules.h"
#include "data/TradingSessions.h"
#include "platform/Time.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

// Supplies the market builders for the tests that depend on kind data. A test calls AddKinds once
// per market before it asks for a rule, and a type it did not install serves as the case of an
// unknown market.
class PriceRulesTest : public MarketTest {
protected:
    // One market of the given kinds; each kind holds one stock.
    MarketInfo* AddKinds(uint16_t type, std::vector<MarketKindInfo> kinds, std::vector<MarketCodeRecord> codes,
                         int32_t date = 20240105) {
        // The kinds and codes are packed into one section and applied as a whole, so the position
        // of a code in the vector is what a kind's first index refers to.
        std::string s = BuildSection(type, date, kinds, codes);
        MarketInfo* market = nullptr;
        // The result is checked with EXPECT because a fatal gtest assertion returns without a
        // value, which does not compile in a function that returns a pointer.
        EXPECT_EQ(1, Apply(s, static_cast<int>(codes.size()), &market));
        return market;
    }
    // The argument first is the index of the kind's one stock in the code list: in {Kind(0x1100,
    // 0, ...), Kind(0x1101, 1, ...)} the second kind owns the second code. An exponent or decimals
    // of -1 leaves that rule unset, while 0 is a real setting.
    static MarketKindInfo Kind(uint16_t type, int16_t first, int16_t exponent, int16_t unit, int16_t decimals) {
        MarketKindInfo k = MakeKind("K", type, first, 1);
        k.m_nPriceExponent = exponent;
        k.m_nPriceUnit = unit;
        k.m_nDecimals = decimals;
        return k;
    }
    // Kind 0x1101 trading 9:30-11:30 and 13:00-15:00: 240 minutes.
    static MarketKindInfo DayKind() {
        MarketKindInfo day = MakeKind("A", 0x1101, 0, 1);
        // Session bounds are minutes since midnight, not HHMM: 570 is 9 * 60 + 30 and 780 is 13 *
        // 60.
        day.m_sessions[0][0] = 570, day.m_sessions[0][1] = 690;
        day.m_sessions[1][0] = 780, day.m_sessions[1][1] = 900;
        // The close index is the sum of the session lengths, 120 + 120, so it must change along
        // with the sessions above.
        day.m_nCloseIndex = 240;
        return day;
    }
};

// The percent and the tick come from the stock: its board, its name, its
// price unit and decimals (prices of 1/1000 yuan: the cent is 10).
TEST_F(PriceRulesTest, LimitPricesOfAStockTakeItsBoardAndTick) {
    // Exponent 3 makes the unit 1000, and two decimals then give a tick of 1000 / 100 = 10. Only
    // some of the codes tested below are installed: 600001 and 688001 find their kind through the
    // type 0x1101.
    AddKinds(0x1100, {Kind(0x1100, 0, 3, 0, -1), Kind(0x1101, 1, 3, 0, -1)},
             {MakeCode(0x1100, "1A0001", "I"), MakeCode(0x1101, "600000", "A")});
    AddKinds(0x1200, {Kind(0x120B, 0, 3, 0, -1)}, {MakeCode(0x120B, "300001", "G")});
    // At 23480 a 10 % limit gives 25828 and 21132, rounded to 25830 and 21130. The *ST name
    // narrows it to 5 %: 24654 and 22306 become 24650 and 22310. 688001 has the same kind as
    // 600000, so its 20 % comes from the code: 28176 and 18784 become 28180 and 18780. An index
    // has no limit, shown as two zeros.
    struct Case {
        uint16_t type;
        const char* code;
        const char* name;
        int64_t up, down;
    } cases[] = {
        {0x1101, "600000", "浦发银行", 25830, 21130}, {0x1101, "600001", "*ST海航", 24650, 22310},
        {0x120B, "300001", "特锐", 28180, 18780},     {0x1101, "688001", "华兴", 28180, 18780},
        {0x1100, "1A0001", "上证指数", 0, 0},
    };
    for (const Case& c : cases) {
        StockInfo stock;
        stock.m_code = Code(c.type, c.code);
        // The copy stops one byte short of the buffer and writes no terminator, so the end of the
        // name relies on the bytes a new StockInfo starts with.
        std::memcpy(stock.m_szName, c.name, std::min(std::strlen(c.name), sizeof stock.m_szName - 1));
        const DailyLimitPrices limits = StockLimitPrices(stock, 23480);
        EXPECT_EQ(limits.up, c.up) << c.code;
        EXPECT_EQ(limits.down, c.down) << c.code;
    }
}

TEST_F(PriceRulesTest, PriceUnits) {
    AddKinds(0x1100, {Kind(0x1100, 0, 3, 0, -1), Kind(0x1101, 1, -1, 0, -1), Kind(0x1102, 2, 0, 100, -1),
                      Kind(0x1103, 3, -1, 100, -1)},
             NumberedCodes(0x1101, 4));
    // An exponent of 0 or more wins over the unit: 3 gives 10^3, and 0 gives 1 for 0x1102 although
    // its unit is 100. With -1 the unit decides, so 0x1103 gets 100, and a unit of 0 falls back to
    // 1 for 0x1101. The result therefore stays usable as a divisor.
    EXPECT_EQ(1000, GetPriceUnit(0x1100));
    EXPECT_EQ(1, GetPriceUnit(0x1101));
    EXPECT_EQ(1, GetPriceUnit(0x1102));
    EXPECT_EQ(100, GetPriceUnit(0x1103));
    EXPECT_EQ(1, GetPriceUnit(0x4100));  // no market
    EXPECT_EQ(1, GetPriceUnitOfCode(nullptr));
}

TEST_F(PriceRulesTest, Decimals) {
    AddKinds(0x1100, {Kind(0x1100, 0, -1, 0, 0), Kind(0x1101, 1, -1, 0, -1)},
             {MakeCode(0x1100, "000001", "I"), MakeCode(0x1101, "600000", "A")});
    // The last argument is the previous close. Forex decimals depend on the size of the price, so
    // this value decides the result for USDJPY below.
    AddKinds(0x8100, {Kind(0x8101, 0, -1, 10, -1)}, {MakeCode(0x8101, "USDJPY", "FX", 12345)});
    // The fund code is not in the installed list. Its three decimals come from the code's prefix,
    // while 600000 under the same kind gets two.
    StockCode index = Code(0x1100, "000001"), a = Code(0x1101, "600000"), fund = Code(0x1101, "500001");
    StockCode fx = Code(0x8101, "USDJPY");
    EXPECT_EQ(0, GetPriceDecimals(&index));  // the kind forces 0
    EXPECT_EQ(2, GetPriceDecimals(&a));
    EXPECT_EQ(3, GetPriceDecimals(&fund));
    EXPECT_EQ(1, GetPriceDecimals(&fx));     // 12345 / 10 = 1234
    EXPECT_EQ(2, GetPriceDecimals(nullptr));
    // GetStockDecimals reads the previous close of the stock it is given, not the one in the
    // market data: the same code has one decimal at 12345 and none at 500000 / 10 = 50000.
    StockInfo big;
    big.m_code = fx;
    big.m_lPrevClose = 500000;
    EXPECT_EQ(0, GetStockDecimals(&big));   // 50000
    // Other stocks follow their code's rules.
    StockInfo plain, byPrefix;
    plain.m_code = a;
    byPrefix.m_code = fund;
    EXPECT_EQ(2, GetStockDecimals(&plain));
    EXPECT_EQ(3, GetStockDecimals(&byPrefix));
    EXPECT_EQ(2, GetStockDecimals(nullptr));
}

TEST_F(PriceRulesTest, FrameDecimalsOfSilverAndDollarCodes) {
    AddKinds(0x8100, {Kind(0x8101, 0, -1, 10, -1)}, {MakeCode(0x8101, "USDJPY", "FX", 12345)});
    // These codes are decided by their text before the market's rule is asked. USDJPY shows it:
    // the same market data gives one decimal through GetPriceDecimals but two here. The silver
    // codes get 0 whether AG stands at the start or after an X.
    struct Case {
        uint16_t type;
        const char* code;
        int decimals;
    } cases[] = {{0x8101, "AG1", 0}, {0x8101, "AG15", 0}, {0x8101, "AGT+D1", 0},
                 {0x8101, "XAGUSD", 0}, {0x8101, "USD", 2}, {0x8101, "USDJPY", 2}};
    for (const Case& c : cases) {
        const StockCode code = Code(c.type, c.code);
        EXPECT_EQ(c.decimals, GetPriceDecimalsEx(&code)) << c.code;
    }
    // Another forex code follows the market's rule.
    const StockCode eur = Code(0x8101, "EURUSD");
    // The two functions are compared with each other instead of with a fixed number, so the check
    // holds even if the forex rule itself changes.
    EXPECT_EQ(GetPriceDecimals(&eur), GetPriceDecimalsEx(&eur));
}

TEST_F(PriceRulesTest, DefaultDecimalsWithoutKinds) {
    // No kind is installed here, so the type alone decides. The low byte matters within a market:
    // 0x1101 has two decimals, 0x1102 three and 0x1104 four.
    struct Case {
        uint16_t type;
        int decimals;
    } defaults[] = {{0x1203, 3}, {0x1102, 3}, {0x1109, 3}, {0x1104, 4}, {0x1108, 4}, {0x1101, 2},
                    {0x4101, 0}, {0x5401, 3}, {0x5402, 4}, {0x5100, 2}, {0x8100, 4}, {0x2100, 3}, {0x3000, 2}};
    for (const Case& c : defaults) EXPECT_EQ(c.decimals, GetDefaultDecimals(c.type)) << std::hex << c.type;
}

TEST_F(PriceRulesTest, LotSizes) {
    StockCode stock = Code(0x1201, "000001"), index = Code(0x1200, "399001"), futures = Code(0x4101, "A0");
    StockCode shKind10 = Code(0x110A, "900901"), hk = Code(0x2101, "00001");
    std::vector<uint8_t> body(112, 0);
    // The lot is a 32-bit field whose offset depends on the type: 104 for a stock, 76 for an
    // index, 68 for futures. The body is shared by all checks below, so a value set once stays
    // until it is overwritten.
    auto setLot = [&](size_t offset, int32_t lot) { std::memcpy(body.data() + offset, &lot, 4); };
    // 70000 does not fit in 16 bits: 70000 - 65536 = 4464.
    setLot(104, 70000);
    EXPECT_EQ(4464, GetStockLotSize(&stock, body.data(), body.size()));  // cut to 16 bits
    setLot(104, 0);
    EXPECT_EQ(100, GetStockLotSize(&stock, body.data(), body.size()));
    setLot(76, 10);
    // A length of 80 is the smallest that holds the index field, 76 + 4. The futures field needs
    // 68 + 4 = 72, so a length of 60 further down falls back to the default.
    EXPECT_EQ(10, GetStockLotSize(&index, body.data(), 80));
    setLot(68, 5);
    EXPECT_EQ(5, GetStockLotSize(&futures, body.data(), 96));
    EXPECT_EQ(1, GetStockLotSize(&futures, body.data(), 60));  // field not within the body
    // The field at 104 is 0 at this point. The same body gives 100 for type 0x1201 but 1 for
    // 0x110A, so the default depends on the kind and not just on the market.
    EXPECT_EQ(1, GetStockLotSize(&shKind10, body.data(), body.size()));
    // The 500 passed in is not used for a Hong Kong code; the lot is 1.
    EXPECT_EQ(1, GetLotSizeOfCode(&hk, 500));
    EXPECT_EQ(100, GetStockLotSize(&stock, nullptr, 0));
    EXPECT_EQ(1, NormalizeLotSize(0x4101, 0));
    EXPECT_EQ(100, NormalizeLotSize(0x1101, 0));
    EXPECT_EQ(1, NormalizeLotSize(0x1103, 0));
}

TEST_F(PriceRulesTest, ClockAndMinuteIndexes) {
    AddKinds(0x1100, {DayKind()}, {MakeCode(0x1101, "600000", "A")});
    // Clock input is HHMM. 13:01 is index 120 + 1, as the midday break takes no indexes, and 12:00
    // inside the break maps to 0. The last entry, 3489, is 2459 too high and reads as 10:30 again.
    struct Case {
        int hhmm, index;
    } clocks[] = {{930, 0}, {1030, 60}, {1301, 121}, {1200, 0}, {1500, 240}, {2459 + 1030, 60}};
    for (const Case& c : clocks) EXPECT_EQ(c.index, ClockToMinuteIndex(0x1101, c.hhmm)) << c.hhmm;
    // Indexes run from 0 to 240 with both ends included, which makes 241 slots.
    EXPECT_EQ(241, GetMinuteSlotCount(0x1101));
    EXPECT_EQ(0, GetMinuteSlotCount(0x4101));

    // A session that crosses midnight is stored as two: 21:00 to 24:00 is 180 minutes, then 00:00
    // to 02:30 is 150.
    MarketKindInfo night = MakeKind("N", 0x4101, 0, 1);
    night.m_sessions[0][0] = 1260, night.m_sessions[0][1] = 1440;
    night.m_sessions[1][0] = 0, night.m_sessions[1][1] = 150;
    AddKinds(0x4100, {night}, {MakeCode(0x4101, "AU0001", "G")});
    int nextDay = 0;
    // Despite the HHMM input of ClockToMinuteIndex, the result here is minutes since midnight.
    // Index 200 lies 200 - 180 = 20 minutes into the second session, hence 20 on the next day, and
    // index 40 is 1260 + 40 = 1300, which is 21:40.
    EXPECT_EQ(20, MinuteIndexToClock(0x4101, 200, &nextDay));
    EXPECT_EQ(1, nextDay);
    EXPECT_EQ(1300, MinuteIndexToClock(0x4101, 40));
    EXPECT_EQ(150, MinuteIndexToClock(0x4101, 400));  // capped at the second close
}

TEST_F(PriceRulesTest, MinuteIndexToDateTime) {
    AddKinds(0x1100, {DayKind()}, {MakeCode(0x1101, "600000", "A")});
    int64_t t = 0;
    // The day comes from the market's own date, 20240105 by default in AddKinds. Index 121 is the
    // first minute after the break.
    ASSERT_EQ(1, MinuteIndexToDateTime(t, 0x1101, 121, false, 0));
    EXPECT_EQ(CTime(2024, 1, 5, 13, 1, 0).GetTime(), t);
    ASSERT_EQ(1, MinuteIndexToDateTime(t, 0x1101, 235, true, 0));
    EXPECT_EQ(CTime(2024, 1, 5, 15, 0, 0).GetTime(), t);  // the last ten minutes show as the close
    // Index 230 is exactly ten minutes before the close and keeps its own time, so only indexes
    // above it move to 15:00.
    ASSERT_EQ(1, MinuteIndexToDateTime(t, 0x1101, 230, true, 0));
    EXPECT_EQ(CTime(2024, 1, 5, 14, 50, 0).GetTime(), t);
    // An index beyond the sessions and a type without a market both return 0, so callers must
    // check the result before they use the time.
    EXPECT_EQ(0, MinuteIndexToDateTime(t, 0x1101, 500, false, 0));
    EXPECT_EQ(0, MinuteIndexToDateTime(t, 0x4101, 0, false, 0));

    // The clock is fixed in June so that the next check can tell the year, which is taken from the
    // clock, from the month and day, which become 1 when given as 0.
    timeutil::ScopedTestClock clock(CTime(2031, 6, 1, 12, 0, 0).GetTime() * 1000);
    EXPECT_EQ(CTime(2031, 1, 1, 0, 0, 0).GetTime(), MakeMarketTime(0, 0, 0, 0, 0, 0));
    // Minutes may exceed an hour or a day: 1450 is 24 * 60 + 10, so the result carries over to
    // 00:10 on the 6th.
    EXPECT_EQ(CTime(2024, 1, 6, 0, 10, 0).GetTime(), MakeMarketTime(2024, 1, 5, 0, 1450, 0));
}

}  // namespace

TEST(PlausiblePriceTest, PositiveAndWithinAHundredfoldOfTheReference) {
    // Both bounds are inclusive: against 10000 the range runs from 100 to 1000000, and 99 and
    // 1000001 fall just outside. A reference of 0 means unknown and leaves only the sign to check.
    struct Case {
        int64_t price, reference;
        bool plausible;
    } cases[] = {
        {10000, 10000, true},   {11000, 10000, true},       {100, 10000, true},      {1000000, 10000, true},
        {99, 10000, false},     {1000001, 10000, false},    {0, 10000, false},       {-10000, 10000, false},
        {2131711940, 23900, false}, {-2131664000, 23900, false}, {2131711940, 0, true}, {0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPlausiblePrice(c.price, c.reference), c.plausible) << c.price << " against " << c.reference;
}

TEST(PlausiblePriceTest, BarsOfRandomBytesAreDroppedAndRealOnesKept) {
    auto bar = [](uint32_t date, int32_t open, int32_t high, int32_t low, int32_t close) {
        BarRecord b{};
        b.m_dwDate = date, b.m_nOpen = open, b.m_nHigh = high, b.m_nLow = low, b.m_nClose = close;
        return b;
    };
    std::vector<BarRecord> bars = {
        bar(20240102, 100000, 101000, 99000, 100500),
        bar(20240103, -5, 2000000000, -7, 1999999999),  // random bytes
        // Ten shares for one: the close steps down ninefold, a real move.
        bar(20240104, 10050, 10100, 9900, 10000),
        bar(20240105, 10000, 10000, 0, 10000),  // a low of zero
        bar(20240108, 10000, 11000, 10000, 11000),
    };
    // The kept bars are moved to the front in their old order and the count is returned, so
    // entries from that index on must not be read. The bars of the 3rd and the 5th go because one
    // of their prices is not positive.
    ASSERT_EQ(KeepPlausibleBars(bars.data(), 5, 10900), 3);
    EXPECT_EQ(bars[0].m_dwDate, 20240102u);
    EXPECT_EQ(bars[1].m_dwDate, 20240104u);
    EXPECT_EQ(bars[2].m_dwDate, 20240108u);

    // The newest bar is measured against the stock's previous close, every
    // older one against the newer bar kept.
    std::vector<BarRecord> far = {bar(20240102, 10000, 10000, 10000, 10000), bar(20240103, 5, 5, 5, 5)};
    // The newer bar at 5 is 2000 times below the reference and is dropped. The older one is then
    // still judged against 10000, kept, and moved to slot 0.
    EXPECT_EQ(KeepPlausibleBars(far.data(), 2, 10000), 1);
    EXPECT_EQ(far[0].m_dwDate, 20240102u);
    std::vector<BarRecord> unknown = {bar(20240102, 10000, 10000, 10000, 10000)};
    EXPECT_EQ(KeepPlausibleBars(unknown.data(), 1, 0), 1);
    EXPECT_EQ(KeepPlausibleBars(nullptr, 3, 0), 0);
}

namespace {

// Builds a stock from its type, code and name alone. Its previous close is not set, as the tests
// below pass prices as separate arguments.
StockInfo MakeStock(uint16_t type, const char* code, const char* name = "") {
    StockInfo stock;
    stock.m_code = Code(type, code);
    std::memcpy(stock.m_szName, name, std::min(std::strlen(name), sizeof stock.m_szName - 1));
    return stock;
}

}  // namespace

TEST(PlausiblePriceTest, DailyLimitsFollowTheMarketKindCodeAndName) {
    // The name can override the board: ST lowers 10 % to 5 %, and a leading N or C removes the
    // limit, even on a 20 % board as for 300999. Otherwise the code's prefix picks 20 % for 688,
    // 300 and 301, whatever the kind: 301001 has the same type as 000001.
    struct Case {
        uint16_t type;
        const char* code;
        const char* name;
        int percent;
    } cases[] = {
        {0x1101, "600000", "浦发银行", 10}, {0x1201, "000001", "平安银行", 10}, {0x1102, "900901", "B股", 10},
        {0x1104, "510050", "基金", 10},     {0x1101, "600001", "*ST海航", 5},   {0x1201, "000002", "ST明科", 5},
        {0x1101, "688001", "华兴", 20},     {0x120B, "300001", "特锐", 20},     {0x1201, "301001", "新股", 20},
        {0x1100, "1A0001", "上证指数", 0},  {0x1400, "880001", "板块", 0},      {0x1103, "110001", "转债", 0},
        {0x4101, "IF01", "股指", 0},        {0x2101, "00700", "腾讯", 0},
        // A new listing's first days: N on the first, C after it.
        {0x1101, "603001", "N新股", 0},     {0x120B, "300999", "C新股", 0},
    };
    for (const Case& c : cases) {
        const StockInfo stock = MakeStock(c.type, c.code, c.name);
        EXPECT_EQ(DailyLimitPercent(stock.m_code, stock.m_szName, sizeof stock.m_szName), c.percent) << c.code;
    }
}

// Limit prices are rounded half up on the exact decimal product: in binary
// floating point 23.48 x 1.1 is 25.827999... and 10.05 x 1.1 is 11.054999...
TEST(LimitPriceTest, HalfUpToTheTickOnTheExactValue) {
    // The first half-cent case in integers: 10050 * 110 / 100 = 11055, which is 1105.5 ticks of
    // 10, so it goes up to 1106 ticks or 11060. Downwards 10050 * 90 / 100 = 9045 goes up to 9050,
    // as half up also applies to the lower limit.
    struct Case {
        const char* name;
        int64_t prevClose;
        int percent;
        int64_t tick;
        int64_t up, down;
    } cases[] = {
        {"25.828 up, 21.132 down", 23480, 10, 10, 25830, 21130},
        {"half cents 11.055 and 9.045 go up", 10050, 10, 10, 11060, 9050},
        {"ST: half cents 10.605 and 9.595 go up", 10100, 5, 10, 10610, 9600},
        {"ST: 24.6225 down, 22.2775 up", 23450, 5, 10, 24620, 22280},
        {"20 %: 14.808 up, 9.872 down", 12340, 20, 10, 14810, 9870},
        {"a fund on 0.001: 1.3574 and 1.1106", 1234, 10, 1, 1357, 1111},
        {"a fund's half tick 1.1055 goes up", 1005, 10, 1, 1106, 905},
        {"one cent stays one cent", 10, 10, 10, 10, 10},
        {"no previous close", 0, 10, 10, 0, 0},
        {"no limit", 23480, 0, 10, 0, 0},
        {"no tick", 23480, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A zero in any of the three arguments gives 0 for both limits, which callers read as no
        // limit. At a close of 10 the limits 11 and 9 both round back to 10.
        const DailyLimitPrices limits = LimitPricesOf(c.prevClose, c.percent, c.tick);
        EXPECT_EQ(limits.up, c.up) << c.name;
        EXPECT_EQ(limits.down, c.down) << c.name;
    }
}

// Prices at 0.5, 0.89, 1.11, 2 and 30 times the previous close: a share
// with a 10 % limit trades none of them, an index or a future moves 11 % in
// a day but never halves or doubles, Hong Kong knows no limit at all.
TEST(PlausiblePriceTest, AMinutePriceLiesInsideItsMarketsDailyBand) {
    const StockInfo share = MakeStock(0x1101, "600000"), st = MakeStock(0x1101, "600001", "ST海航"),
                    index = MakeStock(0x1100, "1A0001"), future = MakeStock(0x4101, "IF01"),
                    hongKong = MakeStock(0x2101, "00700");
    const int64_t prev = 24000;
    // The band follows the stock's own limit where it has one: 1.07 fails for the ST share
    // although 1.10 passes for the plain one. Thirtyfold fails even for Hong Kong and for a null
    // stock, so this check is tighter than the hundredfold range of IsPlausiblePrice.
    struct Case {
        const StockInfo* stock;
        double factor;
        bool plausible;
    } cases[] = {
        {&share, 1.0, true},      {&share, 1.10, true},     {&share, 0.90, true},     {&share, 0.5, false},
        {&share, 0.89, false},    {&share, 1.11, false},    {&share, 2.0, false},     {&share, 30.0, false},
        {&st, 1.05, true},        {&st, 1.07, false},       {&index, 0.89, true},     {&index, 1.11, true},
        {&index, 0.5, false},     {&index, 2.0, false},     {&index, 30.0, false},    {&future, 0.89, true},
        {&future, 1.11, true},    {&future, 0.5, false},    {&future, 2.0, false},    {&future, 30.0, false},
        {&hongKong, 0.5, true},   {&hongKong, 2.0, true},   {&hongKong, 30.0, false}, {nullptr, 30.0, false},
    };
    for (const Case& c : cases) {
        // The added half rounds to the nearest integer; without it a product a hair below a whole
        // number would be cut to one less and miss the edge of the band.
        const auto price = static_cast<int64_t>(prev * c.factor + 0.5);
        EXPECT_EQ(IsPlausibleDayPrice(price, prev, c.stock), c.plausible)
            << (c.stock ? c.stock->m_code.m_szCode : "no stock") << " at " << c.factor << " times";
    }
    // Without a previous close only the sign is known; no price is 0 or less.
    EXPECT_TRUE(IsPlausibleDayPrice(prev * 30, 0, &share));
    EXPECT_FALSE(IsPlausibleDayPrice(0, prev, &index));
    // A price of 0 means no price and passes through uncounted. 26400 is exactly 1.10 times and
    // stays; 26640 is 1.11 times, so it is replaced by 0 and raises the counter.
    int dropped = 0;
    EXPECT_EQ(PlausibleAnswerPrice(0, prev, &share, dropped), 0);
    EXPECT_EQ(PlausibleAnswerPrice(26400, prev, &share, dropped), 26400);
    EXPECT_EQ(PlausibleAnswerPrice(26640, prev, &share, dropped), 0);
    EXPECT_EQ(dropped, 1);
}

// A past day's previous close, days back: the daily band compounded over
// those days (two limit-up days from 100 reach 121, never 140).
TEST(PlausiblePriceTest, APastDaysCloseLiesWithinTheBandOfTheDaysSince) {
    const StockInfo share = MakeStock(0x1101, "600000"), index = MakeStock(0x1100, "1A0001");
    const int64_t prev = 24000;
    // With a 10 % limit two days reach from 0.9 * 0.9 = 0.81 to 1.1 * 1.1 = 1.21, so 0.82 passes
    // and 1.40 fails. Four days reach 1.1^4 = 1.4641, and 1.40 passes. A close of 0 fails for any
    // number of days.
    struct Case {
        const StockInfo* stock;
        double factor;
        int days;
        bool plausible;
    } cases[] = {
        {&share, 1.0, 1, true},   {&share, 0.90, 1, true},  {&share, 0.85, 1, false}, {&share, 0.82, 2, true},
        {&share, 1.21, 2, true},  {&share, 1.40, 2, false}, {&share, 42.8, 2, false}, {&share, 1.40, 4, true},
        {&index, 1.90, 2, true},  {&index, 42.8, 2, false}, {&share, 0.0, 1, false},
    };
    for (const Case& c : cases) {
        const auto close = static_cast<int64_t>(prev * c.factor + 0.5);
        EXPECT_EQ(IsPlausiblePastClose(close, prev, c.stock, c.days), c.plausible)
            << c.stock->m_code.m_szCode << " at " << c.factor << " times, " << c.days << " days";
    }
}

// Bars: ex-rights steps, a ten-for-one split and weeks that move far are
// real; a bar at 30 times its neighbours, or spanning 30 times its close,
// is not, wherever it stands.
TEST(PlausiblePriceTest, BarsKeepRealStepsAndDropLoneSpikes) {
    // A high of 0 stands for the close, which gives a flat bar; a separate high makes a bar that
    // spans a wide range by itself.
    auto bar = [](uint32_t date, int32_t close, int32_t high = 0) {
        BarRecord b{};
        b.m_dwDate = date, b.m_nOpen = close, b.m_nHigh = high ? high : close, b.m_nLow = close, b.m_nClose = close;
        return b;
    };
    // The bars are taken by value because KeepPlausibleBars rearranges its input. Only the first
    // kept entries are read back.
    auto keptDates = [](std::vector<BarRecord> bars, int64_t reference) {
        const int kept = KeepPlausibleBars(bars.data(), static_cast<int>(bars.size()), reference);
        std::vector<uint32_t> dates;
        for (int i = 0; i < kept; ++i) dates.push_back(bars[static_cast<size_t>(i)].m_dwDate);
        return dates;
    };
    using Dates = std::vector<uint32_t>;
    for (const double factor : {0.5, 0.89, 1.11, 2.0}) {
        // The cast may cut a product one too low, which does no harm: both later bars and the
        // reference use the same value.
        const auto moved = static_cast<int32_t>(24000 * factor);
        EXPECT_EQ(keptDates({bar(1, 24000), bar(2, moved), bar(3, moved)}, moved), (Dates{1, 2, 3})) << factor;
    }
    EXPECT_EQ(keptDates({bar(1, 24000), bar(2, 713700), bar(3, 24100)}, 24000), (Dates{1, 3})) << "a spike between";
    EXPECT_EQ(keptDates({bar(1, 24000), bar(2, 24100), bar(3, 713700)}, 24000), (Dates{1, 2})) << "the newest";
    EXPECT_EQ(keptDates({bar(1, 713700), bar(2, 24000), bar(3, 24100)}, 24000), (Dates{2, 3})) << "the oldest";
    // With no reference the newest bar cannot simply be taken as right, or the spike would stay
    // and the two real bars would go. It has to be weighed against its older neighbours.
    EXPECT_EQ(keptDates({bar(1, 24000), bar(2, 24100), bar(3, 713700)}, 0), (Dates{1, 2})) << "no previous close";
    EXPECT_EQ(keptDates({bar(1, 24000), bar(2, 24100, 713700), bar(3, 24200)}, 24200), (Dates{1, 3})) << "a high";
    // A tenfold step is kept because bars on both sides of it agree with each other: 240500
    // against 24000 is about 10, while the spikes above are near 30.
    EXPECT_EQ(keptDates({bar(1, 240000), bar(2, 240500), bar(3, 24000), bar(4, 24100)}, 24100), (Dates{1, 2, 3, 4}))
        << "ten for one";
}

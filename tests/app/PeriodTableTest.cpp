/*
 * Checks how period numbers translate to a unit and a multiple, which of them count as intraday or
 * standard, and which words and price ticks belong to a market. The configurable period 9 gets its
 * cycle from a profile file, so its test writes one in a scratch folder. The capability word and
 * the profile path are shared by the process, and the tests that change them set them back at the
 * end.
 */
#include "app/PeriodTable.h"

#include <gtest/gtest.h>

#include "app/MainProfile.h"
#include "app/MarketWords.h"
#include "app/ServerCapability.h"
#include "platform/Path.h"
#include "tests/support/TestSupport.h"

TEST(PeriodTable, PeriodCodes) {
    struct Case {
        int period;
        WORD unit, multiple;
        const char* name;
    } cases[] = {
        {1, 0xC0, 1, "1分"},  {2, 0x30, 1, "5分"},  {3, 0x30, 3, "15分"}, {4, 0x30, 6, "30分"},  {5, 0x30, 12, "60分"},
        {6, 0x10, 1, "日线"}, {7, 0x10, 7, "周线"}, {8, 0x10, 30, "月线"}, {10, 0x30, 36, "180分"},
    };
    // A cycle is its unit times its multiple: 0x30 stands for five minutes, so 36 of them make the
    // 180 minutes of period 10.
    for (const Case& c : cases) {
        WORD multiple = 0, unit = 0;
        CString name;
        EXPECT_TRUE(PeriodToCycle(c.period, &multiple, &unit, &name)) << c.period;
        EXPECT_EQ(unit, c.unit) << c.period;
        EXPECT_EQ(multiple, c.multiple) << c.period;
        EXPECT_EQ(name, CString(c.name)) << c.period;
    }
    // Odd start values reveal a write to the outputs. Period 9 succeeds without one, so its caller
    // has to get the cycle from GetMultiPeriodSetting.
    WORD multiple = 77, unit = 88;
    EXPECT_TRUE(PeriodToCycle(9, &multiple, &unit));  // the multi period: outputs untouched
    EXPECT_EQ(multiple, 77);
    EXPECT_EQ(unit, 88);
    EXPECT_FALSE(PeriodToCycle(11, &multiple, &unit));
    EXPECT_FALSE(PeriodToCycle(0, &multiple, &unit));
    EXPECT_EQ(multiple, 77);
}

TEST(PeriodTable, IntradayAndStandardPeriods) {
    EXPECT_TRUE(IsIntradayPeriod(5, 0));
    EXPECT_TRUE(IsIntradayPeriod(-1, 0));
    // For period 9 the second argument decides, and it is the kind read from the profile: 1 for
    // minutes and 2 for seconds are intraday, 0 for days is not. Period 6 ignores it.
    EXPECT_TRUE(IsIntradayPeriod(9, 1));
    EXPECT_TRUE(IsIntradayPeriod(9, 2));
    EXPECT_FALSE(IsIntradayPeriod(9, 0));
    EXPECT_FALSE(IsIntradayPeriod(10, 0));
    EXPECT_FALSE(IsIntradayPeriod(6, 1));

    SetServerCapabilityWord(0);
    EXPECT_FALSE(IsStandardPeriod(0x10, 7));
    // Bit 0x2000 of the capability word is what admits a multiple of 7 here; the same call fails
    // with the word at 0.
    SetServerCapabilityWord(0x2000);
    EXPECT_TRUE(IsStandardPeriod(0x10, 7));
    EXPECT_TRUE(IsStandardPeriod(0x10, 360));
    EXPECT_TRUE(IsStandardPeriod(0x30, 12));
    EXPECT_TRUE(IsStandardPeriod(0xC0, 1));
    // Being in the period table is not enough: 0x30 times 36 is period 10, yet it is not standard.
    EXPECT_FALSE(IsStandardPeriod(0x30, 36));
    EXPECT_FALSE(IsStandardPeriod(0xC0, 5));
    EXPECT_FALSE(IsStandardPeriod(0xE0, 1));
    SetServerCapabilityWord(0);
}

TEST(PeriodTable, MultiPeriodSettingFromTheProfile) {
    const std::string dir = testsupport::MakeScratchDir("h4-multiperiod");
    const std::string ini = dir + "CorvelStar.ini";
    const CString saved = GetMainProfilePath();
    SetMainProfilePath(path::FromNative(ini).c_str());

    struct Case {
        const char* text;  // profile contents (UTF-8 source, GBK at run time)
        WORD unit, multiple;
        int kind;
        const char* name;
    } cases[] = {
        {"", 0x10, 10, 0, "10日"},
        {"[多日线天数]\r\n多周期类型=1\r\n多分钟=7\r\n", 0xC0, 7, 1, "7分"},
        {"[多日线天数]\r\n多周期类型=1\r\n", 0xC0, 3, 1, "3分"},
        {"[多日线天数]\r\n多周期类型=2\r\n多秒钟=15\r\n", 0xE0, 15, 2, "15秒"},
        {"[多日线天数]\r\n多周期类型=5\r\n多日线天数=20\r\n", 0x10, 20, 5, "20日"},
    };
    for (const Case& c : cases) {
        // The file is rewritten for each case, so no key carries over. A missing count falls back
        // to 10 days or 3 minutes.
        testsupport::WriteFileBytes(ini, c.text);
        WORD multiple = 0, unit = 0;
        CString name;
        // Starts at -1 so that a kind of 0 is seen to be written. A kind of 5 is handed back as 5
        // although it is treated as days.
        int kind = -1;
        EXPECT_EQ(GetMultiPeriodSetting(9, &multiple, &unit, &name, &kind), 0);
        EXPECT_EQ(unit, c.unit) << c.name;
        EXPECT_EQ(multiple, c.multiple) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(name, CString(c.name));
    }
    // Other periods only reset the multiple.
    WORD multiple = 9, unit = 0x55;
    GetMultiPeriodSetting(6, &multiple, &unit, nullptr);
    EXPECT_EQ(multiple, 1);
    EXPECT_EQ(unit, 0x55);
    SetMainProfilePath(saved);
}

TEST(MarketWords, PriceTicks) {
    struct Case {
        float price;
        float tick;
    } cases[] = {
        {0.25f, 0.001f}, {0.26f, 0.005f}, {0.5f, 0.005f}, {1.99f, 0.01f}, {5.0f, 0.025f}, {29.99f, 0.05f},
        {50.0f, 0.1f},   {100.0f, 0.25f}, {150.0f, 0.5f}, {1000.0f, 1.0f}, {9995.0f, 2.5f}, {10000.0f, 0.001f},
    };
    // A band includes its upper bound: 0.25 still ticks 0.001 and 0.26 already 0.005. From 10000
    // on the tick drops back to 0.001.
    for (const Case& c : cases) EXPECT_EQ(GetPriceTick(c.price, 0x1101), c.tick) << c.price;
    EXPECT_EQ(GetPriceTick(0.1f, 0x4003), 0.05f);  // kind 3 ticks 0.05 at any price
    EXPECT_EQ(GetPriceTick(20000.0f, 0x1103), 0.05f);
}

// The second number is compared with the first: equal or opposite size gives the double words, 0
// gives the turnover word, and in between its sign picks opening or closing while the flag picks
// the side. With 0 and 0 both double tests hold, so their order decides.
TEST(MarketWords, FuturesDirectionAndInstrumentWords) {
    EXPECT_STREQ(GetTradeDirectionName(0, 0, TRUE), "双平仓");  // the first test wins
    EXPECT_STREQ(GetTradeDirectionName(10, -10, FALSE), "双平仓");
    EXPECT_STREQ(GetTradeDirectionName(10, 10, FALSE), "双开仓");
    EXPECT_STREQ(GetTradeDirectionName(10, 0, TRUE), "换手");
    EXPECT_STREQ(GetTradeDirectionName(10, -4, TRUE), "空平仓");
    EXPECT_STREQ(GetTradeDirectionName(10, -4, FALSE), "多平仓");
    EXPECT_STREQ(GetTradeDirectionName(10, 4, TRUE), "多开仓");
    EXPECT_STREQ(GetTradeDirectionName(10, 4, FALSE), "空开仓");

    EXPECT_STREQ(GetInstrumentWord(0x8001), "货币");
    EXPECT_STREQ(GetInstrumentWord(0x4101), "合约");
    EXPECT_STREQ(GetInstrumentWord(0x5001), "合约");
    EXPECT_STREQ(GetInstrumentWord(0x1101), "股票");
    EXPECT_FALSE(IsStockIndexFutures(0x4101));
}

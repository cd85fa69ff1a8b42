// A previous close must agree with the stored day before the market day
// (or its ex-rights step), whichever road brings it: a code table that
// disagrees gives way to the stored close, with a counted run-log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/RunLog.h"
#include "data/DataPaths.h"
#include "data/ExRightsMap.h"
#include "data/PlausiblePrevClose.h"
#include "data/StockInfo.h"
#include "platform/Path.h"
#include "tests/data/LocalChannelFixtures.h"
#include "tests/support/TestSupport.h"

using marketfixtures::Code;
using storefixtures::Bar;
using storefixtures::BarBytes;

namespace {

const StockCode kStock = Code(0x1101, "600000");   // the table's previous close 10000
const StockCode kListed = Code(0x1101, "600001");  // no day file: a new listing

class PlausiblePrevCloseTest : public localfixtures::ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        CloseRunLog();
        Market(0x1100, 3);
        // The last stored days: Friday 2024-01-05 closed at 9.900, and the
        // Friday before New Year's Day.
        WriteDays(kStock, {Bar(20231229, 9800, 9900, 9700, 9850), Bar(20240104, 10000, 10100, 9900, 10000),
                           Bar(20240105, 10000, 10000, 9800, 9900)});
    }
    void TearDown() override {
        ClearExRightsMap(false);
        CloseRunLog();
        ChannelTest::TearDown();
    }
    static void WriteDays(const StockCode& code, const std::vector<BarRecord>& bars) {
        const int16_t period = 1;
        const CString path = BuildDataFilePath(&code, kDataDayBars, kPathOrdinary, "", &period);
        ASSERT_FALSE(path.IsEmpty());
        testsupport::WriteFileBytes(path::ToNative(path.str()), BarBytes(bars));
    }
    std::string RunLogText() const { return testsupport::ReadFileBytes(home + "Setting/runlog.dat"); }
};

}  // namespace

TEST_F(PlausiblePrevCloseTest, APreviousCloseAgreesWithTheStoredDayBefore) {
    const StockInfo* stock = FindStock(&kStock, false);
    ASSERT_NE(stock, nullptr);
    // An unrelated event: the table names none on these days.
    ReplaceExRightsMap({{kStock, {ExRightsRecord{1, 20200102, 1.0f, -0.1f, 0, 0, 0, 0.1f}}}});
    struct Case {
        int64_t prevClose;
        uint32_t date;
        bool plausible;
        const char* why;
    } const cases[] = {
        {9900, 20240108, true, "the stored Friday's close on Monday"},
        {9901, 20240108, false, "one unit off the stored close"},
        {9999, 20240108, false, "1 % above it, inside the day's band"},
        {9600, 20240108, false, "3 % below it with no event named"},
        {9850, 20240102, true, "across the New Year holiday"},
        {9900, 20240102, false, "the close of a later day across the holiday"},
        {9600, 20240110, true, "days missing from the file: within the band of the stock's"},
        {12000, 20240110, false, "days missing from the file: beyond the band"},
        {7000, 20240110, false, "days missing from the file: far below, no event named that day"},
        {0, 20240108, false, "none"},
        {-9900, 20240108, false, "negative"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPlausiblePrevClose(c.prevClose, *stock, c.date), c.plausible) << c.why;
    uint32_t storedDate = 0;
    int64_t storedClose = 0;
    EXPECT_FALSE(StoredDayBefore(kListed, 20240108, storedDate, storedClose)) << "a new listing has no stored day";
    EXPECT_TRUE(IsPlausiblePrevClose(10150, *FindStock(&kListed, false), 20240108));
}

TEST_F(PlausiblePrevCloseTest, AnExRightsEventTheTableNamesMovesTheBaseByItsStep) {
    const StockInfo* stock = FindStock(&kStock, false);
    ASSERT_NE(stock, nullptr);
    // A dividend of 300 a share on Monday (the small market's price unit is
    // 1), then ten bonus shares for ten.
    ReplaceExRightsMap({{kStock, {ExRightsRecord{1, 20240108, 1.0f, -300.0f, 0, 0, 0, 300.0f}}}});
    EXPECT_TRUE(IsPlausiblePrevClose(9600, *stock, 20240108));
    EXPECT_TRUE(IsPlausiblePrevClose(9599, *stock, 20240108)) << "within a tick of the step";
    EXPECT_FALSE(IsPlausiblePrevClose(9590, *stock, 20240108));
    EXPECT_FALSE(IsPlausiblePrevClose(9650, *stock, 20240108));
    EXPECT_TRUE(IsPlausiblePrevClose(9900, *stock, 20240108)) << "the stored close itself";
    ReplaceExRightsMap({{kStock, {ExRightsRecord{1, 20240108, 2.0f, 0, 1.0f, 0, 0, 0}}}});
    EXPECT_TRUE(IsPlausiblePrevClose(4950, *stock, 20240108));
    EXPECT_FALSE(IsPlausiblePrevClose(5200, *stock, 20240108));

    // Without the stored day only an event the table names for the day lets
    // the base leave the day's band (downwards, to the bar rule's step); a
    // folder without the table knows of none.
    const StockInfo* listed = FindStock(&kListed, false);
    ASSERT_NE(listed, nullptr);
    const int64_t half = listed->m_lPrevClose / 2;
    EXPECT_FALSE(IsPlausiblePrevClose(half, *listed, 20240108)) << "the event is another stock's";
    ReplaceExRightsMap({{kListed, {ExRightsRecord{1, 20240108, 2.0f, 0, 1.0f, 0, 0, 0}}}});
    EXPECT_TRUE(IsPlausiblePrevClose(half, *listed, 20240108));
    EXPECT_FALSE(IsPlausiblePrevClose(half, *listed, 20240109)) << "the event was the day before";
    EXPECT_FALSE(IsPlausiblePrevClose(listed->m_lPrevClose * 2, *listed, 20240108)) << "an event never raises it";
    ClearExRightsMap(false);
    EXPECT_FALSE(IsPlausiblePrevClose(half, *listed, 20240108));
}

TEST_F(PlausiblePrevCloseTest, ALoginsCodeTableThatMovesTheBaseGivesWayToTheStoredDay) {
    ReplaceExRightsMap({{kStock, {ExRightsRecord{1, 20200102, 1.0f, -0.1f, 0, 0, 0, 0.1f}}}});
    const std::string section = marketfixtures::BuildSection(
        0x1100, 20240108, {marketfixtures::MakeKind("A股", 0x1101, 0, 3)},
        {marketfixtures::MakeCode(0x1101, "600000", "S", 9990, 1000), marketfixtures::MakeCode(0x1101, "600001", "S", 10150, 1001),
         marketfixtures::MakeCode(0x1101, "600002", "S", 10200, -5)});
    ASSERT_EQ(marketfixtures::Apply(section, 3), 1);
    EXPECT_EQ(FindStock(&kStock, false)->m_lPrevClose, 9900);
    EXPECT_EQ(FindStock(&kListed, false)->m_lPrevClose, 10150);
    const StockCode third = Code(0x1101, "600002");
    EXPECT_EQ(FindStock(&third, false)->m_lAvgVolume5, 0) << "a negative average volume is none";
    CloseRunLog();
    EXPECT_NE(RunLogText().find("代码表:丢弃不合理的昨收1条"), std::string::npos);
    // The table that agrees is taken as sent.
    const std::string agreeing = marketfixtures::BuildSection(
        0x1100, 20240108, {marketfixtures::MakeKind("A股", 0x1101, 0, 1)},
        {marketfixtures::MakeCode(0x1101, "600000", "S", 9900, 1000)});
    ASSERT_EQ(marketfixtures::Apply(agreeing, 1), 1);
    EXPECT_EQ(FindStock(&kStock, false)->m_lPrevClose, 9900);
}

/*
 * Checks which trading day counts as the held one: a loaded market table's date comes before the
 * clock, and the weekday before today serves when no table is there. The cases apply dated tables
 * to the shared registry, some under a fake clock, and read the day back. A plain test covers the
 * stepping back over calendar days.
 */
#include <gtest/gtest.h>

#include "data/HeldTradingDay.h"
#include "platform/Time.h"
#include "tests/data/MarketFixtures.h"

using namespace marketfixtures;

namespace {

class HeldTradingDayTest : public MarketTest {
protected:
    // The fake clock outlives the test object, so it is taken off here, or later tests would run
    // in 2026.
    void TearDown() override {
        timeutil::SetClockForTesting(nullptr);
        MarketTest::TearDown();
    }
    // A market table of one kind dated date.
    static void AddDated(uint16_t type, int32_t date) {
        ASSERT_EQ(1, Apply(BuildSection(type, date, {MakeKind("A", static_cast<uint16_t>(type | 1), 0, 1)},
                                        {MakeCode(static_cast<uint16_t>(type | 1), "600000", "A")}),
                           1));
    }
};

}  // namespace

// The clock says 2026-12-17 (a Thursday); the folder's data end years before.
TEST_F(HeldTradingDayTest, TheTablesDayWinsOverTheClock) {
    timeutil::SetClockForTesting([] { return int64_t{1797465600} * 1000; });  // 2026-12-17 08:00 Shanghai
    EXPECT_EQ(LastHeldTradingDay(), 20261216) << "no table: the weekday before today";
    AddDated(0x1200, 20241230);
    EXPECT_EQ(LastHeldTradingDay(), 20241230) << "any table's date";
    AddDated(0x1100, 20241231);
    EXPECT_EQ(LastHeldTradingDay(), 20241231) << "Shanghai's";
}

TEST_F(HeldTradingDayTest, ADamagedTablesDateIsPassedOver) {
    // Month 13 and day 99 make no date, so Shanghai loses the precedence it has in the test above.
    AddDated(0x1100, 20241399);
    AddDated(0x1200, 20241231);
    EXPECT_EQ(LastHeldTradingDay(), 20241231);
}

// 20240315 less 30 days is 15 back to 29 February and 15 more to the 14th. What is no date,
// 20241399 or 0, comes back unchanged.
TEST(CalendarDaysBeforeTest, CountsCalendarDays) {
    struct Case {
        int day, days, before;
    } cases[] = {
        {20241231, 30, 20241201}, {20240315, 30, 20240214}, {20250110, 30, 20241211},
        {20240301, 1, 20240229},  {20241399, 30, 20241399}, {0, 30, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CalendarDaysBefore(c.day, c.days), c.before) << c.day;
}

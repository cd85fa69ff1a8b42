/*
 * Checks the conversions between packed bar times, date numbers and CTime, together with the
 * calendar helpers behind them. Packed values leave out the century or even the year, so the tests
 * pin down how each period and kind is read. Where a result depends on the present day, a
 * ScopedTestClock fixes the time first. Refused input shows up as time zero, 0, -1 or an empty
 * text, depending on the function.
 */
#include "app/BarTime.h"

#include <gtest/gtest.h>

namespace {

// The test clock is set in milliseconds, hence the factor 1000.
int64_t LocalMs(int y, int mo, int d, int h, int mi, int s) { return timeutil::FromLocal(y, mo, d, h, mi, s) * 1000; }

// Time zero marks a refused value; showing it as a word keeps the expectation independent of the
// local time zone.
CString Show(const CTime& t) { return t.GetTime() == 0 ? CString("zero") : t.Format("%Y-%m-%d %H:%M:%S"); }

}  // namespace

// Minute values read as years since 1990, month, day, hour and minute in two digits each:
// 1905121030 splits into 19 05 12 10 30, and 1990 + 19 is 2009. Wrong months and days of plain
// dates are repaired, whereas an impossible hour or minute makes the whole value zero.
TEST(BarTime, DecodesPackedTimesByPeriod) {
    struct Case {
        DWORD value;
        int period, kind;
        const char* expected;
    } cases[] = {
        {1905121030, 1, 0, "2009-05-12 10:30:00"},   // minute period
        {805121030, 2, 0, "1998-05-12 10:30:00"},    // single year digit: 1990 + 8
        {1905121030, 10, 0, "2009-05-12 10:30:00"},  // 180-minute bars come as minute times
        {1905121030, 9, 1, "2009-05-12 10:30:00"},   // multi-minute
        {20090512, -1, -1, "2009-05-12 00:00:00"},   // plain date
        {20090512, 6, 0, "2009-05-12 00:00:00"},
        {20400101, -1, -1, "2040-01-01 00:00:00"},   // years after 2037 are real years
        {99991231, -1, -1, "9999-12-31 00:00:00"},
        {20091305, -1, -1, "2009-01-05 00:00:00"},   // month out of range becomes 1
        {20090500, -1, -1, "2009-05-01 00:00:00"},   // day out of range becomes 1
        {20090231, -1, -1, "2009-03-03 00:00:00"},   // the calendar rolls a short month over
        {1900, -1, -1, "zero"},
        {0, 1, 0, "zero"},
        {1905122530, 1, 0, "zero"},                  // hour 25
        {1905121075, 1, 0, "zero"},                  // minute 75
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(BarTimeToCTime(c.value, 0, c.period, c.kind)), CString(c.expected)) << c.value << " p" << c.period;
}

// Here the value has no year: 512103015 splits into 05 12 10 30 15, month down to second. The same
// number therefore gives 2015 or 2041 depending on the clock.
TEST(BarTime, MultiSecondTimesUseTheCurrentYear) {
    timeutil::ScopedTestClock clock(LocalMs(2015, 6, 1, 12, 0, 0));
    EXPECT_EQ(Show(BarTimeToCTime(512103015, 0, 9, 2)), CString("2015-05-12 10:30:15"));
    clock.Set(LocalMs(2041, 1, 2, 9, 0, 0));
    EXPECT_EQ(Show(BarTimeToCTime(512103015, 0, 9, 2)), CString("2041-05-12 10:30:15"));
}

TEST(BarTime, MinutePackingStopsAt2032) {
    EXPECT_EQ(PackMinuteBarTime(2009, 5, 12, 10, 30), 1905121030u);
    // The year part is 0 for 1990 and leading zeros vanish, so 00 01 01 00 00 becomes 1010000.
    EXPECT_EQ(PackMinuteBarTime(1990, 1, 1, 0, 0), 1010000u);
    // The last minute that fits: 2032 gives 4212312359, below the 32-bit limit of 4294967295,
    // while the first day of 2033 would start with 43 and exceed it.
    EXPECT_EQ(PackMinuteBarTime(2032, 12, 31, 23, 59), 4212312359u);
    EXPECT_EQ(Show(BarTimeToCTime(4212312359u, 0, 1, 0)), CString("2032-12-31 23:59:00"));
    // Refused: the u32 range ends in 2032, and fields must be real.
    EXPECT_EQ(PackMinuteBarTime(2033, 1, 1, 9, 30), 0u);
    EXPECT_EQ(PackMinuteBarTime(1989, 12, 31, 9, 30), 0u);
    EXPECT_EQ(PackMinuteBarTime(2009, 13, 1, 9, 30), 0u);
    EXPECT_EQ(PackMinuteBarTime(2009, 5, 12, 24, 0), 0u);
}

// Takes and returns dates as YYYYMMDD numbers. A month 0, a day 32 or a year before 1900 gives -1.
TEST(BarTime, PreviousWeekday) {
    struct Case {
        int date, expected;
    } cases[] = {
        {20091207, 20091204},  // Monday -> Friday
        {20091206, 20091204},  // Sunday -> Friday
        {20091205, 20091204},  // Saturday -> Friday
        {20091208, 20091207},  // Tuesday -> Monday
        {20100104, 20100101},  // weekdays only: holidays are not known here
        {20100102, 20100101},
        {20100101, 20091231},  // across the year end
        {20080301, 20080229},  // Saturday after a leap day
        {20090001, -1},
        {20091232, -1},
        {18991231, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(GetPreviousWeekday(c.date), c.expected) << c.date;
}

TEST(BarTime, CalendarRules) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2008));
    // The function accepts a bare year as well as a full date number.
    EXPECT_TRUE(IsLeapYear(20080101));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2009));
    // Months count from 0, so 1 is February, 10 November and 11 December. Index 12 lies past the
    // year and gives 30.
    EXPECT_EQ(GetDaysInMonth(2008, 1), 29);
    EXPECT_EQ(GetDaysInMonth(2009, 1), 28);
    EXPECT_EQ(GetDaysInMonth(2009, 10), 30);
    EXPECT_EQ(GetDaysInMonth(2009, 11), 31);
    EXPECT_EQ(GetDaysInMonth(2009, 12), 30);
    // Both ends of the range, 1971 and 2038, are included.
    EXPECT_TRUE(IsYearInRange(1971));
    EXPECT_TRUE(IsYearInRange(2038));
    EXPECT_FALSE(IsYearInRange(1970));
    EXPECT_FALSE(IsYearInRange(2039));
}

// Unlike the lenient decoding of plain bar dates, which rolls 20090231 over to March 3, this check
// refuses days the month does not have.
TEST(BarTime, ValidPastDates) {
    timeutil::ScopedTestClock clock(LocalMs(2009, 12, 7, 10, 0, 0));
    EXPECT_TRUE(IsValidPastDate(20080229));
    EXPECT_TRUE(IsValidPastDate(20091207));   // today at 00:00 has passed
    EXPECT_FALSE(IsValidPastDate(20090229));  // not a leap year
    EXPECT_FALSE(IsValidPastDate(20091208));  // tomorrow
    EXPECT_FALSE(IsValidPastDate(19700101));  // year out of range
    EXPECT_FALSE(IsValidPastDate(20091131));
    EXPECT_EQ(Show(DateNumberToCTime(20090512)), CString("2009-05-12 00:00:00"));
    // An impossible date converts to time zero and is not rolled over.
    EXPECT_EQ(DateNumberToCTime(20090229).GetTime(), 0);
}

TEST(BarTime, CurrentDateAndTimeFollowTheClock) {
    timeutil::ScopedTestClock clock(LocalMs(2009, 12, 7, 9, 30, 5));
    EXPECT_EQ(GetCurrentDateNumber(), 20091207);
    // The time is the number HHMMSS, so 09:30:05 loses its leading zero and becomes 93005.
    EXPECT_EQ(GetTimeOfDayNumber(), 93005);
}

// Date 0 leaves out the date part and time -1 the time part; with both given they are joined
// without a space.
TEST(BarTime, DateTimeText) {
    EXPECT_EQ(FormatDateTimeText(0, 93000), CString("09:30:00"));
    EXPECT_EQ(FormatDateTimeText(20091207, -1), CString("2009年12月07日"));
    EXPECT_EQ(FormatDateTimeText(20091207, 150000), CString("2009年12月07日15:00:00"));
    EXPECT_EQ(FormatDateTimeText(19710101, -1), CString(""));
}

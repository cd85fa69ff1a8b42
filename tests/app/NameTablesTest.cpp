/*
 * Checks the functions that turn packed bar times, weekday numbers, trade flags and chart element
 * names into text or codes. Bar times come in several packed forms, and the period, with the unit
 * for period 9, tells which one applies. The tests are independent, apart from a test clock set
 * where a time has no year of its own.
 */
#include "app/NameTables.h"

#include <gtest/gtest.h>

#include "app/BarTime.h"

TEST(NameTables, FormatBarTimeByPeriod) {
    // Minute times are packed as year since 1990, month, day, hour and minute: 1812311500 is
    // 18+1990 = 2008, 12/31, 15:00. Ticks hold month to second without a year, and daily values
    // are plain dates. In 1905122530 the hour would be 25, so the number itself is shown.
    struct Case {
        DWORD value;
        int period, unit;
        const char* expected;
    } cases[] = {
        {1812311500, 5, 0, "2008/12/31/15:00,三"},     // minute period, a Wednesday
        {1812311500, 1, 0, "2008/12/31/15:00,三"},
        {1812311500, 10, 0, "2008/12/31/15:00,三"},
        {20081231, 6, 0, "2008/12/31,三"},
        {20081231, 8, 0, "2008/12/31,三"},
        {20091207, 9, 0, "2009/12/07,一"},             // multi-day
        {1231093005, 9, 2, "12/31-09:30:05"},          // ticks
        {1812311500, 9, 1, "2008/12/31-15:00"},        // multi-minute
        {805121030, 2, 0, "1998/05/12/10:30,二"},
        {0, 5, 0, ""},
        {0, 9, 2, ""},
        {20081231, 0, 0, "20081231"},                  // periods without a text form
        {20081231, 11, 0, "20081231"},
        {1905122530, 1, 0, "1905122530"},              // an invalid time shows its number
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatBarTime(c.value, c.period, c.unit), CString(c.expected)) << c.value << " p" << c.period;
}

TEST(NameTables, WeekdayNames) {
    const char* expected[] = {"", "日", "一", "二", "三", "四", "五", "六", ""};
    // Days count from 1 for Sunday to 7 for Saturday; numbers outside that range give an empty
    // text.
    for (int i = 0; i <= 8; ++i) EXPECT_STREQ(GetWeekdayName(i), expected[i]) << i;
    EXPECT_STREQ(GetWeekdayName(-1), "");
}

TEST(NameTables, MinuteTimeDates) {
    EXPECT_EQ(MinuteTimeToDate(1905121030), 20090512);
    EXPECT_EQ(MinuteTimeToDate(805121030), 19980512);
    EXPECT_EQ(MinuteTimeToDate(2005121030), 20100512);
    // 42+1990 gives 2032. The value exceeds the signed 32-bit range, so it must be handled as
    // unsigned.
    EXPECT_EQ(MinuteTimeToDate(4212312359u), 20321231);
}

TEST(NameTables, BarDay) {
    auto show = [](const CTime& t) { return t.GetTime() == 0 ? CString("zero") : t.Format("%Y-%m-%d %H:%M"); };
    // Tick times lack a year, so 512103015 (05/12 10:30:15) takes 2015 from this clock. The clock
    // is set in milliseconds, hence the factor 1000.
    timeutil::ScopedTestClock clock(timeutil::FromLocal(2015, 6, 1, 12, 0, 0) * 1000);
    EXPECT_EQ(show(BarTimeToDay(512103015, 9, 2)), CString("2015-05-12 00:00"));
    EXPECT_EQ(show(BarTimeToDay(1905121030, 9, 1)), CString("2009-05-12 00:00"));
    EXPECT_EQ(show(BarTimeToDay(805121030, 9, 1)), CString("1998-05-12 00:00"));
    EXPECT_EQ(show(BarTimeToDay(20090512, 6, 0)), CString("2009-05-12 00:00"));
    EXPECT_EQ(show(BarTimeToDay(0, 6, 0)), CString("zero"));
}

TEST(NameTables, TradeActionWords) {
    EXPECT_STREQ(GetTradeActionName(0x10000 | 0x40000), "开仓");
    EXPECT_STREQ(GetTradeActionName(0x40000 | 0x20000), "加仓");
    // The flags are read in combination: 0x80000 together with 0x20000 gives 平仓, but 0x80000 alone
    // gives 减仓.
    EXPECT_STREQ(GetTradeActionName(0x20000 | 0x80000), "平仓");
    EXPECT_STREQ(GetTradeActionName(0x80000), "减仓");
    EXPECT_STREQ(GetTradeActionName(0x1), "未指定");
}

TEST(NameTables, ChartElementTypes) {
    int code = -5;
    EXPECT_EQ(GetChartElementType("LINE", code), 6);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(GetChartElementType("DataPie", code), 8);
    EXPECT_EQ(code, 33);
    EXPECT_EQ(GetChartElementType("fixedtxt", code), 5);
    EXPECT_EQ(code, 8);
    EXPECT_EQ(GetChartElementType("icon", code), 4);
    EXPECT_EQ(code, 30);
    // An unknown name returns 0 and does not touch the code, which still holds the 30 from icon.
    // Callers must test the result before using the code.
    EXPECT_EQ(GetChartElementType("circle", code), 0);
    EXPECT_EQ(code, 30);  // unchanged
    EXPECT_EQ(GetChartElementType(nullptr, code), 0);
}

TEST(NameTables, FixedTextAndMarketBits) {
    const char full[32] = {'a', 'b', ' ', ' ', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n',
                           'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '1', '2', '3', ' '};
    // The array has no terminator, so the length must bound the read. Only the trailing space is
    // removed; the inner ones stay.
    EXPECT_EQ(GetFixedText(full, 32), CString("ab  cdefghijklmnopqrstuvwxyz123"));
    // Leading spaces are dropped too, and the text ends at the first zero byte although the given
    // length reaches past it.
    EXPECT_EQ(GetFixedText("  name\0junk", 11), CString("name"));
    // The low bit is cleared, and the remaining 0x8000 reads as -32768 in a signed 16-bit value.
    EXPECT_EQ(GetMarketClass(0x8001), -32768);
    EXPECT_EQ(GetMarketGroup(0x1215), 0x1210);
}

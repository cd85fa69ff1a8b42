/*
 * Tests of local time values, their formatting, time spans and the replaceable clock. Expected
 * values rest on the fixed UTC+8 zone, so local hours are 8 ahead of the UTC ones.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

// Tests run with TZ=Asia/Shanghai (UTC+8, no daylight saving since 1991).

TEST(Time, LocalFieldsRoundTrip) {
    CTime t(2009, 5, 12, 10, 30, 15);
    EXPECT_EQ(t.GetTime(), 1242095415);  // 02:30:15 UTC
    EXPECT_EQ(t.GetYear(), 2009);
    EXPECT_EQ(t.GetMonth(), 5);
    EXPECT_EQ(t.GetDay(), 12);
    EXPECT_EQ(t.GetHour(), 10);
    EXPECT_EQ(t.GetMinute(), 30);
    EXPECT_EQ(t.GetSecond(), 15);
    EXPECT_EQ(t.GetDayOfWeek(), 3);  // Tuesday, 1 = Sunday
    EXPECT_EQ(timeutil::LocalDateNumber(t.GetTime()), 20090512);
}

TEST(Time, FieldsOutOfRangeGiveZeroAndDaysRollOver) {
    // Zero appears here in two roles: as the answer to a field out of range, and as the true time
    // of the epoch, which is 08:00 local.
    struct Case {
        const char* name;
        int y, mo, d, h, mi, s;
        int64_t expected;  // -1: any non-zero value
    } cases[] = {
        {"year before 1900", 1899, 1, 1, 0, 0, 0, 0},
        {"month 0", 2009, 0, 1, 0, 0, 0, 0},
        {"month 13", 2009, 13, 1, 0, 0, 0, 0},
        {"day 32", 2009, 1, 32, 0, 0, 0, 0},
        {"hour 24", 2009, 1, 1, 24, 0, 0, 0},
        {"second 60", 2009, 1, 1, 0, 0, 60, 0},
        {"local epoch", 1970, 1, 1, 8, 0, 0, 0},
        {"before the epoch", 1970, 1, 1, 7, 59, 59, -1},
    };
    for (const auto& c : cases) {
        CTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        if (c.expected == -1) EXPECT_EQ(t.GetTime(), -1) << c.name;  // 1969-12-31 23:59:59 UTC is a real time
        else EXPECT_EQ(t.GetTime(), c.expected) << c.name;
    }
    // Day 30 passes the range check, which does not look at the month; February 2009 has 28 days,
    // so the date becomes March 2.
    CTime feb30(2009, 2, 30, 0, 0, 0);
    EXPECT_EQ(feb30.GetMonth(), 3);
    EXPECT_EQ(feb30.GetDay(), 2);
    CTime far(2200, 1, 1, 0, 0, 0);  // beyond 32 bits
    EXPECT_EQ(far.GetYear(), 2200);
    EXPECT_GT(far.GetTime(), int64_t{1} << 32);
}

TEST(Time, FormatCopiesGbkTextAndUsesTheCLocale) {
    CTime t(2009, 5, 12, 9, 5, 7);
    EXPECT_STREQ(t.Format("%Y-%m-%d %H:%M:%S"), "2009-05-12 09:05:07");
    EXPECT_STREQ(t.Format("%Y年%m月"), "2009年05月");
    EXPECT_STREQ(t.Format("%a %b %y %%"), "Tue May 09 %");
    EXPECT_STREQ(t.FormatGmt("%H:%M"), "01:05");
    EXPECT_STREQ(t.Format(""), "");
}

TEST(Time, SpansSplitIntoDayParts) {
    CTimeSpan s(2, 3, 4, 5);
    EXPECT_EQ(s.GetDays(), 2);
    EXPECT_EQ(s.GetHours(), 3);
    EXPECT_EQ(s.GetMinutes(), 4);
    EXPECT_EQ(s.GetSeconds(), 5);
    // 51 hours are 3060 minutes, plus 4; the 5 seconds are dropped.
    EXPECT_EQ(s.GetTotalMinutes(), (2 * 24 + 3) * 60 + 4);
    CTime a(2009, 12, 31, 23, 0, 0);
    CTime b = a + CTimeSpan(0, 2, 0, 0);
    EXPECT_EQ(b.GetYear(), 2010);
    EXPECT_EQ(b.GetHour(), 1);
    EXPECT_EQ((b - a).GetTotalSeconds(), 7200);
    EXPECT_LT(a, b);
}

TEST(Time, TestClockDrivesCurrentTimeAndTicks) {
    // The test clock counts milliseconds, CTime whole seconds.
    const int64_t start = CTime(2024, 2, 29, 14, 59, 58).GetTime() * 1000 + 250;
    {
        timeutil::ScopedTestClock clock(start);
        EXPECT_EQ(CTime::GetCurrentTime().GetTime(), start / 1000);
        SYSTEMTIME st{};
        GetLocalTime(&st);
        EXPECT_EQ(st.wYear, 2024);
        EXPECT_EQ(st.wMonth, 2);
        EXPECT_EQ(st.wDay, 29);
        // SYSTEMTIME counts weekdays from 0, CTime::GetDayOfWeek from 1.
        EXPECT_EQ(st.wDayOfWeek, 4);  // Thursday, 0 = Sunday
        EXPECT_EQ(st.wHour, 14);
        EXPECT_EQ(st.wMilliseconds, 250);
        GetSystemTime(&st);
        EXPECT_EQ(st.wHour, 6);

        DWORD t0 = GetTickCount();
        // 58.250 s plus 1.8 s is 60.050 s, so the time becomes 15:00:00: two whole seconds later,
        // with the minute back at 0.
        clock.Advance(1800);
        // The unsigned difference stays right even if the tick count wraps around in between.
        EXPECT_EQ(GetTickCount() - t0, 1800u);
        EXPECT_EQ(CTime::GetCurrentTime().GetTime(), start / 1000 + 2);
        EXPECT_EQ(CTime::GetCurrentTime().GetMinute(), 0);
    }
    // The system clock is back.
    EXPECT_GT(CTime::GetCurrentTime().GetYear(), 2023);
}

// The K-line page's bar merge, bar date keys and calendar steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart/framework/RedrawHold.h"
#include "chart/pages/BarMerge.h"
#include "chart/pages/KLineDates.h"
#include "data/BarUpdateDates.h"

namespace {

// A valid bar with the given key (only the keys' order matters to the merge)
// and a close that tells where it came from.
BarRecord DayBar(uint32_t date, int close, uint32_t flags = 0) {
    // All fields start at zero. The four prices are then set alike, so a positive close makes a
    // valid bar and a close of 0 an invalid one.
    BarRecord bar{};
    bar.m_dwDate = date;
    bar.m_nOpen = bar.m_nHigh = bar.m_nLow = bar.m_nClose = close;
    bar.m_dwFlags = flags;
    return bar;
}

std::vector<BarRecord> DateRun(uint32_t firstDate, int count, int close, uint32_t flags = 0) {
    std::vector<BarRecord> bars;
    // The keys simply count up by one with no regard to the calendar, which is enough for a merge
    // that compares them as numbers.
    for (int i = 0; i < count; ++i) bars.push_back(DayBar(firstDate + static_cast<uint32_t>(i), close, flags));
    return bars;
}

// Returns a copy, so the expectations do not depend on the buffer's own storage.
std::vector<BarRecord> Second(const CBarBuffer& buffer) {
    return {buffer.GetSecondBars(), buffer.GetSecondBars() + buffer.m_nSecondCount};
}

TEST(KLineBarMergeTest, OverlappingRunsMergeAscendingWithoutDuplicates) {
    CBarBuffer buffer;
    // Keys 1000 to 1499 are held and 1450 to 1749 arrive, so 50 are shared and 500 + 300 - 50 =
    // 750 bars remain. As the keys have no gap, index i must hold key 1000 + i.
    const std::vector<BarRecord> held = DateRun(1000, 500, 10);
    ASSERT_TRUE(MergeIntoSecondSeries(buffer, held.data(), 500));
    // 300 newer bars, the first 50 on held dates, arriving newest first.
    std::vector<BarRecord> arriving = DateRun(1450, 300, 20);
    // Arriving bars need not be in order: descending input must still give an ascending series.
    std::reverse(arriving.begin(), arriving.end());
    ASSERT_TRUE(MergeIntoSecondSeries(buffer, arriving.data(), 300));

    const std::vector<BarRecord> merged = Second(buffer);
    ASSERT_EQ(merged.size(), 750u);
    for (size_t i = 0; i < merged.size(); ++i) EXPECT_EQ(merged[i].m_dwDate, 1000 + i) << i;
    // Without the server flag the held bars of shared dates stay.
    EXPECT_EQ(merged[449].m_nClose, 10);
    // Indexes 450 to 499 are the shared keys, where the held close of 10 wins. Index 500 is key
    // 1500, the first that only the arriving run has.
    EXPECT_EQ(merged[450].m_nClose, 10);
    EXPECT_EQ(merged[499].m_nClose, 10);
    EXPECT_EQ(merged[500].m_nClose, 20);
}

TEST(KLineBarMergeTest, OnlyAServerBarReplacesAHeldOneAndInvalidBarsAreDropped) {
    CBarBuffer buffer;
    const std::vector<BarRecord> held = {DayBar(20060103, 10), DayBar(20060104, 11), DayBar(20060105, 12)};
    ASSERT_TRUE(MergeIntoSecondSeries(buffer, held.data(), 3));

    BarRecord zeroDate = DayBar(0, 50);
    BarRecord badLow = DayBar(20060106, 50);
    badLow.m_nLow = 0;
    BarRecord badOpen = DayBar(20060107, 50);
    badOpen.m_nOpen = -1;
    // Of the six arriving bars, the first replaces the held close 11 with 30, the second has no
    // server flag and loses to the held 12, the next three fail on date, low or open, and the last
    // is new. That leaves 3 + 1 = 4 bars.
    const std::vector<BarRecord> arriving = {DayBar(20060104, 30, kBarFlagFromServer), DayBar(20060105, 31),
                                             zeroDate, badLow, badOpen, DayBar(20060109, 32, kBarFlagFromServer)};
    ASSERT_TRUE(MergeIntoSecondSeries(buffer, arriving.data(), static_cast<int>(arriving.size())));

    const std::vector<BarRecord> merged = Second(buffer);
    ASSERT_EQ(merged.size(), 4u);
    const uint32_t dates[] = {20060103, 20060104, 20060105, 20060109};
    const int closes[] = {10, 30, 12, 32};
    for (size_t i = 0; i < merged.size(); ++i) {
        EXPECT_EQ(merged[i].m_dwDate, dates[i]);
        EXPECT_EQ(merged[i].m_nClose, closes[i]);
        // The server flag only decides the merge. It is cleared on the replacing bar and on the
        // added one alike, so it is not found in the stored series.
        EXPECT_EQ(merged[i].m_dwFlags & kBarFlagFromServer, 0u) << i;
    }
}

TEST(KLineBarMergeTest, NothingValidLeavesTheSeriesAlone) {
    CBarBuffer buffer;
    const std::vector<BarRecord> held = {DayBar(20060103, 10)};
    ASSERT_TRUE(MergeIntoSecondSeries(buffer, held.data(), 1));
    // One bar has no date and the other has prices of 0, so nothing is left to merge and the held
    // bar must survive.
    const std::vector<BarRecord> invalid = {DayBar(0, 10), DayBar(20060104, 0)};
    MergeIntoSecondSeries(buffer, invalid.data(), 2);
    EXPECT_FALSE(MergeIntoSecondSeries(buffer, held.data(), 0));
    EXPECT_FALSE(MergeIntoSecondSeries(buffer, nullptr, 3));
    EXPECT_EQ(Second(buffer).size(), 1u);
    CBarBuffer none;
    // With no held bars and no valid arriving ones the merge reports false and the count stays 0,
    // so a caller can tell that there is still no series.
    EXPECT_FALSE(MergeIntoSecondSeries(none, invalid.data(), 2));
    EXPECT_EQ(none.m_nSecondCount, 0);

    // An empty series takes the valid bars as they come.
    CBarBuffer empty;
    const std::vector<BarRecord> unordered = {DayBar(20060105, 12), DayBar(0, 1), DayBar(20060103, 10)};
    ASSERT_TRUE(MergeIntoSecondSeries(empty, unordered.data(), 3));
    const std::vector<BarRecord> taken = Second(empty);
    ASSERT_EQ(taken.size(), 2u);
    // The bar without a date is dropped, and the other two keep their arriving order, the later
    // date first. Filling an empty series does not sort, unlike merging into a held one.
    EXPECT_EQ(taken[0].m_dwDate, 20060105u);
    EXPECT_EQ(taken[1].m_dwDate, 20060103u);
}

TEST(KLineDatesTest, Keys) {
    // The year counts from 1990 and the rest follows as MMDDhhmm: 16 * 100000000 + 12311500 =
    // 1612311500. The highest key that fits 32 bits is 4294967295, so 2032 (42) still fits and
    // 2033 (43) does not. A refused date gives 0, the key the merge drops as invalid.
    EXPECT_EQ(MakeMinuteDateKey(2006, 12, 31, 15, 0), 1612311500u);
    EXPECT_EQ(MakeMinuteDateKey(1995, 12, 31, 15, 0), 512311500u);
    EXPECT_EQ(MakeMinuteDateKey(0, 12, 31, 15, 0), 0u);
    // Past 2032 a minute key would wrap: refused.
    EXPECT_EQ(MakeMinuteDateKey(2033, 1, 3, 9, 35), 0u);
    EXPECT_EQ(MinuteDateToDay(1612311500u), 20061231u);
    EXPECT_EQ(MinuteDateToDay(512311500u), 19951231u);
    // The seconds key is MMDDhhmmss and has no year, so keys of different years cannot be told
    // apart or ordered by it.
    EXPECT_EQ(MakeSecondsDateKey(12, 31, 14, 59, 59), 1231145959u);
    EXPECT_EQ(MakeSecondsDateKey(13, 1, 0, 0, 0), 0u);
}

TEST(KLineDatesTest, WeekdaysAndMonths) {
    // Weekday() counts from Monday = 0 to Sunday = 6. SYSTEMTIME's wDayOfWeek starts with Sunday =
    // 0, so the two must not be mixed.
    EXPECT_EQ(Weekday(2006, 12, 31), 6);  // Sunday
    EXPECT_EQ(Weekday(2007, 1, 1), 0);    // Monday
    EXPECT_EQ(Weekday(2006, 2, 28), 1);   // Tuesday
    EXPECT_EQ(Weekday(2024, 2, 29), 3);   // Thursday

    SYSTEMTIME t{};
    t.wYear = 2006, t.wMonth = 11, t.wDay = 30;
    // Months carry over into the year both ways: November 2006 plus 3 is February 2007, and 14
    // back from there is December 2005.
    AddMonths(t, 3);
    EXPECT_EQ(t.wYear, 2007);
    EXPECT_EQ(t.wMonth, 2);
    AddMonths(t, -14);
    EXPECT_EQ(t.wYear, 2005);
    EXPECT_EQ(t.wMonth, 12);
}

TEST(KLineDatesTest, TradingDaysSkipTheWeekend) {
    struct Case {
        int year, month, day, n, wantYear, wantMonth, wantDay;
    };
    // The step adds calendar days and then moves a Saturday or Sunday on to Monday. That is why 1
    // and 2 days from a Friday give the same Monday. Holidays are not looked at: 1 January is a
    // valid result.
    const Case cases[] = {
        {2006, 12, 29, 1, 2007, 1, 1},  // Friday -> Saturday -> Monday
        {2006, 12, 29, 2, 2007, 1, 1},  // Friday -> Sunday -> Monday
        {2006, 12, 27, 1, 2006, 12, 28},
        {2008, 2, 28, 1, 2008, 2, 29},  // leap day, a Friday
        {2007, 2, 28, 1, 2007, 3, 1},
    };
    for (const Case& c : cases) {
        SYSTEMTIME t{};
        t.wYear = static_cast<WORD>(c.year), t.wMonth = static_cast<WORD>(c.month), t.wDay = static_cast<WORD>(c.day);
        // 9 is no weekday. It must come back unchanged, which shows that the function leaves this
        // field alone and callers cannot rely on it afterwards.
        t.wDayOfWeek = 9;
        AddTradingDays(t, c.n);
        EXPECT_EQ(t.wYear, c.wantYear) << c.day;
        EXPECT_EQ(t.wMonth, c.wantMonth) << c.day;
        EXPECT_EQ(t.wDay, c.wantDay) << c.day;
        EXPECT_EQ(t.wDayOfWeek, 9);
    }
}

TEST(KLineDatesTest, NextMinuteBarTime) {
    struct Case {
        int period, hour, minute, wantDay, wantHour, wantMinute;
    };
    // The first column is a period code, not minutes: code 1 steps 1 minute, code 2 steps 5, code
    // 5 steps 60. A step that reaches 11:30 gives 13:00 (10:30 + 60 minutes). After the day's last
    // bar the time goes to the next trading day, here Monday the 1st. Codes 10 and 0 leave the
    // time as it is.
    const Case cases[] = {
        {1, 9, 31, 29, 9, 32},   {1, 11, 29, 29, 13, 0},  {1, 14, 59, 1, 9, 31},  {2, 9, 55, 29, 10, 0},
        {2, 11, 25, 29, 13, 0},  {2, 15, 0, 1, 9, 35},    {4, 11, 0, 29, 13, 0},  {5, 10, 30, 29, 13, 0},
        {5, 14, 0, 29, 15, 0},   {10, 11, 0, 29, 11, 0},  {0, 11, 0, 29, 11, 0},
    };
    for (const Case& c : cases) {
        SYSTEMTIME t{};
        t.wYear = 2006, t.wMonth = 12, t.wDay = 29;  // a Friday
        t.wHour = static_cast<WORD>(c.hour), t.wMinute = static_cast<WORD>(c.minute);
        NextMinuteBarTime(t, c.period);
        EXPECT_EQ(t.wDay, c.wantDay) << c.period << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(t.wHour, c.wantHour) << c.period << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(t.wMinute, c.wantMinute) << c.period << " " << c.hour << ":" << c.minute;
    }
}

TEST(KLineDatesTest, SecondsBars) {
    // The segments are in minutes of the day: 570 is 9:30, 690 is 11:30, 780 is 13:00 and 900 is
    // 15:00. The pair of -1 ends the list, so the segment after it is not searched.
    const TradingSegment segments[] = {{570, 690}, {780, 900}, {-1, -1}, {1000, 1100}};
    TradingSegment found{};
    EXPECT_TRUE(FindTradingSegment(segments, 568, found));  // two minutes of grace
    EXPECT_EQ(found.m_nStart, 570);
    EXPECT_FALSE(FindTradingSegment(segments, 567, found));
    EXPECT_TRUE(FindTradingSegment(segments, 800, found));
    EXPECT_EQ(found.m_nStart, 780);
    EXPECT_FALSE(FindTradingSegment(segments, 1050, found));  // after the end mark

    int boundary = 0;
    // Bar boundaries are in seconds of the day, while the segments are in minutes. A time exactly
    // on a boundary belongs to the next bar: open + 29 ends at open + 30, but open + 30 ends at
    // open + 60.
    const int open = 570 * 60;
    ASSERT_TRUE(SecondsBarBoundary(segments, 30, open + 29, boundary));
    EXPECT_EQ(boundary, open + 30);
    ASSERT_TRUE(SecondsBarBoundary(segments, 30, open + 30, boundary));
    EXPECT_EQ(boundary, open + 60);
    // Bars of 420 s counted from 9:30 would put the end after 11:29 at 11:36; it is cut to 11:30.
    // A time in the midday break and a bar length of 0 are both refused.
    ASSERT_TRUE(SecondsBarBoundary(segments, 7 * 60, 689 * 60, boundary));
    EXPECT_EQ(boundary, 690 * 60);  // never past the segment's end
    EXPECT_FALSE(SecondsBarBoundary(segments, 30, 700 * 60, boundary));
    EXPECT_FALSE(SecondsBarBoundary(segments, 0, open, boundary));
}

TEST(KLineDatesTest, NestedRedrawHoldsCount) {
    ASSERT_EQ(GetRedrawHold(), 0);
    {
        RedrawHoldGuard outer;
        {
            RedrawHoldGuard inner;
            EXPECT_EQ(GetRedrawHold(), 2);
            // Release() gives the hold back at once and the guard remembers it, so its destructor
            // must not lower the count again.
            inner.Release();
            EXPECT_EQ(GetRedrawHold(), 1);
        }  // a released guard does not give the hold back twice
        EXPECT_EQ(GetRedrawHold(), 1);
        // A guard built with 0 takes no hold and so has none to give back.
        RedrawHoldGuard inactive(0);
        EXPECT_EQ(GetRedrawHold(), 1);
    }
    EXPECT_EQ(GetRedrawHold(), 0);
}

}  // namespace

/*
 * Turns yyyymmdd numbers into serial day numbers and back, so that steps cross month and year ends
 * without special cases. IsCalendarDay guards the stepping and weekday functions, while the text
 * functions format the digits as they come.
 */
#include "frames/HistoryDays.h"

#include "app/NameTables.h"
#include "data/BarDates.h"
#include "platform/Time.h"

namespace {

bool IsCalendarDay(int day) {
    const int y = day / 10000, m = day / 100 % 100, d = day % 100;
    if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    // The round trip catches days that a month does not have: 20230230 passes the range tests
    // above but cannot come back as itself.
    return static_cast<int>(DateOfDayNumber(CalendarDayNumber(y, m, d))) == day;
}

// Expects a day that IsCalendarDay has accepted.
long SerialOf(int day) { return static_cast<long>(CalendarDayNumber(day / 10000, day / 100 % 100, day % 100)); }

// 1 Sunday .. 7 Saturday; 1970-01-01 was a Thursday.
int WeekdayOfSerial(long serial) { return static_cast<int>(((serial % 7) + 7 + 4) % 7) + 1; }

}  // namespace

int DayOfWeekOf(int day) { return IsCalendarDay(day) ? WeekdayOfSerial(SerialOf(day)) : 0; }

// From Friday 20240301 a step of 1 lands on Saturday, moves on over Sunday and returns 20240304.
// The weekday is the only test, and a step other than 1 or -1 gives 0.
int StepTradingDay(int day, int step) {
    if (!IsCalendarDay(day) || (step != 1 && step != -1)) return 0;
    long serial = SerialOf(day) + step;
    while (WeekdayOfSerial(serial) == 1 || WeekdayOfSerial(serial) == 7) serial += step;
    return static_cast<int>(DateOfDayNumber(serial));
}

CString HistoryDayCaption(int day) {
    return CString::Formatted("%04d/%02d/%02d %s", day / 10000, day / 100 % 100, day % 100,
                              GetWeekdayName(DayOfWeekOf(day)));
}

CString NotYetOpenText(int day) {
    return CString::Formatted("%04d年%02d月%02d日 还没有开盘，不能查看。", day / 10000, day / 100 % 100, day % 100);
}

int TodayAsDay() {
    const CTime now = CTime::GetCurrentTime();
    return now.GetYear() * 10000 + now.GetMonth() * 100 + now.GetDay();
}

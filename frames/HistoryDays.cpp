#include "frames/HistoryDays.h"

#include "app/NameTables.h"
#include "platform/Time.h"

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

int CivilFromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp + (mp < 10 ? 3 : -9);
    const long y = yoe + era * 400 + (m <= 2);
    return static_cast<int>(y * 10000 + m * 100 + d);
}

bool IsCalendarDay(int day) {
    const int y = day / 10000, m = day / 100 % 100, d = day % 100;
    if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    return CivilFromDays(DaysFromCivil(y, m, d)) == day;
}

long SerialOf(int day) { return DaysFromCivil(day / 10000, day / 100 % 100, day % 100); }

// 1 Sunday .. 7 Saturday; 1970-01-01 was a Thursday.
int WeekdayOfSerial(long serial) { return static_cast<int>(((serial % 7) + 7 + 4) % 7) + 1; }

}  // namespace

int DayOfWeekOf(int day) { return IsCalendarDay(day) ? WeekdayOfSerial(SerialOf(day)) : 0; }

int StepTradingDay(int day, int step) {
    if (!IsCalendarDay(day) || (step != 1 && step != -1)) return 0;
    long serial = SerialOf(day) + step;
    while (WeekdayOfSerial(serial) == 1 || WeekdayOfSerial(serial) == 7) serial += step;
    return CivilFromDays(serial);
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

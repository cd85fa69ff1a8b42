/*
 * Converts between packed decimal times, date numbers and CTime, and answers calendar questions
 * such as month lengths and the previous weekday. The same 32-bit value means different things by
 * period and kind, so BarTimeToCTime chooses the layout first, then repairs day and month before
 * it builds the time. PackMinuteBarTime is the inverse of DecodeMinuteTime. DateNumberToCTime
 * accepts only what IsValidPastDate lets through, which in turn rests on the year range and month
 * lengths.
 */
#include "app/BarTime.h"

#include <ctime>

namespace {

constexpr DWORD k1e8 = 100000000;
constexpr DWORD k1e6 = 1000000;
constexpr DWORD k1e4 = 10000;

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// For example 3512311459 splits into 35 and 12311459, which is 2025, month 12, day 31, 14:59.
Fields DecodeMinuteTime(DWORD v) {
    DWORD t = v % k1e8;
    Fields f;
    f.year = kMinuteBarFirstYear + static_cast<int>(v / k1e8);
    f.month = static_cast<int>(t / k1e6);
    f.day = static_cast<int>((t / k1e4) % 100);
    f.hour = static_cast<int>((t % k1e4) / 100);
    f.minute = static_cast<int>(t % 100);
    return f;
}

CTime LocalMidnight(int year, int month, int day) { return CTime(year, month, day, 0, 0, 0); }

}  // namespace

CTime BarTimeToCTime(DWORD v, int /*reserved*/, int period, int kind) {
    const DWORD t = v % k1e8;
    if (t <= 1900) return CTime();
    Fields f;
    // These values carry no year, so the clock supplies it: 1231093015 is month 12, day 31,
    // 09:30:15.
    if (period == 9 && kind == 2) {
        f.year = CTime::GetCurrentTime().GetYear();
        f.month = static_cast<int>(v / k1e8);
        f.day = static_cast<int>((v % k1e8) / k1e6);
        f.hour = static_cast<int>((v % k1e6) / k1e4);
        f.minute = static_cast<int>((v % k1e4) / 100);
        f.second = static_cast<int>(v % 100);
    } else if ((period == 9 && kind == 1) || (period >= 1 && period <= 5)) {
        f = DecodeMinuteTime(v);
    } else {
        const int y = static_cast<int>(t / k1e4);
        // A minute time leaves its month and day here, at most 1231, while a date leaves its year,
        // so 1970 tells them apart: 3512311459 gives 1231, 20251231 gives 2025.
        if (y < 1970) {
            // A minute time passed with a day period (180-minute bars).
            f = DecodeMinuteTime(v);
        } else {
            // Time is 64-bit: years from 2038 on decode as themselves.
            f.year = y;
            f.month = static_cast<int>((t % k1e4) / 100);
            f.day = static_cast<int>(t % 100);
        }
    }
    // Only the outer limits are repaired: day 0 becomes 1, but 31 passes for any month.
    if (f.day < 1 || f.day > 31) f.day = 1;
    if (f.month < 1 || f.month > 12) f.month = 1;
    // The calendar rejects hours and minutes out of range with the zero time.
    return CTime(f.year, f.month, f.day, f.hour, f.minute, f.second);
}

DWORD PackMinuteBarTime(int year, int month, int day, int hour, int minute) {
    // The year limit keeps the sum within 32 bits: the last minute of 2032 packs to 4212312359,
    // while 2033 would start above 4300000000. The day is not checked against the month's length.
    if (year < kMinuteBarFirstYear || year > kMinuteBarLastYear || month < 1 || month > 12 || day < 1 || day > 31 ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return 0;
    return static_cast<DWORD>(year - kMinuteBarFirstYear) * k1e8 + static_cast<DWORD>(month) * k1e6 +
           static_cast<DWORD>(day) * k1e4 + static_cast<DWORD>(hour * 100 + minute);
}

int GetCurrentDateNumber() { return timeutil::LocalDateNumber(CTime::GetCurrentTime().GetTime()); }

// Leading zeros vanish in the number: 09:30:05 gives 93005.
int GetTimeOfDayNumber() {
    CTime now = CTime::GetCurrentTime();
    return now.GetHour() * 10000 + now.GetMinute() * 100 + now.GetSecond();
}

BOOL IsYearInRange(int year) { return year >= 1971 && year <= 2038; }

int GetDaysInMonth(int year, int monthIndex) {
    if (monthIndex > 11) return 30;
    if (monthIndex == 1) return IsLeapYear(year) ? 29 : 28;
    // Indexes are zero-based, so these are April, June, September and November. A negative index
    // falls through to 31.
    if (monthIndex == 3 || monthIndex == 5 || monthIndex == 8 || monthIndex == 10) return 30;
    return 31;
}

BOOL IsLeapYear(int y) {
    if (y > 9999) y /= 10000;
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

BOOL IsValidPastDate(int date) {
    const int year = date / 10000, month = (date / 100) % 100, day = date % 100;
    if (!IsYearInRange(year) || month < 1 || month > 12 || day < 1 || day > GetDaysInMonth(year, month - 1))
        return FALSE;
    CTime midnight = LocalMidnight(year, month, day);
    // A midnight the calendar could not build is refused. Today passes, since its midnight is not
    // after the current time.
    return midnight.GetTime() != 0 && midnight <= CTime::GetCurrentTime();
}

CTime DateNumberToCTime(int date) {
    if (!IsValidPastDate(date)) return CTime();
    return LocalMidnight(date / 10000, (date / 100) % 100, date % 100);
}

int TimeToDateNumber(int64_t time) {
    std::tm tm{};
    if (!CTime(time).GetLocalTm(&tm) || tm.tm_year < 0) return 0;
    return (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
}

int GetPreviousWeekday(int date) {
    const int year = date / 10000, month = (date / 100) % 100, day = date % 100;
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return -1;
    // Noon keeps whole-day steps clear of daylight-saving changes.
    bool ok = false;
    const int64_t noon = timeutil::FromLocal(year, month, day, 12, 0, 0, &ok);
    if (!ok) return -1;
    const int weekday = CTime(noon).GetDayOfWeek();  // 1 = Sunday
    // Sunday steps back two days and Monday three, both to Friday; other days step back one.
    // Holidays are not considered.
    const int back = weekday == 1 ? 2 : (weekday == 2 ? 3 : 1);
    // Relies on FromLocal carrying a day below 1 into the month before: a Monday the 1st passes
    // day -2.
    const int64_t previous = timeutil::FromLocal(year, month, day - back, 12, 0, 0, &ok);
    if (!ok) return -1;
    return timeutil::LocalDateNumber(previous);
}

CString FormatDateTimeText(int date, int time) {
    CString text;
    // The two parts join without a separator, and the text is empty when both are left out.
    if (date > 19710101) text.Format("%04d年%02d月%02d日", date / 10000, (date / 100) % 100, date % 100);
    if (time >= 0) text.AppendFormat("%02d:%02d:%02d", time / 10000, (time / 100) % 100, time % 100);
    return text;
}

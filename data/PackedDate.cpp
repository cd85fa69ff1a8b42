/*
 * Turns packed date numbers into times by splitting off decimal fields and checking their ranges;
 * one form takes its year from the clock.
 */
#include "data/PackedDate.h"

#include "platform/Time.h"

int64_t PackedDateToTime(uint32_t packed) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (packed <= 99999999u) {
        // A valid month-day part is at most 1231, so it cannot be mistaken for a year: 3151030 is
        // March 15, 10:30.
        if (packed / 10000 >= 1900) {
            year = static_cast<int>(packed / 10000);
            month = static_cast<int>(packed % 10000 / 100);
            day = static_cast<int>(packed % 100);
        } else {
            year = CTime::GetCurrentTime().GetYear();
            month = static_cast<int>(packed / 10000 / 100);
            day = static_cast<int>(packed / 10000 % 100);
            hour = static_cast<int>(packed % 10000 / 100);
            minute = static_cast<int>(packed % 100);
        }
    } else {
        year = static_cast<int>(packed / 100000000 + 1990);
        const uint32_t mmdd = packed % 100000000 / 10000;
        month = static_cast<int>(mmdd / 100);
        day = static_cast<int>(mmdd % 100);
        hour = static_cast<int>(packed % 10000 / 100);
        minute = static_cast<int>(packed % 100);
    }
    if (day < 1 || day > 31 || month < 1 || month > 12 || hour > 23 || minute > 59) return -1;
    return CTime(year, month, day, hour, minute, 0, 0).GetTime();
}

int64_t PackedDateToTimeOrNow(uint32_t packed) {
    const int64_t t = PackedDateToTime(packed);
    // The -1 of a bad date falls below the limit too, so one test covers both cases.
    return t > 99999999 ? t : CTime::GetCurrentTime().GetTime();
}

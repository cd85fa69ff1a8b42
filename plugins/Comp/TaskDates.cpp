/*
 * Turns typed text into a yyyymmdd number, checking length, digits, then the calendar; the output
 * is written only on success.
 */
#include "plugins/Comp/TaskDates.h"

#include <cctype>

bool ReadDate(const CString& text, int32_t& date) {
    CString typed(text);
    typed.Trim();
    if (typed.GetLength() != 8) return false;
    int32_t value = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = typed.GetString()[i];
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    const int year = value / 10000, month = value / 100 % 100, day = value % 100;
    if (year < 1900 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // 20240229 passes because 2024 is a leap year and February allows 28 + 1 days; 20230229 fails
    // here.
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
    date = value;
    return true;
}

#include "info/rss/RSSDate.h"

#include <cstdio>
#include <strings.h>

namespace {

// The month number of a three-letter English month name; empty when it is
// none. The table is constant, so any number of fetch workers may read it.
const char* MonthNumber(const char* name) {
    static constexpr const char* kMonths[12][2] = {{"Jan", "01"}, {"Feb", "02"}, {"Mar", "03"}, {"Apr", "04"},
                                                   {"May", "05"}, {"Jun", "06"}, {"Jul", "07"}, {"Aug", "08"},
                                                   {"Sep", "09"}, {"Oct", "10"}, {"Nov", "11"}, {"Dec", "12"}};
    for (const auto& month : kMonths)
        if (strcasecmp(month[0], name) == 0) return month[1];
    return "";
}

int FullYear(int year) {
    if (year >= 0 && year < 70) return 2000 + year;
    if (year >= 70 && year < 100) return 1900 + year;
    return year;
}

struct DateFields {
    char weekday[4] = {};
    char month[4] = {};
    char zoneName[4] = {};
    char zoneSign = 0;
    int day = 0, year = 0, hour = 0, minute = 0, second = 0, zoneHours = 0, zoneMinutes = 0, monthNumber = 0;
};

CString Format(const DateFields& f, const char* month) {
    char text[80];
    std::snprintf(text, sizeof text, "%04d/%s/%02d %02d:%02d:%02d", FullYear(f.year), month, f.day, f.hour, f.minute,
                  f.second);
    return text;
}

}  // namespace

CString NormalizeRSSDate(const CString& text) {
    const char* s = text.GetString();
    DateFields f;
    // Each form is tried while the one before read too few fields; n is the
    // count of fields the last try read (negative for an empty text).
    int n = std::sscanf(s, "%3s, %d %3s %4d %02d:%02d:%02d %c%02d%02d", f.weekday, &f.day, f.month, &f.year,
                        &f.hour, &f.minute, &f.second, &f.zoneSign, &f.zoneHours, &f.zoneMinutes);
    if (n < 6)
        n = std::sscanf(s, "%d %3s %4d %02d:%02d:%02d %c%02d%02d", &f.day, f.month, &f.year, &f.hour, &f.minute,
                        &f.second, &f.zoneSign, &f.zoneHours, &f.zoneMinutes);
    if (n < 6)
        n = std::sscanf(s, "%3s %3s %02d %02d:%02d:%02d %3s %4d", f.weekday, f.month, &f.day, &f.hour, &f.minute,
                        &f.second, f.zoneName, &f.year);
    if (n < 8) {
        DateFields numeric;
        n = std::sscanf(s, "%04d-%02d-%02d %02d:%02d:%02d", &numeric.year, &numeric.monthNumber, &numeric.day,
                        &numeric.hour, &numeric.minute, &numeric.second);
        if (n == 6) {
            char month[16];
            std::snprintf(month, sizeof month, "%02d", numeric.monthNumber);
            return Format(numeric, month);
        }
    }
    if (n < 6)
        n = std::sscanf(s, "%3s, %02d %3s %4d %02d:%02d:%02d", f.weekday, &f.day, f.month, &f.year, &f.hour,
                        &f.minute, &f.second);
    if (n < 7) return text;
    return Format(f, MonthNumber(f.month));
}

/*
 * Turns packed times, flag bits and names into display words and codes, keeping no state between
 * calls. A packed time is a decimal number whose digit groups are date and clock fields. With
 * period 9 the unit tells which fields they are; other times go through BarTimeToCTime.
 * FormatBarTime and BarTimeToDay both make that split, so a change of layout must be made in both.
 */
#include "app/NameTables.h"

#include <cstring>

#include "app/BarTime.h"

namespace {

constexpr DWORD k1e8 = 100000000;
constexpr DWORD k1e6 = 1000000;
constexpr DWORD k1e4 = 10000;

struct ElementRow {
    const char* name;
    int code;
    int elementClass;
};

constexpr ElementRow kChartElements[] = {
    {"text", 31, 5},     {"fixedtxt", 8, 5}, {"date", 9, 4},     {"txtarray", 36, 6}, {"line", 1, 6},
    {"rect", 2, 6},      {"fillrect", 3, 6}, {"1drect", 4, 6},   {"2drect", 5, 6},    {"3drect", 6, 6},
    {"icon", 30, 4},     {"databar", 32, 8}, {"datapie", 33, 8}, {"dataline", 34, 8}, {"pie3d", 35, 8},
};

int Int(DWORD v) { return static_cast<int>(v); }

}  // namespace

const char* GetWeekdayName(int index) {
    static const char* const kNames[] = {"日", "一", "二", "三", "四", "五", "六"};
    return index >= 1 && index <= 7 ? kNames[index - 1] : "";
}

CString FormatBarTime(DWORD t, int period, int unit) {
    CString text;
    if (t == 0) return text;
    if (period == 9 && unit == 2) {
        // Tick times hold month, day, hour, minute and second but no year: 315093005 gives
        // 03/15-09:30:05.
        text.Format("%02d/%02d-%02d:%02d:%02d", Int(t / k1e8), Int((t / k1e6) % 100), Int((t % k1e6) / k1e4),
                    Int(((t % k1e6) / 100) % 100), Int(t % 100));
        return text;
    }
    if (period == 9 && unit == 1) {
        // Minute times hold years since 1990, month, day, hour and minute: 3403150930 gives
        // 2024/03/15-09:30.
        text.Format("%04d/%02d/%02d-%02d:%02d", Int(t / k1e8) + 1990, Int((t / k1e6) % 100), Int((t % k1e6) / k1e4),
                    Int(((t % k1e6) / 100) % 100), Int(t % 100));
        return text;
    }
    const CTime time = BarTimeToCTime(t, 0, period, unit);
    // An invalid bar time shows as its number rather than as the zero time.
    if (time.GetTime() != 0) {
        const char* weekday = GetWeekdayName(time.GetDayOfWeek());
        if (period >= 6 && period <= 9) {
            text.Format("%04d/%02d/%02d,%s", time.GetYear(), time.GetMonth(), time.GetDay(), weekday);
        } else if ((period >= 1 && period <= 5) || period == 10) {
            // The date is taken from the digits of t; only the clock and the weekday come from
            // time.
            const int d = MinuteTimeToDate(t);
            text.Format("%04d/%02d/%02d/%02d:%02d,%s", d / 10000, (d % 10000) / 100, d % 100, time.GetHour(),
                        time.GetMinute(), weekday);
        }
    }
    if (text.IsEmpty()) text.Format("%i", Int(t));
    return text;
}

int MinuteTimeToDate(DWORD t) {
    // Dropping the four clock digits leaves years since 1990, month and day: 3403150930 becomes
    // 340315, then 20240315.
    const int d = Int(t / k1e4);
    return d / 100000 > 0 ? d - 100000 + 20000000 : d + 19900000;
}

CTime BarTimeToDay(DWORD t, int period, int unit) {
    if (t == 0) return CTime();
    // The current year is filled in, as a tick time carries none.
    if (period == 9 && unit == 2)
        return CTime(CTime::GetCurrentTime().GetYear(), Int(t / k1e8), Int((t / k1e6) % 100), 0, 0, 0);
    if (period == 9 && unit == 1)
        return CTime(Int(t / k1e8) + 1990, Int((t / k1e6) % 100), Int((t % k1e6) / k1e4), 0, 0, 0);
    return BarTimeToCTime(t, 0, period, unit);
}

const char* GetTradeActionName(DWORD flags) {
    // The first bit found in this order wins, so add and close together (0x60000) give the word
    // for add.
    if (flags & kTradeOpen) return "开仓";
    if (flags & kTradeAdd) return "加仓";
    if (flags & kTradeClose) return "平仓";
    if (flags & kTradeReduce) return "减仓";
    return "未指定";
}

int GetChartElementType(const char* name, int& code) {
    if (!name) return 0;
    for (const ElementRow& row : kChartElements) {
        // "RECT" matches "rect" and gives code 2 with class 6.
        if (CString(name).CompareNoCase(row.name) == 0) {
            code = row.code;
            return row.elementClass;
        }
    }
    return 0;
}

CString GetFixedText(const char* field, size_t width) {
    if (!field) return CString();
    // The search stops at width, so a field filled to its end needs no terminator.
    const void* zero = std::memchr(field, 0, width);
    const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : width;
    CString text(std::string_view(field, n));
    text.Trim();
    return text;
}

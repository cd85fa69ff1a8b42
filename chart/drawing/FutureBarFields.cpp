/*
 * Formats the amounts, percentages and dates of forecast bars, and reads amount units and typed
 * numbers back. One unit table serves both directions, so an amount is read in the scale it was
 * shown in. A packed date is split into a SYSTEMTIME, moved or printed there and packed again,
 * with the period choosing between the minute and the day layout both ways. The functions keep no
 * state between calls.
 */
#include "chart/drawing/FutureBarFields.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/BarTime.h"
#include "app/NumberFormat.h"
#include "chart/pages/KLineDates.h"
#include "platform/Time.h"

namespace {

constexpr double kHundredMillion = 100000000.0;
constexpr double kHundredThousand = 100000.0;

struct AmountUnit {
    const char* name;
    double scale;
    bool withDecimals;
};
// Largest scale first, since FormatForecastAmount takes the first row that fits: 250000 is below
// 100000000 but not below 100000, so it shows in 亿 as 2.5. The last row, at scale 1, takes
// whatever is left, 0 included.
constexpr AmountUnit kAmountUnits[] = {
    {"千亿", kHundredMillion, true},
    {"亿", kHundredThousand, true},
    {"万", 10.0, false},
    {"千", 1.0, false},
};

bool IsMinutePeriod(int period) { return period >= 1 && period <= 5; }

SYSTEMTIME TimeOfDate(int period, uint32_t date) {
    SYSTEMTIME t{};
    // 3403080935 splits into 34, 03, 08, 09 and 35, which is 2024-03-08 09:35 counted from 1990.
    // Such numbers exceed the signed 32-bit range, so the date has to stay unsigned.
    if (IsMinutePeriod(period)) {
        t.wYear = static_cast<WORD>(date / 100000000u + kMinuteBarFirstYear);
        t.wMonth = static_cast<WORD>(date / 1000000u % 100);
        t.wDay = static_cast<WORD>(date / 10000u % 100);
        t.wHour = static_cast<WORD>(date / 100u % 100);
        t.wMinute = static_cast<WORD>(date % 100);
    } else {
        t.wYear = static_cast<WORD>(date / 10000u);
        t.wMonth = static_cast<WORD>(date / 100u % 100);
        t.wDay = static_cast<WORD>(date % 100);
    }
    return t;
}

bool IsReadable(const SYSTEMTIME& t) {
    // A date of 0 fails here in both layouts, as its month is 0, and NextForecastBarDate then
    // returns 0.
    return t.wYear > 0 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= 31 && t.wHour < 24 &&
           t.wMinute < 60;
}

uint32_t DateOfTime(int period, const SYSTEMTIME& t) {
    if (IsMinutePeriod(period)) return PackMinuteBarTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return static_cast<uint32_t>(t.wYear) * 10000u + t.wMonth * 100u + t.wDay;
}

}  // namespace

ForecastAmountText FormatForecastAmount(int32_t amount, bool unscaled, int decimals) {
    ForecastAmountText out;
    const double v = amount;
    if (unscaled) {
        out.value = amount == 0 ? CString(" 0") : FormatSignedDoubleText(v, amount, 1, 0, 0);
        return out;
    }
    for (const AmountUnit& unit : kAmountUnits) {
        if (std::fabs(v) < unit.scale && unit.scale > 1.0) continue;
        out.unit = unit.name;
        out.value = amount == 0 ? CString(" 0")
                                : FormatSignedDoubleText(v, amount, static_cast<LONG>(unit.scale),
                                                         static_cast<SHORT>(unit.withDecimals ? decimals : 0), 0);
        break;
    }
    return out;
}

double ForecastAmountScale(const char* unit) {
    if (!unit) return 1.0;
    for (const AmountUnit& known : kAmountUnits)
        if (CString(unit).CompareNoCase(known.name) == 0) return known.scale;
    return 1.0;
}

int ForecastAmountDecimals(const char* unit, int priceDecimals) {
    // Agrees with withDecimals in the table: only 亿 and 千亿 reach 100000.
    return ForecastAmountScale(unit) >= kHundredThousand ? priceDecimals : 0;
}

CString FormatChangePercent(double value, double base, int decimals) {
    if (value == base || base == 0) return "0.00";
    const double percent = (value - base) * 100.0 / base;
    return FormatSignedDoubleText(percent, 0, 1, static_cast<SHORT>(decimals), 0);
}

int32_t RoundForecastValue(double value) {
    if (!std::isfinite(value)) return 0;
    // Half goes up for both signs: 2.5 gives 3 and -2.5 gives -2. The limits are tested before the
    // cast, because converting a double outside the int32_t range is undefined.
    const double rounded = std::floor(value + 0.5);
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

uint32_t NextForecastBarDate(int period, uint32_t date) {
    SYSTEMTIME t = TimeOfDate(period, date);
    if (!IsReadable(t)) return 0;
    if (IsMinutePeriod(period)) NextMinuteBarTime(t, period);
    else if (period == 7) AddTradingDays(t, 7);
    else if (period == 8) {
        AddMonths(t, 1);
        // The 31st of January gives the last day of February.
        const int last = GetDaysInMonth(t.wYear, t.wMonth - 1);
        if (t.wDay > last) t.wDay = static_cast<WORD>(last);
    }
    else AddTradingDays(t, 1);
    return DateOfTime(period, t);
}

CString FormatForecastBarDate(int period, uint32_t date) {
    const SYSTEMTIME t = TimeOfDate(period, date);
    if (IsMinutePeriod(period))
        return CString::Formatted("%d年%d月%d日 %02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
    return CString::Formatted("%d年%d月%d日", t.wYear, t.wMonth, t.wDay);
}

uint32_t CurrentForecastBarDate(int period) {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    return DateOfTime(period, now);
}

int NearestBarIndex(const BarRecord* bars, int count, uint32_t date) {
    if (!bars || count <= 0) return -1;
    int nearest = 0;
    uint32_t best = std::numeric_limits<uint32_t>::max();
    for (int i = 0; i < count; ++i) {
        const uint32_t d = bars[i].m_dwDate;
        if (d == date) return i;
        // Subtracting the smaller from the larger keeps the unsigned difference from wrapping. The
        // strict comparison below leaves the earlier bar in place on a tie.
        const uint32_t distance = d > date ? d - date : date - d;
        if (distance < best) best = distance, nearest = i;
    }
    return nearest;
}

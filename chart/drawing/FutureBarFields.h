// The texts, numbers and dates of the forecast bar window (CFutureDlg): an
// amount in its display scale, a change against the bar before in percent,
// the dates of the bars of a period.
//
// Periods are the K-line page's period codes: 1 to 5 minute bars (dates
// packed as (year - 1990) * 10^8 + month * 10^6 + day * 10^4 + hhmm), 6 day,
// 7 week, 8 month and 9 multi-day bars (yyyymmdd).
#pragma once

#include <cstdint>

#include "data/BarRecord.h"
#include "platform/CString.h"

// An amount (in thousands of yuan) as the window shows it: the number and
// its unit ("千亿", "亿", "万", "千"). Unscaled amounts (futures and foreign
// markets) keep the raw value and no unit.
struct ForecastAmountText {
    CString value;
    const char* unit = nullptr;
};
ForecastAmountText FormatForecastAmount(int32_t amount, bool unscaled, int decimals);
// Thousands per shown unit: 100000000 for "千亿", 100000 for "亿", 10 for
// "万" (case ignored), 1 for any other text.
double ForecastAmountScale(const char* unit);
// The decimals an amount shown in the unit carries.
int ForecastAmountDecimals(const char* unit, int priceDecimals);

// The change of value against base in percent with decimals places and a
// sign ("+12.34", "-0.50"); "0.00" when they are equal or base is 0.
CString FormatChangePercent(double value, double base, int decimals);
// A value the trader typed, rounded half up and kept inside 32 bits.
int32_t RoundForecastValue(double value);

// The date of the bar after date: days (6, 9) one day on and weeks (7) seven,
// a Saturday or Sunday moved on to Monday; months (8) one month on with the
// same day (the month's last day when it is shorter); minute periods one bar on within the trading sessions. 0 when
// the date cannot be read.
uint32_t NextForecastBarDate(int period, uint32_t date);
// "2024年3月8日"; minute periods "2024年3月8日 09:35".
CString FormatForecastBarDate(int period, uint32_t date);
// The date of now in the period's date form.
uint32_t CurrentForecastBarDate(int period);
// The first bar with the date, else the first with the smallest distance
// to it; -1 without bars.
int NearestBarIndex(const BarRecord* bars, int count, uint32_t date);

// Codes turned into the words the user sees: weekday names, the display
// text of a packed bar time, trade action words and chart element types.
#pragma once

#include <cstddef>

#include "platform/CString.h"
#include "platform/Time.h"
#include "platform/WinTypes.h"

// index 1 = Sunday ("日") to 7 = Saturday ("六"); "" otherwise.
const char* GetWeekdayName(int index);
// The display text of a packed bar time for a period (unit: with period 9,
// 1 = minute times, 2 = tick times). Empty for 0; the number itself when
// the period has no text form.
CString FormatBarTime(DWORD barTime, int period, int unit);
// yyyymmdd of a packed minute time.
int MinuteTimeToDate(DWORD minuteTime);
// The bar's day at 00:00 local time.
CTime BarTimeToDay(DWORD barTime, int period, int unit);

// Trade action bits of a trading signal.
enum TradeActionFlags : DWORD {
    kTradeOpen = 0x10000,
    kTradeClose = 0x20000,
    kTradeAdd = 0x40000,
    kTradeReduce = 0x80000,
};
const char* GetTradeActionName(DWORD actionFlags);

// Element class of a chart template element name (case-insensitive); sets
// code. 0 (code unchanged) for unknown names.
int GetChartElementType(const char* name, int& code);

// At most width bytes of a fixed text field, up to its first zero, trimmed.
CString GetFixedText(const char* field, size_t width);

// Market class (type & 0xF000) and group (type & 0xFFF0) as signed 16-bit.
inline SHORT GetMarketClass(WORD marketType) { return static_cast<SHORT>(marketType & 0xF000); }
inline SHORT GetMarketGroup(WORD marketType) { return static_cast<SHORT>(marketType & 0xFFF0); }

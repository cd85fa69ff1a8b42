// The interval statistics record a K-line figure fills over a stretch of its
// bars: the caller gives the dates (or a mode), the figure the bar range,
// prices with their times and the sums.
#pragma once

#include <cstdint>

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct IntervalRecord {
    int32_t m_nStartDate = 0;  // in and out; both -1: the figure's last zoomed interval
    int32_t m_nEndDate = 0;
    // Intraday pages: the start and end times (hhmm; negative: from the
    // range). K-line figures leave them.
    int32_t m_nStartTime = 0;
    int32_t m_nEndTime = 0;
    int32_t m_nFirstBar = 0;  // out: the bar range [first, end)
    int32_t m_nEndBar = 0;
    BYTE m_byMode = 0;  // 1: the first bars of the buffer, as many as the figure shows
    // From here on the figure fills every field.
    StockCode m_code{};
    int32_t m_nCount = 0;
    int32_t m_nFirstOpen = 0;
    int32_t m_nFirstTime = 0;  // times: seconds of the bar's date (low 32 bits), 0 when invalid
    int32_t m_nHigh = 0;
    int32_t m_nHighTime = 0;
    int32_t m_nLow = 0;
    int32_t m_nLowTime = 0;
    int32_t m_nLastClose = 0;
    int32_t m_nLastTime = 0;
    int32_t m_nReference = 0;  // the close before the first bar (its open for bar 0)
    double m_dAmount = 0;      // thousands
    double m_dVolume = 0;
    double m_dCloseSum = 0;
    double m_dCapital = 0;  // the stock's capital as the page's data source gives it
};
#pragma pack(pop)
static_assert(sizeof(IntervalRecord) == 105);
inline constexpr int kIntervalModeFirstBars = 1;

// The texts of the interval statistics dialog, entry by entry: 0 first open,
// 1 highest high, 2 lowest low, 3 last close, 4 volume sum, 5 amount sum
// with its unit, 6 capital, 7 change in percent, 8 amplitude, 9 change in
// price, 10 average close, 11 average trade price, 12 turnover, 13-16 the
// dates of the first, highest, lowest and last bars, 17 and 18 unused, 19
// the bar count; and the dialog's two dates (yyyymmdd).
struct IntervalStatisticsTable {
    static constexpr int kTextCount = 20;
    CString texts[kTextCount];
    int32_t m_nStartDate = 0;
    int32_t m_nEndDate = 0;
};

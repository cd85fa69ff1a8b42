// The sums of the interval statistics window, apart from the window: the
// trades of a day's tick list inside a span of clock times, and the K-line
// bars of a marked stretch. Both give the texts the window shows.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/panels/TickRecords.h"
#include "data/BarRecord.h"
#include "data/MarketType.h"
#include "platform/CString.h"

// One big trade of the interval.
struct BigOrderRecord {
    char m_szDirection[5]{};  // "主买" or "主卖"
    int32_t m_nPrice = 0;     // price units
    int32_t m_nVolume = 0;    // lots
    int32_t m_nPriceUnit = 1;
    char m_szDate[6]{};  // "%02d/%02d"
    char m_szTime[7]{};  // " %02d:%02d"
};

// The minutes of a market's day as the tick statistics count them. The
// A-share day (sessions 9:30-11:30 and 13:00-15:00) keeps its fixed rule:
// minute index i is 570 + i below 122, else 659 + i, and an interval that
// spans noon leaves out 90 minutes. Other markets place a minute by their
// own sessions and count the minutes that lie inside them.
class TradingDayClock {
public:
    // The A-share day.
    TradingDayClock() = default;
    // sessions: (open, close) minute-of-day pairs; pairs that do not open
    // after the previous close end the list.
    TradingDayClock(MarketType type, const int16_t (*sessions)[2], int count);
    // The clock of a market from its market table (the A-share day when
    // the market is unknown).
    static TradingDayClock OfMarket(MarketType type);

    bool IsAShareDay() const { return m_sessions.empty(); }
    int MinuteOfDay(int index) const;
    // The minutes from a to b (minutes of the day), both included.
    int MinutesBetween(int a, int b) const;

private:
    MarketType m_type = 0;
    std::vector<std::pair<int, int>> m_sessions;  // empty: the A-share day
};

struct TickStatisticsInput {
    int priceUnit = 1;
    int priceDecimals = 2;
    int lotSize = 100;
    bool ownVolumes = false;  // Hong Kong ticks carry each trade's own volume
    int threshold = 500;      // lots from which a trade is big
    int startTime = 0;        // hhmm; 0 or less: the whole day
    int endTime = 0;
    int openClock = 0;  // hhmm of the day's first and last trading minute
    int closeClock = 0;
    int tradingMinutes = 0;
    int month = 1, day = 1;  // today
    TradingDayClock clock;
};

struct TickStatisticsResult {
    static constexpr int kValueCount = 18;  // the values of 21040-21057 in order
    static constexpr int kSliceCount = 5;
    bool any = false;  // a trade lies inside the interval
    CString values[kValueCount];
    int percents[kSliceCount]{};  // big 主买, small 主买, big 主卖, small 主卖, the rest
    int64_t volumes[4]{};         // the lots behind them, in the same order
    std::vector<BigOrderRecord> bigOrders;
};

TickStatisticsResult ComputeTickStatistics(const std::vector<TickRecord>& ticks, const TickStatisticsInput& in);

struct BarStatisticsInput {
    int priceUnit = 1;
    int priceDecimals = 2;
    int lotSize = 100;
    MarketType market = 0;
    bool indexLike = false;  // 加权均价 and 换手率 stay empty
    bool hasFinance = false;
    double circulatingShares = 0;  // 0: unknown
};

struct BarStatisticsResult {
    static constexpr int kValueCount = 10;  // 21040-21049
    bool any = false;
    CString values[kValueCount];
    CString barCount;  // "%d个"
};

// The bars first to end - 1 of bars[0, count).
BarStatisticsResult ComputeBarStatistics(const BarRecord* bars, int count, int first, int end,
                                         const BarStatisticsInput& in);

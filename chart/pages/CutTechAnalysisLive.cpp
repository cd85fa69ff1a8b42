// Live quotes on the K-line page: a real-time record extends the last bar
// of the stock's received series or starts a new one.
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/BarTime.h"
#include "app/PeriodTable.h"
#include "app/RunLog.h"
#include "chart/pages/KLineDates.h"
#include "chart/regions/CutTechAnalysis.h"
#include "data/BarUpdateDates.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/TradingSessions.h"
#include "platform/Time.h"

namespace {

constexpr int kBodySize = 112;

struct Quote {
    int32_t open, high, low, last;
    uint32_t volume;
    float amount;
    int32_t amountInt;
    int32_t openInterest;
};

Quote ReadQuote(const BYTE* body) {
    Quote q{};
    std::memcpy(&q.open, body, 4);
    std::memcpy(&q.high, body + 4, 4);
    std::memcpy(&q.low, body + 8, 4);
    std::memcpy(&q.last, body + 12, 4);
    std::memcpy(&q.volume, body + 16, 4);
    std::memcpy(&q.amount, body + 20, 4);
    std::memcpy(&q.amountInt, body + 20, 4);
    std::memcpy(&q.openInterest, body + 108, 4);
    return q;
}

int BarMinutes(int period) {
    switch (period) {
    case 2: return 5;
    case 3: return 15;
    case 4: return 30;
    case 5: return 60;
    case 10: return 180;
    default: return 1;
    }
}

// The market's trading date (yyyymmdd), 0 without market information.
int MarketDateOf(MarketType type) {
    MarketReadLock lock;
    MarketInfo* info = GetMarketInfoOfType(type);
    return info ? info->Head().m_lDate : 0;
}

int64_t DaysBetween(int from, int to) {
    const CTime a = DateNumberToCTime(from), b = DateNumberToCTime(to);
    if (a.GetTime() == 0 || b.GetTime() == 0) return 0;
    // Whole days, whatever a change of summer time does to the hours.
    return (b.GetTime() - a.GetTime() + 43200) / 86400;
}

// Minutes of the day of a minute offset walked through the kind's trading
// segments: inside the first segment long enough for what is left, past all
// of them the last one's end; -1 without segments.
int SessionClock(MarketType type, int offset) {
    MarketReadLock lock;
    int count = 0;
    const int16_t(*table)[2] = GetSessionTable(type, &count);
    if (!table) return -1;
    int last = -1;
    for (int i = 0; i < count; ++i) {
        if (table[i][0] < 0) break;
        const int length = table[i][1] - table[i][0];
        if (length >= offset) return table[i][0] + offset;
        offset -= length;
        last = table[i][1];
    }
    return last;
}

// The end (seconds of the day) of the seconds bar that holds time t; -1
// outside every trading segment.
int SecondsBoundaryOf(MarketType type, int seconds, int64_t t) {
    std::tm tm{};
    if (!timeutil::ToLocal(t, tm)) return -1;
    std::vector<TradingSegment> segments;
    {
        MarketReadLock lock;
        int count = 0;
        const int16_t(*table)[2] = GetSessionTable(type, &count);
        for (int i = 0; table && i < count; ++i) segments.push_back({table[i][0], table[i][1]});
    }
    int boundary = 0;
    const int secondOfDay = tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    return SecondsBarBoundary(segments, seconds, secondOfDay, boundary) ? boundary : -1;
}

bool IsIndexLike(WORD market) {
    const int kind = market & 0xF;
    return (market & 0xF000) == 0x1000 && (market & 0x0F00) != 0 && (kind == 0 || kind == 14);
}

}  // namespace

uint32_t CCutTechAnalysis::MakeBarDateKey(int64_t t, int) const {
    std::tm tm{};
    if (!timeutil::ToLocal(t, tm)) return 0;
    const int year = tm.tm_year + 1900, month = tm.tm_mon + 1;
    if (m_nPeriodCode >= 6 && m_nPeriodCode <= 9 && m_nPeriodKind != 1 && m_nPeriodKind != 2)
        return static_cast<uint32_t>(year * 10000 + month * 100 + tm.tm_mday);
    if (m_nPeriodCode == 9 && m_nPeriodKind == 2)
        return MakeSecondsDateKey(month, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return MakeMinuteDateKey(year, month, tm.tm_mday, tm.tm_hour, tm.tm_min);
}

int CCutTechAnalysis::ApplyRealtimeRecord(CBarBuffer& buffer, const BYTE* body, int minuteOffset, CVqView* host,
                                          const BYTE* common) {
    if (!body) return 0;
    const WORD market = buffer.m_code.m_wMarket;
    const WORD cls = market & 0xF000;
    const Quote q = ReadQuote(body);
    if (cls != 0x8000 && cls != 0x5000 && buffer.m_dwLastTotalVolume == 0) {
        // The first quote only gives the totals that later quotes count from.
        buffer.m_dwLastTotalVolume = q.volume;
        buffer.m_fLastAmount = cls == 0x4000 ? static_cast<float>(q.amountInt) : q.amount;
        return 0;
    }
    if (q.last <= 0) return 0;
    // A quote with a price no trade of the day can have is damage: dropped
    // (the day bar takes its open, high and low as well as its last).
    if (const StockInfo* stock = FindStock(&buffer.m_code, false)) {
        for (const int32_t price : {q.last, q.open, q.high, q.low}) {
            if (price != 0 && !IsPlausibleDayPrice(price, stock->m_lPrevClose, stock)) {
                AppendRunLog("K线数据:丢弃价格不合理的记录1条");
                return 0;
            }
        }
    }
    const int n = buffer.m_nSecondCount;
    BarRecord bar{};
    if (n > 0 && buffer.GetSecondBars()) {
        bar = buffer.GetSecondBars()[n - 1];
        bar.m_nExtra = 0;
        bar.m_dwFlags = 0;
    }
    const BarRecord before = bar;
    const int fresh = UpdateLastBar(bar, body, minuteOffset, common, buffer);
    if (fresh < 0) return 0;
    if (fresh || n == 0) {
        std::vector<BarRecord> grown(buffer.GetSecondBars(), buffer.GetSecondBars() + std::max(n, 0));
        grown.push_back(bar);
        if (!buffer.SetSecondBars(grown.data(), static_cast<int>(grown.size()))) return 0;
        buffer.m_nSecondCount = static_cast<int>(grown.size());
    } else {
        buffer.GetSecondBars()[n - 1] = bar;
        const bool samePrices = bar.m_nOpen == before.m_nOpen && bar.m_nHigh == before.m_nHigh &&
                                bar.m_nLow == before.m_nLow && bar.m_nClose == before.m_nClose;
        const bool sameTotals = bar.m_dwVolume == before.m_dwVolume && bar.m_nAmount == before.m_nAmount;
        if (samePrices && (cls == 0x4000 || cls == 0x5000 || cls == 0x8000 || sameTotals)) return 0;
    }
    m_bFullUpdate = 0;
    ApplyBars(buffer, host, TRUE, FALSE, &bar);
    m_bFullUpdate = 1;
    return 1;
}

int CCutTechAnalysis::UpdateLastBar(BarRecord& bar, const BYTE* body, int minuteOffset, const BYTE* common,
                                    CBarBuffer& buffer) {
    const WORD market = buffer.m_code.m_wMarket;
    const WORD cls = market & 0xF000;
    const auto type = static_cast<MarketType>(market);
    const Quote q = ReadQuote(body);
    int32_t tickTime = 0;
    uint16_t tickSeconds = 0;
    if (common) {
        std::memcpy(&tickSeconds, common + 2, 2);
        std::memcpy(&tickTime, common + 20, 4);
    }
    // Minute times are worked out on the market table's date.
    const int tableDate = MarketDateOf(type);
    // A share's quote stamped on a later day than the market's table (the
    // new day's table not in yet) belongs to that day: it never updates the
    // bar of a day already closed.
    int marketDate = tableDate;
    if (cls == 0x1000 && tickTime > 0) marketDate = std::max(marketDate, TimeToDateNumber(tickTime));
    const bool seconds = m_nPeriodCode == 9 && m_nPeriodKind == 2;
    const bool customMinutes = m_nPeriodCode == 9 && m_nPeriodKind == 1;
    const bool minutePeriod = (m_nPeriodCode >= 1 && m_nPeriodCode <= 5) || m_nPeriodCode == 10;
    // Bars of minutes or seconds start at the last price and add up the
    // quotes' totals; the others take the day's open, high and low.
    const bool minuteBased = minutePeriod || customMinutes || seconds;
    const int multiple = m_barRequest.m_wMultiple;
    const int size = customMinutes ? std::max(multiple, 1) : BarMinutes(m_nPeriodCode);

    // The quote's time: its clock time on the trading day, which moves on
    // with the last bar when the market's date lags behind it.
    const int tradingDate = static_cast<int>(BarDayDate(bar.m_dwDate, m_nPeriodCode, m_nPeriodKind, marketDate));
    int offset = std::max(minuteOffset, 0);
    int64_t g = 0;
    bool onClock = true;
    if (MinuteIndexToDateTime(g, type, offset, true, 0)) {
        g += DaysBetween(tableDate, tradingDate) * 86400LL;
    } else {
        if (minutePeriod || customMinutes) offset = ((offset - 1) / size + 1) * size;
        const int clock = SessionClock(type, offset);
        if (clock >= 0 && tradingDate > 0) {
            g = MakeMarketTime(tradingDate / 10000, tradingDate / 100 % 100, tradingDate % 100, 0, clock, 0);
        } else {
            // No sessions known: the tick's own time.
            g = tickTime > 0 ? tickTime : timeutil::NowSeconds();
            onClock = false;
        }
    }
    if (onClock && (!minuteBased || seconds)) g += tickSeconds;
    if (cls != 0x1000 && minutePeriod && tickTime > g) g = tickTime;

    int lot = 1, multiplier = 1;
    if (cls == 0x8000) {
        lot = 1;
    } else if (IsIndexLike(market)) {
        multiplier = 100;
    } else {
        lot = GetStockLotSize(&buffer.m_code, body, kBodySize);
        if (lot <= 0) lot = 1;
    }

    // New bar or the same bar.
    bool fresh = bar.m_dwDate == 0;
    uint32_t key = 0;
    if (minutePeriod || (customMinutes && multiple > 0)) {
        const int end = minutePeriod ? (std::max(0, offset / size) + 1) * size : ((std::max(offset, 1) - 1) / size + 1) * size;
        int64_t endTime = 0;
        if (MinuteIndexToDateTime(endTime, type, end, true, 0)) {
            endTime += DaysBetween(tableDate, tradingDate) * 86400LL;
        } else {
            const int clock = SessionClock(type, end);
            if (clock < 0 || tradingDate <= 0) return -1;
            endTime = MakeMarketTime(tradingDate / 10000, tradingDate / 100 % 100, tradingDate % 100, 0, clock, 0);
        }
        key = MakeBarDateKey(endTime, 0);
        // A time that cannot be keyed starts no bar.
        if (key == 0) return -1;
        if (key > bar.m_dwDate) fresh = true;
        if (fresh) buffer.m_tRequest = g;
    } else if (customMinutes) {
        key = MakeBarDateKey(g, 0);
        if (key == 0) return -1;
    } else if (seconds) {
        key = MakeBarDateKey(g, 0);
        if (key == 0) return -1;
        const int boundary = SecondsBoundaryOf(type, multiple, g);
        // A time outside every trading segment starts no bar.
        if (boundary < 0) return -1;
        if (!fresh) fresh = !buffer.m_tRequest || boundary != SecondsBoundaryOf(type, multiple, buffer.m_tRequest);
        buffer.m_tRequest = g;
    } else {
        key = MakeBarDateKey(g, 0);
        if (key == 0) return -1;
        if (!fresh) {
            const CTime t = BarTimeToCTime(bar.m_dwDate, 0, -1, -1);
            std::tm now{}, then{};
            timeutil::ToLocal(g, now);
            timeutil::ToLocal(t.GetTime(), then);
            if (m_nPeriodCode == 6) {
                // A quote of a later day starts that day's bar.
                fresh = key != bar.m_dwDate;
            } else if (m_nPeriodCode == 7) {
                const int wg = Weekday(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
                const int wt = Weekday(then.tm_year + 1900, then.tm_mon + 1, then.tm_mday);
                fresh = !(wg >= wt && g < t.GetTime() + 7 * 86400);
            } else if (m_nPeriodCode == 8) {
                fresh = !(now.tm_mon == then.tm_mon && now.tm_year == then.tm_year);
            }
        }
    }

    // Totals since the last quote; totals that went back (a new session, a
    // corrected feed) give no delta and are taken as the new reference.
    const bool wentBack = q.volume < buffer.m_dwLastTotalVolume ||
                          (cls != 0x4000 && cls != 0x5000 && q.amount < buffer.m_fLastAmount);
    const uint32_t volumeDelta = wentBack ? 0 : q.volume - buffer.m_dwLastTotalVolume;
    const double amountDelta = wentBack ? 0.0 : static_cast<double>(q.amount) - buffer.m_fLastAmount;
    const bool sameDay = m_nPeriodCode == 6;

    if (fresh) {
        bar = BarRecord{};
        bar.m_dwDate = key;
        if (minuteBased) {
            bar.m_nOpen = bar.m_nHigh = bar.m_nLow = bar.m_nClose = q.last;
        } else {
            bar.m_nOpen = q.open > 0 ? q.open : q.last;
            bar.m_nHigh = std::max(q.high, q.last);
            bar.m_nLow = q.low > 0 ? std::min(q.low, q.last) : q.last;
            bar.m_nClose = q.last;
        }
        if (cls != 0x8000) {
            if (sameDay) {
                bar.m_dwVolume = q.volume / static_cast<uint32_t>(lot);
                bar.m_nAmount = cls == 0x4000 ? q.amountInt
                                              : static_cast<int32_t>(multiplier * static_cast<double>(q.amount) /
                                                                     std::max(m_nPriceUnit, 1));
            } else {
                bar.m_dwVolume = volumeDelta / static_cast<uint32_t>(lot);
                bar.m_nAmount = cls == 0x4000 || cls == 0x5000 ? q.amountInt
                                                               : static_cast<int32_t>(multiplier * amountDelta / 1000);
            }
        }
    } else {
        if (!(bar.m_dwDate != 0 && seconds) && !minutePeriod && !(customMinutes && multiple > 0)) bar.m_dwDate = key;
        bar.m_nClose = q.last;
        if (sameDay) {
            if (q.high > 0) bar.m_nHigh = std::max(q.high, q.last);
            if (q.low > 0) bar.m_nLow = std::min(q.low, q.last);
        } else {
            bar.m_nHigh = std::max(bar.m_nHigh, q.last);
            bar.m_nLow = std::min(bar.m_nLow, q.last);
        }
        if (cls != 0x8000) {
            if (sameDay) {
                bar.m_dwVolume = q.volume / static_cast<uint32_t>(lot);
                bar.m_nAmount = cls == 0x4000 ? q.amountInt
                                              : static_cast<int32_t>(multiplier * static_cast<double>(q.amount) /
                                                                     std::max(m_nPriceUnit, 1));
            } else {
                bar.m_dwVolume += volumeDelta / static_cast<uint32_t>(lot);
                if (cls == 0x4000) bar.m_nAmount = minuteBased ? q.amountInt : bar.m_nAmount + q.amountInt;
                else bar.m_nAmount += static_cast<int32_t>(multiplier * amountDelta / 1000);
            }
        }
    }
    if (cls != 0x8000) {
        buffer.m_dwLastTotalVolume = q.volume;
        buffer.m_fLastAmount = cls == 0x4000 ? static_cast<float>(q.amountInt) : q.amount;
        bar.m_nExtra = q.openInterest * 10;
    }
    return fresh ? 1 : 0;
}

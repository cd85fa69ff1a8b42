// Live quotes on the K-line page: a real-time record extends the last bar
// of the stock's received series or starts a new one.
#include <algorithm>
#include <cstring>

#include "app/BarTime.h"
#include "app/PeriodTable.h"
#include "chart/pages/KLineDates.h"
#include "chart/regions/CutTechAnalysis.h"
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
    const Quote q = ReadQuote(body);
    int32_t tickTime = 0;
    if (common) std::memcpy(&tickTime, common + 20, 4);
    const bool minutePeriod = IsIntradayPeriodCode() || m_nPeriodCode == 10;

    // The quote's time on the trading day.
    int64_t g = 0;
    if (!MinuteIndexToDateTime(g, static_cast<MarketType>(market), std::max(minuteOffset, 0), true, 0))
        g = tickTime > 0 ? tickTime : timeutil::NowSeconds();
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
    if (minutePeriod) {
        const int size = BarMinutes(m_nPeriodCode);
        const int end = (std::max(0, minuteOffset / size) + 1) * size;
        int64_t endTime = 0;
        if (!MinuteIndexToDateTime(endTime, static_cast<MarketType>(market), end, true, 0)) return -1;
        key = MakeBarDateKey(endTime, 0);
        // A time that cannot be keyed starts no bar.
        if (key == 0) return -1;
        if (key > bar.m_dwDate) fresh = true;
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
        if (minutePeriod) {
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
        if (!(bar.m_dwDate != 0 && m_nPeriodCode == 9 && m_nPeriodKind == 2) && !minutePeriod) bar.m_dwDate = key;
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
                if (cls == 0x4000) bar.m_nAmount = minutePeriod ? q.amountInt : bar.m_nAmount + q.amountInt;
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

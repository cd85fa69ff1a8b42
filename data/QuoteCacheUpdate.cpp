// The intraday bar builder: a real-time quote turned into the next state of
// the last bar of every series cached for the stock.
#include <cstring>
#include <ctime>

#include "data/BarDates.h"
#include "data/BarUpdateDates.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/QuoteCache.h"
#include "data/SessionSlotGrid.h"
#include "data/TradingSessions.h"
#include "platform/Time.h"

namespace {
// The two parts lie back to back at the start of the payload: the common record in bytes 0 to 23,
// the market body in bytes 24 to 135.
constexpr size_t kCommonSize = 24;
constexpr size_t kBodySize = 112;

template <typename T>
T ReadAt(const uint8_t* p, size_t offset) {
    // Copied rather than cast, because the record offsets need not be aligned for T.
    T v{};
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

// The fields of the market body the builder reads.
struct QuoteBody {
    int32_t open, high, low, latest;
    uint32_t volume;
    float amount;        // total amount; futures and foreign markets send an integer
    int32_t amountInt;
    int32_t lot, extra;
};

// Needs all 112 bytes of the body, as the last field ends there. Offset 20 is read twice, as a
// float and as an integer; TotalAmount picks the one that fits the market.
QuoteBody ReadBody(const uint8_t* body) {
    QuoteBody q{};
    q.open = ReadAt<int32_t>(body, 0);
    q.high = ReadAt<int32_t>(body, 4);
    q.low = ReadAt<int32_t>(body, 8);
    q.latest = ReadAt<int32_t>(body, 12);
    q.volume = ReadAt<uint32_t>(body, 16);
    q.amount = ReadAt<float>(body, 20);
    q.amountInt = ReadAt<int32_t>(body, 20);
    q.lot = ReadAt<int32_t>(body, 104);
    q.extra = ReadAt<int32_t>(body, 108);
    return q;
}

bool IsForex(MarketType t) { return MarketClassOf(t) == kMarketClassForex; }
bool IsFutures(MarketType t) { return MarketClassOf(t) == kMarketClassFutures; }
bool IsFuturesOrForeign(MarketType t) { return IsFutures(t) || MarketClassOf(t) == kMarketClassForeign; }

// The amount total as the series keeps it.
float TotalAmount(const QuoteBody& q, MarketType t) {
    return IsFuturesOrForeign(t) ? static_cast<float>(q.amountInt) : q.amount;
}

int32_t Truncate(float v) { return static_cast<int32_t>(v); }
}  // namespace

// The payload must be stored before the loop, because UpdateSeries takes its quote from there and
// not from the arguments. The caller holds the caches' lock, as WithEntry does.
int QuoteCacheEntry::UpdateAllSeries(const uint8_t* body, const uint8_t* common) {
    std::memcpy(payload + kCommonSize, body, kBodySize);
    std::memcpy(payload, common, kCommonSize);
    for (auto& [key, s] : series) UpdateSeries(s);
    return 1;
}

int QuoteCacheEntry::UpdateChangedSeries(const uint8_t* body, const uint8_t* common) {
    std::memcpy(payload + kCommonSize, body, kBodySize);
    std::memcpy(payload, common, kCommonSize);
    // A series whose changeTime lies after this time has already moved past the quote and is
    // skipped, though the payload is replaced all the same.
    const int64_t quoteTime = ReadAt<int32_t>(common, 20);
    for (auto& [key, s] : series)
        if (s.changeTime <= quoteTime) UpdateSeries(s);
    return 1;
}

void QuoteCacheEntry::UpdateSeries(CacheBarSeries& s) {
    const uint8_t* body = payload + kCommonSize;
    const QuoteBody q = ReadBody(body);
    const MarketType type = s.request.m_code.m_wMarket;
    // A quote without a price or volume changes neither the bars nor the totals.
    if (q.latest <= 0 || q.volume == 0) return;
    // With a first total of 1000 and a second of 1200, the second quote counts as 200 traded.
    // Without this step the first quote would put the whole day's volume into one bar.
    if (!IsForex(type) && s.prevVolume == 0) {
        // The first quote only sets the totals the next ones are measured from.
        s.prevVolume = q.volume;
        s.prevAmount = TotalAmount(q, type);
        return;
    }
    // For an empty series the date stays 0, which DecideBar takes as the sign to start a new bar.
    // Otherwise the copy drops the flags and the extra handle, so that a new bar doesn't inherit
    // them from the one before.
    BarRecord bar{};
    if (!s.bars.empty()) {
        bar = s.bars.back();
        bar.m_dwFlags = 0;
        bar.m_dwExtraHandle = 0;
    }
    const int fresh = DecideBar(bar, body, ReadAt<int16_t>(payload, 0), s);
    if (fresh) {
        s.bars.push_back(bar);
        return;
    }
    // DecideBar also returns 0 when the market or the period is unknown. The working bar then
    // still has the last bar's prices, volume and amount, so the comparison below leaves the
    // series unchanged.
    if (s.bars.empty()) return;
    BarRecord& last = s.bars.back();
    const bool samePrices = last.m_nOpen == bar.m_nOpen && last.m_nHigh == bar.m_nHigh &&
                            last.m_nLow == bar.m_nLow && last.m_nClose == bar.m_nClose;
    if (samePrices) {
        if (IsFuturesOrForeign(type) || IsForex(type)) return;
        if (last.m_dwVolume == bar.m_dwVolume && last.m_nAmount == bar.m_nAmount) return;
    }
    last = bar;
}

// Works in order: the quote's time, the units, whether the period has rolled over, then the bar's
// figures. On entry the bar is a copy of the last one, or has date 0. The call also moves the
// series' totals and may move changeTime, so it isn't a mere query.
int QuoteCacheEntry::DecideBar(BarRecord& bar, const uint8_t* body, int tradingMinute, CacheBarSeries& s) {
    const MarketType type = s.request.m_code.m_wMarket;
    int32_t marketDate = 0;
    {
        // The lock covers only the copying of the date; the market pointer must not be used after
        // this block.
        MarketReadLock lock;
        const MarketInfo* market = GetMarketInfoOfType(type);
        if (!market) return 0;
        marketDate = market->Head().m_lDate;
    }
    int sub = 0;
    const int kind = PeriodKindOf(&s.request, &sub);
    if (kind == 0) return 0;
    const bool minuteKind = IsMinutePeriodKind(kind);
    // Within a multiple period, sub 0 is handled like days, sub 1 cuts the trading minutes into
    // slots of the request's length, and sub 2 lays timed slots over the sessions.
    const bool intraday = minuteKind || (kind == kPeriodMultiple && sub != 0);
    const int step = PeriodStepMinutes(kind);
    const uint32_t day = BarDayDate(bar.m_dwDate, kind, sub, marketDate);
    const QuoteBody q = ReadBody(body);

    // The quote's clock minute and time on the bar's day.
    int clock = 0;
    int64_t at = 0;
    // Without a conversion, minute series use the end of their step: trading minute 7 with step 5
    // gives 6 / 5 * 5 + 5 = 10. Other series use the trading minute itself.
    if (MinuteIndexToDateTime(at, type, tradingMinute, false, 0)) {
        std::tm t{};
        timeutil::ToLocal(at, t);
        clock = t.tm_hour * 60 + t.tm_min;
    } else if (minuteKind) {
        clock = SessionClockMinute((tradingMinute - 1) / step * step + step, type);
    } else {
        clock = SessionClockMinute(tradingMinute, type);
    }
    const int seconds = (minuteKind || (kind == kPeriodMultiple && sub == 1)) ? 0 : ReadAt<int16_t>(payload, 2);
    int64_t quoteTime =
        MakeMarketTime(YearOf(day), MonthOf(day), DayOf(day), clock / 60, clock % 60, seconds);
    // For intraday series outside the stock markets, a positive time carried in the common record
    // wins over the one computed from the trading minute.
    const int64_t stamped = ReadAt<int32_t>(payload, 20);
    if (MarketClassOf(type) != kMarketClassStocks && intraday && stamped > 0 && stamped != quoteTime)
        quoteTime = stamped;

    // Units of volume and amount.
    int lot = 1;
    float factor = 1;
    if (!IsForex(type)) {
        if (IsIndexType(type)) factor = 100;
        else if (type == (kMarketShanghai | 10)) lot = q.lot;
        else lot = GetStockLotSize(&s.request.m_code, body, kBodySize);
        if (lot <= 0) lot = 1;
    }

    int result = 1;
    // samePeriod marks bars of a day or longer that go on. stepEnd says that the slot code has
    // settled the bar's date, so it must not be worked out again below.
    bool samePeriod = false;
    bool stepEnd = false;
    if (bar.m_dwDate != 0) {
        const int length = s.request.m_nPeriod;
        if (minuteKind || (kind == kPeriodMultiple && sub == 1 && length > 0)) {
            const int unit = minuteKind ? step : length;
            // Rounds up to the slot's last minute: with unit 30, minute 30 gives 30 and minute 31
            // gives 60. A quote for a slot at or before the last bar's is merged into that bar, so
            // a late quote can't open an older one.
            int index = (tradingMinute - 1) / unit * unit + unit;
            if (index < 0) index = 0;
            const uint32_t end = SessionBarDate(marketDate, index, type, quoteTime);
            stepEnd = true;
            if (bar.m_dwDate >= end) {
                result = 0;
            } else {
                bar.m_dwDate = end;
                s.changeTime = quoteTime;
            }
        } else if (kind == kPeriodDay || (kind == kPeriodMultiple && sub == 0)) {
            result = 0, samePeriod = true;
        } else if (kind == kPeriodWeek) {
            // tm_wday counts Sunday as 0, so the quote's value runs from 1 to 7. The quote belongs
            // to the bar's week when that value isn't below the bar's; the seven-day limit catches
            // the same weekday a week later.
            const int64_t last = DateToTime(bar.m_dwDate);
            std::tm t{};
            timeutil::ToLocal(quoteTime, t);
            if (t.tm_wday + 1 >= WeekdayOf(bar.m_dwDate) && quoteTime - last < 7 * 86400) result = 0, samePeriod = true;
        } else if (kind == kPeriodMonth) {
            std::tm t{};
            timeutil::ToLocal(quoteTime, t);
            if (t.tm_mon + 1 == MonthOf(bar.m_dwDate)) result = 0, samePeriod = true;
        } else {
            // quoteTime goes in by reference: in session mode the call may move it to the slot's
            // end, and that becomes the new bar's date below.
            result = DecideTimedBar(quoteTime, BarDateToTime(bar.m_dwDate, kind, sub), length, s, bar, sub == 2);
        }
    }

    const bool forex = IsForex(type);
    // A total below the previous one (a restart of the day's counting) adds
    // nothing; the previous total is reset below.
    const uint32_t traded = q.volume > s.prevVolume ? q.volume - s.prevVolume : 0;
    const float total = TotalAmount(q, type);
    if (result) {
        if (!stepEnd) bar.m_dwDate = BarDateFor(quoteTime, kind, sub);
        // The quote's open, high and low span the day, so an intraday bar starts from the latest
        // price alone.
        if (intraday) {
            bar.m_nOpen = bar.m_nHigh = bar.m_nLow = bar.m_nClose = q.latest;
        } else {
            bar.m_nOpen = q.open, bar.m_nHigh = q.high, bar.m_nLow = q.low, bar.m_nClose = q.latest;
        }
        if (!forex) {
            bar.m_dwVolume = traded / static_cast<uint32_t>(lot);
            // With factor 1, a total rising from 2000000 to 2500000 gives 500; an index, with
            // factor 100, gives 50000. With no earlier amount to measure from, the bar gets 0.
            if (IsFuturesOrForeign(type)) bar.m_nAmount = q.amountInt - static_cast<int32_t>(s.prevAmount);
            else bar.m_nAmount = s.prevAmount > 0 ? Truncate(factor * (total - s.prevAmount) / 1000) : 0;
        }
    } else {
        // Slot bars and session bars keep the end time they were opened with; the others take the
        // date that belongs to the new quote.
        if (!stepEnd && !(kind == kPeriodMultiple && sub == 2)) bar.m_dwDate = BarDateFor(quoteTime, kind, sub);
        bar.m_nClose = q.latest;
        if (kind == kPeriodDay) {
            // Pushes that carry only the latest price leave the day's range.
            if (q.high > 0) bar.m_nHigh = q.high;
            if (q.low > 0) bar.m_nLow = q.low;
            if (q.latest > bar.m_nHigh) bar.m_nHigh = q.latest;
            if (q.latest < bar.m_nLow) bar.m_nLow = q.latest;
        } else if (s.bars.size() > 1 || intraday) {
            // Only the latest price may widen this bar, as the day's high or low may have been
            // reached in an earlier bar.
            if (q.latest > bar.m_nHigh) bar.m_nHigh = q.latest;
            if (q.latest < bar.m_nLow) bar.m_nLow = q.latest;
        } else {
            if (q.high > bar.m_nHigh) bar.m_nHigh = q.high;
            if (q.low < bar.m_nLow) bar.m_nLow = q.low;
        }
        if (!samePeriod || forex) {
            if (!forex) {
                bar.m_dwVolume += traded / static_cast<uint32_t>(lot);
                if (IsFuturesOrForeign(type))
                    bar.m_nAmount += q.amountInt - static_cast<int32_t>(s.prevAmount);
                else if (s.prevAmount > 0)
                    bar.m_nAmount += Truncate(factor * (total - s.prevAmount) / 1000);
            }
        } else if (kind == kPeriodDay) {
            // A day bar takes the day's totals outright instead of adding a difference, so a
            // missed quote leaves no gap: a volume of 123456 with lot 100 becomes 1234.
            bar.m_dwVolume = q.volume / static_cast<uint32_t>(lot);
            bar.m_nAmount = IsFutures(type) ? q.amountInt
                                            : Truncate(factor * total / static_cast<float>(s.priceDivisor > 0 ? s.priceDivisor : 1));
        }
    }
    // Done last, since the differences above need the old totals. Forex leaves them alone, which
    // is why UpdateSeries doesn't wait for a first total there.
    if (!forex) {
        s.prevVolume = q.volume;
        s.prevAmount = total;
        bar.m_nExtra = q.extra * 10;
    }
    return result;
}

// Uses changeTime as the point the current slot is measured from, and moves it only when a new bar
// starts, apart from the first call, which sets it. A length of zero or less never starts a bar.
int QuoteCacheEntry::DecideTimedBar(int64_t& quoteTime, int64_t lastBarTime, int length, CacheBarSeries& s,
                                    const BarRecord& bar, bool sessionMode) {
    if (length <= 0) return 0;
    int sub = 0;
    const int kind = PeriodKindOf(&s.request, &sub);
    // The first call needs a starting point: the second-last bar's time when there are three bars
    // or more, otherwise the last bar's.
    if (s.changeTime == 0) {
        s.changeTime = lastBarTime;
        if (s.bars.size() >= 3) s.changeTime = BarDateToTime(s.bars[s.bars.size() - 2].m_dwDate, kind, sub);
    }
    const MarketType type = s.request.m_code.m_wMarket;
    if (sessionMode) {
        int slots = 0, slotsNow = 0;
        int64_t stampEnd = 0, quoteEnd = 0;
        // Both times are mapped to the end of their session slot, and equal ends mean the same
        // bar. If either can't be placed, the last bar goes on.
        if (!SessionSlotEnd(type, length, &slots, s.changeTime, s.changeTime, &stampEnd) ||
            !SessionSlotEnd(type, length, &slotsNow, quoteTime, quoteTime, &quoteEnd) || slots <= 0 || slotsNow <= 0)
            return 0;
        if (stampEnd == quoteEnd) return 0;
        // Must come before quoteTime is overwritten: changeTime keeps the real time of the quote,
        // while the bar is dated by the slot's end.
        s.changeTime = quoteTime;
        quoteTime = quoteEnd;
        return 1;
    }
    const int64_t span = length * 60LL;
    const int64_t elapsed = quoteTime - s.changeTime;
    if (elapsed < span) return 0;
    int64_t units = elapsed / span;
    // With length 5 the span is 300 seconds. A gap of 1000 seconds is 3 spans and moves the slot
    // by one; a gap of 1900 is 6 spans, more than the length, and moves it by all 6.
    if (units == 0 || units == 2 || length >= units) units = 1;
    const int64_t candidate = s.changeTime + span * units;
    if (candidate - s.changeTime < span) return 0;
    // A slot that would carry the last bar's date doesn't open a second bar. changeTime stays put,
    // so the next quote is measured from the same point.
    if (BarDateFor(candidate, kind, sub) == bar.m_dwDate) return 0;
    s.changeTime = candidate;
    return 1;
}

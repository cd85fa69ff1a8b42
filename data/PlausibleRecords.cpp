#include "data/PlausibleRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "data/DataPaths.h"
#include "data/ExRightsMap.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"

namespace {

// Days since 1970-01-01 of a proleptic Gregorian day.
int64_t DayNumber(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

int64_t DayNumberOf(uint32_t date) { return DayNumber(date / 10000, date / 100 % 100, date % 100); }

bool IsDayBarKind(uint16_t kind) { return kind == kDataDayBars; }
bool IsIntradayBarKind(uint16_t kind) { return kind == kDataFiveMinuteBars || kind == kDataMinuteBars; }

// The trading day of a bar of the file's kind (yyyymmdd), 0 for a kind of
// no dated file.
uint32_t BarDay(const BarRecord& bar, uint16_t kind) {
    if (IsDayBarKind(kind)) return bar.m_dwDate;
    if (IsIntradayBarKind(kind)) return MinuteBarDay(bar.m_dwDate);
    return 0;
}

// How far a day can move either way, in percent of the close before; 0
// when the market has no limit (held only to kUnlimitedDayStepFactor).
int DayMovePercent(const StockInfo& stock) {
    const int limit = DailyLimitPercent(stock.m_code, stock.m_szName, sizeof stock.m_szName);
    if (limit > 0) return limit;
    return MovesLikeAnIndex(stock.m_code.m_wMarket) ? kUnlimitedDayMovePercent : 0;
}

// high over low of one day at most: from one limit to the other, widened
// by half a percent each way and two price ticks for rounding.
bool WithinDayRange(int64_t high, int64_t low, const StockInfo& stock) {
    const int percent = DayMovePercent(stock);
    if (percent == 0) return high <= low * kUnlimitedDayStepFactor;
    const int64_t tick = PriceTick(stock.m_code);
    return (high - 2 * tick) * (1000 - percent * 10 - 5) <= low * (1000 + percent * 10 + 5);
}

// Amount per volume and price: the same for every bar of a file up to the
// day's spread of prices, whatever units the file keeps. 0 when the bar
// tells nothing (no volume, an amount too small to hold its digits, or one
// held at the largest value).
double AmountRatio(const BarRecord& bar) {
    constexpr int32_t kSmallestComparedAmount = 100;
    if (bar.m_dwVolume == 0 || bar.m_nAmount < kSmallestComparedAmount || bar.m_nAmount == kNoBarValue ||
        bar.m_nClose <= 0)
        return 0;
    return static_cast<double>(bar.m_nAmount) / (static_cast<double>(bar.m_dwVolume) * bar.m_nClose);
}

bool AmountRatiosAgree(const BarRecord& before, const BarRecord& bar) {
    const double a = AmountRatio(before), b = AmountRatio(bar);
    if (a <= 0 || b <= 0) return true;
    return b <= a * kMaxAmountRatioFactor && a <= b * kMaxAmountRatioFactor;
}

// A price of the bar after one closing at `close`: within the day's band
// of it (an intraday bar: within the range of a whole day), or below that
// band when `fallAllowed` (an ex-rights event between).
bool PriceAfter(int64_t price, int64_t close, const StockInfo& stock, bool intraday, bool fallAllowed) {
    if (fallAllowed && price > 0 && price < close) return price * kMaxBarStepFactor >= close;
    if (!intraday) return IsPlausibleDayPrice(price, close, &stock);
    return price >= close ? WithinDayRange(price, close, stock) : WithinDayRange(close, price, stock);
}

// Whether the answer's bars of stored dates move a stretch of history to
// one other level: at least two of them whose closes all stand at the same
// ratio to the stored ones, away from 1 (every bar x 0.8). A server's
// correction moves one bar or a few by their own amounts, and an
// ex-rights event is applied when bars are shown, never to stored ones.
bool IsRescaledStretch(const std::vector<BarRecord>& stored, const std::vector<BarRecord>& given) {
    constexpr double kLeastRescale = 0.01, kSameRatio = 0.005;
    auto earlier = [](const BarRecord& a, const BarRecord& b) { return a.m_dwDate < b.m_dwDate; };
    double lowest = 0, highest = 0;
    int moved = 0;
    for (const BarRecord& bar : given) {
        const auto at = std::lower_bound(stored.begin(), stored.end(), bar, earlier);
        if (at == stored.end() || at->m_dwDate != bar.m_dwDate || at->m_nClose <= 0 || bar.m_nClose <= 0) continue;
        const double ratio = static_cast<double>(bar.m_nClose) / at->m_nClose;
        if (std::fabs(ratio - 1) < kLeastRescale) continue;
        lowest = moved == 0 ? ratio : std::min(lowest, ratio);
        highest = moved == 0 ? ratio : std::max(highest, ratio);
        ++moved;
    }
    return moved >= 2 && highest <= lowest * (1 + kSameRatio);
}

}  // namespace

bool ExRightsMayFallBetween(const StockCode& code, uint32_t after, uint32_t through) {
    if (!HasExRightsEvents()) return true;
    ExRightsList events;
    GetExRightsRecords(&code, events);
    return std::any_of(events.begin(), events.end(), [&](const ExRightsRecord* event) {
        return event && event->m_nDate > static_cast<int32_t>(after) && event->m_nDate <= static_cast<int32_t>(through);
    });
}

bool IsCalendarDay(uint32_t date) {
    const uint32_t year = date / 10000, month = date / 100 % 100, day = date % 100;
    if (year < 1900 || year > 2200 || month < 1 || month > 12 || day < 1) return false;
    static const uint32_t kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kLengths[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsTradingDay(uint32_t date) {
    if (date / 10000 < 1990 || !IsCalendarDay(date)) return false;
    const int64_t weekday = (DayNumberOf(date) + 3) % 7;  // 0 Monday (1970-01-01 was a Thursday)
    return weekday < 5;
}

uint32_t MinuteBarDay(uint32_t date) {
    const uint32_t hour = date / 100 % 100, minute = date % 100;
    if (hour > 23 || minute > 59) return 0;
    const uint32_t day = (1990 + date / 100000000) * 10000 + date / 10000 % 10000;
    return IsTradingDay(day) ? day : 0;
}

bool IsKnownMarketType(MarketType type) {
    if (type == 0) return false;
    MarketReadLock lock;
    const MarketInfo* market = GetMarketInfo(MarketGroupOf(type));
    if (!market) return false;
    // The market's own type, or one of its kinds: by slot (the type's low
    // bits) or by the kind's own type.
    const auto& head = market->Head();
    if (type == MarketGroupOf(type) || KindSlotOf(type) < head.m_nKindCount) return true;
    const int kinds = std::clamp<int>(head.m_nKindCount, 0, static_cast<int>(std::size(head.m_kinds)));
    return std::any_of(head.m_kinds, head.m_kinds + kinds, [&](const MarketKindInfo& kind) {
        return kind.m_wKindType == type;
    });
}

bool IsPlausibleBarExtra(const BarRecord& bar, const StockInfo* stock) {
    if (!stock || bar.m_nExtra == 0 || bar.m_nExtra == kNoBarValue) return true;
    const MarketType type = stock->m_code.m_wMarket;
    switch (MarketClassOf(type)) {
    case kMarketClassStocks:
        // An index packs its own counts there; a share or a fund keeps a
        // value per share (a fund's net value) near its price.
        return IsIndexType(type) || (bar.m_nExtra > 0 && IsPlausiblePrice(bar.m_nExtra, bar.m_nClose));
    case kMarketClassFutures:
    case kMarketClassForeign: return bar.m_nExtra > 0;  // the open interest
    default: return true;
    }
}

bool IsPlausibleBar(const BarRecord& bar, const BarFileRules& rules) {
    if (!IsPlausibleBarExtra(bar, rules.stock)) return false;
    if ((IsDayBarKind(rules.kind) || IsIntradayBarKind(rules.kind)) && BarDay(bar, rules.kind) == 0) return false;
    // A day file's bar is dated on its trading day; a longer period's on the
    // last calendar day it covers.
    if (rules.kind == kDataDayBars && !(rules.period == 1 ? IsTradingDay(bar.m_dwDate) : IsCalendarDay(bar.m_dwDate)))
        return false;
    if (bar.m_nLow <= 0 || bar.m_nLow > std::min(bar.m_nOpen, bar.m_nClose) ||
        bar.m_nHigh < std::max(bar.m_nOpen, bar.m_nClose) || bar.m_nHigh == kNoBarValue)
        return false;
    // A bar of several days sums its days' totals in 32 bits, which may wrap.
    const bool oneDay = (IsDayBarKind(rules.kind) && rules.period == 1) || IsIntradayBarKind(rules.kind);
    if (oneDay && (bar.m_nAmount < 0 || bar.m_dwVolume > static_cast<uint32_t>(INT32_MAX))) return false;
    if (oneDay && rules.stock) return WithinDayRange(bar.m_nHigh, bar.m_nLow, *rules.stock);
    return int64_t{bar.m_nHigh} <= int64_t{bar.m_nLow} * kMaxBarRangeFactor * kMaxBarRangeFactor;
}

bool IsPlausibleBarAfter(const BarRecord& before, const BarRecord& bar, const BarFileRules& rules) {
    const bool intraday = IsIntradayBarKind(rules.kind);
    if (!intraday && !(IsDayBarKind(rules.kind) && rules.period == 1)) return true;
    if (!AmountRatiosAgree(before, bar)) return false;
    if (!rules.stock) return true;
    const uint32_t from = BarDay(before, rules.kind), to = BarDay(bar, rules.kind);
    if (from == 0 || to == 0 || DayNumberOf(to) - DayNumberOf(from) > kLongestBandedGapDays) return true;
    // Below the band only on another day with an ex-rights event between
    // that the table names (or while it names none at all): a whole bar
    // moved down without one is history at another level.
    bool checkedFall = false, fallAllowed = false;
    for (const int32_t price : {bar.m_nHigh, bar.m_nLow, bar.m_nOpen, bar.m_nClose}) {
        if (PriceAfter(price, before.m_nClose, *rules.stock, intraday, fallAllowed)) continue;
        if (checkedFall || from == to) return false;
        checkedFall = true;
        fallAllowed = ExRightsMayFallBetween(rules.stock->m_code, from, to);
        if (!fallAllowed || !PriceAfter(price, before.m_nClose, *rules.stock, intraday, true)) return false;
    }
    return true;
}

std::vector<BarRecord> PlausibleBarsFor(const std::vector<BarRecord>& stored, const BarRecord* bars, int count,
                                        const BarFileRules& rules, int& dropped) {
    dropped = 0;
    std::vector<BarRecord> given;
    if (!bars || count <= 0) return given;
    for (int i = 0; i < count; ++i)
        if (bars[i].m_dwDate != 0) given.push_back(bars[i]);
    auto earlier = [](const BarRecord& a, const BarRecord& b) { return a.m_dwDate < b.m_dwDate; };
    std::stable_sort(given.begin(), given.end(), earlier);
    // One per date, the last given.
    std::vector<BarRecord> unique;
    for (const BarRecord& bar : given) {
        if (!unique.empty() && unique.back().m_dwDate == bar.m_dwDate) unique.back() = bar;
        else unique.push_back(bar);
    }
    // A stretch moved to another level is refused whole, the new bars with
    // it: they follow the moved ones.
    if (IsRescaledStretch(stored, unique)) {
        dropped = static_cast<int>(unique.size());
        return {};
    }
    std::vector<BarRecord> merged = stored, kept;
    for (const BarRecord& bar : unique) {
        auto at = std::lower_bound(merged.begin(), merged.end(), bar, earlier);
        const bool sameDate = at != merged.end() && at->m_dwDate == bar.m_dwDate;
        // A stored bar is replaced only by one that agrees with the stored
        // bars on either side of it; a new bar follows the bars kept before.
        const std::vector<BarRecord>& around = sameDate ? stored : merged;
        const auto place = sameDate ? std::lower_bound(stored.begin(), stored.end(), bar, earlier) : at;
        const auto after = sameDate ? place + 1 : place;
        const bool plausible = IsPlausibleBar(bar, rules) &&
                               (place == around.begin() || IsPlausibleBarAfter(*(place - 1), bar, rules)) &&
                               (after == around.end() || IsPlausibleBarAfter(bar, *after, rules));
        if (!plausible) {
            ++dropped;
            continue;
        }
        kept.push_back(bar);
        if (sameDate) *at = bar;
        else merged.insert(at, bar);
    }
    return kept;
}

int KeepPlausibleAnswerBars(BarRecord* bars, int count, const BarFileRules& rules) {
    if (!bars || count <= 0) return 0;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const BarRecord bar = bars[i];
        if (!IsPlausibleBar(bar, rules)) continue;
        const BarRecord* before = kept > 0 ? &bars[kept - 1] : nullptr;
        if (before && before->m_dwDate < bar.m_dwDate && !IsPlausibleBarAfter(*before, bar, rules)) continue;
        bars[kept++] = bar;
    }
    return kept;
}

bool IsPlausibleTick(const uint8_t* tick, int64_t prevClose, const StockInfo* stock) {
    if (!tick) return false;
    int32_t price;
    uint32_t volume;
    std::memcpy(&price, tick + 4, 4);
    std::memcpy(&volume, tick + 8, 4);
    if (volume > static_cast<uint32_t>(INT32_MAX)) return false;
    return price == 0 || IsPlausibleDayPrice(price, prevClose, stock);
}

bool IsPlausibleFinanceValue(int index, float value) {
    if (!std::isfinite(value)) return false;
    const double v = value;
    switch (FinanceValueKindOf(index)) {
    // Counts that are never negative, save a difference's rounding (a
    // total less its tradable part of -3.6e-12).
    case FinanceValueKind::kShares: return v > -1 && v <= kMostFinanceShares;
    case FinanceValueKind::kHoldings: return v > -1 && v <= kMostFinanceTotal;
    case FinanceValueKind::kTotal: return std::fabs(v) <= kMostFinanceTotal;
    case FinanceValueKind::kPerShare: return std::fabs(v) <= kMostFinancePerShare;
    case FinanceValueKind::kPercent: return std::fabs(v) <= kMostFinancePercent;
    case FinanceValueKind::kOther: break;
    }
    return std::fabs(v) <= kMostFinanceTotal;
}

FinanceValueKind FinanceValueKindOf(int index) {
    if (index >= 2 && index <= 10) return FinanceValueKind::kShares;
    if (index >= 11 && index <= 17) return FinanceValueKind::kHoldings;
    if (index == 19 || (index >= 33 && index <= 36)) return FinanceValueKind::kPerShare;
    if (index == 37 || index == 38) return FinanceValueKind::kPercent;
    if (index == 18 || (index >= 20 && index <= 32)) return FinanceValueKind::kTotal;
    return FinanceValueKind::kOther;
}

bool IsPlausibleFinanceValues(const float* values) {
    if (!values) return false;
    for (int i = 0; i < kFinanceValueCount; ++i)
        if (!IsPlausibleFinanceValue(i, values[i])) return false;
    return true;
}

bool IsPlausibleFinanceRecord(const uint8_t* record) {
    if (!record) return false;
    int32_t date;
    std::memcpy(&date, record, 4);
    if (date <= 0 || !IsCalendarDay(static_cast<uint32_t>(date))) return false;
    float values[kFinanceValueCount];
    std::memcpy(values, record + 4, sizeof values);
    return IsPlausibleFinanceValues(values);
}

std::vector<uint8_t> MergeFinanceRecords(const std::vector<uint8_t>& stored, const uint8_t* records, int count,
                                         int& dropped) {
    constexpr size_t kSize = kFinanceHistoryRecordSize;
    auto dateOf = [](const uint8_t* record) {
        int32_t date;
        std::memcpy(&date, record, 4);
        return date;
    };
    // By report date, the answer's after the stored ones so that a stable
    // sort keeps them last among equal dates.
    std::vector<const uint8_t*> all;
    for (size_t at = 0; at + kSize <= stored.size(); at += kSize) all.push_back(stored.data() + at);
    dropped = 0;
    for (int i = 0; records && i < count; ++i) {
        const uint8_t* record = records + static_cast<size_t>(i) * kSize;
        if (IsPlausibleFinanceRecord(record)) all.push_back(record);
        else ++dropped;
    }
    std::stable_sort(all.begin(), all.end(), [&](const uint8_t* a, const uint8_t* b) { return dateOf(a) < dateOf(b); });
    std::vector<uint8_t> merged;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i + 1 < all.size() && dateOf(all[i + 1]) == dateOf(all[i])) continue;  // the later one wins
        merged.insert(merged.end(), all[i], all[i] + kSize);
    }
    return merged;
}

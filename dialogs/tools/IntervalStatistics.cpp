/*
 * Turns a stretch of ticks or bars into ready display texts, each at a fixed position in the
 * result's values array, so callers depend on that order. Prices stay integers in price units
 * during the sums and are divided by the unit only when formatted. TradingDayClock maps the minute
 * slots of ticks to clock minutes, which ComputeTickStatistics needs for its time filter;
 * ComputeBarStatistics works on a plain index range instead. Both functions depend on their
 * arguments alone, and only OfMarket reads shared market data, under a lock.
 */
#include "dialogs/tools/IntervalStatistics.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "app/NumberFormat.h"
#include "data/MarketLock.h"
#include "data/TradingSessions.h"

namespace {

constexpr int kNoonMark = 690;  // 11:30
// The minutes from 11:30 to 13:00, taken out of spans that cross noon.
constexpr int kNoonBreak = 90;
constexpr int kAShareFirstAfternoonIndex = 122;

// Splits a clock number into hours and minutes: 1130 gives 11 * 60 + 30 = 690.
int ClockToMinute(int hhmm) { return hhmm / 100 * 60 + hhmm % 100; }

CString PriceText(double value, int decimals) {
    CString text;
    text.Format("%.*f", decimals, value);
    return text;
}

// The price format followed by "(%.2f%%)" of the change against base.
CString ChangeText(double difference, double base, int unit, int decimals) {
    CString text;
    // Both difference and base are in price units, so only the first figure needs the unit. A
    // difference of 25 on a base of 1000 with unit 100 and two decimals gives 0.25(2.50%). A zero
    // base shows 0.00% instead of dividing.
    text.Format("%.*f(%.2f%%)", decimals, difference / unit, base != 0 ? difference * 100 / base : 0.0);
    return text;
}

CString ScaledVolume(double value, double* shown = nullptr, int unit = 1) {
    CString text;
    // The quantity passes through float, so very large values lose their last digits. The returned
    // number reaches the caller through shown when it is given.
    const double result = FormatScaledQuantity(text, static_cast<float>(value), unit, false);
    if (shown) *shown = result;
    return text;
}

void CopyText(char* out, size_t size, const char* text) {
    // Longer text is cut by bytes to leave room for the terminator; size must be at least 1, or
    // the subtraction wraps.
    const size_t length = std::min(std::strlen(text), size - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// Limits any int to two digits, so the date and time texts built from it have a fixed length.
unsigned TwoDigits(int value) { return static_cast<unsigned>(value) % 100u; }

}  // namespace

// ---- TradingDayClock --------------------------------------------------------

TradingDayClock::TradingDayClock(MarketType type, const int16_t (*sessions)[2], int count) : m_type(type) {
    int previousClose = -1;
    for (int i = 0; sessions && i < count; ++i) {
        const int open = sessions[i][0], close = sessions[i][1];
        // Sessions must be in order and not touch or overlap. The first entry that breaks this
        // ends the table, and those before it are kept.
        if (open <= previousClose || close <= open) break;
        m_sessions.emplace_back(open, close);
        previousClose = close;
    }
    const bool aShareDay = m_sessions.size() == 2 && m_sessions[0] == std::pair<int, int>(570, 690) &&
                           m_sessions[1] == std::pair<int, int>(780, 900);
    // An empty list is left both for the day of 9:30 to 11:30 and 13:00 to 15:00 and for a table
    // without usable sessions, so both are handled alike.
    if (aShareDay || m_sessions.empty()) m_sessions.clear();
}

TradingDayClock TradingDayClock::OfMarket(MarketType type) {
    // Held until the constructor has copied the sessions, so the clock does not depend on the
    // table afterwards.
    MarketReadLock lock;
    int count = 0;
    const int16_t (*sessions)[2] = GetSessionTable(type, &count);
    return TradingDayClock(type, sessions, count);
}

int TradingDayClock::MinuteOfDay(int index) const {
    // Index 0 is 9:30, 120 is 11:30 (690) and 122 is 13:01 (659 + 122 = 781).
    if (IsAShareDay()) return index < kAShareFirstAfternoonIndex ? 570 + index : 659 + index;
    // The first session holds indexes 0 to its length; each later one
    // starts one minute after its open, as the minute slots are counted.
    const auto& first = m_sessions.front();
    // A negative index counts as the opening minute.
    if (index <= first.second - first.first) return first.first + std::max(index, 0);
    // With sessions 540 to 690 and 780 to 900, index 150 is 690, while 151 leaves a rest of 1 and
    // gives 781.
    int rest = index - (first.second - first.first);
    for (size_t i = 1; i < m_sessions.size(); ++i) {
        const int length = m_sessions[i].second - m_sessions[i].first;
        if (rest <= length) return m_sessions[i].first + rest;
        rest -= length;
    }
    // Indexes past the end stay at the last close.
    return m_sessions.back().second;
}

int TradingDayClock::MinutesBetween(int a, int b) const {
    if (IsAShareDay()) {
        // Both ends count. From 680 to 790 crosses noon and gives 790 - 90 - 680 + 1 = 21 minutes;
        // a range that runs backwards over noon gives 0.
        if ((a > kNoonMark && b > kNoonMark) || (a <= kNoonMark && b <= kNoonMark)) return b - a + 1;
        if (a <= kNoonMark && b > kNoonMark) return b - kNoonBreak - a + 1;
        return 0;
    }
    int minutes = 0;
    // Adds the overlap with each session, both ends included. For 680 to 790 over sessions 540 to
    // 690 and 780 to 900 that is 11 + 11 = 22. Sessions outside the range add nothing.
    for (const auto& [open, close] : m_sessions) minutes += std::max(0, std::min(b, close) - std::max(a, open) + 1);
    return minutes;
}

// ---- ticks ------------------------------------------------------------------

TickStatisticsResult ComputeTickStatistics(const std::vector<TickRecord>& ticks, const TickStatisticsInput& in) {
    TickStatisticsResult r;
    const int p = std::max(in.priceUnit, 1);
    const int lot = in.lotSize < 1 ? 100 : in.lotSize;
    // Without a start time all ticks count, and the end time is ignored too.
    const bool whole = in.startTime <= 0;
    const int a = ClockToMinute(in.startTime), b = ClockToMinute(in.endTime);
    int count = 0;
    int32_t firstPrice = 0, lastPrice = 0, highest = 0, lowest = 0;
    int64_t total = 0, volumes[4]{}, counts[4]{};  // big 主买, small 主买, big 主卖, small 主卖
    double amount = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const TickRecord& tick = ticks[i];
        const int minute = in.clock.MinuteOfDay(tick.time);
        if (!whole && (minute < a || minute > b)) continue;
        int64_t v = tick.volume;
        // Volumes are running totals unless ownVolumes is set, so the previous tick is subtracted,
        // even when it lies outside the interval. Otherwise the first tick inside would carry
        // everything traded before it.
        if (!in.ownVolumes && i > 0) v -= ticks[i - 1].volume;
        // A total that falls back counts as no volume. The division then drops incomplete lots.
        v = std::max<int64_t>(v, 0) / lot;
        ++count;
        // Zero means not set yet, so ticks without a price cannot become the first or the lowest
        // price.
        if (firstPrice == 0) firstPrice = tick.price;
        lastPrice = tick.price;
        if (tick.price > highest) highest = tick.price;
        if (lowest == 0 || tick.price < lowest) lowest = tick.price;
        total += v;
        amount += static_cast<double>(tick.price) * static_cast<double>(v);
        const bool buy = tick.price == tick.bid;
        const bool big = v >= in.threshold;
        // Numbers the four groups in the order named at the arrays above: buy false and big true
        // give 2 + 0 = 2.
        const int slot = (buy ? 0 : 2) + (big ? 0 : 1);
        volumes[slot] += v;
        ++counts[slot];
        if (big) {
            BigOrderRecord order;
            CopyText(order.m_szDirection, sizeof order.m_szDirection, buy ? "主买" : "主卖");
            order.m_nPrice = tick.price;
            // The record's field is 32 bits wide while the sums use 64, so the value is capped.
            order.m_nVolume = static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
            order.m_nPriceUnit = p;
            std::snprintf(order.m_szDate, sizeof order.m_szDate, "%02u/%02u", TwoDigits(in.month), TwoDigits(in.day));
            std::snprintf(order.m_szTime, sizeof order.m_szTime, " %02u:%02u", TwoDigits(minute / 60),
                          TwoDigits(minute % 60));
            r.bigOrders.push_back(order);
        }
    }
    // Nothing fell into the interval; returning here also protects the division by count below.
    if (count == 0) return r;
    r.any = true;
    CString* v = r.values;
    const int startClock = whole ? in.openClock : in.startTime, endClock = whole ? in.closeClock : in.endTime;
    v[0].Format("%02d/%02d %02d:%02d", in.month, in.day, startClock / 100, startClock % 100);
    v[1].Format("%02d/%02d %02d:%02d", in.month, in.day, endClock / 100, endClock % 100);
    v[2].Format("%d个", whole ? in.tradingMinutes + 1 : in.clock.MinutesBetween(a, b));
    v[3] = PriceText(static_cast<double>(firstPrice) / p, in.priceDecimals);
    v[4] = PriceText(static_cast<double>(highest) / p, in.priceDecimals);
    v[5] = PriceText(static_cast<double>(lowest) / p, in.priceDecimals);
    v[6] = PriceText(static_cast<double>(lastPrice) / p, in.priceDecimals);
    // Price weighted by lots: 3 lots at 1000 and 1 at 1010 give 4010 / 4 = 1002.5. With no volume
    // the first price is used.
    const double average = amount > 0 && total > 0 ? amount / static_cast<double>(total) : firstPrice;
    v[7] = PriceText(average / p, in.priceDecimals);
    v[8].Format("%lld", static_cast<long long>(total / count));
    v[9] = ChangeText(lastPrice - firstPrice, firstPrice, p, in.priceDecimals);
    v[10] = ChangeText(highest - lowest, lowest, p, in.priceDecimals);
    double inner = 0, outer = 0;
    v[11] = ScaledVolume(static_cast<double>(volumes[0] + volumes[1]), &inner);
    v[12] = ScaledVolume(static_cast<double>(volumes[2] + volumes[3]), &outer);
    v[13].Format("%d", count);
    const double sum = inner + outer;
    // Large sums are passed in thousands together with a unit of 1000.
    v[14] = sum > 100000000 ? ScaledVolume(sum / 1000, nullptr, 1000) : ScaledVolume(sum);
    auto bigText = [&](int64_t volume, int64_t trades) {
        CString text = ScaledVolume(static_cast<double>(volume));
        text.AppendFormat("[%lld个]", static_cast<long long>(trades));
        return text;
    };
    v[15] = bigText(volumes[0] + volumes[2], counts[0] + counts[2]);
    v[16] = bigText(volumes[0], counts[0]);
    v[17] = bigText(volumes[2], counts[2]);
    int rest = 100;
    for (int i = 0; i < 4; ++i) {
        r.volumes[i] = volumes[i];
        // Each share is cut to a whole percent, and the remainder goes to the fifth entry. Three
        // equal volumes and one of zero give 33, 33, 33 and 0, leaving 1; without volume the
        // remainder is 100.
        r.percents[i] = total > 0 ? static_cast<int>(volumes[i] * 100 / total) : 0;
        rest -= r.percents[i];
    }
    r.percents[4] = std::max(rest, 0);
    return r;
}

// ---- bars -------------------------------------------------------------------

BarStatisticsResult ComputeBarStatistics(const BarRecord* bars, int count, int first, int end,
                                         const BarStatisticsInput& in) {
    BarStatisticsResult r;
    // The range includes first and excludes end; an empty or invalid one returns before any is
    // set.
    if (!bars || count <= 0 || first < 0 || end > count || end <= 0 || first >= end) return r;
    r.any = true;
    const int p = std::max(in.priceUnit, 1);
    const int lot = in.lotSize < 1 ? 100 : in.lotSize;
    const int32_t open = bars[first].m_nOpen, close = bars[end - 1].m_nClose;
    int32_t high = 0, low = 999999999;
    uint64_t volume = 0;
    int64_t amount = 0;
    for (int i = first; i < end; ++i) {
        high = std::max(high, bars[i].m_nHigh);
        low = std::min(low, bars[i].m_nLow);
        volume += bars[i].m_dwVolume;
        amount += bars[i].m_nAmount;
    }
    // Sums beyond the 32-bit fields are shown and used in thousands.
    const bool volumeThousands = volume > UINT32_MAX;
    // Decided separately from the volume, so the price calculation below has to handle all four
    // combinations.
    const bool amountThousands = amount > INT32_MAX || amount < INT32_MIN;
    const double volumeShown = static_cast<double>(volumeThousands ? volume / 1000 : volume);
    const double amountShown = static_cast<double>(amountThousands ? amount / 1000 : amount);
    CString* v = r.values;
    v[0] = PriceText(static_cast<double>(open) / p, in.priceDecimals);
    v[1] = PriceText(static_cast<double>(high) / p, in.priceDecimals);
    v[2] = PriceText(static_cast<double>(low) / p, in.priceDecimals);
    v[3] = PriceText(static_cast<double>(close) / p, in.priceDecimals);
    FormatScaledQuantity(v[4], static_cast<float>(volumeShown), volumeThousands ? 1000 : 1, false);
    FormatScaledQuantity(v[5], static_cast<float>(amountShown), amountThousands ? 1000 : 1, true);
    if (!in.indexLike) {
        double price = 0;
        if (volume != 0) {
            // Brings both sums to one scale, so the result is 1000 * amount / (lot * volume)
            // whichever of them was cut to thousands. An amount of 2000 and a volume of 1000 with
            // a lot of 100 give 2000 / 100 / 1 = 20.
            double shares = volumeShown;
            if (!volumeThousands) shares /= 1000;
            if (amountThousands) shares /= 1000;
            price = shares != 0 ? amountShown / lot / shares : 0;
        }
        if (MarketClassOf(in.market) == kMarketClassHongKong) price /= 1000;
        else if (MarketClassOf(in.market) == kMarketClassStocks && KindOf(in.market) == 3) price /= 10;
        else if (MarketClassOf(in.market) == kMarketClassStocks && KindOf(in.market) == 10) price /= 10000;
        v[6] = PriceText(price, in.priceDecimals);
    }
    v[7] = ChangeText(close - open, open, p, in.priceDecimals);
    // The cast makes the subtraction run in double, so it cannot overflow 32 bits.
    v[8] = ChangeText(static_cast<double>(high) - low, low, p, in.priceDecimals);
    if (!in.indexLike && in.hasFinance) {
        const double c = in.circulatingShares;
        const double k = static_cast<double>(volumeThousands ? volume / 1000 : volume / 1000);
        double turnover = 0;
        if (c > 10000) turnover = k * 1000 / ((c / 10000) * lot);
        else if (c != 0) turnover = k * 1000 / (lot * c);
        v[9].Format("%.2f%%", turnover);
    }
    r.barCount.Format("%d个", end - first);
    return r;
}

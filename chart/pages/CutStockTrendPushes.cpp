// The intraday page between trend answers: trade-detail pushes and
// real-time quote pushes extend or update the minute series.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/framework/AnswerTests.h"
#include "chart/framework/RedrawHold.h"
#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/IntradayPacket.h"
#include "app/PacketRecords.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"

using namespace trendstate;
using namespace intraday;

namespace {

constexpr int kRealTimeCommon = 8;
// The kBody offsets count from here, so a body field lies at 32 plus its offset in the record.
constexpr int kRealTimeBody = 32;

// A negative difference or NaN fails the comparison and gives 0, and the upper bound keeps the
// cast within 32 bits.
int32_t ToVolume(double d) { return d > 0 ? static_cast<int32_t>(std::min(d, 2147483646.0)) : 0; }

// Rounds positive averages by adding a half: 2001 / 2 = 1000.5 gives 1001. Results that are not
// finite or do not fit an int become 0.
int TruncAverage(double amount, double volume) {
    const double v = amount / volume + 0.5;
    return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int>(v) : 0;
}

}  // namespace

// Minutes without trades up to (not including) upTo take the previous
// minute's price and average, with no volume and no buy or sell volume.
void CCutStockTrend::FillGap(int upTo) {
    // Each minute copies the one before, so an empty series is left empty. With 10 minutes present
    // and upTo 13, slots 10 to 12 are filled and the count ends at 13, ready for the caller to
    // write slot 13.
    while (m_nSlotCount >= 1 && m_nSlotCount < upTo && m_nSlotCount < m_nSlotCapacity) {
        const int c = m_nSlotCount;
        Carry(c);
        m_volume[c] = 0;
        UpdateRatio(c);
        m_average[c] = m_average[c - 1];
        m_buyVolume[c] = m_sellVolume[c] = 0;
        ++m_nSlotCount;
    }
}

// Adds one trade to the minute series. The packet's minute only decides between updating the
// newest slot and opening a new one; the figures are then fed from the last old slot on.
void CCutStockTrend::OnDetailPush(const CommNotify* answer) {
    if (!m_pStock || m_nSlotCapacity < 1) return;
    const int offset = FindGroupEntry(answer, nullptr);
    if (offset < 0) return;
    const IntradayPacket p{answer->m_pData, static_cast<int>(answer->m_dwTotal)};
    // The offset found counts from the end of the packet head.
    const int entry = kHeadSize + offset;
    if (!p.Holds(entry, 24) || p.At<int32_t>(entry + 8) < 1) return;
    const int minute = p.At<uint16_t>(entry + 12);
    const int32_t price = p.At<int32_t>(entry + 16);
    const uint32_t volume = p.At<uint32_t>(entry + 20);
    if (minute < 0 || minute >= m_nSlotCapacity) return;
    // A zero price passes this test, but the trade step then ignores it.
    if (price != 0 && !IsPlausibleDayPrice(price, m_pStock->m_lPrevClose, m_pStock.get())) {
        ReportDroppedAnswerPrices(1);
        return;
    }
    const int oldCount = m_nSlotCount;
    const bool foreign = MarketClassOf(StockMarket()) == kMarketClassForeign;
    // Foreign markets push the running total, others the volume of the trade itself. After a total
    // of 5000, a foreign push of 5200 and another market's push of 200 both add 200 and leave the
    // total at 5200.
    auto trade = [&](int slot) {
        if (price <= 0) return;
        m_priceSlots[slot].flags = 0;
        m_priceSlots[slot].price = price;
        double v = 0;
        if (foreign) {
            if (volume != 0) {
                v = volume - m_dLastTotalVolume;
                m_dLastTotalVolume = volume;
            }
        } else {
            v = volume;
            m_dLastTotalVolume += v;
        }
        m_dTotalAmount += static_cast<double>(price) * v;
        m_volume[slot] += ToVolume(v);
    };
    // A late trade is booked on the newest minute; earlier slots are not reopened.
    if (minute < m_nSlotCount) {
        const int last = m_nSlotCount - 1;
        trade(last);
        if (m_dLastTotalVolume > 0) m_average[last] = TruncAverage(m_dTotalAmount, m_dLastTotalVolume);
        else if (last > 0) m_average[last] = m_average[last - 1];
    } else {
        FillGap(minute);
        // Cleared first because the trade step adds to the slot, and may add nothing when the
        // price is not positive.
        m_volume[minute] = 0;
        trade(minute);
        m_average[minute] = m_dLastTotalVolume > 0 ? TruncAverage(m_dTotalAmount, m_dLastTotalVolume)
                                                   : m_pStock->m_lPrevClose;
        m_nSlotCount = minute + 1;
    }
    m_nPrevClose = m_pStock->m_lPrevClose;
    // Starts at the last old slot, which may have changed too. The two zeros stand where a
    // real-time push passes its high and low.
    FeedFigures(std::max(oldCount - 1, 0), 0, 0);
}

// Checks the whole record before it changes the page, then stores the quote and writes one slot: a
// new one per growing total on a tick page, otherwise the slot of the minute.
void CCutStockTrend::OnRealTimePush(const CommNotify* answer) {
    RedrawHoldGuard hold;
    const MarketType cls = MarketClassOf(StockMarket());
    if (!m_pStock || cls == kMarketClassHongKong || TestState(kHistory) || m_nSlotCount < 1 || m_nSlotCapacity < 1)
        return;
    // A mini page showing another day must not take today's quotes. A date of 0 lets the push
    // through.
    if (TestState(kMini) && m_historyDay.head.date != 0 && m_historyDay.head.date != MarketDate()) return;
    const BYTE* record = nullptr;
    if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return;
    const BYTE* end = answer->m_pData + answer->m_dwTotal;
    if (record < answer->m_pData || record + kRealTimeBody + kBodyLast + 8 > end) return;
    // The record's own view: the body may be shorter than 112 bytes.
    const IntradayPacket r{record, static_cast<int>(std::min<std::ptrdiff_t>(end - record, kRealTimeBody + RealtimeBodySize(m_pStock->m_code)))};
    // A pushed last, high or low no trade of the day can have is damage: the
    // push is dropped (its high and low would stretch the price axis).
    for (const int offset : {kBodyLast, kBodyHigh, kBodyLow}) {
        if (const int32_t pushed = r.At<int32_t>(kRealTimeBody + offset);
            pushed != 0 && !IsPlausibleDayPrice(pushed, m_pStock->m_lPrevClose, m_pStock.get())) {
            ReportDroppedAnswerPrices(1);
            return;
        }
    }
    // Copies only the bytes the record has; with a short body the rest of the stored one keeps its
    // former contents.
    const int bodyBytes = std::clamp<int>(r.length - kRealTimeBody, 0, kBodySize);
    std::memcpy(m_historyDay.head.body, record + kRealTimeBody, static_cast<size_t>(bodyBytes));
    std::memcpy(m_historyDay.common, record + kRealTimeCommon, kCommonSize);
    const uint32_t total = r.At<uint32_t>(kRealTimeBody + kBodyVolume);
    const int32_t last = r.At<int32_t>(kRealTimeBody + kBodyLast);
    const bool forex = cls == kMarketClassForex;
    const int prevClose = m_pStock->m_lPrevClose;
    const int oldCount = m_nSlotCount;
    int slot = -1;

    if (TestState(kTick)) {
        // A push whose total did not grow brings no new trade, so it adds no tick.
        if (!(total > m_dLastTotalVolume)) return;
        GrowSlots(100, 3, -1);
        // Checked again after GrowSlots, as the slot written next must exist.
        if (m_nSlotCount >= m_nSlotCapacity) return;
        slot = m_nSlotCount++;
        m_priceSlots[slot].flags = 0;
        // On a tick page the slot number says nothing about the time, so the minute is stored
        // within the slot.
        const int32_t minute = r.At<uint16_t>(kRealTimeCommon);
        std::memcpy(m_priceSlots[slot].rest, &minute, sizeof minute);
        int32_t volume = 0;
        if (!forex && total != 0) {
            volume = ToVolume(total - m_dLastTotalVolume);
            m_dLastTotalVolume = total;
        }
        m_volume[slot] = volume;
        // Without volume and price the tick repeats the one before. The first tick has none to
        // repeat and takes the price as sent.
        if (slot < 1 || volume > 0 || last > 0) m_priceSlots[slot].price = last;
        else Carry(slot);
        m_dTotalAmount = std::max(0.0, m_dTotalAmount + static_cast<double>(m_priceSlots[slot].price) * volume);
        if (m_dLastTotalVolume > 0) m_average[slot] = forex ? prevClose : TruncAverage(m_dTotalAmount, m_dLastTotalVolume);
        else m_average[slot] = prevClose;
        UpdateRatio(slot);
        const float holdings = r.At<float>(kRealTimeBody + kBodyHoldings);
        // A value that is zero, not finite or too large for the cast repeats the previous
        // holdings, or 0 in the first slot.
        m_holdings[slot] = (holdings != 0 && std::isfinite(holdings) && std::fabs(holdings) < 2147483647.0f)
                               ? static_cast<int32_t>(holdings)
                               : (slot > 0 ? m_holdings[slot - 1] : 0);
    } else {
        int minute = r.At<uint16_t>(kRealTimeCommon);
        // Today occupies the end of a multi-day series. With 1200 slots and 240 minutes a day,
        // minute 10 becomes slot 970.
        if (TestState(kMultiDay)) minute += m_nSlotCapacity - m_nDayMinutes;
        if (minute < 0 || minute >= m_nSlotCapacity) return;
        auto apply = [&](int s, bool fresh) {
            if (last <= 0) return;
            // Forex volume counts price changes: 1 for a new minute and 1 more for each different
            // price. The comparison must come before the slot's price is overwritten.
            if (forex && !fresh && last != m_priceSlots[s].price) m_volume[s] += 1;
            m_priceSlots[s].flags = 0;
            m_priceSlots[s].price = last;
            const double d = total - m_dLastTotalVolume;
            m_dTotalAmount += static_cast<double>(last) * d;
            m_dLastTotalVolume = total;
            if (fresh) m_volume[s] = forex ? 1 : ToVolume(d);
            else if (!forex) m_volume[s] += ToVolume(d);
        };
        // As with trades, a push for an earlier minute updates the newest slot.
        if (minute < m_nSlotCount) {
            slot = m_nSlotCount - 1;
            apply(slot, false);
        } else {
            FillGap(minute);
            slot = minute;
            m_volume[slot] = 0;
            apply(slot, true);
            m_nSlotCount = minute + 1;
        }
        if (m_bIndexLead) {
            const double lead = r.At<int16_t>(kRealTimeBody + kBodyLead);
            // The lead is in ten-thousandths of the previous close: 25 on a close of 3000 gives
            // 3007.5, cut to 3007.
            const double v = (lead / 10000.0 + 1.0) * prevClose;
            m_average[slot] = std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int32_t>(v) : 0;
        } else if (m_dLastTotalVolume > 0) {
            m_average[slot] = forex ? prevClose : TruncAverage(m_dTotalAmount, m_dLastTotalVolume);
        } else {
            m_average[slot] = prevClose;
        }
        if (cls != kMarketClassFutures) {
            // Summed in 64 bits because five 32-bit quantities can exceed 32 bits; the sums are
            // clamped when stored. Each level takes 8 bytes with its quantity in the last four.
            int64_t buy = 0, sell = 0;
            for (int k = 0; k < 5; ++k) {
                buy += r.At<int32_t>(kRealTimeBody + kBodyBids + 8 * k + 4);
                sell += r.At<int32_t>(kRealTimeBody + kBodyAsks + 8 * k + 4);
            }
            m_buyVolume[slot] = static_cast<int32_t>(std::clamp<int64_t>(buy, INT32_MIN, INT32_MAX));
            m_sellVolume[slot] = static_cast<int32_t>(std::clamp<int64_t>(sell, INT32_MIN, INT32_MAX));
        }
        UpdateRatio(slot);
        if (cls == kMarketClassFutures || cls == kMarketClassForeign) {
            const int32_t h = r.At<int32_t>(kRealTimeBody + kBodyHoldings);
            // Zero means no new figure here, so the previous minute's holdings are carried on.
            m_holdings[slot] = h != 0 ? h : (slot > 0 ? m_holdings[slot - 1] : 0);
        }
    }
    m_nPrevClose = prevClose;
    // Formulas and figures both restart at the last old slot: with 31 minutes before the push,
    // that is slot 30.
    RefreshFormulas(std::max(oldCount - 1, 0));
    const int high = r.At<int32_t>(kRealTimeBody + kBodyHigh), low = r.At<int32_t>(kRealTimeBody + kBodyLow);
    FeedFigures(std::max(oldCount - 1, 0), high, low);
    m_rcPrev = m_rect;
    // Released before the redraw is asked for, so the request is not made under this method's own
    // hold. On the early returns the guard's destructor does it.
    hold.Release();
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

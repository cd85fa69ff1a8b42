// The intraday page over several days and on one past day.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/framework/VqView.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/pages/IntradayPacket.h"
#include "data/BarDates.h"
#include "data/PriceRules.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameDataAccess.h"

using namespace trendstate;
using namespace intraday;

namespace {

// Drops k entries from the front of v (the vector keeps its length minus k).
template <class T>
void DropFront(std::vector<T>& v, int k) {
    k = std::min<int>(k, static_cast<int>(v.size()));
    v.erase(v.begin(), v.begin() + k);
}

// Drops the first k entries and opens k zero entries at at, keeping the
// length: the oldest day's minutes go, the new day's place opens.
template <class T>
void ReplaceFront(std::vector<T>& v, int k, int at) {
    k = std::min<int>(k, static_cast<int>(v.size()));
    v.erase(v.begin(), v.begin() + k);
    at = std::clamp(at, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + at, static_cast<size_t>(k), T{});
}

}  // namespace

void CCutStockTrend::ResetForStock() {
    if (!m_pStock) return;
    LoadStockData(m_pStock.get());
    ScrollToStart();
}

// Keeps the newest keep past days; the dropped days take their minutes along.
void CCutStockTrend::TrimDays(int keep) {
    const int L = static_cast<int>(m_dayList.size());
    if (keep >= L) return;
    const int drop = L - keep;
    m_dayList.erase(m_dayList.begin(), m_dayList.begin() + drop);
    const int k = std::min(drop * std::max(m_nDayMinutes, 0), m_nSlotCapacity);
    if (k < 1) return;
    DropFront(m_priceSlots, k);
    for (auto* v : {&m_volume, &m_average, &m_volumeRatio, &m_buyVolume, &m_sellVolume, &m_holdings}) DropFront(*v, k);
    m_nSlotCapacity -= k;
    m_nSlotCount = std::max(0, m_nSlotCount - k);
    for (CVqMinuteFigure* f : {static_cast<CVqMinuteFigure*>(m_pPriceFigure), static_cast<CVqMinuteFigure*>(m_pVolumeFigure)})
        if (f) f->SetBarCount(m_nSlotCapacity);
    FeedFigures(0, 0, 0);
    m_rcPrev = m_rect;
    if (CVqView* host = GetOwnHost()) host->RedrawObject(nullptr);
}

void CCutStockTrend::SetDayCount(int n) { ApplyDayCommand(trendcmd::kDaysBase + n); }

void CCutStockTrend::ApplyDayCommand(UINT id) {
    m_nDays = static_cast<int>(id - trendcmd::kDaysBase);
    if (TestState(kTick)) {
        ClearState(kTick);
        m_dayList.clear();
        ResetForStock();
    }
    RemoveOverlays(-1, 0);
    SetState(kMultiDay);
    m_bAlsoToday = 1;
    TrimDays(m_nDays);
}

void CCutStockTrend::MergeDayTrend(const IntradayPacket& p) {
    const int declared = p.At<int16_t>(kDayCountOffset);
    if (!m_pStock || declared <= 0 || !GetMarketInfoOfType(StockMarket())) return;
    const int today = MarketDate();
    int date = p.At<int32_t>(kDayDateOffset);
    if (date < 1) date = today;
    const int m = std::max(m_nDayMinutes, 0);
    IntradayDayHead head;
    const int headBytes = std::min(kDayHeadSize, std::max(0, p.length - kDayDateOffset));
    std::memcpy(&head, p.data + kDayDateOffset, static_cast<size_t>(headBytes));
    head.date = date;
    int dropped = 0;
    // The day's own previous close sets its band; one that no trading since
    // can have led to today's gives way to the stock's previous close. The
    // calendar days between them bound the trading days.
    const auto dayNumber = [](int yyyymmdd) {
        return CalendarDayNumber(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
    };
    const int64_t daysBack = std::clamp<int64_t>(dayNumber(today) - dayNumber(date), 1, 30);
    if (head.prevClose != 0 &&
        !IsPlausiblePastClose(head.prevClose, m_pStock->m_lPrevClose, m_pStock.get(), static_cast<int>(daysBack))) {
        head.prevClose = 0;
        ++dropped;
    }
    const int L = static_cast<int>(m_dayList.size());
    int b = -1;
    bool inserted = false;
    for (int i = 0; i < L; ++i)
        if (m_dayList[static_cast<size_t>(i)]->head.date == date) {
            m_dayList[static_cast<size_t>(i)]->head = head;
            b = i * m;
        }
    if (b < 0 && date < today) {
        int j = L;
        for (int i = 0; i < L; ++i) {
            const int previous = i > 0 ? m_dayList[static_cast<size_t>(i - 1)]->head.date : 0;
            if (m_dayList[static_cast<size_t>(i)]->head.date > date && previous < date) {
                j = i;
                break;
            }
        }
        b = j * m;
        auto record = std::make_unique<IntradayDayRecord>();
        if (L < m_nDays) {
            GrowSlots(m, m_nSlotCapacity, b);
            inserted = true;
        } else {
            // The oldest day gives its place and its minutes; the days after
            // the new one keep theirs (they move up into the opened place).
            b = std::max(b - m, 0);
            ReplaceFront(m_priceSlots, m, b);
            for (auto* v : {&m_volume, &m_average, &m_volumeRatio, &m_buyVolume, &m_sellVolume, &m_holdings})
                ReplaceFront(*v, m, b);
            m_dayList.erase(m_dayList.begin());
            j = std::max(j - 1, 0);
        }
        record->head = head;
        m_dayList.insert(m_dayList.begin() + std::min<int>(j, static_cast<int>(m_dayList.size())), std::move(record));
    } else if (b < 0) {
        b = L * m;
        // Today's place is written again when the arrays already hold it.
        if (L == 0 && m_nSlotCapacity < m) ResetSlots(m);
        else if (m_nSlotCapacity < b + m) GrowSlots(b + m - m_nSlotCapacity, m_nSlotCapacity, b);
        m_historyDay.head = head;
    }
    const int k = p.Clamp(declared, kDayRecords, kDayRecordSize, m);
    if (b + k > m_nSlotCapacity) return;
    for (int i = b; i < b + k; ++i) {
        m_priceSlots[i] = PriceSlot{};
        m_volume[i] = m_average[i] = 0;
    }
    const int P = head.prevClose != 0 ? head.prevClose : m_pStock->m_lPrevClose;
    double V = 0, S = 0;
    for (int j = 0; j < k; ++j) {
        const int at = kDayRecords + kDayRecordSize * j;
        const int32_t price = PlausibleAnswerPrice(p.At<int32_t>(at), P, m_pStock.get(), dropped);
        // A dropped minute trades nothing: its total is not taken either.
        const uint32_t v = price == 0 && p.At<int32_t>(at) != 0 ? 0 : p.At<uint32_t>(at + 4);
        const int s = b + j;
        m_priceSlots[s].flags = 0;
        if (v != 0) {
            const double d = v - V;
            m_volume[s] = d > 0 ? static_cast<int32_t>(std::min(d, 2147483646.0)) : 0;
            // A falling total keeps the total seen before.
            if (d >= 0) V = v;
        }
        if (m_volume[s] > 0 || price > 0) m_priceSlots[s].price = price;
        else if (j > 0) m_priceSlots[s] = m_priceSlots[s - 1];
        else m_priceSlots[s].price = P;
        S += static_cast<double>(m_priceSlots[s].price) * m_volume[s];
        const double avg = V > 0 ? S / V + 0.5 : P;
        m_average[s] = std::isfinite(avg) && std::fabs(avg) < 2147483647.0 ? static_cast<int32_t>(avg) : P;
    }
    ReportDroppedAnswerPrices(dropped);
    if (inserted) m_nSlotCount = m_nSlotCount > b ? m_nSlotCount + m : b + k;
    else m_nSlotCount = std::max(m_nSlotCount, b + k);
    m_nSlotCount = std::min(m_nSlotCount, m_nSlotCapacity);
}

void CCutStockTrend::SetHistoryTrendDay(const IntradayDayHead* head) {
    if (!head) {
        m_historyDay.Clear();
        if (m_pStock && GetFrameDataSink()) m_historyDay.head.date = MarketDate();
        return;
    }
    m_historyDay.head = *head;
    m_strTitle = FormatDayTitle(head->date >= 1 ? head->date : MarketDate());
    ResetForStock();
}

/*
 * Collects the volume traded at each price, split into buying and selling, from a stock's ticks.
 * OnData brings three sources to AccumulateTicks: a full tick list, which rebuilds the levels, and
 * detail pushes and real-time records, which add to them. The volume in ticks is cumulative except
 * for Hong Kong, so m_nLastCumVolume links one call to the next and ticks must arrive in time
 * order. After each batch the largest volume and the price range are worked out again for drawing.
 * In the history state only the history tick list is taken.
 */
#include "chart/panels/DrawRStockPrice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/DataRequest.h"
#include "app/Environment.h"
#include "app/NumericUtil.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/panels/HistoryPrevClose.h"
#include "chart/panels/HostHistoryDay.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/ByteReader.h"

namespace {
constexpr DWORD kStateHistory = 0x800000;
constexpr int kHeadSize = 20;

int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }

// A count computed wide from answer fields, held in 32 bits at its largest.
LONG Saturated(int64_t value) { return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// A level's volume grows by a tick's, stopping at the largest count.
void AddVolume(LONG& volume, int64_t delta) { volume = Saturated(volume + delta); }

// Takes the margins off each side. A right or bottom edge that falls below zero collapses that
// direction to nothing at 0.
CRect InnerOf(const CRect& rect, const RECT& m) {
    CRect inner(rect.left + m.left, rect.top + m.top, rect.right - m.right, rect.bottom - m.bottom);
    if (inner.right < 0) inner.left = inner.right = 0;
    if (inner.bottom < 0) inner.top = inner.bottom = 0;
    return inner;
}
}  // namespace

CDrawRStockPrice::CDrawRStockPrice(const CRect& rect, const RECT& margins) : CVqDrawObj(rect), m_rcMargins(margins) {
    m_rcInner = InnerOf(rect, margins);
    m_pStock = std::make_unique<StockInfo>();
    if (!GetEnvironment()->IsOptionSet(1)) ClearState(0x0400);
    SetName("[个股-右小图价]");
    LayoutGrid();
}

bool CDrawRStockPrice::IsHongKong() const {
    return m_pStock && MarketClassOf(m_pStock->m_code.m_wMarket) == kMarketClassHongKong;
}

// A null record changes nothing. The levels of the former stock are not cleared here; they go with
// ClearLevels or the next full tick list.
void CDrawRStockPrice::SetStock(const StockInfo* record, int, CVqView*) {
    if (!record) return;
    if (!m_pStock) m_pStock = std::make_unique<StockInfo>();
    *m_pStock = *record;
    m_nPriceUnit = GetPriceUnitOfCode(&record->m_code);
    m_nDecimals = GetStockDecimals(record);
    m_nVolumeUnit = GetLotSizeOfCode(&record->m_code, 0);
    if (IsHongKong()) ClearState(0x0400);
    else SetState(0x0400);
}

// Repaints only if there was something to remove and a host is attached.
void CDrawRStockPrice::ClearLevels() {
    const bool had = !m_arrLevels.empty();
    m_arrLevels.clear();
    if (had && m_pHost) {
        m_rcPrev = m_rect;
        m_pHost->RedrawObject(this);
    }
}

RequestPacket CDrawRStockPrice::BuildRequests(int serial, RequestStockList&, RequestPacketList&) {
    RequestPacket packet = MakeStockRequest(0x0601, serial);
    if (packet.empty()) return packet;
    // The live request goes out as it is. For a history day the old levels are dropped at once,
    // and the packet must be enlarged before the fields up to offset 35 are written.
    if (!TestState(kStateHistory)) return packet;
    m_arrLevels.clear();
    // The history form: count 3, -1 and 0 at 28 and 30, the date at 32.
    packet.resize(44, 0);
    StoreUnaligned<uint16_t>(packet.data(), 0x0604);
    StoreUnaligned<int16_t>(packet.data() + 16, 3);
    StoreUnaligned<int16_t>(packet.data() + 28, -1);
    StoreUnaligned<int16_t>(packet.data() + 30, 0);
    StoreUnaligned<int32_t>(packet.data() + 32, HostHistoryDay(m_pHost));
    return packet;
}

// Keeps m_arrLevels sorted from the highest price down, with one entry per price, which the binary
// search relies on. A missing price is inserted with zero volumes. The reference is good only
// until the next insertion, since that may move the entries.
PriceLevel& CDrawRStockPrice::LevelAt(LONG price) {
    auto at = std::lower_bound(m_arrLevels.begin(), m_arrLevels.end(), price,
                               [](const PriceLevel& level, LONG p) { return level.price > p; });
    if (at == m_arrLevels.end() || at->price != price) at = m_arrLevels.insert(at, PriceLevel{price, 0, 0});
    return *at;
}

// With full set, the ticks replace the levels and counting starts from 0; otherwise they continue
// from the last cumulative volume. A reference of 0 means the stock's previous close. An empty
// batch returns before anything changes.
void CDrawRStockPrice::AccumulateTicks(const BYTE* ticks, int count, bool full, CVqView* host, LONG reference) {
    const StockInfo* stock = GetStockRecord();
    if (!ticks || count <= 0 || !stock || !GetFrameDataSink()) return;
    m_nPriceUnit = GetPriceUnitOfCode(&stock->m_code);
    m_nDecimals = GetPriceDecimalsEx(&stock->m_code);
    m_nRefPrice = reference ? reference : stock->m_lPrevClose;
    if (full) {
        m_nLastCumVolume = 0;
        m_arrLevels.clear();
    }
    const bool hk = IsHongKong();
    for (int i = 0; i < count; ++i) {
        const BYTE* tick = ticks + i * kTickRecordSize;
        const LONG price = I32(tick, 4), volume = I32(tick, 8), bid = I32(tick, 12), ask = I32(tick, 16);
        if (volume == 0) continue;
        // Outside Hong Kong the tick's own volume is the growth of the total: 1300 after 1000
        // gives 300. Hong Kong ticks already carry single volumes.
        const int64_t delta = hk ? volume : int64_t{volume} - m_nLastCumVolume;
        // A repeated total gives 0 and is not counted twice. A lower one, such as 200 after 1300,
        // becomes the new base without being counted itself.
        if (delta < 1) {
            m_nLastCumVolume = volume;  // the cumulative count started again
            continue;
        }
        PriceLevel& level = LevelAt(price);
        // A trade at the bid counts as selling and one at the ask as buying. The bid is tested
        // first, so a trade where both are equal counts as selling.
        if (price == bid) {
            AddVolume(level.sellVolume, delta);
        } else if (price == ask) {
            AddVolume(level.buyVolume, delta);
        } else {
            // Between or outside the two quotes the nearer side gets the volume. At 1005 with bid
            // 1000 and ask 1010 it is split, and an odd unit is lost: 301 gives 150 to each.
            const int64_t toBid = std::llabs(static_cast<int64_t>(price) - bid);
            const int64_t toAsk = std::llabs(static_cast<int64_t>(price) - ask);
            if (toBid == toAsk) {
                AddVolume(level.sellVolume, delta / 2);
                AddVolume(level.buyVolume, delta / 2);
            } else if (toBid < toAsk) {
                AddVolume(level.sellVolume, delta);
            } else {
                AddVolume(level.buyVolume, delta);
            }
        }
        m_nLastCumVolume = volume;
    }
    if (m_arrLevels.empty()) return;
    m_nMaxVolume = 0;
    LONG deviation = 0;
    for (const PriceLevel& level : m_arrLevels) {
        m_nMaxVolume = std::max({m_nMaxVolume, level.sellVolume, level.buyVolume});
        deviation = std::max<LONG>(deviation, Saturated(std::llabs(int64_t{level.price} - m_nRefPrice)));
    }
    // The smallest range to show, so that a stock that hardly moved still spans half the rows at
    // one price step each. With unit 1000, 2 decimals and 20 rows a step is 10 and the minimum
    // 100; a deviation of 37 is then raised to 100.
    LONG minimum = 0;
    if (m_nDecimals > 0) {
        const double step = static_cast<double>(m_nPriceUnit) / std::pow(10.0, m_nDecimals);
        minimum = TruncateToInt32(m_nRefPrice + (m_nRows / 2) * step + 0.5) - m_nRefPrice;
    } else {
        minimum = TruncateToInt32(m_nRefPrice + m_nRows / 2 + 0.5) - m_nRefPrice;
    }
    m_nMaxDeviation = std::max(deviation, minimum);
    if (CVqView* view = host ? host : m_pHost) {
        m_rcPrev = m_rect;
        view->RedrawObject(this);
    }
}

void CDrawRStockPrice::OnData(const CommNotify* answer, CVqView* host) {
    if (!answer || answer->m_state != 4 || !answer->m_pData || !GetStockRecord()) return;
    const BYTE* data = answer->m_pData;
    const int length = static_cast<int>(answer->m_dwTotal);
    if (length < kHeadSize || !TakesAnswer(answer)) return;
    const bool history = TestState(kStateHistory) != 0;
    if (IsAnswerType(data, 0)) {
        // The record carries the day's cumulative volume, which AccumulateTicks would add in full
        // each time for Hong Kong.
        if (history || IsHongKong()) return;
        const BYTE* record = nullptr;
        if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record || I32(data, 16) <= 0) return;
        // 68 bytes reach to the end of the ask at 64, the last field read here.
        if (data + length - record < kRealtimeRecordHead + 68) return;
        const BYTE* body = record + kRealtimeRecordHead;
        // The quote is turned into a single tick so that it goes through the same split and
        // difference as real ones. If the volume has not grown since the last tick, no level
        // changes.
        TickRecord synthetic;
        synthetic.price = I32(body, 12);
        synthetic.volume = LoadUnaligned<uint32_t>(body + 16);
        synthetic.bid = I32(body, 24);
        synthetic.ask = I32(body, 64);
        BYTE tick[kTickRecordSize] = {};
        WriteTick(tick, synthetic);
        AccumulateTicks(tick, 1, false, host, 0);
        return;
    }
    // Detail pushes carry many stocks; the block search finds the own one.
    if (IsDetailAnswerType(data)) {
        if (history) return;
        const int offset = FindGroupEntry(answer, nullptr);
        if (offset < 0) return;
        TickSpan ticks;
        // The count must be positive before it is converted to an unsigned size below, where a
        // negative one would become huge.
        if (!DetailTicksOf(data, length, offset, ticks) || ticks.count <= 0) return;
        const std::vector<BYTE> copy(ticks.first, ticks.first + static_cast<size_t>(ticks.count) * kTickRecordSize);
        AccumulateTicks(copy.data(), ticks.count, false, host, 0);
        return;
    }
    if (!IsSameStock(answer, nullptr)) return;
    const WORD type = LoadUnaligned<WORD>(data);
    if (type == 0x0601 || type == 0x0604) {
        // The history state refuses the live list 0x0601, which would mix today's trades into the
        // chosen day.
        if (!GetFrameDataSink() || (history && type != 0x0604)) return;
        // A count the packet cannot hold is a damaged answer: nothing changes.
        TickSpan ticks;
        if (!TickListOf(data, length, 16, ticks)) return;
        // Needed even though a full batch clears the levels itself: AccumulateTicks returns early
        // on an empty list, and the old levels would then stay on show.
        ClearLevels();
        AccumulateTicks(ticks.first, ticks.count, true, host, history ? GetHistoryPrevClose() : 0);
    }
}

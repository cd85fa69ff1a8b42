/*
 * Turns tick data for one stock into a table in which each tick shows its own volume. A history
 * answer replaces m_ticks and rebuilds the rows, while live records and pushed ticks go through
 * AppendTick, which adds one tick at the end. Quotes carry a running day total, so
 * m_lastTotalVolume links the two paths: history leaves the last total there and the next live
 * record subtracts it. FillDetailRow draws from m_ticks and compares a tick with the one before
 * it. It also relies on m_lastShownTime, which has to be reset before a page is drawn afresh.
 */
#include "grid/reports/detail/GridTrendDetail.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/MarketWords.h"
#include "app/NumberFormat.h"
#include "chart/framework/AnswerTests.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "data/TradingSessions.h"
#include "platform/ByteReader.h"
#include "platform/Time.h"

namespace {

// HandleAnswer drops an answer shorter than kHead bytes; the body offsets below count from
// kRecordHead bytes into a real-time record.
constexpr int kHead = 20;
constexpr int kRecordHead = 32;

// The ids run on from 11000 to 11005 for volume, skip 11006, and resume with 11007 and 11008.
enum : int { kColTime = 11000, kColPrice, kColChange, kColBid, kColAsk, kColVolume, kColInterest = 11007, kColOpenClose };

// Body offsets of the real-time records.
constexpr int kBodyPrice = 12;
// Offsets overlap between markets: 16 is the volume here but the bid of a 0x8000 record, and 20 is
// interest or ask. The market class must be known before a field is read.
constexpr int kBodyVolume = 16;
constexpr int kStockBid = 24;
constexpr int kStockAsk = 64;
constexpr int kFuturesInterest = 20;
constexpr int kFuturesBid = 24;
constexpr int kFuturesAsk = 32;
constexpr int kForexBid = 16;
constexpr int kForexAsk = 20;

bool IsFuturesLike(WORD type) { return (type & 0xF000) == 0x4000 || (type & 0xF000) == 0x5000; }


// (time, sequence) of b comes after a's.
bool ComesAfter(const TickRecord& a, const TickRecord& b) {
    // An equal pair counts as not after, which is what rejects a repeated tick: (571, 3) follows
    // (571, 2) but not another (571, 3).
    return b.time != a.time ? b.time > a.time : b.second > a.second;
}

}  // namespace

CGridTrendDetail::CGridTrendDetail(CWnd* host) : CGridTableDetailBase(host) { SetSectionName("[F1分笔成交明细]"); }

// Without a stock the result is 0, which matches none of the market classes tested here.
WORD CGridTrendDetail::MarketType() const { return GetStockRecord() ? GetStockRecord()->m_code.m_wMarket : 0; }

int CGridTrendDetail::SetStockParam(const CStockParam* param, void* extra) {
    const int result = CGridTableDetailBase::SetStockParam(param, extra);
    // Read after the base call, so that the lot belongs to the stock just set; without a stock it
    // is 1, which keeps later divisions valid.
    m_lotSize = GetStockRecord() ? GetLotSizeOfCode(&GetStockRecord()->m_code, 0) : 1;
    return result;
}

// The set name is ignored and the market class alone picks the columns. FillDetailRow looks up the
// bid and interest columns before writing those groups, so leaving them out here is enough to skip
// them.
void CGridTrendDetail::LoadColumns(const char*) {
    RemoveColumns(-1, -1);
    for (int id : {kColTime, kColPrice, kColChange}) AddColumn(id);
    if (const StockInfo* stock = GetStockRecord()) {
        const WORD type = stock->m_code.m_wMarket;
        if ((type & 0xF000) == 0x8000) {
            SetColumnBlockCount(3);
        } else {
            for (int id : {kColBid, kColAsk, kColVolume}) AddColumn(id);
            if ((type & 0xF000) == 0x4000)
                for (int id : {kColInterest, kColOpenClose}) AddColumn(id);
        }
    }
    RebuildColumnIndex();
}

// The row count comes from m_ticks, so the store must be filled before this runs.
void CGridTrendDetail::RebuildRows() {
    GridSetup setup;
    setup.flags = 0x80000;
    setup.rowCount = static_cast<int>(m_ticks.size());
    setup.fixedRowCount = GetFixedRowCount();
    SetupGrid(setup);
}

BYTE* CGridTrendDetail::MakeRequest(int* total, BYTE serial, int* length, int, std::vector<const StockInfo*>* collected,
                                    RequestPackets* packets) {
    return MakeTickRequest(total, serial, length, collected, packets);
}

void CGridTrendDetail::HandleAnswer(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return;
    const BYTE* answer = notify->m_pData;
    const int length = ReceivedAnswerLength(notify);
    // The length test comes first, because the type checks further down read the answer's leading
    // bytes.
    if (length < kHead || !m_requests.Takes(answer, static_cast<size_t>(length))) return;
    const StockInfo* stock = GetStockRecord();
    if (!stock) return;
    const WORD marketClass = stock->m_code.m_wMarket & 0xF000;
    if (IsAnswerType(answer, 0)) {
        // Class 0x2000 takes its live ticks from the detail pushes below; taking these records as
        // well would list trades twice.
        if (marketClass == 0x2000) return;
        const BYTE* record = nullptr;
        if (CollectAnswerStocks(answer, length, &record, stock) >= 0 && record)
            TakeRealtimeRecord(record, static_cast<int>(answer + length - record));
        return;
    }
    if (IsDetailAnswerType(answer)) {
        const int entry = FindDetailEntry(answer, length, stock);
        TickSpan ticks;
        if (entry < 0 || !DetailTicksOf(answer, length, entry, ticks) || ticks.count < 1) return;
        m_lotSize = GetLotSizeOfCode(&stock->m_code, 0);
        TakePushedTicks(ticks);
        return;
    }
    // What remains can only be a history answer, and it must match both the stock and this table.
    // An empty list returns early, so the rows already shown stay.
    if (!IsAnswerForStock(answer, length, stock) || !IsAnswerForTable(answer, length)) return;
    if (LoadUnaligned<uint16_t>(answer) != 0x0601) return;
    TickSpan ticks;
    if (!TickListOf(answer, length, 16, ticks) || ticks.count < 1) return;
    TakeHistory(ticks);
    RebuildRows();
}

void CGridTrendDetail::ClearTicks() { m_ticks.clear(); }

void CGridTrendDetail::TakeHistory(const TickSpan& span) {
    ClearTicks();
    // Makes the first row drawn from the new store show its full time.
    m_lastShownTime = -1;
    const WORD type = MarketType();
    const WORD marketClass = type & 0xF000;
    // These classes are stored with the volume as received, without subtraction. Zero-volume ticks
    // are dropped for 0x2000 markets, except those of type 0x230x.
    if (marketClass == 0x2000 || marketClass == 0x5000) {
        const bool everyTick = (type & 0xFFF0) == 0x2300;
        for (int i = 0; i < span.count; ++i) {
            const TickRecord tick = span.At(i);
            if (marketClass == 0x5000 || everyTick || tick.volume != 0) m_ticks.push_back(tick);
        }
        // For class 0x5000 a zero total makes the first live record serve as the base only, see
        // TakeRealtimeRecord.
        m_lastTotalVolume = 0;
        return;
    }
    const int tradingMinutes = GetTradingMinutes(type);
    const int lot = std::max(1, m_lotSize);
    bool havePrevious = false;
    TickRecord previous;
    for (int i = 0; i < span.count; ++i) {
        const TickRecord tick = span.At(i);
        // With a lot of 100 and totals 1000, 1050, 1130, the second tick is skipped because it
        // grew by 50. Since previous stays at 1000, the third is stored with 130.
        if (havePrevious && tick.volume != previous.volume && tick.volume > previous.volume &&
            tick.volume - previous.volume < static_cast<uint32_t>(lot))
            continue;  // below a lot: counted into the next listed tick
        // A tick without new volume is kept only from the closing minute on, and then only if its
        // price differs from the last stored one or nothing is stored yet.
        if ((havePrevious && tick.volume == previous.volume) || tick.volume == 0) {
            if (havePrevious && tick.price == previous.price) continue;
            const bool afterClose = tradingMinutes > 0 && tick.time >= tradingMinutes;
            if (!afterClose) continue;
        }
        TickRecord stored = tick;
        stored.volume = havePrevious ? tick.volume - previous.volume : tick.volume;
        // A total that falls would wrap around in the unsigned subtraction, so such a tick is
        // stored with volume 0 and later ticks count from its lower total.
        if (havePrevious && tick.volume < previous.volume) stored.volume = 0;
        m_ticks.push_back(stored);
        previous = tick;
        havePrevious = true;
    }
    // Needs at least one tick in the span; HandleAnswer returns before the call when there is
    // none.
    m_lastTotalVolume = span.At(span.count - 1).volume;
}

// The tick is stored before the page is extended, so that a page opened by ExtendLastPage already
// finds it in m_ticks.
bool CGridTrendDetail::AppendTick(const TickRecord& tick) {
    m_ticks.push_back(tick);
    if (ExtendLastPage(1)) return false;
    // Row numbers include the fixed rows: with one fixed row and 30 ticks stored, the new tick is
    // number 30, which FillDetailRow turns back into index 29.
    AppendRecordRow(static_cast<int>(m_ticks.size()) - 1 + GetFixedRowCount());
    return true;
}

void CGridTrendDetail::TakePushedTicks(const TickSpan& span) {
    for (int i = 0; i < span.count; ++i) {
        const TickRecord tick = span.At(i);
        // An empty store accepts any first tick; after that each one is measured against the tick
        // stored last, including those just added from this span.
        if (!m_ticks.empty() && !ComesAfter(m_ticks.back(), tick)) return;
        if (!AppendTick(tick)) return;
    }
}

void CGridTrendDetail::TakeRealtimeRecord(const BYTE* record, int length) {
    const StockInfo* stock = GetStockRecord();
    if (!stock || !record) return;
    const WORD type = stock->m_code.m_wMarket;
    const WORD marketClass = type & 0xF000;
    const int body = RealtimeBodySize(stock->m_code);
    // The minimum of 24 bytes covers price, volume and the 0x8000 class's ask, which ends at 20 +
    // 4.
    if (length < kRecordHead + body || body < 24) return;
    const BYTE* b = record + kRecordHead;
    const bool forex = marketClass == 0x8000;
    const uint32_t v = forex ? 0 : LoadUnaligned<uint32_t>(b + kBodyVolume);
    if (!forex) {
        // An unchanged total means that no trade took place since the last record, so there is
        // nothing to list.
        if (v == m_lastTotalVolume || v == 0) return;
        // Without a base the whole day's volume would appear as one trade. A first total of 52000
        // is only remembered; 52010 then gives a tick of 10.
        if (IsFuturesLike(type) && m_lastTotalVolume < 1) {
            m_lastTotalVolume = v;
            return;
        }
    }
    TickRecord tick;
    tick.time = static_cast<int16_t>(LoadUnaligned<uint16_t>(record + 8));
    tick.second = record[10];
    tick.price = LoadUnaligned<int32_t>(b + kBodyPrice);
    tick.volume = v - m_lastTotalVolume;
    if (forex) {
        tick.volume = 0;
        tick.bid = LoadUnaligned<int32_t>(b + kForexBid);
        tick.ask = LoadUnaligned<int32_t>(b + kForexAsk);
    } else if (IsFuturesLike(type)) {
        tick.bid = LoadUnaligned<int32_t>(b + kFuturesBid);
        tick.ask = LoadUnaligned<int32_t>(b + kFuturesAsk);
        // For these markets tail carries the interest figure, from which FillDetailRow works out
        // the change between ticks.
        tick.tail = LoadUnaligned<uint32_t>(b + kFuturesInterest);
    } else if (body >= kStockAsk + 4) {
        tick.bid = LoadUnaligned<int32_t>(b + kStockBid);
        tick.ask = LoadUnaligned<int32_t>(b + kStockAsk);
    }
    m_lastTotalVolume = v;
    AppendTick(tick);
}

// Here row is the place in the grid and number the position in the whole table, fixed rows
// included. Returns 0 when no tick can be shown there.
int CGridTrendDetail::FillDetailRow(int row, int number, CPageHostFrame*, LONG unit, WORD decimals, LONG prevClose) {
    const int index = number - GetFixedRowCount();
    const StockInfo* stock = GetStockRecord();
    if (!stock || index < 0 || index >= static_cast<int>(m_ticks.size())) return 0;
    TickRecord& t = m_ticks[static_cast<size_t>(index)];
    const TickRecord* q = index > 0 ? &m_ticks[static_cast<size_t>(index) - 1] : nullptr;
    const WORD type = stock->m_code.m_wMarket;
    char text[64];
    if ((type & 0xF000) == 0x2000 && t.tail != 'A') {
        const int m = MinuteIndexToClock(type, t.time);
        // The tail byte is printed as a character behind the clock, or a space when it is zero:
        // minute 615 with tail 0 gives "10:15 ".
        std::snprintf(text, sizeof text, "%02d:%02d%c", m / 60, m % 60, static_cast<char>(t.tail ? t.tail : ' '));
    } else {
        int64_t when = 0;
        std::tm tm{};
        if (!MinuteIndexToDateTime(when, type, t.time, false, 0) || !CTime(when).GetLocalTm(&tm)) return 0;
        // Within the minute of the row filled before, only the sequence is shown, for example
        // ".07", so rows have to be filled from top to bottom.
        if (m_lastShownTime == t.time && t.second != 0)
            std::snprintf(text, sizeof text, "%3s.%02d", "", t.second);
        else
            std::snprintf(text, sizeof text, "%02d:%02d", tm.tm_hour, tm.tm_min);
    }
    SetDetailCell(row, kColTime, text);
    // A missing price is taken from the tick before, or from the previous close for the first one.
    // It is written into the store, so the following row and the sort see it too.
    if (t.price == 0) t.price = q ? q->price : prevClose;
    SetDetailCell(row, kColPrice, FormatSignedLongText(t.price, prevClose, unit, decimals, 0));
    // Widened to 64 bits before subtracting, so that the difference cannot overflow.
    SetDetailCell(row, kColChange, FormatSignedWideText(t.price ? int64_t{t.price} - prevClose : 0, 0, unit, decimals, 0));
    if (FindColumnIndex(kColBid) >= 0) {
        SetDetailCell(row, kColBid, FormatSignedLongText(t.bid, prevClose, unit, decimals, 0));
        SetDetailCell(row, kColAsk, FormatSignedLongText(t.ask, prevClose, unit, decimals, 0));
        CString volume = FormatSignedDoubleText(t.volume, 0, std::max(1, m_lotSize), 0, 0);
        char mark = ' ';
        if (q) {
            // Compares with the quotes standing before this trade. With a previous bid of 1000 and
            // ask of 1002, a price of 1002 gives '+', 1000 gives '-' and 1001 stays unmarked. If
            // bid and ask are equal, a trade at that price counts as '-'.
            if (t.price > q->bid && t.price >= q->ask) mark = '+';
            else if (t.price <= q->bid) mark = '-';
        }
        // The mark overwrites the first character instead of being inserted, so the width of the
        // text stays the same.
        if (!volume.IsEmpty()) volume.SetAt(0, mark);
        SetDetailCell(row, kColVolume, volume);
    }
    if ((type & 0xF000) == 0x4000 && FindColumnIndex(kColInterest) >= 0) {
        if (q) {
            // Both values are made signed first, so that a fall from 5000 to 4990 gives -10 and
            // not a huge unsigned number.
            const LONG change = static_cast<LONG>(t.tail) - static_cast<LONG>(q->tail);
            SetDetailCell(row, kColInterest, FormatSignedDoubleText(change, 0, 1, 0, 0));
            CString openClose;
            openClose.Format(" %s", GetTradeDirectionName(static_cast<LONG>(t.volume), change, t.kind != 0));
            SetDetailCell(row, kColOpenClose, openClose);
        } else {
            SetDetailCell(row, kColInterest, " ");
            SetDetailCell(row, kColOpenClose, " ");
        }
    }
    m_lastShownTime = t.time;
    return 1;
}

double CGridTrendDetail::GetTickColumnValue(const TickRecord* tick, const TickRecord*, int columnId) {
    if (!tick) return 0;
    switch (columnId) {
    case kColTime: return tick->time;
    case kColPrice: return tick->price;
    case kColChange: return static_cast<double>(tick->price) - PrevClose();
    case kColBid: return tick->bid;
    case kColAsk: return tick->ask;
    case kColVolume: return tick->volume;
    // Sorts by the stored figure itself, not by the change shown in the column.
    case kColInterest: return tick->tail;
    default: return 0;
    }
}

void CGridTrendDetail::SortDetailRows(int columnId) {
    std::vector<double> keys(m_ticks.size());
    // All keys are taken while the ticks still stand in their old order, since the order computed
    // from them refers to those positions.
    for (size_t i = 0; i < m_ticks.size(); ++i)
        keys[i] = GetTickColumnValue(&m_ticks[i], i > 0 ? &m_ticks[i - 1] : nullptr, columnId);
    std::vector<size_t> order;
    SortOrder(keys, order);
    ApplyOrder(m_ticks, order);
    m_lastShownTime = -1;
    ShowCurrentPage();
}

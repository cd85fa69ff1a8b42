/*
 * Shows one stock's trades, a row for each, with the trade in column 0 and the order book or
 * futures figures in columns 1 to 5. MakeRequest empties the table and builds the request;
 * HandleAnswer lets a history answer rewrite all rows and a 0x0A01 push append one through
 * TakePushRecord. Both paths use MakeContext, PutTradeCell and PutLevelCell, in that order. A cell
 * is four lines of text whose first character may be a mark, which DrawOrderCellLines turns into a
 * colour. m_lastOpenInterest links a futures push to the rows before it.
 */
#include "grid/reports/right/GridBuySellOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/Environment.h"
#include "app/MarketWords.h"
#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/SystemUtils.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/panels/DefRightBase.h"
#include "controls/EnvironmentPainting.h"
#include "data/PriceRules.h"
#include "data/ReferenceLookups.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "grid/reports/right/OrderTicks.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kHead = 20;
constexpr int kRecordHead = 32;
constexpr int kTradeColumn = 11082;
constexpr WORD kByIndex = kCellById | kCellByIndex;

// Colour items of the line marks.
constexpr SHORT kRiseColour = 9, kFallColour = 10, kLevelColour = 11, kVolumeColour = 13;

// Real-time body offsets by class.
constexpr int kBodyLast = 12;
// Stocks carry five price and volume pairs of 8 bytes a side, so the bids fill 24 to 63 and the
// asks start at 64.
constexpr int kStockBids = 24, kStockAsks = 64;
// Hong Kong bodies give only the best price of each side, followed by five 4-byte volumes a side;
// the other prices are worked out with RawStep.
constexpr int kHkBid1 = 24, kHkAsk1 = 28, kHkBidVolumes = 36, kHkAskVolumes = 56, kHkLot = 104;
constexpr int kFuturesInterest = 20, kFuturesBid1 = 24, kFuturesBidVolume1 = 28, kFuturesAsk1 = 32,
              kFuturesAskVolume1 = 36, kFuturesQuoteTime = 76, kFuturesExtra1 = 80, kFuturesExtra2 = 84,
              kFuturesAverage = 88;

// The body bytes a push of the class must carry for its row.
int PushBodyNeeded(WORD market) {
    // The top four bits of the market select the class. Stocks need 64 + 40 = 104 bytes, Hong Kong
    // 56 + 20 = 76 and the rest 88 + 4 = 92. The Hong Kong lot at 104 lies beyond its 76, so
    // TakePushRecord tests for it separately.
    switch (market & 0xF000) {
    case 0x1000: return kStockAsks + 40;
    case 0x2000: return kHkAskVolumes + 20;
    default: return kFuturesAverage + 4;
    }
}

// The mark replaces the first character instead of being put in front, so the text must have a
// sign position to give up: " 12" with '?' becomes "?12". An empty text becomes the mark alone.
CString Marked(CString text, char mark) {
    if (text.IsEmpty()) text = " ";
    return CString(mark) + text.Mid(1);
}

// The order of the lines is fixed by the callers: time, price, volume and side for a trade; ask
// price, ask volume, bid price and bid volume for a level.
CString Join(const CString& a, const CString& b, const CString& c, const CString& d) {
    return a + "\r\n" + b + "\r\n" + c + "\r\n" + d;
}

// Uses the same formatter as the prices, but with 0 in place of the previous close and a unit of
// 1.
CString Plain(int64_t value) { return FormatSignedWideText(value, 0, 1, 0, 0); }

// The colour item of a line by its first character.
SHORT LineColour(const CString& line) {
    // Must see the line before its mark is stripped. A blank, a digit or an empty line falls
    // through to the level colour.
    if (line.IsEmpty()) return kLevelColour;
    switch (line[0]) {
    case '+': return kRiseColour;
    case '-': return kFallColour;
    case '?': return kVolumeColour;
    default: return kLevelColour;
    }
}

// Tells a removable mark from real text, so that a line starting with a digit keeps its first
// character.
bool IsMark(const CString& line) {
    return !line.IsEmpty() && (line[0] == '+' || line[0] == '-' || line[0] == ' ' || line[0] == '?');
}

// The raw step of a Hong Kong price: the market's tick of the price range
// in currency, in price units.
LONG RawStep(int32_t price, LONG unit, WORD market) {
    // With a unit of 1000, a price of 10000 is looked up as 10.0, and a tick of 0.02 there comes
    // back as 20. Rounding is needed because the float product can land just below the whole
    // number. The unit must not be 0, which MakeContext ensures.
    const float tick = GetPriceTick(static_cast<float>(price) / static_cast<float>(unit), market);
    return static_cast<LONG>(std::lround(tick * unit));
}

}  // namespace

CGridBuySellOrder::CGridBuySellOrder() { SetSectionName("[个股-右小图盘]"); }

CGridBuySellOrder::~CGridBuySellOrder() {
    // Covers an object deleted without OnDestroy having run; after OnDestroy the handle is null
    // and nothing is unregistered twice.
    if (m_registered) UnregisterOpenDialog(m_registered);
}

UINT CGridBuySellOrder::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
    const UINT made = CVqGridCtrl::Create(rect, parent, id, style);
    if (!made) return 0;
    // Only a starting height: the first paint replaces it with the height the four lines really
    // need.
    m_defaultRowHeight = kRowHeight;
    SetFixedRowCount(0);
    return made;
}

int CGridBuySellOrder::OnCreate(LPCREATESTRUCT createStruct) {
    if (CGridRightBase::OnCreate(createStruct) == -1) return -1;
    // The handle is kept separately because the destructor may need it when the window is no
    // longer attached.
    m_registered = GetSafeHwnd();
    RegisterOpenDialog(m_registered);
    return 0;
}

void CGridBuySellOrder::OnDestroy() {
    // The handle is withdrawn from the register before the base class finishes the teardown.
    if (m_registered) UnregisterOpenDialog(m_registered);
    m_registered = nullptr;
    CGridRightBase::OnDestroy();
}

void CGridBuySellOrder::LoadColumns(const char*) {
    RemoveColumns(-1, -1);
    // Six consecutive ids, 11082 to 11087, give the trade column and five more. PutTradeCell and
    // PutLevelCell address them by position 0 to 5, so their order here matters.
    for (int id = kTradeColumn; id <= kTradeColumn + 5; ++id) AddColumn(id);
    RebuildColumnIndex();
}

void CGridBuySellOrder::OnLButtonDblClk(UINT, CPoint) {
    // The order detail is the shown stock's: the page showing it (a split
    // page's unit, say) becomes the one the frame's command goes to.
    if (auto* host = dynamic_cast<CDefRightBase*>(GetParent()))
        if (auto* page = dynamic_cast<CWnd*>(GetStockPage())) host->ActivatePage(page);
    if (CPageHostFrame* frame = GetActivePageHost()) frame->SendMessage(WM_COMMAND, kOrderDetailCommand, 0);
}

// A CDefRightBase parent decides alone, even when its stock is null; only a grid without such a
// parent falls back to the stock it last requested.
const StockInfo* CGridBuySellOrder::HostStock() {
    if (auto* host = dynamic_cast<CDefRightBase*>(GetParent())) return host->GetStock();
    return m_hasCurrent ? &m_current : nullptr;
}

// ---- the request ----

BYTE* CGridBuySellOrder::MakeRequest(int*, BYTE serial, int* length, int, std::vector<const StockInfo*>*,
                                     RequestPackets*) {
    // Cleared first, so that each early return reports a length of 0 along with its null packet.
    if (length) *length = 0;
    const StockInfo* stock = GetCurrentStockInfo();
    if (!stock) return nullptr;
    const uint16_t type = OrderAnswerType(stock->m_code.m_wMarket);
    if (!type) return nullptr;
    // The records are compared byte by byte, so a changed previous close also counts as a new
    // stock. If nothing differs and rows are present, the table only scrolls to its last row and
    // no packet is made.
    if (GetRowCount() > GetFixedRowCount() && m_hasCurrent && std::memcmp(stock, &m_current, sizeof m_current) == 0) {
        EnsureRangeVisible(GetRowCount() - 1, 0, -1, -1);
        RedrawGrid();
        return nullptr;
    }
    // The stock is recorded and the old rows are dropped before any answer arrives, so rows of the
    // previous stock never stand under the new one. The open interest restarts at 0 for the same
    // reason.
    m_current = *stock;
    m_hasCurrent = true;
    DeleteNonFixedRows();
    m_lastOpenInterest = 0;
    // Value initialisation sends every field not set below as zero.
    OrderDetailRequest request{};
    request.type = type;
    request.serial = serial;
    request.key = GetRequestKey();
    request.code = stock->m_code;
    request.two = 2;
    request.code2 = stock->m_code;
    const int rowHeight = std::max(1, m_defaultRowHeight);
    // Asks for as many rows as fit plus one for a partly visible row, but at least kMinimumCount:
    // a height of 640 with rows of 64 gives 11. The lower bound of 1 on the row height keeps the
    // division valid.
    request.count = static_cast<int16_t>(std::max(kMinimumCount, GetGridClientRect().Height() / rowHeight + 1));
    // Allocated with new[], so whoever takes the packet must release it with delete[].
    BYTE* packet = new BYTE[sizeof request];
    std::memcpy(packet, &request, sizeof request);
    if (length) *length = static_cast<int>(sizeof request);
    return packet;
}

// ---- answers ----

void CGridBuySellOrder::HandleAnswer(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return;
    const BYTE* answer = notify->m_pData;
    const int length = ReceivedAnswerLength(notify);
    // The length is checked before the type is read, and an answer that m_requests does not take
    // is dropped.
    if (length < kHead || !m_requests.Takes(answer, static_cast<size_t>(length))) return;
    const uint16_t type = LoadUnaligned<uint16_t>(answer);
    if (type == 0x0A01) {
        // The host's stock is preferred, and the pushed record is looked up for that stock. The
        // length passed on runs to the end of the whole answer: it bounds the reading but is not
        // the size of the one record.
        const StockInfo* stock = HostStock();
        if (!stock) stock = GetCurrentStockInfo();
        const BYTE* record = nullptr;
        if (stock && CollectAnswerStocks(answer, length, &record, stock) >= 0 && record)
            TakePushRecord(record, static_cast<int>(answer + length - record));
        return;
    }
    // A size of 0 means a type this table does not know; leaving here also keeps the division
    // below valid.
    const int size = OrderRecordSize(type);
    if (!size || length < kOrderAnswerHead || !IsAnswerForTable(answer, length)) return;
    // The count is 32 bits wide for stocks and 16 bits for the other types, at the same offset. It
    // is then compared with a quotient, since multiplying it by the record size could overflow.
    const int count = type == 0x0602 ? LoadUnaligned<int32_t>(answer + 24) : LoadUnaligned<int16_t>(answer + 24);
    // The records counted must lie within what arrived.
    if (count <= 0 || count > (length - kOrderAnswerHead) / size) return;
    const BYTE* records = answer + kOrderAnswerHead;
    if (type == 0x0602) ShowStockOrderRows(records, count);
    else if (type == 0x0607) ShowHKOrderRows(records, count);
    else ShowFuturesOrderRows(records, count);
}

namespace {

// Walks the tick records: row(i, tick, traded) writes one row, traded being
// the volume since the tick before. The last row written, -1 when none (a
// row that cannot be written ends the walk).
template <typename Tick, typename Row>
int ForEachOrderTick(const BYTE* records, int count, Row row) {
    int last = -1;
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i) {
        // Records lie packed in the answer without alignment, so each is copied out. sizeof(Tick)
        // must agree with OrderRecordSize for the type, or the walk would leave the range
        // HandleAnswer checked.
        const auto tick = LoadUnaligned<Tick>(records + static_cast<size_t>(i) * sizeof(Tick));
        // Volumes in the records are running totals: 1000 followed by 1250 gives a traded volume
        // of 250. The first record has no predecessor and shows its own total.
        const uint32_t traded = i > 0 && tick.volume > previous ? tick.volume - previous : tick.volume;
        previous = tick.volume;
        last = row(i, tick, traded);
        // A failed row also overwrites last, so the caller gets a negative number and ShowLastRow
        // does not scroll.
        if (last < 0) break;
    }
    return last;
}

}  // namespace

// Fills everything a row needs except the lot, which the callers take from their own data. It
// fails without a stock or an active page host, and callers must test that before they delete
// rows.
bool CGridBuySellOrder::MakeContext(RowContext& context) {
    context.stock = HostStock();
    if (!context.stock || !GetActivePageHost()) return false;
    const StockCode& code = context.stock->m_code;
    // At least 1, because RawStep divides by it.
    context.unit = std::max(1, GetPriceUnitOfCode(&code));
    context.decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    context.prevClose = context.stock->m_lPrevClose;
    GetTradingPeriods(code.m_wMarket, context.periods);
    return true;
}

// Overwrites the trade cell of an existing row, otherwise inserts a row. Callers must go on with
// the returned index, not the one they asked for, and write no level cells when it is negative.
int CGridBuySellOrder::PutTradeCell(int row, const CString& text) {
    if (row < GetRowCount() && SetCellString(row, 0, text, kByIndex, nullptr) >= 0) return row;
    return InsertRow(text, -1);
}

// The level is also the column position, 1 to 5. The row must already exist, so PutTradeCell comes
// first.
void CGridBuySellOrder::PutLevelCell(int row, int level, const CString& text) {
    SetCellString(row, level, text, kByIndex, nullptr);
}

void CGridBuySellOrder::ShowLastRow(int row) {
    if (row >= 0) EnsureRangeVisible(row, 0, -1, -1);
}

void CGridBuySellOrder::ShowStockOrderRows(const BYTE* records, int count) {
    RowContext c;
    if (!records || count <= 0 || !MakeContext(c)) return;
    // The old rows go only after the records and the context have proved usable, so a refused
    // answer leaves the table as it was.
    DeleteNonFixedRows();
    const auto first = LoadUnaligned<StockOrderTick>(records);
    // The lot of the first record serves the whole answer and is kept at 1 or more because it is
    // used as a divisor.
    c.lot = std::max(1, GetLotSizeOfCode(&c.stock->m_code, first.lot));
    const auto price = [&](int64_t p) { return FormatSignedWideText(p, c.prevClose, c.unit, c.decimals, 0); };
    const auto volume = [&](uint32_t v) { return Marked(FormatSignedLongText(static_cast<LONG>(v), 0, c.lot, 0, 0), '?'); };
    // A trade at the best bid is labelled 卖 and one at another price 买. The sign in front of the
    // label later picks the fall or rise colour.
    const int row = ForEachOrderTick<StockOrderTick>(records, count, [&](int i, const StockOrderTick& tick, uint32_t traded) {
        const CString trade =
            Join(FormatTradeMinute(tick.minute, c.periods), price(tick.price),
                 Marked(FormatSignedDoubleText(traded, 0, c.lot, 0, 0), '?'), tick.price == tick.bid[0].price ? "-卖" : "+买");
        const int put = PutTradeCell(GetFixedRowCount() + i, trade);
        if (put < 0) return put;
        // Level n of the record goes to column n + 1, since column 0 holds the trade.
        for (int n = 0; n < 5; ++n)
            PutLevelCell(put, n + 1,
                         Join(price(tick.ask[n].price), volume(tick.ask[n].volume), price(tick.bid[n].price),
                              volume(tick.bid[n].volume)));
        return put;
    });
    ShowLastRow(row);
}

void CGridBuySellOrder::ShowHKOrderRows(const BYTE* records, int count) {
    RowContext c;
    if (!records || count <= 0 || !MakeContext(c)) return;
    DeleteNonFixedRows();
    const WORD market = c.stock->m_code.m_wMarket;
    const auto first = LoadUnaligned<HKOrderTick>(records);
    c.lot = std::max(1, GetLotSizeOfCode(&c.stock->m_code, first.lot));
    const auto price = [&](int64_t p) { return FormatSignedWideText(p, c.prevClose, c.unit, c.decimals, 0); };
    const auto volume = [&](uint32_t v) { return Marked(FormatSignedLongText(static_cast<LONG>(v), 0, c.lot, 0, 0), '?'); };
    const int row = ForEachOrderTick<HKOrderTick>(records, count, [&](int i, const HKOrderTick& tick, uint32_t traded) {
        const CString trade =
            Join(FormatTradeMinute(tick.minute, c.periods), price(tick.price),
                 Marked(FormatSignedDoubleText(traded, 0, c.lot, 0, 0), '?'), tick.price == tick.bid1 ? "-卖" : "+买");
        const int put = PutTradeCell(GetFixedRowCount() + i, trade);
        if (put < 0) return put;
        // Each side's step is found once, at its best price, and used for all five levels. With a
        // best ask of 10000 and a step of 20 the asks read 10000, 10020, 10040, 10060 and 10080,
        // while the bids go down in the same way. The 64-bit arithmetic keeps the sums from
        // overflowing.
        const LONG askStep = RawStep(tick.ask1, c.unit, market), bidStep = RawStep(tick.bid1, c.unit, market);
        for (int n = 0; n < 5; ++n)
            PutLevelCell(put, n + 1,
                         Join(price(int64_t{tick.ask1} + int64_t{n} * askStep), volume(tick.askVolume[n]), price(int64_t{tick.bid1} - int64_t{n} * bidStep),
                              volume(tick.bidVolume[n])));
        return put;
    });
    ShowLastRow(row);
}

void CGridBuySellOrder::ShowFuturesOrderRows(const BYTE* records, int count) {
    RowContext c;
    if (!records || count <= 0 || !MakeContext(c)) return;
    DeleteNonFixedRows();
    const auto price = [&](int64_t p) { return FormatSignedWideText(p, c.prevClose, c.unit, c.decimals, 0); };
    // Futures volumes are shown with a divisor of 1, so this method leaves the context's lot
    // alone.
    const auto volume = [&](uint32_t v) { return Marked(FormatSignedLongText(static_cast<LONG>(v), 0, 1, 0, 0), '?'); };
    const CString empty = GetEmptyValueText();
    // Filler for the columns futures have no data for. It still has four lines, because
    // DrawTextCell fits the row to each cell it paints, and cells with different line counts would
    // keep resizing the same row.
    const CString placeholders = Join(empty, Marked(empty, '?'), empty, Marked(empty, '?'));
    int32_t previousInterest = 0;
    const int row = ForEachOrderTick<FuturesOrderTick>(records, count, [&](int i, const FuturesOrderTick& tick,
                                                                        uint32_t traded) {
        const CString trade =
            Join(FormatTradeMinute(tick.minute, c.periods), price(tick.price),
                 Marked(FormatSignedDoubleText(traded, 0, 1, 0, 0), '?'), tick.price == tick.bid1 ? "-卖" : "+买");
        const int row = PutTradeCell(GetFixedRowCount() + i, trade);
        if (row < 0) return row;
        PutLevelCell(row, 1, Join(price(tick.ask1), volume(tick.askVolume1), price(tick.bid1), volume(tick.bidVolume1)));
        // The first row has no predecessor, so its change is counted from dayOpenInterest; a later
        // rise from 5000 to 5030 shows 30. Widening to 64 bits first keeps the subtraction from
        // overflowing.
        int64_t change = int64_t{tick.openInterest} - tick.dayOpenInterest;
        if (i > 0 && tick.openInterest > previousInterest) {
            change = int64_t{tick.openInterest} - previousInterest;
            // Kept for TakePushRecord, which measures the rise of the next push from it.
            m_lastOpenInterest = tick.openInterest;
        }
        previousInterest = tick.openInterest;
        PutLevelCell(row, 2, Join(Plain(tick.openInterest), Marked(Plain(change), '?'), empty, Marked(empty, '?')));
        PutLevelCell(row, 3,
                     Join(Plain(tick.further[0]), Marked(Plain(tick.further[1]), '?'), Plain(tick.further[2]),
                          Marked(Plain(tick.further[3]), '?')));
        PutLevelCell(row, 4, placeholders);
        PutLevelCell(row, 5, placeholders);
        return row;
    });
    ShowLastRow(row);
}

// ---- pushes ----

void CGridBuySellOrder::TakePushRecord(const BYTE* record, int length) {
    RowContext c;
    // A record with a traded volume of 0 adds no row. The head must be complete before that volume
    // is read, so the length test comes first.
    if (!record || length < kRecordHead || LoadUnaligned<uint32_t>(record + 12) == 0 || !MakeContext(c)) return;
    const WORD market = c.stock->m_code.m_wMarket;
    const WORD cls = market & 0xF000;
    const int bodyLength = length - kRecordHead;
    // Once this holds, the class's fixed offsets can be read below without further tests.
    if (bodyLength < PushBodyNeeded(market)) return;
    const BYTE* body = record + kRecordHead;
    const uint16_t minute = LoadUnaligned<uint16_t>(record + 8);
    const uint32_t traded = LoadUnaligned<uint32_t>(record + 12);
    const int32_t last = LoadUnaligned<int32_t>(body + kBodyLast);
    // Only stocks have their lot looked up from the body; the other classes show volumes with a
    // divisor of 1.
    c.lot = cls == 0x1000 ? std::max(1, GetStockLotSize(&c.stock->m_code, body, static_cast<size_t>(bodyLength))) : 1;
    const int32_t bid1 = LoadUnaligned<int32_t>(body + (cls == 0x1000 ? kStockBids : cls == 0x2000 ? kHkBid1 : kFuturesBid1));
    // The lot ends at byte 108 of the body, past the 76 bytes already assured, so it needs a
    // length test of its own.
    if (cls == 0x2000 && bodyLength >= kHkLot + 4)
        LookupHKStaticData(&c.stock->m_code, LoadUnaligned<int32_t>(body + kHkLot));
    const CString trade = Join(FormatTradeMinute(minute, c.periods),
                               FormatSignedLongText(last, c.prevClose, c.unit, c.decimals, 0),
                               Marked(FormatSignedDoubleText(traded, 0, c.lot, 0, 0), '?'), last == bid1 ? "-卖" : "+买");
    // An empty table gives an empty last text, which cannot equal a joined trade with its line
    // breaks, so the first push is not taken for a repeat. A repeat leaves before
    // m_lastOpenInterest is touched.
    const int rows = GetRowCount();
    const CString lastText = rows > GetFixedRowCount() ? GetItemText(rows - 1, 0) : CString();
    if (trade == lastText) return;  // the push repeats the last trade
    // The index equals the row count, so PutTradeCell finds no such row and inserts one.
    const int row = PutTradeCell(rows, trade);
    if (row < 0) return;

    const auto price = [&](int64_t p) { return FormatSignedWideText(p, c.prevClose, c.unit, c.decimals, 0); };
    if (cls == 0x1000) {
        const auto volume = [&](uint32_t v) { return Marked(FormatSignedDoubleText(v, 0, c.lot, 0, 0), '?'); };
        for (int n = 0; n < 5; ++n) {
            // Each pair is a 4-byte price followed by a 4-byte volume. The fifth ask starts at 64
            // + 32 = 96 and ends at 104, exactly the length PushBodyNeeded asks for.
            const BYTE* ask = body + kStockAsks + 8 * n;
            const BYTE* bid = body + kStockBids + 8 * n;
            PutLevelCell(row, n + 1,
                         Join(price(LoadUnaligned<int32_t>(ask)), volume(LoadUnaligned<uint32_t>(ask + 4)),
                              price(LoadUnaligned<int32_t>(bid)), volume(LoadUnaligned<uint32_t>(bid + 4))));
        }
    } else if (cls == 0x2000) {
        const auto volume = [&](uint32_t v) { return Marked(FormatSignedLongText(static_cast<LONG>(v), 0, 1, 0, 0), '?'); };
        const int32_t ask1 = LoadUnaligned<int32_t>(body + kHkAsk1);
        // Levels are built as in ShowHKOrderRows, from the best prices and one step a side. The
        // last ask volume starts at 56 + 16 = 72 and ends at the required 76.
        const LONG askStep = RawStep(ask1, c.unit, market), bidStep = RawStep(bid1, c.unit, market);
        for (int n = 0; n < 5; ++n)
            PutLevelCell(row, n + 1,
                         Join(price(int64_t{ask1} + int64_t{n} * askStep), volume(LoadUnaligned<uint32_t>(body + kHkAskVolumes + 4 * n)),
                              price(int64_t{bid1} - int64_t{n} * bidStep), volume(LoadUnaligned<uint32_t>(body + kHkBidVolumes + 4 * n))));
    } else {
        const auto volume = [&](uint32_t v) { return Marked(FormatSignedLongText(static_cast<LONG>(v), 0, 1, 0, 0), '?'); };
        const CString empty = GetEmptyValueText();
        PutLevelCell(row, 1,
                     Join(price(LoadUnaligned<int32_t>(body + kFuturesAsk1)),
                          volume(LoadUnaligned<uint32_t>(body + kFuturesAskVolume1)), price(bid1),
                          volume(LoadUnaligned<uint32_t>(body + kFuturesBidVolume1))));
        const int32_t interest = LoadUnaligned<int32_t>(body + kFuturesInterest);
        // Only a rise is shown: 5030 after 5000 gives 30, while an equal or lower figure gives the
        // empty text. The stored value then follows in either case, so the next push is compared
        // with the latest figure.
        const CString rise = interest > m_lastOpenInterest ? Plain(int64_t{interest} - m_lastOpenInterest) : empty;
        m_lastOpenInterest = interest;
        PutLevelCell(row, 2, Join(Plain(interest), Marked(rise, '?'), empty, Marked(empty, '?')));
        PutLevelCell(row, 3,
                     Join(Plain(LoadUnaligned<int32_t>(body + kFuturesQuoteTime)),
                          Marked(Plain(LoadUnaligned<int32_t>(body + kFuturesExtra1)), '?'),
                          Plain(LoadUnaligned<int32_t>(body + kFuturesExtra2)),
                          Marked(Plain(LoadUnaligned<int32_t>(body + kFuturesAverage)), '?')));
        // Four lines again, to keep all cells of the row equally high.
        const CString placeholders = Join(empty, Marked(empty, '?'), empty, Marked(empty, '?'));
        PutLevelCell(row, 4, placeholders);
        PutLevelCell(row, 5, placeholders);
    }
    // Scrolling and redrawing wait until all six cells are written.
    ShowLastRow(row);
    RedrawGrid();
}

// ---- painting ----

int DrawOrderCellLines(CVqGridCtrl& grid, CDC* dc, int row, int column, const CRect& rect, BOOL erase,
                       CGridColumn* columnObject, CFont* font, const GridItem& item, bool printing) {
    // An empty cell is painted as the empty value text, so there is still a line to measure.
    CString text = item.text;
    if (text.IsEmpty()) text = GetEmptyValueText();
    std::vector<CString> lines;
    SplitText(text, "\r\n", lines);
    // Paper gets a white background and, further down, black text; highlighting is for the screen
    // only.
    const COLORREF back = printing ? RGB(255, 255, 255) : gridpaint::ItemColor(gridpaint::kBackground);
    if ((item.state & GVIS_HIGHLIGHTED) && !printing) dc->FillSolidRect(&rect, gridpaint::ItemColor(gridpaint::kHighlightBack));
    else if (erase || printing) dc->FillSolidRect(&rect, back);
    // Transparent text leaves the fill beneath it visible, the highlight included.
    dc->SetBkMode(TRANSPARENT);
    CFont* cellFont = font ? font : grid.GetCellFont(row, column);
    CFont* old = cellFont ? dc->SelectObject(cellFont) : nullptr;
    // Measured after the font is selected, as the height of one line; every line below is placed
    // by it.
    const int h = std::max(1, static_cast<int>(dc->GetTextExtent(CString("A")).cy));
    const UINT format = item.GetFormat();
    const uint32_t mask = gridpaint::ColumnMask(columnObject);
    // Says whether the column hides a leading sign: the decimal flag does unless the keep flag is
    // set, and the auto and arrow flags do in any case.
    const bool dropsMark = ((mask & COLMASK_DECIMAL) && !(mask & COLMASK_SIGN_KEEP)) || (mask & COLMASK_SIGN_AUTO) ||
                           (mask & COLMASK_ARROW);
    // A colour of the cell's own wins over the marks' colours.
    const COLORREF own = item.GetTextColor();
    // RGB colours have a zero top byte, while CLR_DEFAULT (0xFF000000) does not, so this tells a
    // colour set on the cell from the default.
    const bool ownColour = (own & 0xFF000000) == 0;
    // A column with its own font (the decimal flag) draws numbers with
    // their fraction in the smaller font; the arrow flag adds the mark.
    CFont* decimalFont = (mask & COLMASK_DECIMAL) ? MakeDecimalFont(cellFont ? cellFont : dc->GetCurrentFont()) : nullptr;
    const CString empty = GetEmptyValueText();
    const UINT alignment = (format & (DT_LEFT | DT_CENTER | DT_RIGHT)) | DT_SINGLELINE | DT_NOPREFIX;
    int bottom = rect.top + 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A copy, since the mark may be cut from it while lines[i] keeps the original for the
        // comparison further down.
        CString line = lines[i];
        CRect lineRect(rect.left + 2, rect.top + 2 + static_cast<int>(i) * h, rect.right - 1,
                       rect.top + 2 + static_cast<int>(i + 1) * h);
        bottom = lineRect.bottom;
        // Chosen while the line still has its mark, in the order printing, the cell's own colour,
        // the mark's colour.
        const COLORREF colour =
            printing ? RGB(0, 0, 0) : ownColour ? own : gridpaint::ItemColor(LineColour(line));
        dc->SetTextColor(colour);
        // Noted before the mark is cut, because the arrow's direction depends on it.
        const bool down = !line.IsEmpty() && line[0] == '-';
        // The volume mark is a colour only; the other marks go as the column says.
        if (IsMark(line) && (dropsMark || line[0] == '?')) line = line.Mid(1);
        if (mask & COLMASK_ARROW) {
            DrawSignalMark(dc, CRect(lineRect.left, lineRect.top + (h - 10) / 2, lineRect.left + 10, lineRect.bottom),
                           colour, down ? 0 : 1);
            // Only left-aligned text makes room for the 10 px arrow. DT_LEFT is 0 and cannot be
            // tested directly, so the absence of the other two flags stands for it.
            if (!(format & (DT_CENTER | DT_RIGHT))) lineRect.left += 10;
        }
        // The empty value text is not a number and is drawn whole. Both forms are compared because
        // cutting a mark could have changed it.
        if (decimalFont && line != empty && lines[i] != empty)
            GetEnvironment()->DrawSplitNumberText(dc, line, -1, lineRect, alignment, decimalFont, FALSE);
        else
            dc->DrawText(line, &lineRect, alignment);
    }
    if (old) dc->SelectObject(old);
    // The height the row needs is the lines plus 4 px: four lines of 15 px give 62 - 2 + 4 = 64.
    return bottom - (rect.top + 2) + 4;
}

// Paints through DrawOrderCellLines and fits the row to the height it returns. The redraw after a
// change finds the heights equal and stops there, provided all cells of a row need the same
// height. Printing leaves the screen's row heights alone.
BOOL CGridBuySellOrder::DrawTextCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT, CGridColumn* columnObject,
                                     int32_t*, CFont* font, CFont*, GridItem& item, const GridCellStyle*) {
    if (!dc) return FALSE;
    const bool printing = m_printing || dc->IsPrinting();
    const int needed = DrawOrderCellLines(*this, dc, row, column, rect, erase, columnObject, font, item, printing);
    // Rows take the height of their lines on first paint.
    if (!printing && row >= 0 && row < GetRowCount() && needed != GetRowHeight(row)) {
        // Also used by MakeRequest, so later requests count rows by the height really painted.
        m_defaultRowHeight = needed;
        SetRowHeight(row, needed);
        RedrawGrid();
    }
    return TRUE;
}

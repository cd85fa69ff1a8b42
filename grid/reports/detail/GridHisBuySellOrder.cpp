/*
 * Shows one day's order ticks of a stock, each as a row of four-line cells: the trade first, then
 * five price levels with ask above bid. RefreshRequest empties the table and asks for the day in
 * m_day; HandleAnswer replaces m_orders with the answer, and TakePushRecord appends live records
 * while the market's current day is shown. FillDetailRow turns a tick into cell texts, which
 * DrawCell and DrawTextCell paint. m_day links these steps: SetStockParam sets it to the market
 * date, RunDayCommand moves it, and an answer that carries a day overrides it.
 */
#include "grid/reports/detail/GridHisBuySellOrder.h"

#include <algorithm>
#include <cstring>

#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "chart/framework/AnswerTests.h"
#include "data/BarDates.h"
#include "data/MarketHead.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "chart/framework/PageHostFrame.h"
#include "comm/RequestSending.h"
#include "controls/DlgHisBuySellSetDate.h"
#include "grid/GridPaintSupport.h"
#include "grid/reports/detail/OrderDayQuery.h"
#include "grid/table/SuperTitle.h"
#include "chart/framework/PageHostView.h"
#include "grid/reports/TradeMinute.h"
#include "grid/reports/right/GridBuySellOrder.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kHead = 20;
constexpr int kRecordHead = 32;
// The first of six consecutive column ids: 11082 holds the trade and 11083 to 11087 hold levels
// one to five. Filling and sorting compute the level from the distance to this id.
constexpr int kTradeColumn = 11082;
constexpr WORD kCellOptions = kCellById | kCellRedraw;
constexpr int kDefaultRowHeight = 70;
// Stock body offsets of a real-time record.
constexpr int kBodyLast = 12, kBodyTotal = 16, kBodyBids = 24, kBodyAsks = 64, kBodyLot = 104;

// The mark overwrites the first character and is not put in front: " 12" with '?' becomes "?12".
// An empty text is made one blank first, so the result is the mark alone.
CString Marked(CString text, char mark) {
    if (text.IsEmpty()) text = " ";
    return CString(mark) + text.Mid(1);
}

CString Join(const CString& a, const CString& b, const CString& c, const CString& d) {
    return a + "\r\n" + b + "\r\n" + c + "\r\n" + d;
}

// The length of the longest of a cell's lines.
int LongestLine(const CString& text) {
    int longest = 0, start = 0;
    // The loop has no end condition because the text after the last break must be measured too.
    // For "12\r\n3456" the passes measure 2 and 4, and the second one, finding no further break,
    // returns 4.
    for (int at = text.Find("\r\n"); ; at = text.Find("\r\n", start)) {
        const int end = at < 0 ? text.GetLength() : at;
        longest = std::max(longest, end - start);
        if (at < 0) return longest;
        start = at + 2;
    }
}

// The yyyymmdd date days away from a yyyymmdd date.
int ShiftDay(int day, int days) {
    // Going through a day number carries over month and year ends: 20240301 with -1 becomes
    // 20240229. These are calendar days; weekends are not skipped.
    return static_cast<int>(DateOfDayNumber(CalendarDayNumber(day / 10000, day / 100 % 100, day % 100) + days));
}

}  // namespace

IMPLEMENT_DYNCREATE(CGridHisBuySellOrder, CVqGridTable)

CGridHisBuySellOrder::CGridHisBuySellOrder(CWnd* host) : CGridTrendDetail(host) {
    SetSectionName("[买卖盘明细]");
    SetColumnBlockPreset(2);
    m_style |= 0x80000;
}

CGridHisBuySellOrder::~CGridHisBuySellOrder() {
    // OnDestroy sets the handle to null after unregistering, so this acts only when the window
    // went without that call.
    if (m_registered) UnregisterOpenDialog(m_registered);
}

int CGridHisBuySellOrder::OnCreate(LPCREATESTRUCT createStruct) {
    if (CGridTrendDetail::OnCreate(createStruct) == -1) return -1;
    // The handle is kept in a member of its own because it is needed for unregistering when the
    // window may no longer have one.
    m_registered = GetSafeHwnd();
    RegisterOpenDialog(m_registered);
    // Rows hold four lines of the dynamic report font.
    m_defaultRowHeight = kDefaultRowHeight;
    if (CDC* dc = GetDC()) {
        CFont* font = gridpaint::SlotFont(gridpaint::kDynamicFont);
        CFont* old = font ? dc->SelectObject(font) : nullptr;
        // Four lines plus 4 pixels: a font 16 pixels high gives rows of 68. Without a device
        // context the default of 70 stays.
        m_defaultRowHeight = 4 * static_cast<int>(dc->GetTextExtent(CString("A")).cy) + 4;
        // The former font goes back in before the device context is released, so the shared font
        // isn't left selected there.
        if (old) dc->SelectObject(old);
        ReleaseDC(dc);
    }
    return 0;
}

void CGridHisBuySellOrder::OnDestroy() {
    if (m_registered) UnregisterOpenDialog(m_registered);
    m_registered = nullptr;
    CGridTrendDetail::OnDestroy();
}

int CGridHisBuySellOrder::MarketDate() const {
    const StockInfo* stock = GetStockRecord();
    if (!stock) return 0;
    // The lock is held until return, so the market head can't change while its date is copied. An
    // unknown market gives 0, which callers treat as no date.
    MarketReadLock lock;
    const MarketInfo* market = GetMarketInfoOfType(stock->m_code.m_wMarket);
    return market ? market->Head().m_lDate : 0;
}

int CGridHisBuySellOrder::SetStockParam(const CStockParam* param, void* extra) {
    const int result = CGridTrendDetail::SetStockParam(param, extra);
    // A change of stock returns the table to the market's current day. If no date is known, the
    // day shown before is kept.
    if (const int date = MarketDate(); date > 0) m_day = date;
    return result;
}

void CGridHisBuySellOrder::LoadColumns(const char*) {
    RemoveColumns(-1, -1);
    // The column set name is ignored: the six columns are fixed, since FillDetailRow writes to
    // exactly these ids.
    for (int id = kTradeColumn; id <= kTradeColumn + 5; ++id) AddColumn(id);
    RebuildColumnIndex();
}

void CGridHisBuySellOrder::ClearTicks() {
    CGridTrendDetail::ClearTicks();
    // The base class doesn't know m_orders, so both have to be emptied together.
    m_orders.clear();
}

void CGridHisBuySellOrder::RebuildRows() {
    GridSetup setup;
    setup.flags = 0x80000;
    setup.rowCount = static_cast<int>(m_orders.size());
    setup.fixedRowCount = GetFixedRowCount();
    SetupGrid(setup);
}

CString CGridHisBuySellOrder::DayTitle() const {
    if (m_day == MarketDate()) return "今日买卖盘明细";
    CString title;
    // 20240315 splits into 2024, 3 and 15.
    title.Format("%d年%d月%d日买卖盘明细", m_day / 10000, m_day % 10000 / 100, m_day % 100);
    return title;
}

// ---- requests ----

BYTE* CGridHisBuySellOrder::MakeRequest(int*, BYTE serial, int* length, int, std::vector<const StockInfo*>* collected,
                                        RequestPackets*) {
    const StockInfo* stock = GetStockRecord();
    if (!stock) return nullptr;
    // The top four bits of the market word give its class, which picks the request type. A class
    // outside the four below gets no request, and the null return makes RefreshRequest stop.
    const WORD cls = stock->m_code.m_wMarket & 0xF000;
    uint16_t type = 0;
    if (cls == 0x1000 || cls == 0x2000) type = 0x0602;
    else if (cls == 0x4000 || cls == 0x5000) type = 0x0608;
    if (!type) return nullptr;
    OrderDetailRequest request{};
    request.type = type;
    request.serial = serial;
    request.key = GetRequestKey();
    request.code = stock->m_code;
    request.two = static_cast<int16_t>(0xFFF0);
    request.code2 = stock->m_code;
    request.position = -1;
    request.count = 0;
    // The market's current day is sent as 0 and other days as yyyymmdd. The repeat test in
    // RefreshRequest relies on this.
    request.day = m_day == MarketDate() ? 0 : m_day;
    if (length) *length = static_cast<int>(sizeof request);
    if (collected) collected->push_back(stock);
    // The caller owns this buffer and must free it with delete[], as RefreshRequest does.
    BYTE* packet = new BYTE[sizeof request];
    std::memcpy(packet, &request, sizeof request);
    return packet;
}

void CGridHisBuySellOrder::RefreshRequest(int, int, int, int) {
    const StockInfo* stock = GetStockRecord();
    if (!stock) return;
    // The size is checked before the stored bytes are read as a request. A request for the same
    // stock and day isn't sent twice: a stored day of 0 matches while m_day is the market date,
    // otherwise the dates must be equal.
    if (m_lastRequest.size() == sizeof(OrderDetailRequest)) {
        const auto last = LoadUnaligned<OrderDetailRequest>(m_lastRequest.data());
        const bool sameStock = std::memcmp(&last.code, &stock->m_code, sizeof(StockCode)) == 0;
        if (sameStock && ((last.day == 0 && MarketDate() == m_day) || last.day == m_day)) return;
    }
    // The old day's rows go before the request is made, so they don't stand under the new day
    // while the answer is on its way, even if no packet can be built.
    ClearTicks();
    DeleteNonFixedRows();
    RebuildRows();
    const BYTE serial = static_cast<BYTE>(NextRequestSerial(1));
    int length = 0;
    BYTE* packet = MakeRequest(nullptr, serial, &length, 0, nullptr, nullptr);
    if (!packet) return;
    // The bytes are kept for the repeat test above, and the packet sent is a copy of them.
    m_lastRequest.assign(packet, packet + length);
    delete[] packet;
    RequestPackets packets;
    packets.packets.push_back(m_lastRequest);
    SendPackets(packets, serial, 2, false);
    // The page's title names the day.
    CPageHostView* page = GetHostView();
    if (CSuperTitle* bar = FindPageTitleBar(page ? page->PageWindow() : nullptr))
        bar->SetTitle(DayTitle(), &stock->m_code);
}

BOOL CGridHisBuySellOrder::RunDayCommand(UINT command) {
    // FALSE lets OnCommand pass other commands to the base class. Once a day command is recognised
    // the answer is TRUE, even when the day doesn't change.
    if (command != kChooseDayCommand && command != kDayBackCommand && command != kDayForwardCommand) return FALSE;
    // Without a known day there is nothing to count from.
    if (m_day <= 0) return TRUE;
    int day = m_day;
    if (command == kChooseDayCommand) {
        // The date dialog starts on the day shown.
        CDlgHisBuySellSetDate dialog(m_day, nullptr);
        if (dialog.DoModal() != IDOK || dialog.m_nDay <= 0) return TRUE;
        day = dialog.m_nDay;
    } else {
        day = ShiftDay(m_day, command == kDayBackCommand ? -1 : 1);
    }
    // Days after the market date are refused, so stepping forward ends at the current day.
    if (day > MarketDate()) return TRUE;
    m_day = day;
    RefreshRequest(-1, -1, 0, 0);
    return TRUE;
}

BOOL CGridHisBuySellOrder::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (RunDayCommand(LOWORD(wParam))) return TRUE;
    return CGridTrendDetail::OnCommand(wParam, lParam);
}

// A double click anywhere in the grid undoes the sorting; the base class's handling is not run.
void CGridHisBuySellOrder::OnLButtonDblClk(UINT, CPoint) { ClearSort(TRUE); }

void CGridHisBuySellOrder::OnRButtonUp(UINT flags, CPoint point) {
    CPageHostView* page = GetHostView();
    if (!page || !page->PageWindow()->GetSafeHwnd()) {
        CGridTrendDetail::OnRButtonUp(flags, point);
        return;
    }
    CPoint screen = point;
    // Mouse handlers get client coordinates, so the point is converted on a copy and the original
    // stays usable.
    ClientToScreen(&screen);
    page->BuildBlockContextMenu(0, screen);
}

LRESULT CGridHisBuySellOrder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Answers 1 for a past day and 2 for the market's day or an unknown one. Both differ from the
    // 0 that default window handling gives for a message it doesn't know.
    if (message == kOrderDayQueryMessage) return m_day > 0 && m_day < MarketDate() ? 1 : 2;
    return CGridTrendDetail::WindowProc(message, wParam, lParam);
}

// ---- answers and pushes ----

void CGridHisBuySellOrder::HandleAnswer(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return;
    const BYTE* answer = notify->m_pData;
    const int length = ReceivedAnswerLength(notify);
    const StockInfo* stock = GetStockRecord();
    // The length is tested before the type is read, so a short answer is dropped unread.
    if (length < kHead || !stock) return;
    const uint16_t type = LoadUnaligned<uint16_t>(answer);
    if (type == 0x0A01) {
        const BYTE* record = nullptr;
        // The record lies inside the answer, so its usable length is what remains from there to
        // the end.
        if (CollectAnswerStocks(answer, length, &record, stock) >= 0 && record)
            TakePushRecord(record, static_cast<int>(answer + length - record));
        return;
    }
    // Only this table's own answers: the 盘 panel asks for the same stock.
    if (type != 0x0602 || length < kOrderAnswerHead || !IsAnswerForTable(answer, length)) return;
    // The answer must match an outstanding request or, failing that, at least the stock shown.
    if (!m_requests.Takes(answer, static_cast<size_t>(length)) && !IsAnswerForStock(answer, length, stock)) return;
    const int32_t count = LoadUnaligned<int32_t>(answer + 24);
    // The count is compared with the number of whole ticks that fit behind the head. Dividing the
    // length avoids the overflow that multiplying a huge count could cause. A bad count returns
    // before ClearTicks, so the rows shown stay.
    if (count <= 0 || count > (length - kOrderAnswerHead) / static_cast<int>(sizeof(StockOrderTick))) return;
    ClearTicks();
    // A day of 0 in the answer leaves m_day as it was.
    if (const int32_t day = LoadUnaligned<int32_t>(answer + 20); day != 0) m_day = day;
    m_orders.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_orders.push_back(
            LoadUnaligned<StockOrderTick>(answer + kOrderAnswerHead + static_cast<size_t>(i) * sizeof(StockOrderTick)));
    if (!WaitForAnswer()) RebuildRows();
}

void CGridHisBuySellOrder::TakePushRecord(const BYTE* record, int length) {
    const StockInfo* stock = GetStockRecord();
    // Only stock-class bodies have this layout; past days never grow.
    if (!stock || !record || (stock->m_code.m_wMarket & 0xF000) != 0x1000) return;
    // 32 + 104 + 2 makes 138 bytes, up to the end of the lot, the last field read below. The five
    // ask levels end just before it, at 64 + 5 * 8 = 104. A record with 0 at offset 12 is skipped.
    if (length < kRecordHead + kBodyLot + 2 || LoadUnaligned<uint32_t>(record + 12) == 0) return;
    if (m_day != MarketDate()) return;
    const BYTE* body = record + kRecordHead;
    // Zeroed first, so that fields not set below can't make two equal ticks differ in the byte
    // comparison.
    StockOrderTick tick{};
    tick.minute = static_cast<int16_t>(LoadUnaligned<uint16_t>(record + 8));
    tick.lot = LoadUnaligned<int16_t>(body + kBodyLot);
    tick.volume = LoadUnaligned<uint32_t>(body + kBodyTotal);
    tick.price = LoadUnaligned<int32_t>(body + kBodyLast);
    tick.prevClose = stock->m_lPrevClose;
    for (int n = 0; n < 5; ++n) {
        tick.bid[n] = LoadUnaligned<PriceVolume>(body + kBodyBids + 8 * n);
        tick.ask[n] = LoadUnaligned<PriceVolume>(body + kBodyAsks + 8 * n);
    }
    // A push that repeats the last tick in every field adds no row; a change in the minute, the
    // total or a single level is enough for a new one.
    if (!m_orders.empty() && std::memcmp(&m_orders.back(), &tick, sizeof tick) == 0) return;
    m_orders.push_back(tick);
    if (ExtendLastPage(1)) return;
    // Record numbers start after the fixed rows: with 1 fixed row the tenth tick gets number 10,
    // which FillDetailRow turns back into index 9.
    AppendRecordRow(GetFixedRowCount() + static_cast<int>(m_orders.size()) - 1);
}

int CGridHisBuySellOrder::FillDetailRow(int row, int number, CPageHostFrame*, LONG unit, WORD decimals, LONG) {
    // Here number names the record and row the grid line to write to; the two needn't be equal. A
    // number outside the ticks held returns 0 and writes nothing.
    const int index = number - GetFixedRowCount();
    const StockInfo* stock = GetStockRecord();
    if (!stock || index < 0 || index >= static_cast<int>(m_orders.size())) return 0;
    const StockOrderTick& tick = m_orders[static_cast<size_t>(index)];
    const StockOrderTick* previous = index > 0 ? &m_orders[static_cast<size_t>(index) - 1] : nullptr;
    // Volumes are formatted with the lot as their unit, so a tick without one falls back to 100.
    const LONG lot = tick.lot != 0 ? tick.lot : 100;
    TradingPeriods periods;
    GetTradingPeriods(stock->m_code.m_wMarket, periods);
    const auto price = [&](int32_t p) { return FormatSignedLongText(p, tick.prevClose, unit, decimals, 0); };
    const auto volume = [&](uint32_t v) {
        return Marked(FormatSignedLongText(static_cast<LONG>(v), 0, lot, 0, 0), '?');
    };
    // The volume in a tick is a running total, so the trade is the difference to the tick before:
    // 1500 after 1200 gives 300. The first tick shows its whole total. Working in double keeps a
    // smaller total from wrapping round as an unsigned value would.
    const double traded = previous ? static_cast<double>(tick.volume) - previous->volume : tick.volume;
    // The last line compares the price with the first bid level: an equal price is marked as a
    // sale, any other as a purchase.
    const CString trade = Join(FormatTradeMinute(tick.minute, periods), price(tick.price),
                               Marked(FormatSignedDoubleText(traded, 0, lot, 0, 0), '?'),
                               tick.price == tick.bid[0].price ? "-卖" : "+买");
    // If the cell can't be set, a row is inserted with the trade text, and the level cells below
    // use its index.
    if (SetCellString(row, kTradeColumn, trade, kCellOptions, nullptr) < 0) row = InsertRow(trade, -1);
    if (row < 0) return 0;
    RecordLinesWidth(kTradeColumn, trade);
    for (int k = 1; k <= 5; ++k) {
        const CString level = Join(price(tick.ask[k - 1].price), volume(tick.ask[k - 1].volume),
                                   price(tick.bid[k - 1].price), volume(tick.bid[k - 1].volume));
        SetCellString(row, kTradeColumn + k, level, kCellOptions, nullptr);
        RecordLinesWidth(kTradeColumn + k, level);
    }
    return 1;
}

// A cell of four lines is as wide as its longest line: the page fits each
// column to what was recorded, which would otherwise be its caption only
// (a four-digit price is wider than 成交).
void CGridHisBuySellOrder::RecordLinesWidth(int columnId, const CString& text) {
    const int index = FindColumnIndex(columnId);
    if (index >= 0) RecordTextWidth(index, LongestLine(text));
}

void CGridHisBuySellOrder::SortDetailRows(int columnId) {
    std::vector<double> keys(m_orders.size(), 0.0);
    for (size_t i = 0; i < m_orders.size(); ++i) {
        // The trade column sorts by minute and a level column by its ask price: id 11085 gives
        // index 2, the third ask. Another id leaves equal keys of 0.
        if (columnId == kTradeColumn) keys[i] = m_orders[i].minute;
        else if (columnId > kTradeColumn && columnId <= kTradeColumn + 5)
            keys[i] = m_orders[i].ask[columnId - kTradeColumn - 1].price;
    }
    std::vector<size_t> order;
    SortOrder(keys, order);
    // The ticks themselves are rearranged, not just the rows, so the page filled next reads them
    // in the new order.
    ApplyOrder(m_orders, order);
    ShowCurrentPage();
}

BOOL CGridHisBuySellOrder::DrawCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                                    CGridColumn* columnObject, int32_t* cellFormat, CFont* font, int unused) {
    // Fixed rows and calls without a device context keep the base class's drawing.
    if (!dc || row < GetFixedRowCount())
        return CGridTrendDetail::DrawCell(dc, row, column, rect, erase, position, columnObject, cellFormat, font, unused);
    // The item is put together here from the cell's own text and state, because DrawOrderCellLines
    // takes one; DrawTextCell gets it ready from its caller.
    GridItem item;
    item.row = row;
    item.column = column;
    item.text = GetItemText(row, column);
    item.state = GetItemState(row, column);
    item.format = cellFormat;
    // A cell past the day's records stays empty.
    if (item.text.IsEmpty())
        return CGridTrendDetail::DrawCell(dc, row, column, rect, erase, position, columnObject, cellFormat, font, unused);
    DrawOrderCellLines(*this, dc, row, column, rect, TRUE, columnObject, font, item, m_printing || dc->IsPrinting());
    return TRUE;
}

BOOL CGridHisBuySellOrder::DrawTextCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT,
                                        CGridColumn* columnObject, int32_t*, CFont* font, CFont*, GridItem& item,
                                        const GridCellStyle*) {
    if (!dc) return FALSE;
    // Unlike DrawCell, which passes TRUE, this hands on the caller's erase flag. Printing is
    // recognised by the grid's own flag or by the device context.
    DrawOrderCellLines(*this, dc, row, column, rect, erase, columnObject, font, item, m_printing || dc->IsPrinting());
    return TRUE;
}

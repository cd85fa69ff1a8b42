/*
 * Fills a table with a stock's trades or, for an index, with index quotes. OnData sorts incoming
 * packets by type and hands them to decoding methods, which pass ticks to AppendTick or quotes to
 * AppendIndexRow to be written as cells. Where a market sends the day's volume so far, AppendTick
 * shows differences and keeps the previous volume, tail, bid and ask between calls, so ticks must
 * be passed in time order. SetLayoutMode has to set up the columns before cells are written, and
 * SetStock clears the running values.
 */
#include "chart/panels/DrawRStockTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "app/Environment.h"
#include "app/LoginValues.h"
#include "app/MarketWords.h"
#include "app/NumberFormat.h"
#include "app/StockParam.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/VqView.h"
#include "chart/panels/HistoryPrevClose.h"
#include "data/MarketType.h"
#include "data/PriceRules.h"
#include "data/TradingSessions.h"
#include "data/QuoteRecordIntake.h"
#include "chart/framework/FrameDataAccess.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "platform/GbkText.h"
#include "platform/Time.h"
#include "platform/ui/Messages.h"

namespace {
constexpr SHORT kColourFixedText = 5;
constexpr SHORT kColourVolume = 13;
constexpr SHORT kColourDateTime = 15;
constexpr SHORT kColourHorizontal = 17;
constexpr SHORT kColourVertical = 18;
constexpr SHORT kFontFixedText = 2003;
// While this bit is set OnData takes tick rows from 0x0604 answers and drops the live ones;
// without it the reverse holds.
constexpr DWORD kStateHistory = 0x800000;
constexpr int kHeadSize = 20;
constexpr int kIndexQuoteBody = 80;
// A 0x0305 answer: the stock's body at 40, the tick count at 152.
constexpr int kSnapshotBody = 40;
constexpr int kSnapshotTickCount = 152;
constexpr int kSnapshotTicksShown = 18;
constexpr int kIndexListEntries = 20;

struct ColumnSpec {
    const char* caption;
    WORD kind;
    SHORT format;
    SHORT textColour;  // 0: the colour of the value's code
};

// The position in each list is the column number that AppendTick and AppendIndexRow write to: time
// or name in 0, price in 1, volume or change in 2, further figures after that. Moving a column
// here needs the same change there.
std::vector<ColumnSpec> ColumnsOf(int mode) {
    switch (mode) {
        case 1:
            return {{"时间", 0x8A00, 0, kColourDateTime}, {"最新", 0x0300, 2, 0}, {"    手", 0x1A00, 2, kColourVolume},
                    {"   笔", 0x8A00, 2, 0}};
        case 2:
            return {{"   时间", 0x8200, 0, kColourDateTime}, {"   最新价", 0x0200, 2, 0}, {"   手数", 0x1200, 2, 0},
                    {"   增仓", 0x8200, 2, 0}, {"开平仓", 0x8300, 2, 0}};
        case 3:
            return {{"  时间", 0x8300, 0, kColourDateTime}, {"    最新价", 0x0A00, 2, 0},
                    {"    涨跌", 0x1A00, 2, kColourVolume}};
        case 4: return {{"  时间", 0x8A00, 0, kColourDateTime}, {"最新价", 0x0A00, 2, kColourVolume}};
        case 5:
            return {{"  名称", 0x8300, 0, kColourDateTime}, {"最新价", 0x0A00, 2, 0}, {"  涨跌", 0x1A00, 2, kColourVolume}};
        default:
            return {{"   时间", 0x8A00, 0, kColourDateTime}, {"最新价", 0x0300, 2, 0},
                    {"    手数", 0x1A00, 2, kColourVolume}};
    }
}

int32_t I32(const BYTE* p, int offset) { return LoadUnaligned<int32_t>(p + offset); }

bool HkQuotesDelayed() { return GetLoginValues().HkDepthValue() != 0; }

// A volume as " 12", " 12K" or " 12M".
void VolumeKM(uint32_t v, char* out, size_t size) {
    // Cuts and does not round: 1999 becomes 1K and 1500000 becomes 1M. The leading blank is the
    // place where AppendTick writes the direction sign.
    if (v >= 1000000) std::snprintf(out, size, " %uM", v / 1000000);
    else if (v < 1000) std::snprintf(out, size, " %u", v);
    else std::snprintf(out, size, " %uK", v / 1000);
}

// A list of the day's latest trades whose first trade is not the opening
// minute's: its volume is the day's so far, not a trade of its own, so it
// is only the base of the next row. Markets whose ticks carry each trade's
// own volume are not concerned.
bool StartsAfterTheDaysFirstTrade(const TickSpan& ticks, MarketType market) {
    const MarketType cls = MarketClassOf(market);
    if (cls == kMarketClassForeign || cls == kMarketClassHongKong || cls == kMarketClassForex) return false;
    // Two ticks are the least, so that a row is left after the first has become the base.
    return ticks.count >= 2 && ticks.At(0).time > 0;
}
}  // namespace

CDrawRStockTicks::CDrawRStockTicks(const CRect& rect) {
    m_rect = rect;
    SetState(kVqStateTitleHidden);
    if (!GetEnvironment()->IsOptionSet(1)) ClearState(kTableFrameTop);
    SetName("[个股-右小图明]");
}

// An unchanged mode returns 0 before anything is built. Otherwise the result is InitTable's, which
// gets the new columns and a single row layout.
int CDrawRStockTicks::SetLayoutMode(CVqView* host, int mode) {
    if (mode == m_nLayoutMode) return 0;
    m_nLayoutMode = mode;
    const COLORREF* fixed = EnvColour(kColourFixedText);
    CellLayoutArray columns;
    for (const ColumnSpec& c : ColumnsOf(mode))
        columns.Add(CellLayout(0, c.caption, c.kind, c.format, fixed, c.textColour ? EnvColour(c.textColour) : nullptr));
    CellLayoutArray rows;
    rows.Add(CellLayout(0, "", 0, 2, fixed, nullptr));
    const PenSpec pen(6, 1, 1, EnvColour(kColourHorizontal), EnvColour(kColourVertical));
    return InitTable(0xFFFF, columns.GetSize(), 1, 1, GetEnvironment()->FindFontItem(kFontFixedText), pen, &columns,
                     &rows, host);
}

void CDrawRStockTicks::SetStock(const StockInfo* records, int count, CVqView* host) {
    CDrawRTable::SetStock(records, count, host);
    if (!records || count <= 0) return;
    // Another stock's trades say nothing about this one's: start afresh.
    m_nDataRows = 0;
    m_nPrevVolume = m_nPrevTail = 0;
    m_nLastPrice = m_nPrevBid = m_nPrevAsk = 0;
    // Minute 0 is a real index, so -1 marks that no trade has been shown yet; the first one then
    // gets its full hour and minute.
    m_nPrevTime = -1;
    if (GetFrameDataSink()) {
        m_nPriceUnit = GetPriceUnitOfCode(&records->m_code);
        m_nDecimals = static_cast<int16_t>(GetPriceDecimalsEx(&records->m_code));
    }
}

int CDrawRStockTicks::SetRectOnHost(const CRect& rect, CVqView* host) {
    if (!CDrawRTable::SetRectOnHost(rect, host)) return 0;
    // The newest rows stay in view.
    SetScrollPos(host, 0, m_nDataRows - m_nRows);
    return 1;
}

// Rows are counted from the cells present, and just the missing ones are added: row 20 in a table
// of 18 rows adds 3. The column count is tested first because it is the divisor. Keeping
// m_nDataRows right is left to the callers.
void CDrawRStockTicks::EnsureRow(int row) {
    if (row < 0 || m_nCols <= 0) return;
    const int have = GetCellCount() / m_nCols;
    if (row >= have) AddRows(row + 1 - have);
}

// The zero test reads back the formatted text, so it judges the change as rounded to the shown
// decimals.
void CDrawRStockTicks::SetChangeText(int column, int row, LONG price, LONG reference, LONG unit, SHORT decimals,
                                     CDC* dc) {
    char out[64];
    // Wide: a wrapped difference would show a figure of the wrong sign.
    FormatDouble(static_cast<double>(price) - reference, 0, unit, decimals, out, sizeof(out), 0);
    // A change that rounds to nothing shows the empty value, not "0.00".
    if (std::fabs(std::atof(out)) < 0.001) FormatPrice(0, reference, unit, decimals, out, sizeof(out), 0);
    SetCellText(column, row, out, dc);
}

// Turns one tick into one row or drops it. Filters come first, then the row is counted and its
// cells are written from left to right, and the tick is stored as the base for the next one. A
// negative row appends; with a null packet the tick is treated as not numbered.
void CDrawRStockTicks::AppendTick(const TickRecord& tick, int row, CDC* dc, LONG reference, const BYTE* packet) {
    const StockInfo* stock = GetStockRecord();
    if (!stock) return;
    const StockCode& code = stock->m_code;
    const MarketType type = code.m_wMarket;
    const MarketType cls = MarketClassOf(type), group = MarketGroupOf(type);
    const int mode = m_nLayoutMode;
    const WORD packetType = packet ? LoadUnaligned<WORD>(packet) : 0;
    // Ticks from these two packet types carry their own volume and show the row number in place of
    // the time. They are taken for sub-kind 2 alone.
    const bool numbered = packetType == 0x0B08 || packetType == 0x0B09;
    if (numbered && m_nSubKind != 2) return;
    if ((m_nSubKind == 1 && tick.kind == 3) || (m_nSubKind == 2 && tick.kind == 0) || tick.price <= 0) return;
    if ((mode == 0 || mode == 1 || mode == 5) && tick.volume == 0 && cls != kMarketClassForeign && group != 0x2300)
        return;
    // These two layouts list price changes, so a tick at the last price adds nothing. The price is
    // stored before the later filters, so a tick they drop still counts as the last one.
    if (mode == 3 || mode == 4) {
        if (tick.price == m_nLastPrice) return;
        m_nLastPrice = tick.price;
    }
    m_nLotSize = std::max(GetLotSizeOfCode(&code, 0), 1);
    if (!numbered && cls != kMarketClassForeign && cls != kMarketClassHongKong && mode != 4) {
        // Equal volume means no trade since the last row. With a lot of 100 and a base of 5000,
        // the next test holds 5060 back, and as the base stays, a following 5130 shows 130. A
        // fallen volume wraps to a huge unsigned difference there and so reaches the reset below.
        if (tick.volume == m_nPrevVolume) return;
        // Less than a lot traded since the last shown trade.
        if (cls == kMarketClassStocks && tick.volume - m_nPrevVolume < static_cast<uint32_t>(m_nLotSize)) return;
        if (tick.volume < m_nPrevVolume) {
            // A new day or a reset feed: follow it without a row.
            m_nPrevVolume = tick.volume;
            m_nPrevTail = tick.tail;
            m_nPrevBid = tick.bid;
            m_nPrevAsk = tick.ask;
            m_nLastPrice = tick.price;
            return;
        }
    }
    if (row < 0) row = m_nDataRows;
    EnsureRow(row);
    ++m_nDataRows;
    if (packet && cls == kMarketClassForeign && m_nPrevVolume == 0) m_nPrevVolume = tick.volume;
    if (!GetFrameDataSink()) return;
    // The history list passes its own reference price; 0 falls back to the stock's previous close.
    if (reference == 0) reference = stock->m_lPrevClose;

    char out[64];
    if (numbered) {
        std::snprintf(out, sizeof(out), " %02d", m_nDataRows);
    } else if (cls == kMarketClassHongKong && tick.tail != 'A') {
        // For Hong Kong the tail is a character code put after the time; a tick with the code 'A'
        // takes the general branch and shows no letter.
        const int m = MinuteIndexToClock(type, tick.time);
        std::snprintf(out, sizeof(out), "%02d:%02d%c", m / 60, m % 60, static_cast<char>(tick.tail));
    } else {
        int64_t when = 0;
        if (!MinuteIndexToDateTime(when, type, tick.time, false, 0)) return;  // the row stays counted but empty
        const CTime t(when);
        // Foreign markets show seconds, apart from three groups that share the general form. There
        // a further trade in the same minute shows four blanks and its seconds, so 10:31 is
        // followed by .25 and not by 10:31 again.
        if (cls == kMarketClassForeign && group != 0x4400 && group != 0x4900 && group != 0x5900)
            std::snprintf(out, sizeof(out), "%02d:%02d:%02d", t.GetHour(), t.GetMinute(), tick.second);
        else if (tick.time == m_nPrevTime && tick.second != 0)
            std::snprintf(out, sizeof(out), "%-4s.%02d", "", tick.second);  // a further trade of the minute
        else
            std::snprintf(out, sizeof(out), "%02d:%02d", t.GetHour(), t.GetMinute());
    }
    SetCellText(0, row, out, dc);
    SetCellText(1, row, FormatPrice(tick.price, reference, m_nPriceUnit, m_nDecimals, out, sizeof(out), 0), dc);
    // Modes 3 and 4 leave before the end of the method, so their rows do not move the previous
    // volume, tail, quotes and minute on.
    if (mode == 4) return;
    if (mode == 3) {
        SetChangeText(2, row, tick.price, reference, m_nPriceUnit, m_nDecimals, dc);
        return;
    }

    // The volume with the trade's direction as its leading code.
    uint32_t v = 0;
    bool directed = true;
    // These ticks carry the trade's own volume, so no base is subtracted.
    if (cls == kMarketClassHongKong || cls == kMarketClassForeign || numbered) {
        v = tick.volume;
        VolumeKM(v, out, sizeof(out));
    } else if (cls == kMarketClassFutures && m_nPrevVolume == 0) {
        // Without a base the first futures tick would show the whole day's volume, so the cell
        // gets the empty value and no direction.
        FormatPrice(0, 0, m_nLotSize, 0, out, sizeof(out), 0);
        directed = false;
    } else {
        // From 5000 to 5300 is a trade of 300, formatted with the lot size as its unit, so 3 at a
        // lot of 100.
        v = tick.volume - m_nPrevVolume;
        FormatLong(v, 0, m_nLotSize, 0, out, sizeof(out), 0);
    }
    if (directed && out[0]) {
        // The trade is judged by the quotes of the tick before it: with bid 1000 and ask 1001, a
        // price of 1000 gets '-' and 1001 gets '+'. Zero quotes are replaced by the tick's own.
        // The sign overwrites the first character, so the formatted volume must begin with a spare
        // one.
        if (m_nPrevBid == 0) m_nPrevBid = tick.bid;
        if (m_nPrevAsk == 0) m_nPrevAsk = tick.ask;
        out[0] = tick.price <= m_nPrevBid ? '-' : (tick.price >= m_nPrevAsk ? '+' : ' ');
    }
    SetCellText(2, row, out, dc);

    if (mode == 1) {
        if (m_nSubKind == 2) {
            SetCellText(3, row, "　", dc);
        } else {
            // Kind 3 brings the count itself in its tail, other kinds a running total: 120 to 125
            // gives 5. A total that fell gives 0 and not a wrapped number.
            const uint32_t n = tick.kind == 3 ? tick.tail : (tick.tail >= m_nPrevTail ? tick.tail - m_nPrevTail : 0);
            SetCellText(3, row, FormatLong(n, 0, 1, 0, out, sizeof(out), kFmtBlankPlus | kFmtBlankMinus), dc);
        }
    } else if (mode == 2) {
        // The signed cast lets a falling total show as negative: 1200 to 1180 is -20. Without a
        // previous total the change is 0.
        const LONG d = m_nPrevTail == 0 ? 0 : static_cast<LONG>(tick.tail - m_nPrevTail);
        SetCellText(3, row, FormatPrice(d, 0, 1, 0, out, sizeof(out), 0), dc);
        // Here the price is held against the tick's own bid, while the sign in the volume column
        // used the previous one.
        const BOOL atBid = tick.price == tick.bid;
        std::snprintf(out, sizeof(out), " %s", GetTradeDirectionName(static_cast<LONG>(v), d, atBid));
        SetCellText(4, row, out, dc);
    }
    // Stored last, because the cells above are computed from the previous tick's values.
    m_nPrevTail = tick.tail;
    m_nPrevVolume = tick.volume;
    m_nPrevBid = tick.bid;
    m_nPrevAsk = tick.ask;
    m_nLastPrice = tick.price;
    m_nPrevTime = tick.time;
}

// Keeps one row per name: a quote whose name is already in column 0 overwrites that row, another
// is appended. The quote must be the stock code followed directly by the body, which is how both
// callers put it together.
void CDrawRStockTicks::AppendIndexRow(const BYTE* quote, int row, CDC* dc, const StockInfo* info) {
    if (!quote || !info) return;
    const StockCode code = LoadUnaligned<StockCode>(quote);
    const BYTE* body = quote + sizeof(StockCode);
    const LONG reference = info->m_lPrevClose;
    const LONG unit = GetPriceUnitOfCode(&code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&code));
    std::string name = info->GetName().GetString();
    if (name.empty()) name = code.GetCode().GetString();
    name.resize(gbk::CutLength(name, 8));  // never half a double-byte character
    int found = -1;
    // The search compares with cells that hold shortened names, so the cut above has to come
    // first.
    for (int r = 0; r < m_nDataRows && found < 0; ++r) {
        CString text;
        GetCellTextAt(0, r, text);
        if (name == text.GetString()) found = r;
    }
    ++m_nDataRows;
    // The count goes up and comes back down for an updated row. With 5 rows it stays 5 if the name
    // was found; otherwise it becomes 6 and the new row is number 5.
    if (found >= 0 && row == -1) --m_nDataRows;
    const int target = found >= 0 ? found : (row >= 0 ? row : m_nDataRows - 1);
    EnsureRow(target);
    const LONG price = I32(body, 12);
    char out[64];
    SetCellText(0, target, name.c_str(), dc);
    SetCellText(1, target, FormatPrice(price, reference, unit, decimals, out, sizeof(out), 0), dc);
    // Without a price the difference would show the whole reference price as a loss, so the empty
    // value is written instead.
    if (price > 0) {
        SetChangeText(2, target, price, reference, unit, decimals, dc);
    } else {
        SetCellText(2, target, FormatPrice(0, reference, unit, decimals, out, sizeof(out), 0), dc);
    }
    if (m_nLayoutMode == 1) SetCellText(3, target, " ", dc);
}

// Asks for the entries of an index's market list; another kind of stock, a missing sink or an
// empty list gives an empty packet. The head holds the type at 0, the serial at 2, the key handle
// at 4, the code at 8 and the count at 16; 8-byte entries follow from 20.
RequestPacket CDrawRStockTicks::BuildRequests(int serial, RequestStockList& codes, RequestPacketList&) {
    const StockInfo* stock = GetStockRecord();
    CFrameDataSinkBase* sink = GetFrameDataSink();
    if (!stock || !IsIndexType(stock->m_code.m_wMarket) || !sink) return {};
    CStockParam param;
    param.m_lKind = kStockListMarketList;
    param.m_code = stock->m_code;
    int n = 0;
    std::vector<StockInfo*> list;
    sink->GetStockList(&param, n, &list, nullptr);
    n = std::min<int>(n, static_cast<int>(list.size()));
    // The count is stored as a signed 16-bit number, which sets the upper limit.
    if (n < 1 || n > 0x7FFF) return {};
    // Zero-filled, so slots passed over below go out as empty codes.
    RequestPacket packet(kHeadSize + 8 * static_cast<size_t>(n), 0);
    StoreUnaligned<uint16_t>(packet.data(), 0x0201);
    packet[2] = static_cast<BYTE>(serial);
    StoreUnaligned<int32_t>(packet.data() + 4, static_cast<int32_t>(GetKeyHandle()));
    StoreUnaligned<StockCode>(packet.data() + 8, stock->m_code);
    StoreUnaligned<int16_t>(packet.data() + 16, static_cast<int16_t>(n));
    const bool shenzhen = MarketGroupOf(stock->m_code.m_wMarket) == kMarketShenzhen;
    int copied = 0;
    // Entry 0 of the list is left out and entry j goes to slot j - 1. The limit counts copied
    // entries and not positions, so skipped ones do not use it up.
    for (int j = 1; j < n && copied < kIndexListEntries; ++j) {
        if (shenzhen && j >= 6 && j <= 18) continue;
        StockInfo* entry = list[static_cast<size_t>(j)];
        if (!entry || entry->m_code.m_szCode[0] == 0) continue;
        StoreUnaligned<StockCode>(packet.data() + kHeadSize + 8 * (j - 1), entry->m_code);
        codes.push_back(entry);
        ++copied;
    }
    return packet;
}

int CDrawRStockTicks::OnKey(UINT key, UINT, UINT, CVqView* host) {
    if (m_arrCellTexts.empty() || m_nDataRows <= 0 || m_ptScroll.y < 0) return 0;
    CVqView* view = HostOr(host);
    // The cell at the old position is repainted while m_ptScroll still names it.
    RepaintCell(m_ptScroll, view);
    // The list scrolls by its first shown row.
    const int row = ArrowKeyRow(key, m_ptScroll.y);
    // A negative row means the key does not scroll the list, and it goes back as unhandled.
    if (row < 0) return 0;
    SetScrollPos(view, m_ptScroll.x, row);
    if (view) view->RedrawObject(this);
    return 1;
}

int CDrawRStockTicks::OnMouseWheel(UINT, short delta, int x, int y) { return WheelAsArrowKeys(*this, delta, x, y); }

void CDrawRStockTicks::RepaintIfShown(CVqView* host) {
    if (!IsVisible() || !host) return;
    m_rcPrev = m_rect;
    host->RedrawObject(this);
}

// Replaces the rows with the ticks of an answer. False means that the list could not be read, and
// OnData then leaves without a repaint. An empty list returns true and keeps the rows already
// shown.
bool CDrawRStockTicks::TakeTickList(const BYTE* data, int length, WORD type, CVqView* host) {
    const StockInfo* stock = GetStockRecord();
    TickSpan ticks;
    // The trade before the first row shown: the first row's volume is the
    // difference to it (ticks carry the day's volume so far).
    std::optional<TickRecord> before;
    if (type == 0x0305) {
        if (!TickListOf(data, length, kSnapshotTickCount, ticks)) return false;
        // Keeps the last 18 and takes the one before them as the base: of 50 ticks, 32 to 49 are
        // shown and 31 supplies volume and tail.
        if (ticks.count > kSnapshotTicksShown) {
            before = ticks.At(ticks.count - kSnapshotTicksShown - 1);
            ticks.first += static_cast<ptrdiff_t>(ticks.count - kSnapshotTicksShown) * kTickRecordSize;
            ticks.count = kSnapshotTicksShown;
        }
        m_nLotSize = GetStockLotSize(&stock->m_code, data + kSnapshotBody, kSnapshotTickCount - kSnapshotBody);
    } else {
        if (!TickListOf(data, length, 16, ticks)) return false;
        m_nLotSize = GetLotSizeOfCode(&stock->m_code, 0);
        if (type == 0x0603 && StartsAfterTheDaysFirstTrade(ticks, stock->m_code.m_wMarket)) {
            before = ticks.At(0);
            ticks.first += kTickRecordSize;
            --ticks.count;
        }
    }
    if (ticks.count < 1) return true;
    const TickRecord first = ticks.At(0);
    // With no base the first row counts from 0, so in markets with a running volume it covers
    // everything traded up to that tick.
    m_nPrevVolume = before ? before->volume : 0;
    m_nPrevTail = before ? before->tail : 0;
    m_nLastPrice = 0;
    m_nDataRows = 0;
    // The first trade has no earlier quotes here and is judged against its own.
    m_nPrevBid = first.bid;
    m_nPrevAsk = first.ask;
    m_nPrevTime = -1;
    const MarketType type0 = stock->m_code.m_wMarket;
    // In these markets a tick without volume is still passed on, and AppendTick applies its own
    // filters; elsewhere it is left out here.
    const bool everyTick = MarketClassOf(type0) == kMarketClassForex || MarketClassOf(type0) == kMarketClassForeign ||
                           MarketGroupOf(type0) == 0x2300;
    CSelectClientDC dc(host, m_pFontItem);
    for (int i = 0; i < ticks.count; ++i) {
        const TickRecord t = ticks.At(i);
        if (everyTick || t.volume > 0) AppendTick(t, -1, dc.Get(), 0, data);
    }
    // One row further than a push scrolls, which leaves a free line below the newest trade: 40
    // trades in 18 lines start at row 23, where a push would use 22.
    SetScrollPos(host, 0, m_nDataRows - m_nRows + 1);
    return true;
}

// Works like the live list, but the base is the first tick itself. Running volumes of 500, 800 and
// 1200 give rows of 300 and 400, because AppendTick drops a tick whose volume equals the base.
bool CDrawRStockTicks::TakeHistoryTicks(const BYTE* data, int length, CVqView* host) {
    const StockInfo* stock = GetStockRecord();
    TickSpan ticks;
    if (!TickListOf(data, length, 16, ticks)) return false;
    if (ticks.count < 1) return true;
    const TickRecord first = ticks.At(0);
    m_nLotSize = GetLotSizeOfCode(&stock->m_code, 0);
    // If the last tick has no volume the base is 0, so the first tick's volume is not subtracted.
    m_nPrevVolume = ticks.At(ticks.count - 1).volume == 0 ? 0 : first.volume;
    m_nDataRows = 0;
    m_nPrevBid = first.bid;
    m_nPrevAsk = first.ask;
    m_nPrevTail = first.tail;
    m_nPrevTime = -1;
    const bool forex = MarketClassOf(stock->m_code.m_wMarket) == kMarketClassForex;
    CSelectClientDC dc(host, m_pFontItem);
    for (int i = 0; i < ticks.count; ++i) {
        const TickRecord t = ticks.At(i);
        // The null packet keeps these ticks from being taken as numbered, and the history day's
        // previous close replaces the stock's own as the reference.
        if (forex || t.volume > 0) AppendTick(t, -1, dc.Get(), GetHistoryPrevClose(), nullptr);
    }
    return true;
}

// Works in two passes: the records are first checked and collected, then the rows are written. A
// record that does not fit ends the method before any row has changed.
void CDrawRStockTicks::TakeIndexList(const BYTE* data, int length, CVqView* host) {
    const int count = LoadUnaligned<uint16_t>(data + 16);
    const BYTE* end = data + length;
    // The counted records must all fit, or the answer is damaged.
    std::vector<const BYTE*> records;
    const BYTE* position = data + kHeadSize;
    for (int i = 0; i < count; ++i) {
        int body = 0;
        const BYTE* next = NextAnswerRecord(position, end, &body, nullptr);
        if (next == position) return;
        // Shorter bodies are passed over, because 80 bytes are copied from each one below.
        if (body >= kIndexQuoteBody && TakeQuoteRecord(position, next)) records.push_back(position);
        position = next;
    }
    // Counting from 0 hides the old names from AppendIndexRow's search, so the list is refilled in
    // the answer's order. If no record qualifies, the old count comes back and with it the old
    // rows.
    const int before = m_nDataRows;
    m_nDataRows = 0;
    CSelectClientDC dc(host, m_pFontItem);
    for (const BYTE* record : records) {
        const StockCode code = LoadUnaligned<StockCode>(record);
        const StockInfo* info = FindStockOrCurrent(&code, false);
        if (!info || !IsIndexType(info->m_code.m_wMarket) || info->GetName().IsEmpty()) continue;
        if (I32(record + kRealtimeRecordHead, 12) <= 0) continue;
        // The quote is the code followed by the body.
        std::vector<BYTE> quote(sizeof(StockCode) + kIndexQuoteBody);
        std::memcpy(quote.data(), record, sizeof(StockCode));
        // The body starts behind the record head, so code and body are copied separately to lie
        // next to each other.
        std::memcpy(quote.data() + sizeof(StockCode), record + kRealtimeRecordHead, kIndexQuoteBody);
        AppendIndexRow(quote.data(), -1, dc.Get(), info);
    }
    if (m_nDataRows == 0) m_nDataRows = before;
}

void CDrawRStockTicks::TakeDetailPush(const CommNotify* answer, int length, CVqView* host) {
    const StockInfo* stock = GetStockRecord();
    const MarketType type = stock->m_code.m_wMarket;
    const MarketType cls = MarketClassOf(type);
    if (TestState(kStateHistory) || (cls == kMarketClassHongKong && HkQuotesDelayed())) return;
    // In this market class detail pushes serve sub-kind 2; the other sub-kinds get their new rows
    // through TakeRealtimePush.
    if (cls == kMarketClassStocks && m_nSubKind != 2) return;
    const int offset = FindGroupEntry(answer, nullptr);
    TickSpan ticks;
    if (offset < 0 || !DetailTicksOf(answer->m_pData, length, offset, ticks) || ticks.count <= 0) return;
    m_nLotSize = GetLotSizeOfCode(&stock->m_code, 0);
    const TickRecord first = ticks.At(0);
    // The direction test starts from this push's first quotes and not from those of the last row.
    m_nPrevBid = first.bid;
    m_nPrevAsk = first.ask;
    CSelectClientDC dc(host, m_pFontItem);
    const bool plain = cls != kMarketClassForex && cls != kMarketClassForeign && cls != kMarketClassHongKong &&
                       MarketGroupOf(type) != 0x2300;
    for (int i = 0; i < ticks.count; ++i) {
        const TickRecord t = ticks.At(i);
        if (!plain) {
            AppendTick(t, -1, dc.Get(), 0, nullptr);
        } else if (t.volume != 0 && (t.kind != 3 || t.tail > m_nPrevTail)) {
            // A kind 3 tick gets here if its tail is above the last one stored, so a repeated push
            // adds no second row. Passing the packet lets AppendTick read its type.
            AppendTick(t, -1, dc.Get(), 0, answer->m_pData);
        }
    }
    // A tick that was dropped leaves m_nPrevTail behind, so the last tail of the push is stored
    // whatever became of its ticks.
    if (plain && m_nSubKind == 2) m_nPrevTail = ticks.At(ticks.count - 1).tail;
    SetScrollPos(host, 0, m_nDataRows - m_nRows);
    RepaintIfShown(host);
}

// Builds a tick from the stock's own quote record, or updates index rows from the index records in
// the push. Hong Kong is left to the detail pushes.
void CDrawRStockTicks::TakeRealtimePush(const CommNotify* answer, int length, CVqView* host) {
    const StockInfo* stock = GetStockRecord();
    const MarketType type = stock->m_code.m_wMarket;
    const MarketType cls = MarketClassOf(type);
    if (TestState(kStateHistory) || cls == kMarketClassHongKong) return;
    const BYTE* data = answer->m_pData;
    const BYTE* end = data + length;
    CSelectClientDC dc(host, m_pFontItem);
    if (!IsIndexType(type)) {
        const BYTE* record = nullptr;
        if (FindRealTimeRecord(answer, &record, nullptr, nullptr, 0) < 0 || !record) return;
        int bodySize = 0;
        // An unmoved position means that the record does not fit the packet, so its body must not
        // be read.
        if (NextAnswerRecord(record, end, &bodySize, nullptr) == record) return;
        const BYTE* body = record + kRealtimeRecordHead;
        TickRecord t;
        t.time = LoadUnaligned<int16_t>(record + 8);
        t.second = record[10];
        t.price = I32(body, 12);
        switch (cls) {
            case kMarketClassFutures:
            case kMarketClassForeign:
                // Foreign markets carry the trade's own volume in the head.
                t.volume = LoadUnaligned<uint32_t>(cls == kMarketClassFutures ? body + 16 : record + 12);
                t.bid = I32(body, 24);
                t.ask = I32(body, 32);
                t.tail = LoadUnaligned<uint32_t>(body + 20);
                break;
            case kMarketClassForex:
                t.bid = I32(body, 16);
                t.ask = I32(body, 20);
                break;
            default:
                // The ask at 64 takes four bytes, so the body must be at least 68 long.
                if (bodySize < 68) return;
                t.volume = LoadUnaligned<uint32_t>(body + 16);
                t.bid = I32(body, 24);
                t.ask = I32(body, 64);
                t.tail = LoadUnaligned<uint32_t>(record + 28);
                break;
        }
        // A quote may come without a new trade. It is passed on if the volume has grown or the
        // price has changed, and AppendTick can still drop it, for instance when a running volume
        // is unchanged.
        if (t.volume > m_nPrevVolume || (t.price != m_nLastPrice && t.volume > 1)) {
            AppendTick(t, -1, dc.Get(), 0, data);
            m_nLastPrice = t.price;
        }
        // With 40 trades in 18 lines the first shown row is 22, which puts the newest on the last
        // line.
        SetScrollPos(host, 0, m_nDataRows - m_nRows);
    } else {
        const int32_t count = I32(data, 16);
        const BYTE* position = data + kHeadSize;
        for (int32_t i = 0; i < count; ++i) {
            int bodySize = 0;
            // Records are handled one by one, so rows written before a damaged record stay, unlike
            // in TakeIndexList, which checks the whole answer first.
            const BYTE* next = NextAnswerRecord(position, end, &bodySize, nullptr);
            if (next == position) break;  // the record does not fit the answer
            const StockCode code = LoadUnaligned<StockCode>(position);
            const StockInfo* info = FindStockOrCurrent(&code, false);
            // The length test must come before the 80-byte copy. Indexes of another market group,
            // or without a name, get no row.
            if (info && bodySize >= kIndexQuoteBody && IsIndexType(code.m_wMarket) && TakeQuoteRecord(position, next) &&
                MarketGroupOf(code.m_wMarket) == MarketGroupOf(type) && !info->GetName().IsEmpty()) {
                std::vector<BYTE> quote(sizeof(StockCode) + kIndexQuoteBody);
                std::memcpy(quote.data(), position, sizeof(StockCode));
                std::memcpy(quote.data() + sizeof(StockCode), position + kRealtimeRecordHead, kIndexQuoteBody);
                AppendIndexRow(quote.data(), -1, dc.Get(), info);
            }
            position = next;
        }
    }
    RepaintIfShown(host);
}

void CDrawRStockTicks::OnData(const CommNotify* answer, CVqView* host) {
    const int length = UsableAnswerLength(answer);
    if (length < 0) return;
    const BYTE* data = answer->m_pData;
    CVqView* view = HostOr(host);
    const WORD type = LoadUnaligned<WORD>(data);
    // Pushes are handled before the test of request and stock below; their handlers look for the
    // records they need themselves.
    if (type == kCodeListPushType) {
        TakeRealtimePush(answer, length, view);
        return;
    }
    if (IsDetailAnswerType(data)) {
        TakeDetailPush(answer, length, view);
        return;
    }
    if (!IsAnswerFor(answer) || !IsSameStock(answer, nullptr)) return;
    const StockInfo* stock = GetStockRecord();
    const bool history = TestState(kStateHistory) != 0;
    const bool hkDelayed = MarketClassOf(stock->m_code.m_wMarket) == kMarketClassHongKong && HkQuotesDelayed();
    // Live answers are dropped while the history bit is set, and 0x0604 while it is not. A tick
    // list that cannot be read returns here and leaves scroll position and picture alone. Types
    // not listed go on to the scroll test.
    switch (type) {
        case 0x0201:
            if (history || !IsIndexType(stock->m_code.m_wMarket)) return;
            TakeIndexList(data, length, view);
            break;
        case 0x0601:
        case 0x0603:
        case 0x0B08:
        case 0x0305:
            if (history || hkDelayed || !TakeTickList(data, length, type, view)) return;
            break;
        case 0x0604:
            if (!history || !TakeHistoryTicks(data, length, view)) return;
            break;
        default: break;
    }
    // Rows below the view make the list jump to its end: 40 rows seen from row 10 leave 30 for 18
    // lines, so it moves to row 22 and the current cell goes along. Otherwise a redraw is enough.
    if (m_nRows < m_nDataRows - m_ptScroll.y) {
        SetScrollPos(view, 0, m_nDataRows - m_nRows);
        m_ptCurrent = CPoint(0, m_nDataRows - m_nRows);
    } else if (view) {
        m_rcPrev = m_rect;
        view->RedrawObject(this);
    }
}

/*
 * Builds a table of a stock's price levels, each with its volume, trades, average and a split into
 * outer and inner volume, and draws that split as bars. HandleAnswer is the way in: a full tick
 * list clears the levels and replays through TakeTicks, detail ticks are added to what is there,
 * and a quote push goes to one level through UpdateFromQuote. Running totals are turned into
 * amounts by differences, so m_lastTotalVolume, m_lastTick and m_lastQuoteBody must move on after
 * each use. m_levelChanges counts changes to the levels and tells BarScale when its cached scale
 * is stale.
 */
#include "grid/ColumnDef.h"
#include "grid/ColumnCatalogue.h"
#include "grid/reports/detail/GridSpread.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "chart/framework/AnswerTests.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "data/TradingSessions.h"
#include "grid/GridColumn.h"
#include "grid/GridPaintSupport.h"
#include "platform/ByteReader.h"

namespace {

// Adds a count of the server's to a level's, summed wide and held at the
// largest (or smallest) count: the sums run over every tick and push.
void AddHeld(int32_t& to, int64_t by) {
    // For example, 2147483600 plus 100 stays at 2147483647 instead of wrapping to a negative
    // count.
    to = static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} + by, INT32_MIN, INT32_MAX));
}

constexpr int kHead = 20;
constexpr int kRecordHead = 32;

// The inner and outer ids come from shared constants, while the others are given here as numbers.
enum : int {
    kColPrice = 11066, kColVolume = 11067, kColInner = kSpreadInnerColumn, kColShare = 11069, kColOuter = kSpreadOuterColumn,
    kColTrades = 11095, kColAverage = 11096,
};

// Byte offsets inside a real-time record's body, which starts kRecordHead bytes into the record.
// The ask lies at a different place in futures bodies, so it is read and written through
// AskOffset.
constexpr int kBodyPrice = 12;
constexpr int kBodyVolume = 16;
constexpr int kBodyBid = 24;
constexpr int kStockAsk = 64;
constexpr int kFuturesAsk = 32;

// The top four bits of the type are the market class; the rest is ignored here.
bool IsFuturesLike(WORD type) { return (type & 0xF000) == 0x4000 || (type & 0xF000) == 0x5000; }
int AskOffset(WORD type) { return IsFuturesLike(type) ? kFuturesAsk : kStockAsk; }


// The colour of the unnamed item that follows 平盘 in the colour table:
// 分手 and 分手比% are painted with it.
COLORREF UnnamedLevelColour() {
    const auto& items = GetEnvironment()->GetColorItemList();
    // The loop stops one short of the end because it reads the following item. White is returned
    // when there is no such item or it has a name.
    for (size_t i = 0; i + 1 < items.size(); ++i)
        if (items[i] && items[i]->id == gridpaint::kLevel)
            return items[i + 1] && items[i + 1]->name.IsEmpty() ? items[i + 1]->GetColor() : RGB(255, 255, 255);
    return RGB(255, 255, 255);
}

COLORREF Mix(COLORREF from, COLORREF to, int step, int steps) {
    // One step or none has no second end to blend towards, and steps - 1 would be a zero divisor.
    // Otherwise step 0 gives the first colour and steps - 1 the second: 255 to 128 in 5 steps is
    // 192 at step 2.
    if (steps <= 1) return from;
    auto mix = [&](int a, int b) { return a + (b - a) * step / (steps - 1); };
    return RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
               mix(GetBValue(from), GetBValue(to)));
}

}  // namespace

CGridSpread::CGridSpread(CWnd* host) : CGridTableDetailBase(host) { SetSectionName("[F2分价报表]"); }

int CGridSpread::LotSize() const {
    const StockInfo* stock = GetStockRecord();
    // Held at 1 or more because BarScale divides by it and the cells use it as their unit.
    return stock ? std::max(1, NormalizeLotSize(stock->m_code.m_wMarket, 0)) : 100;
}

int CGridSpread::OnCreate(LPCREATESTRUCT createStruct) {
    if (CGridTableDetailBase::OnCreate(createStruct) == -1) return -1;
    SetColumnBlockCount(1);
    // Drawn at once; the bar columns take the width the others leave (the
    // grid's own fitting would spread it over every column).
    m_style |= 0x100;
    return 0;
}

void CGridSpread::LoadColumns(const char*) {
    RemoveColumns(-1, -1);
    for (int id : {kColPrice, kColTrades, kColAverage, kColVolume, kColShare, kColOuter, kColInner}) AddColumn(id);
    RebuildColumnIndex();
    // 外盘 and 内盘 draw as bars with their text.
    for (int id : {kColOuter, kColInner}) {
        if (FindColumnIndex(id) < 0) continue;
        // All three bar flags are cleared before one is set, so a definition that had a horizontal
        // or vertical bar does not keep it beside the new one.
        if (CColumnDef* def = FindColumnDef(id))
            def->m_columnMask = (def->m_columnMask & ~(COLMASK_BAR_HORZ | COLMASK_BAR_VERT | COLMASK_BAR)) | COLMASK_BAR;
    }
}

// Price, volume, share and the two bar columns keep their widths against the user's dragging;
// FitBarColumns sets the bar widths itself. Trades and average may be resized.
BOOL CGridSpread::CanResizeColumn(int, int column) {
    CGridColumn* object = GetColumn(column);
    if (!object) return TRUE;
    switch (object->m_id) {
    case kColInner: case kColOuter: case kColPrice: case kColShare: case kColVolume: return FALSE;
    default: return TRUE;
    }
}

BYTE* CGridSpread::MakeRequest(int* total, BYTE serial, int* length, int, std::vector<const StockInfo*>* collected,
                               RequestPackets* packets) {
    return MakeTickRequest(total, serial, length, collected, packets);
}

void CGridSpread::HandleAnswer(const CommNotify* notify) {
    if (!notify || notify->m_state != kCommDataComplete || !notify->m_pData) return;
    const BYTE* answer = notify->m_pData;
    const int length = ReceivedAnswerLength(notify);
    const StockInfo* stock = GetStockRecord();
    if (length < kHead || !stock || !m_requests.Takes(answer, static_cast<size_t>(length))) return;
    const WORD marketClass = stock->m_code.m_wMarket & 0xF000;
    if (marketClass == 0x8000) return;
    if (IsAnswerType(answer, 0)) {
        // This class takes no quote pushes; its levels come from ticks alone.
        if (marketClass == 0x2000) return;
        const BYTE* record = nullptr;
        if (CollectAnswerStocks(answer, length, &record, stock) < 0 || !record) return;
        // Only the bytes from the record to the end of the answer are passed, so that the length
        // test there covers the record itself.
        UpdateFromQuote(record, static_cast<int>(answer + length - record));
        RedrawGrid();
        return;
    }
    if (IsDetailAnswerType(answer)) {
        if (m_style & 0x800000) return;
        const int entry = FindDetailEntry(answer, length, stock);
        TickSpan ticks;
        if (entry < 0 || !DetailTicksOf(answer, length, entry, ticks) || ticks.count < 1) return;
        // No ClearLevels here: these ticks add to the levels already shown.
        TakeTicks(ticks);
        RedrawGrid();
        return;
    }
    if (!IsAnswerForStock(answer, length, stock) || !IsAnswerForTable(answer, length)) return;
    if (LoadUnaligned<uint16_t>(answer) != 0x0601) return;
    TickSpan ticks;
    if (!TickListOf(answer, length, 16, ticks)) return;
    // Cleared only once the tick list has been read successfully, so an answer that fails the
    // tests above leaves the old table standing.
    ClearLevels();
    TakeTicks(ticks);
    FitBarColumns();
    RedrawGrid();
}

void CGridSpread::ClearLevels() {
    // The list and the map hold plain pointers into m_owned, so they are emptied before the levels
    // are destroyed.
    m_display.clear();
    m_byPrice.clear();
    m_owned.clear();
    m_lastTick = TickRecord{};
    std::memset(m_lastQuoteBody, 0, sizeof m_lastQuoteBody);
    ++m_levelChanges;
}

// Looks up by price through the map, so the answer does not depend on how the rows are sorted;
// nullptr means no level has that price yet.
const SpreadLevel* CGridSpread::FindLevel(int32_t price) const {
    const auto found = m_byPrice.find(price);
    return found == m_byPrice.end() ? nullptr : found->second;
}

SpreadLevel* CGridSpread::LevelOf(int32_t price) {
    const auto found = m_byPrice.find(price);
    return found == m_byPrice.end() ? nullptr : found->second;
}

// Expects that no level has this price: a second one would replace the first in the map while both
// stayed on display. Both callers look with LevelOf first. Each level is allocated on its own, so
// the pointers in m_byPrice and m_display stay valid when m_owned grows.
SpreadLevel* CGridSpread::AddLevel(int32_t price) {
    m_owned.push_back(std::make_unique<SpreadLevel>());
    SpreadLevel* level = m_owned.back().get();
    level->price = price;
    m_byPrice[price] = level;
    // Unsorted and price-descending tables keep falling prices: 1005 goes before 1000 in 1010,
    // 1000, 990. Under other sorts the level goes to the end until the next sort.
    const bool byPrice = m_sortColumn < 0 || (SortColumnId() == kColPrice && !m_sortAscending);
    auto at = m_display.end();
    if (byPrice)
        at = std::find_if(m_display.begin(), m_display.end(), [&](const SpreadLevel* l) { return l->price < price; });
    m_display.insert(at, level);
    ++m_levelChanges;
    return level;
}

// Divides the volume since the last tick by which quote the price is nearer to: the ask means
// outer, the bid inner. A price of 1001 with ask 1001 and bid 1000, while the volume goes from 700
// to 900, adds 200 to outer. A falling total counts as 0.
void CGridSpread::SplitTick(SpreadLevel& level, const TickRecord& tick) {
    const int64_t d = std::max<int64_t>(0, static_cast<int64_t>(tick.volume) - m_lastTick.volume);
    const int64_t a = std::llabs(static_cast<int64_t>(tick.price) - tick.ask);
    const int64_t b = std::llabs(static_cast<int64_t>(tick.price) - tick.bid);
    if (a == b) {
        AddHeld(level.inner, d / 2);
        AddHeld(level.outer, d / 2);
    } else if (a < b) {
        AddHeld(level.outer, d);
    } else {
        AddHeld(level.inner, d);
    }
    m_lastTick = tick;
    const WORD type = GetStockRecord() ? GetStockRecord()->m_code.m_wMarket : 0;
    // The tick is also written into the quote body's layout, so that the next SplitPush measures
    // its volume from this tick and not from an older push.
    StoreUnaligned<uint32_t>(m_lastQuoteBody + kBodyVolume, tick.volume);
    StoreUnaligned<int32_t>(m_lastQuoteBody + kBodyBid, tick.bid);
    StoreUnaligned<int32_t>(m_lastQuoteBody + AskOffset(type), tick.ask);
}

void CGridSpread::TakeTicks(const TickSpan& span) {
    const StockInfo* stock = GetStockRecord();
    if (!stock) return;
    const WORD type = stock->m_code.m_wMarket;
    // In these classes a tick carries its own volume, in the others a running total. Ticks of 500
    // and 800 add 500 and 800 here, but 500 and 300 elsewhere; the loop gets this by zeroing the
    // bases before each tick.
    const bool ownVolumes = (type & 0xF000) == 0x2000 || (type & 0xF000) == 0x5000;
    m_lastTotalVolume = 0;
    m_lastTick = TickRecord{};
    int tradingMinutes = GetTradingMinutes(type);
    // Keeps the closing test below meaningful when no session length is known.
    if (tradingMinutes <= 0) tradingMinutes = 240;
    for (int i = 0; i < span.count; ++i) {
        const TickRecord tick = span.At(i);
        // A tick without a price belongs to no level and does not move the bases.
        if (tick.price == 0) continue;
        if (ownVolumes) {
            m_lastTick.volume = 0;
            m_lastTotalVolume = 0;
        }
        // A tick with an unchanged volume is a repeat, except from the end of trading on, when a
        // changed price is enough to count it.
        const bool counts =
            tick.volume != m_lastTick.volume || (tick.time >= tradingMinutes && tick.price != m_lastTick.price);
        if (!counts) continue;
        const int64_t added = static_cast<int64_t>(tick.volume) - m_lastTotalVolume;
        SpreadLevel* level = LevelOf(tick.price);
        if (level) {
            AddHeld(level->volume, added);
            level->trades += 1;
        } else {
            level = AddLevel(tick.price);
            AddHeld(level->volume, added);
            level->trades = 1;
        }
        level->average = level->trades > 0 ? level->volume / level->trades : 0;
        // SplitTick overwrites m_lastTick, so it has to follow the repeat test above, which still
        // needs the tick before.
        SplitTick(*level, tick);
        m_dayVolume = m_lastTotalVolume = static_cast<int32_t>(tick.volume);
        ++m_levelChanges;
    }
    // The grid is set up again after the loop, once for the whole batch, because new prices change
    // the number of rows.
    GridSetup setup;
    setup.flags = 0x400000;
    setup.rowCount = static_cast<int>(m_display.size());
    setup.fixedRowCount = GetFixedRowCount();
    SetupGrid(setup);
}

// Does for a quote push what SplitTick does for a tick, taking the volume since m_lastQuoteBody.
// That body is replaced only at the end, as the difference needs the old total. Index types have
// no split and return at once.
void CGridSpread::SplitPush(SpreadLevel& level, const BYTE* body, int bodySize) {
    const StockInfo* stock = GetStockRecord();
    const WORD type = stock ? stock->m_code.m_wMarket : 0;
    if (IsStockIndexType(type)) return;
    const int32_t total = LoadUnaligned<int32_t>(body + kBodyVolume);
    const int64_t d = static_cast<int64_t>(total) - LoadUnaligned<int32_t>(m_lastQuoteBody + kBodyVolume);
    const int32_t price = LoadUnaligned<int32_t>(body + kBodyPrice);
    const int askAt = AskOffset(type);
    // The ask lies beyond the length the caller has checked, so a body too short for it counts as
    // an ask of 0.
    const int32_t ask = bodySize >= askAt + 4 ? LoadUnaligned<int32_t>(body + askAt) : 0;
    const int32_t bid = LoadUnaligned<int32_t>(body + kBodyBid);
    const int64_t a = std::llabs(static_cast<int64_t>(price) - ask);
    const int64_t b = std::llabs(static_cast<int64_t>(price) - bid);
    if (a == b) {
        AddHeld(level.inner, d / 2);
        // The outer side takes the odd unit, so the halves add up to the whole: 5 becomes 2 inner
        // and 3 outer.
        AddHeld(level.outer, d - d / 2);
    } else if (a < b) {
        AddHeld(level.outer, d);
    } else {
        AddHeld(level.inner, d);
    }
    // The class's body only: a shorter body leaves the rest zero.
    std::memset(m_lastQuoteBody, 0, sizeof m_lastQuoteBody);
    std::memcpy(m_lastQuoteBody, body, static_cast<size_t>(std::min<int>(bodySize, sizeof m_lastQuoteBody)));
}

// Books a push's new volume to the level of its price. The volume in the push is the day's total,
// so the amount is its distance from m_lastTotalVolume: 12000 after 11500 adds 500.
void CGridSpread::UpdateFromQuote(const BYTE* record, int length) {
    const StockInfo* stock = GetStockRecord();
    if (!stock || !record) return;
    const int bodySize = RealtimeBodySize(stock->m_code);
    // Price, volume and bid end at body offset 28; the record must also hold the full body size of
    // its type before SplitPush copies it.
    if (bodySize < kBodyBid + 4 || length < kRecordHead + bodySize) return;
    const BYTE* body = record + kRecordHead;
    const int32_t price = LoadUnaligned<int32_t>(body + kBodyPrice);
    const int32_t total = LoadUnaligned<int32_t>(body + kBodyVolume);
    const int64_t added = static_cast<int64_t>(total) - m_lastTotalVolume;
    bool newLevel = false;
    if (SpreadLevel* level = LevelOf(price)) {
        AddHeld(level->volume, added);
        level->trades += 1;
        level->average = level->volume / level->trades;
        SplitPush(*level, body, bodySize);
    } else {
        // A new price without new volume makes no row. Returning here leaves the last total as it
        // was, so nothing is lost for the next push.
        if (added < 1) return;
        SpreadLevel* made = AddLevel(price);
        AddHeld(made->volume, added);
        made->trades = 1;
        made->average = static_cast<float>(made->volume);
        SplitPush(*made, body, bodySize);
        newLevel = true;
    }
    ++m_levelChanges;
    m_lastTotalVolume = m_dayVolume = total;
    // Only a new level needs another row. ShowCurrentPage refreshes the page for an existing
    // level, or when ExtendLastPage returns false.
    if (!newLevel || !ExtendLastPage(1)) ShowCurrentPage();
}

// The number counts header rows, so they are subtracted to get the place in m_display. Returns 0
// when there is no such level, 1 when the row was filled.
int CGridSpread::FillDetailRow(int row, int number, CPageHostFrame*, LONG unit, WORD decimals, LONG prevClose) {
    const int index = number - GetFixedRowCount();
    if (!GetStockRecord() || index < 0 || index >= static_cast<int>(m_display.size())) return 0;
    const SpreadLevel& level = *m_display[static_cast<size_t>(index)];
    const int lot = LotSize();
    SetDetailCell(row, kColPrice, FormatSignedLongText(level.price, prevClose, unit, decimals, 0));
    SetDetailCell(row, kColTrades, FormatSignedDoubleText(level.trades, 0, 1, 0, 0));
    // Volumes are shown in lots: an average of 1500 with a lot of 100 reads 15.
    SetDetailCell(row, kColAverage, FormatSignedDoubleText(level.average, 0, lot, 0, 0));
    SetDetailCell(row, kColVolume, FormatSignedLongText(level.volume, 0, lot, 0, 0));
    // Summed over the levels on display, in 64 bits since many large counts can pass the 32-bit
    // range. A level of 300 in a sum of 1200 shows 25.00; a sum of zero shows the empty text.
    int64_t sum = 0;
    for (const SpreadLevel* l : m_display) sum += l->volume;
    CString share = GetEmptyValueText();
    if (sum != 0) share.Format("%4.2f  ", level.volume * 100.0 / static_cast<double>(sum));
    SetDetailCell(row, kColShare, share);
    SetDetailCell(row, kColOuter, FormatSignedLongText(level.outer, 0, lot, 0, 0));
    SetDetailCell(row, kColInner, FormatSignedLongText(level.inner, 0, lot, 0, 0));
    return 1;
}

void CGridSpread::SortDetailRows(int columnId) {
    std::vector<double> keys(m_display.size());
    for (size_t i = 0; i < m_display.size(); ++i) {
        const SpreadLevel& l = *m_display[i];
        switch (columnId) {
        case kColPrice: keys[i] = l.price; break;
        case kColVolume: keys[i] = l.volume; break;
        case kColInner: keys[i] = l.inner; break;
        case kColOuter: keys[i] = l.outer; break;
        // The divisor is the day's volume, not the sum used for the shown share, but it is one
        // number for all rows and so does not affect their order.
        case kColShare: keys[i] = m_dayVolume ? l.volume * 100.0 / m_dayVolume : 0; break;
        default: keys[i] = 0; break;
        }
    }
    std::vector<size_t> order;
    SortOrder(keys, order);
    // Only the pointers on display change places. The map and the owned levels stay as they are,
    // so ticks still find their level after a sort.
    ApplyOrder(m_display, order);
    ShowCurrentPage();
}

// ---- layout and painting ------------------------------------------------------------------------

void CGridSpread::FitBarColumns() {
    // Gives the two bar columns equal halves of the width the other columns leave. It needs both
    // columns and a window, and does nothing without them.
    const int inner = FindColumnIndex(kColInner), outer = FindColumnIndex(kColOuter);
    if (inner < 0 || outer < 0 || !GetSafeHwnd()) return;
    int others = 0;
    for (int column = 0; column < GetColumnCount(); ++column)
        if (column != inner && column != outer) others += GetColumnWidth(column);
    CRect client = GetGridClientRect();
    client.right -= 2;
    // A client width of 800 less 2, with 398 taken by the others, gives 200 to each bar column.
    // When the others fill the width, both become 0 rather than negative.
    const int half = std::max(0, (client.Width() - others) / 2);
    SetColumnWidth(outer, half);
    SetColumnWidth(inner, half);
    if (m_style & 0x100) Invalidate();
    ResetScrollBars();
}

void CGridSpread::OnSize(UINT type, int cx, int cy) {
    // The base handles the new size first; the bar columns are then fitted to the changed client
    // area.
    CGridTableDetailBase::OnSize(type, cx, cy);
    FitBarColumns();
}

SpreadBarScale CGridSpread::BarScale() {
    // Painting asks for the scale once per bar cell, so the walk over all levels is repeated only
    // after m_levelChanges has moved.
    if (m_scaleAt == m_levelChanges) return m_scale;
    int32_t innerMax = 0, innerMin = 0x7FFFFFFF, outerMax = 0, outerMin = 0x7FFFFFFF;
    for (const SpreadLevel* l : m_display) {
        innerMax = std::max(innerMax, l->inner);
        innerMin = std::min(innerMin, l->inner);
        outerMax = std::max(outerMax, l->outer);
        outerMin = std::min(outerMin, l->outer);
    }
    // Without levels the minimums would keep their starting value, the largest int, and the scale
    // would not count as empty.
    if (m_display.empty()) innerMin = outerMin = 0;
    SpreadBarScale scale;
    scale.empty = innerMax == 0 && innerMin == 0 && outerMax == 0 && outerMin == 0;
    innerMin = std::max(0, innerMin);
    outerMin = std::max(0, outerMin);
    int32_t maximum = innerMax, minimum = innerMin;
    const int64_t innerRange = static_cast<int64_t>(innerMax) - innerMin;
    const int64_t outerRange = static_cast<int64_t>(outerMax) - outerMin;
    // Both columns share one scale, that of the wider range, so their bars can be compared. Inner
    // 100 to 900 and outer 200 to 1500 give 200 to 1500.
    if (innerRange < outerRange) {
        maximum = outerMax;
        minimum = outerMin;
    } else if (innerRange == 0 && outerRange == 0 && innerMax < outerMax) {
        // With a single level both ranges are 0. Inner 300 and outer 500 then give 300 to 500,
        // which leaves a range to draw in.
        maximum = outerMax;
    }
    const int lot = LotSize();
    // Kept in lots because PaintBarCell compares it with the number read from the cell's text,
    // which is in lots as well.
    scale.maximum = maximum / lot;
    scale.minimum = minimum / lot;
    m_scale = scale;
    m_scaleAt = m_levelChanges;
    return scale;
}

void CGridSpread::PaintBarCell(CDC* dc, const CRect& rect, const CString& text, bool inner, UINT state,
                               const SpreadBarScale& scale) {
    gridpaint::FillBarCellBackground(dc, rect, m_style, (state & GVIS_HIGHLIGHTED) != 0);
    const int width = rect.Width();
    // The text gets 30 percent of the cell on its outer edge and the bar the other 70. In an inner
    // cell 200 wide the bar part ends at 140; the outer cell is its mirror image.
    const int split = inner ? rect.left + static_cast<int>(width * 0.7) : rect.left + static_cast<int>(width * (1.0 - 0.7));
    CRect textRect = inner ? CRect(split, rect.top, rect.right - 1, rect.bottom)
                           : CRect(rect.left + 1, rect.top, split, rect.bottom);
    const COLORREF colour = gridpaint::ItemColor(inner ? gridpaint::kFalling : gridpaint::kRising);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(colour);
    CString shown = text;
    // A leading sign or blank from the number format is not drawn.
    if (!shown.IsEmpty() && (shown[0] == '+' || shown[0] == '-' || shown[0] == ' ')) shown = shown.Mid(1);
    dc->DrawText(shown, &textRect, (inner ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (scale.empty || text.IsEmpty() || text == GetEmptyValueText()) return;
    // The value comes from the text, not from the level, so the bar matches the number shown
    // beside it.
    const double value = std::fabs(std::strtod(text, nullptr));
    // Equal bounds give no fraction: no bar.
    if (value > scale.maximum || scale.maximum == scale.minimum) return;
    // On a scale of 200 to 1500, a value of 850 gives 650 / 1300 = 0.5, half the bar's width.
    const double f = (value - scale.minimum) / (static_cast<double>(scale.maximum) - scale.minimum);
    CRect area = inner ? CRect(rect.left, rect.top, split, rect.bottom) : CRect(split, rect.top, rect.right, rect.bottom);
    const int before = area.Width();
    area.DeflateRect(3, 3);
    if (area.Height() <= 0) return;
    int barWidth = static_cast<int>(f * (inner ? before : area.Width()));
    // At least one pixel, so a value at or below the scale's minimum still shows, and no wider
    // than the area.
    barWidth = std::max(1, std::min(barWidth, std::max(1, area.Width())));
    const CRect bar = inner ? CRect(area.left, area.top, area.left + barWidth, area.bottom)
                            : CRect(area.right - barWidth, area.top, area.right, area.bottom);
    // Painted line by line to shade from the column's colour at the top to dark red at the bottom.
    const int steps = bar.Height();
    for (int y = 0; y < steps; ++y)
        dc->FillSolidRect(bar.left, bar.top + y, bar.Width(), 1, Mix(colour, RGB(128, 0, 0), y, steps));
}

BOOL CGridSpread::DrawDataCell(CDC* dc, int row, int column, CRect rect, float upper, float lower, BOOL erase,
                               UINT position, CGridColumn* columnObject, int32_t* cellFormat, CFont* font,
                               CFont* decimalFont, const GridCellStyle* style) {
    CGridColumn* object = columnObject ? columnObject : GetColumn(column);
    const int id = object ? object->m_id : 0;
    // Header cells and the other columns are left to the base; only data cells of the two bar
    // columns are painted here.
    if (!dc || row < GetFixedRowCount() || (id != kColInner && id != kColOuter))
        return CGridTableDetailBase::DrawDataCell(dc, row, column, rect, upper, lower, erase, position, columnObject,
                                                  cellFormat, font, decimalFont, style);
    CFont* cellFont = font ? font : GetCellFont(row, column);
    CFont* old = cellFont ? dc->SelectObject(cellFont) : nullptr;
    const UINT state = GetItemState(row, column);
    PaintBarCell(dc, rect, GetItemText(row, column), id == kColInner, state, BarScale());
    if (old) dc->SelectObject(old);
    // The line between the two bar columns runs the whole data area, left
    // of 外盘 and right of 内盘 (unless the grid draws its own verticals).
    if (!(m_style & 0x4)) {
        CPen pen;
        gridpaint::MakeLinePen(pen, gridpaint::kHorizontalLine, false);
        CPen* oldPen = dc->SelectObject(&pen);
        CRect client;
        GetClientRect(&client);
        const int x = id == kColInner ? rect.right + 1 : rect.left;
        // Starts below the first row, so the line does not cross the header.
        const int top = client.top + (GetRowCount() > 0 ? GetRowHeight(0) : 0);
        gridpaint::Line(dc, x, top, x, client.bottom);
        // The old pen goes back before the local one is destroyed, since GDI cannot delete a pen
        // that is still selected.
        if (oldPen) dc->SelectObject(oldPen);
    }
    return TRUE;
}

BOOL CGridSpread::DrawTextCell(CDC* dc, int row, int column, CRect rect, BOOL erase, UINT position,
                               CGridColumn* columnObject, int32_t* cellFormat, CFont* font, CFont* decimalFont,
                               GridItem& item, const GridCellStyle* style) {
    CGridColumn* object = columnObject ? columnObject : GetColumn(column);
    const int id = object ? object->m_id : 0;
    // The item takes the colour by pointer, so the variable stands outside the branch and lasts
    // through the base call at the end.
    COLORREF colour = 0;
    if (row >= GetFixedRowCount()) {
        if (id == kColInner) colour = gridpaint::ItemColor(gridpaint::kFalling);
        else if (id == kColOuter) colour = gridpaint::ItemColor(gridpaint::kRising);
        else if (id == kColVolume || id == kColShare) colour = UnnamedLevelColour();
        // Other columns and header rows keep whatever colour the item came with.
        if (id == kColInner || id == kColOuter || id == kColVolume || id == kColShare) item.textColor = &colour;
    }
    return CGridTableDetailBase::DrawTextCell(dc, row, column, rect, erase, position, columnObject, cellFormat, font,
                                              decimalFont, item, style);
}

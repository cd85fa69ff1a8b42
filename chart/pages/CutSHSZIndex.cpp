/*
 * Shows two market indexes on one page, each with a price figure above a volume figure, and keeps
 * one minute series per market to feed them. The full trend answers rebuild a series from its
 * first minute, and pushes then extend it or change a minute; both paths end in FeedMarket, which
 * hands the series to the figures. The figures, the index records and the series buffers must be
 * set up in that order, because each step uses the one before. A push counts only once a trend
 * answer has filled at least one minute. Zoom and cursor are shared by all four figures.
 */
#include "chart/pages/CutSHSZIndex.h"

#include <algorithm>

#include "chart/framework/PaneRequests.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/RedrawHold.h"
#include "chart/framework/VqView.h"
#include "chart/pages/IndexFigureGroup.h"
#include "chart/pages/IntradayPacket.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/special/DrawHSplitBar.h"
#include "data/KindNavigation.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/Archive.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_SERIAL(CCutSHSZIndex, CCutBase, 0)

namespace {
constexpr DWORD kPriceStyle = 64;
constexpr DWORD kLeadingStyle = 0x20000;
constexpr int kDividerHeight = 5;
constexpr int kAnswerCount = 96, kAnswerEntries = 100, kEntry = 8;
constexpr int kPushMinute = 8, kPushBody = 32, kPushBodyNeeded = 20;
constexpr SHORT kNameTextItem = 6;  // 名称文本
// The page's two indexes: the kinds of the Shanghai and Shenzhen trend pages.
constexpr int kIndexKinds[2] = {17, 27};
}  // namespace

// Leaves the figure pointers null. OnInitialUpdate takes the null first price figure as the sign
// that figures, indexes and series still have to be made.
CCutSHSZIndex::CCutSHSZIndex() { SetName("[大盘-上证深证走势]"); }

// The stock argument is ignored, since TakeIndexes picks the records itself. SetupMarkets must
// come last: it tests the flag TakeIndexes sets and uses the figures without null tests.
CCutSHSZIndex::CCutSHSZIndex(const CRect& rect, const StockInfo*, CVqView* host) : CCutBase(rect, 0, host, 0) {
    SetState(0x1);
    m_nCursorBar = -1;
    SetName("[大盘-上证深证走势]");
    CreateFigures(host);
    TakeIndexes();
    SetupMarkets();
}

CCutSHSZIndex::~CCutSHSZIndex() = default;

BOOL CCutSHSZIndex::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CCutSHSZIndex)); }

void CCutSHSZIndex::Serialize(CArchive& ar) {
    CCutBase::Serialize(ar);
    // The two records are stored without a count, so their number and order are part of the page
    // file's layout. When both indexes are found later, TakeIndexes overwrites what was read here.
    for (StockInfo& record : m_records) record.Serialize(ar);
}

// The page owns the figures through AdoptFigure, and m_pPrice and m_pVolume only point at them.
// Each raw pointer is taken before the move, because the unique_ptr is empty afterwards.
void CCutSHSZIndex::CreateFigures(CVqView* host) {
    SetHost(host);
    for (int k = 0; k < 2; ++k) {
        m_markets[k] = MarketTrend{};
        auto price = std::make_unique<CDrawTMajorIndexTrend>(CRect(), CRect(0, 30, 60, 0), kPriceStyle);
        m_pPrice[k] = price.get();
        if (CChartPainter* painter = price->GetPainter()) painter->SetFlags(kLeadingStyle);
        price->SetOwner(this);
        AdoptFigure(std::move(price));
        m_pPrice[k]->SetHost(host);
        auto volume = std::make_unique<CDrawTVolume>(CRect(), CRect(0, 0, 60, 0), 0);
        m_pVolume[k] = volume.get();
        volume->SetOwner(this);
        AdoptFigure(std::move(volume));
        m_pVolume[k]->SetHost(host);
    }
    m_nZoomLevel = m_pPrice[kShanghai]->GetZoomLevel();
    // Top to bottom order of the page. Divider d sits between order[d] and order[d + 1], so
    // divider 1 separates the Shanghai volume from the Shenzhen price. LayoutFigures uses the same
    // order and must change together with this one.
    const CVqMinuteFigure* order[4] = {m_pPrice[0], m_pVolume[0], m_pPrice[1], m_pVolume[1]};
    for (int d = 0; d < 3; ++d) {
        auto divider = std::make_unique<CDrawHSplitBar>(CRect(), host, this);
        divider->SetGridPos(2, 2);
        divider->AddAbove(order[d]->GetId());
        divider->AddBelow(order[d + 1]->GetId());
        divider->SetKindAndId(0x10000 + static_cast<DWORD>(d), 1);
        m_pDividers[d] = static_cast<CDrawHSplitBar*>(AdoptAuxObject(std::move(divider)));
    }
}

// Takes both indexes or neither: with one missing the flag stays 0, and setup, requests and
// Refresh all do nothing. The base region gets the Shanghai record as its stock.
void CCutSHSZIndex::TakeIndexes() {
    const StockInfo* shanghai = GetMajorIndexStock(kIndexKinds[kShanghai]);
    const StockInfo* shenzhen = GetMajorIndexStock(kIndexKinds[kShenzhen]);
    m_bBothIndexes = shanghai && shenzhen ? 1 : 0;
    if (!m_bBothIndexes) return;
    m_records[kShanghai].CopyFrom(*shanghai);
    m_records[kShenzhen].CopyFrom(*shenzhen);
    SetStockRecord(shanghai);
}

void CCutSHSZIndex::SetupMarkets() {
    if (!m_bBothIndexes || !GetFrameDataSink()) return;
    for (int k = 0; k < 2; ++k) {
        MarketTrend& t = m_markets[k];
        const StockCode& code = m_records[k].m_code;
        t.base = m_records[k].m_lPrevClose;
        m_pPrice[k]->SetValueFormat(GetPriceUnitOfCode(&code), GetPriceDecimalsEx(&code), FALSE);
        m_pVolume[k]->SetValueFormat(1, 0, FALSE);
        const MarketKindInfo* kind = GetKindInfo(code.m_wMarket);
        if (!kind) return;
        // One slot more than the trading minutes, and at least one: 240 minutes give 241 slots.
        // This capacity bounds the writes in OnTrendAnswer and OnPush.
        const int n = std::max(kind->m_nTradingMinutes + 1, 1);
        m_pPrice[k]->SetBarCount(n);
        m_pVolume[k]->SetBarCount(n);
        if (n != t.capacity) {
            t.points.assign(static_cast<size_t>(n), PriceSlot{});
            t.volumes.assign(static_cast<size_t>(n), 0);
            t.capacity = n;
        }
        // Buffers of the right size are kept, but a count of 0 makes their old contents invalid.
        // It also makes OnPush skip the market until a trend answer has come.
        t.count = 0;
        t.lastTotal = 0.0;
        m_pPrice[k]->SetBaseValue(t.base);
        FeedMarket(k, 0);
    }
}

// ---- requests and answers -------------------------------------------------------------------

RequestPacket CCutSHSZIndex::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    // The packets go out through the list, one per market, and the returned packet is empty in
    // either case.
    if (!m_bBothIndexes) return {};
    for (int k = 0; k < 2; ++k) {
        packets.push_back(m_pPrice[k]->MakeStockRequestFor(0x0703, serial, &m_records[k]));
        // Keyed by the market's figure, answered to this page.
        OwnRequests().Note(packets.back());
        codes.push_back(&m_records[k]);
    }
    return {};
}

void CCutSHSZIndex::Refresh() {
    CVqView* host = GetOwnHost();
    if (host && m_bBothIndexes) SendRegionRequests(*this, *host);
}

// Both the figure's key and the stock code have to match, so an answer for one index can't fill
// the other market's series. The result is the market's position, 0 or 1, in m_records and
// m_markets.
int CCutSHSZIndex::MarketOfAnswer(const CommNotify* answer) const {
    DWORD key = 0;
    StockCode code;
    if (!ReadAnswerKeyAndCode(answer, key, code)) return -1;
    for (int k = 0; k < 2; ++k)
        if (m_pPrice[k] && key == m_pPrice[k]->GetKeyHandle() && IsSameStockCode(&code, &m_records[k].m_code))
            return k;
    return -1;
}

// Type 0 answers are pushes and may concern both markets; otherwise only a 0x0703 answer that
// belongs to one of the two figures is taken. Anything else leaves before the recalculation and
// redraw at the end.
void CCutSHSZIndex::OnData(const CommNotify* answer, CVqView* view) {
    if (!answer || answer->m_state != 4 || !answer->m_pData || answer->m_dwTotal < 4) return;
    if (!TakesAnswer(answer)) return;
    if (IsAnswerType(answer->m_pData, 0)) {
        OnPush(answer);
    } else {
        // The length is capped at the largest int before the cast, so a huge unsigned total can't
        // turn into a negative length.
        const IntradayPacket p{answer->m_pData, static_cast<int>(std::min<DWORD>(answer->m_dwTotal, 0x7FFFFFFF))};
        const int market = p.Type() == 0x0703 && p.length >= kAnswerEntries ? MarketOfAnswer(answer) : -1;
        if (market < 0) return;
        OnTrendAnswer(market, p);
    }
    CCutBase::OnFormulaUpdate(view ? view : GetOwnHost(), 0, nullptr);
    m_rcPrev = m_rect;
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

// The price figure gets one series, the volume figure two: the volumes and then the prices of the
// same minutes. The argument first is the slot from which the figures are told of changes; 0 hands
// over the whole day.
void CCutSHSZIndex::FeedMarket(int market, int first) {
    MarketTrend& t = m_markets[market];
    CVqView* host = GetOwnHost();
    const void* priceSeries[1] = {t.points.data()};
    const void* volumeSeries[2] = {t.volumes.data(), t.points.data()};
    TrendUpdate u{t.count, first, t.base, 0, 0, 1, priceSeries};
    TrendUpdate v{t.count, first, t.base, 0, 0, 2, volumeSeries};
    m_pPrice[market]->OnUpdate(&u, host);
    m_pVolume[market]->OnUpdate(&v, host);
}

void CCutSHSZIndex::OnTrendAnswer(int market, const IntradayPacket& p) {
    MarketTrend& t = m_markets[market];
    if (t.points.empty()) return;
    // The count from the packet is held to the entries that fit behind byte 100 at 8 bytes each
    // and to the capacity, so the loop stays inside both the packet and the vectors.
    t.count = p.Clamp(p.At<int16_t>(kAnswerCount), kAnswerEntries, kEntry, t.capacity);
    t.lastTotal = 0.0;
    const StockInfo& index = m_records[market];
    int dropped = 0;
    for (int j = 0; j < t.count; ++j) {
        const size_t m = static_cast<size_t>(j);
        const int32_t raw = p.At<int32_t>(kAnswerEntries + kEntry * j);
        const int32_t price = PlausibleAnswerPrice(raw, index.m_lPrevClose, &index, dropped);
        // A dropped minute trades nothing: its total is not taken either.
        const uint32_t total = price == 0 && raw != 0 ? 0 : p.At<uint32_t>(kAnswerEntries + kEntry * j + 4);
        int64_t volume = 0;
        // The answer carries running totals, the series volumes per minute. Totals 500, 800, 0,
        // 1000 give 500, 300, 0, 200: a zero total leaves lastTotal at 800, so the next minute
        // isn't charged with the whole day's volume.
        if (total != 0) {
            volume = static_cast<int64_t>(total) - static_cast<int64_t>(t.lastTotal);
            t.lastTotal = total;
        }
        t.volumes[m] = static_cast<int32_t>(std::clamp<int64_t>(volume, INT32_MIN, INT32_MAX));
        // A minute with neither price nor volume, which includes a dropped one, repeats the slot
        // before it so the line runs on flat. The first minute has no predecessor and starts at
        // the previous close.
        if (volume != 0 || price != 0) {
            t.points[m].price = price;
        } else if (j == 0) {
            t.points[0] = PriceSlot{};
            t.points[0].price = m_records[market].m_lPrevClose;
        } else {
            t.points[m] = t.points[m - 1];
        }
    }
    ReportDroppedAnswerPrices(dropped);
    FeedMarket(market, 0);
}

void CCutSHSZIndex::OnPush(const CommNotify* answer) {
    RedrawHoldGuard hold;
    const BYTE* end = answer->m_pData + answer->m_dwTotal;
    for (int k = 0; k < 2; ++k) {
        MarketTrend& t = m_markets[k];
        const BYTE* record = nullptr;
        // Filling a gap copies slot count - 1, so at least one filled minute is required here.
        if (t.points.empty() || t.count < 1) continue;
        if (FindRealTimeRecord(answer, &record, &m_records[k], nullptr, 0) < 0 || !record) continue;
        // The last field read is the 4-byte total at 32 + 16, ending at byte 52, which is exactly
        // the body offset plus the 20 bytes asked for.
        if (record < answer->m_pData || end - record < kPushBody + kPushBodyNeeded) continue;
        const IntradayPacket r{record, static_cast<int>(end - record)};
        const int minute = r.At<uint16_t>(kPushMinute);
        if (minute >= t.capacity) continue;
        const int32_t price = r.At<int32_t>(kPushBody + 12);
        if (price != 0 && !IsPlausibleDayPrice(price, m_records[k].m_lPrevClose, &m_records[k])) {
            ReportDroppedAnswerPrices(1);
            continue;
        }
        const uint32_t total = r.At<uint32_t>(kPushBody + 16);
        const int before = t.count;
        // A push may skip minutes. With count 5 and minute 7, slots 5 and 6 copy slot 4 with no
        // volume, slot 7 starts at volume 0 and count becomes 8.
        if (minute >= t.count) {
            for (; t.count < minute; ++t.count) {
                t.points[static_cast<size_t>(t.count)] = t.points[static_cast<size_t>(t.count - 1)];
                t.volumes[static_cast<size_t>(t.count)] = 0;
            }
            t.volumes[static_cast<size_t>(minute)] = 0;
            t.count = minute + 1;
        }
        t.points[static_cast<size_t>(minute)].price = price;
        // A falling total adds no volume and keeps the last total.
        if (total >= t.lastTotal) {
            // Added rather than assigned, because several pushes can fall in one minute: with a
            // last total of 800, a push of 950 adds 150 and one of 970 adds 20 more. The
            // difference is capped before it is narrowed to 32 bits.
            t.volumes[static_cast<size_t>(minute)] += static_cast<int32_t>(std::min<double>(total - t.lastTotal, INT32_MAX));
            t.lastTotal = total;
        }
        // Starts at the slot that was last before this push, so filled gap minutes and the new
        // minute are all covered.
        FeedMarket(k, before - 1);
    }
}

// ---- drawing ------------------------------------------------------------------------------

std::vector<LabelValueItem> CCutSHSZIndex::TitleItems(int market) const {
    std::vector<LabelValueItem> items;
    const StockInfo& record = m_records[market];
    const CString name(FieldText(record.m_szName, sizeof record.m_szName).c_str());
    items.emplace_back(name, 0.0, chartenv::ColorValue(kNameTextItem), 0, 0);
    const MarketTrend& t = m_markets[market];
    if (t.points.empty() || t.count < 1) return items;
    // Prices are held in thousandths: 3123450 against a base of 3100000 shows 3123.45 and a change
    // of 23.45 in the rise colour.
    const int32_t p = t.points[static_cast<size_t>(t.count - 1)].price;
    const COLORREF color = chartenv::ColorValue(p < t.base ? chartenv::kFall : p == t.base ? chartenv::kFlat : chartenv::kRise);
    items.emplace_back(" ", p / 1000.0, color, 2, 0);
    items.emplace_back(" ", (static_cast<double>(p) - t.base) / 1000.0, color, 2, LabelValueItem::kArrow);
    return items;
}

void CCutSHSZIndex::DrawContent(CDC* dc, int) {
    if (!dc) return;
    for (int k = 0; k < 2; ++k) {
        CChartPainter* painter = m_pPrice[k] ? m_pPrice[k]->GetPainter() : nullptr;
        if (painter) DrawTitleRow(*painter, dc, TitleItems(k));
    }
}

// ---- layout -------------------------------------------------------------------------------

int CCutSHSZIndex::LayoutFigures(const CRect& rect, CVqView* host, bool keepRatio) {
    if (!m_pPrice[0] || !m_pVolume[1]) return 0;
    const int H = rect.Height();
    CRect all;
    all.UnionRect(m_pPrice[0]->m_rect, m_pVolume[1]->m_rect);
    // The old proportions are used only if the figures already have a place; otherwise the fixed
    // shares apply. The union is taken before the loop, which overwrites the rectangles one by
    // one.
    const bool keep = keepRatio && !m_pPrice[0]->m_rect.IsRectEmpty() && all.Height() > 0;
    CVqMinuteFigure* order[4] = {m_pPrice[0], m_pVolume[0], m_pPrice[1], m_pVolume[1]};
    // Each price figure gets two sixths and each volume figure one. The last figure runs to
    // rect.bottom and takes up the rounding: a height of 605 gives 200, 100, 200 and 105.
    const int shares[3] = {(H / 6) * 2, H / 6, (H / 6) * 2};
    int top = rect.top;
    for (int f = 0; f < 4; ++f) {
        int bottom = rect.bottom;
        if (f < 3)
            bottom = top + (keep ? static_cast<int>(static_cast<int64_t>(H) * order[f]->m_rect.Height() / all.Height())
                                 : shares[f]);
        const CRect r(rect.left, top, rect.right, bottom);
        order[f]->m_rect = r;
        order[f]->SetRectOnHost(r, host);
        order[f]->RecalAxisScalePos(0);
        if (f < 3 && m_pDividers[f]) {
            // The divider covers the top 5 pixels of the figure below it, since that figure starts
            // at bottom and not under the bar.
            m_pDividers[f]->m_rect = CRect(rect.left, bottom, rect.right, bottom + kDividerHeight);
            m_pDividers[f]->Apply();
        }
        top = bottom;
    }
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(nullptr);
    return 1;
}

int CCutSHSZIndex::SetRectOnHost(const CRect& rect, CVqView* host) { return SetFigureGroupRect(*this, rect, host); }

int CCutSHSZIndex::Resize(const CRect& rect, CVqView* host, int keepRatio) {
    return ResizeFigureGroup(*this, rect, host, keepRatio);
}

int CCutSHSZIndex::OnInitialUpdate(CVqView* host, int addSelf) {
    // A page read from a page file makes its figures and takes its indexes now.
    if (!m_pPrice[0] && host) {
        CreateFigures(host);
        TakeIndexes();
        SetupMarkets();
    }
    const int done = CCutBase::OnInitialUpdate(host, addSelf);
    // The layout waits for the base's initial update and runs only when that succeeded.
    if (done) RelayoutInClient();
    return done;
}

void CCutSHSZIndex::Layout(int flag, const CRect& rect) {
    if (!RelayoutWhenEmpty(*this, rect, m_bInLayout)) CCutBase::Layout(flag, rect);
}

void CCutSHSZIndex::RelayoutInClient() { ResizeToClient(*this); }

// ---- keys and cursor --------------------------------------------------------------------------

int CCutSHSZIndex::OnPageKey(UINT key, UINT, UINT) {
    // StepZoomLevel changes m_nZoomLevel itself. All four figures then get the same level, which
    // keeps the minutes of both markets in line.
    if (!StepZoomLevel(key, m_nZoomLevel)) return 0;
    const int level = m_nZoomLevel;
    CVqView* host = GetOwnHost();
    for (CDrawTechKLine* f : {static_cast<CDrawTechKLine*>(m_pPrice[0]), static_cast<CDrawTechKLine*>(m_pVolume[0]),
                              static_cast<CDrawTechKLine*>(m_pPrice[1]), static_cast<CDrawTechKLine*>(m_pVolume[1])})
        if (f) f->SetVisibleRange(level, host, nullptr, -1);
    if (host) host->RedrawObject(this);
    return 0;
}

// The Shanghai price figure and its minute count decide where a key moves the cursor, for the
// Shenzhen figures too. Only a real move returns 1; clearing the cursor returns 0 like an ignored
// key.
int CCutSHSZIndex::OnKey(UINT key, UINT, UINT, CVqView* view) {
    CVqView* host = view ? view : GetOwnHost();
    if (!m_pPrice[0]) return 0;
    const int first = m_pPrice[0]->m_nFirstBar;
    int i = m_nCursorBar;
    switch (CursorKeyTarget(key, *m_pPrice[0], m_markets[kShanghai].count, i)) {
    case CursorKeyResult::Ignored: return 0;
    case CursorKeyResult::Cleared: MoveCursor(-1, host); return 0;
    case CursorKeyResult::Moved: break;
    }
    MoveCursor(i, host);
    // A changed first bar means the move scrolled the figures, so the page is redrawn as a whole.
    if (m_pPrice[0]->m_nFirstBar != first && host) host->RedrawObject(this);
    return 1;
}

void CCutSHSZIndex::MoveCursor(int minute, CVqView* host) {
    // An unchanged minute does nothing, so the figures don't get the same cursor position twice.
    if (minute == m_nCursorBar) return;
    m_nCursorBar = minute;
    if (minute < 0) return;
    std::unique_ptr<CDC> dc = OpenHostDC();
    for (CDrawTechKLine* f : {static_cast<CDrawTechKLine*>(m_pPrice[0]), static_cast<CDrawTechKLine*>(m_pVolume[0]),
                              static_cast<CDrawTechKLine*>(m_pPrice[1]), static_cast<CDrawTechKLine*>(m_pVolume[1])})
        if (f) f->SetCursorBar(minute, host, dc.get());
}

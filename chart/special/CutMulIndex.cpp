/*
 * Shows six index minute trends in a grid of two rows by three columns, with one horizontal and
 * two vertical split bars between them. One number k from 0 to 5 ties together an index record,
 * its series of minute slots and the trend that draws it. Figures and records must both be in
 * place before the series are reset, whether the page is constructed or loaded from an archive.
 * Full answers and pushed records are both written into the series and then handed to the matching
 * trend. A non-null first trend is taken as the sign that all six exist.
 */
#include "chart/special/CutMulIndex.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

#include "chart/figures/DrawTMajorIndexTrend.h"
#include "chart/framework/PaneRequests.h"
#include "chart/framework/AnswerTests.h"
#include "chart/framework/RedrawHold.h"
#include "chart/framework/VqView.h"
#include "chart/pages/IndexFigureGroup.h"
#include "chart/pages/IntradayPacket.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/special/DrawHSplitBar.h"
#include "chart/special/DrawVSplitBar.h"
#include "data/KindNavigation.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"
#include "platform/Archive.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"

IMPLEMENT_SERIAL(CCutMulIndex, CCutBase, 0)

namespace {
constexpr int kBarWidth = 5;
// Layout of a full answer: the point count is at byte 96 and the entries start at byte 100, eight
// bytes each, so entry 2 begins at 116.
constexpr int kAnswerCount = 96, kAnswerEntries = 100, kEntry = 8;
// Offsets within one pushed record, counted from its start. The value lies at 32 + 12 = 44 and
// takes four bytes, so a record must reach at least byte 48.
constexpr int kPushMinute = 8, kPushBody = 32, kPushValue = 12;
constexpr SHORT kNameTextItem = 6;  // 名称文本
constexpr DWORD kBottomRowStyle = 0x80000;
constexpr DWORD kClearedFlags = 0x40040;
constexpr DWORD kSetFlags = 0x20000;
constexpr DWORD kRowBarId = 0x10000;
constexpr DWORD kColumnBarIds[2] = {0x11000, 0x11001};

// An empty first character marks a record slot that holds no index.
bool HasCode(const StockInfo& record) { return record.m_code.m_szCode[0] != 0; }

// The code "2D01" (any letter case, blanks after it) is no index to show.
bool IsExcludedCode(const StockCode& code) {
    std::string text = CodeText(code);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() != 4) return false;
    // The cast to unsigned char is needed because toupper has undefined behaviour for negative
    // char values.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text == "2D01";
}

// The kind's own trading-minute count plus one; 0 when the type has no kind.
int CapacityOf(const StockCode& code) {
    // A kind with 240 trading minutes gives 241 slots. The lower limit of 1 keeps 0 free to mean
    // that the type is unknown, which ResetSeries tests for.
    const MarketKindInfo* kind = GetKindInfo(code.m_wMarket);
    return kind ? std::max(kind->m_nTradingMinutes + 1, 1) : 0;
}
}  // namespace

// Used by the serialization macro when a page is read back. It creates no figures; the loading
// branch of Serialize does that.
CCutMulIndex::CCutMulIndex() { Init(); }

// The order matters: ResetSeries returns without doing anything unless the figures exist and the
// indices have been chosen.
CCutMulIndex::CCutMulIndex(const CRect& rect, const StockInfo* stock, CVqView* host) : CCutBase(rect, 0, host, 0) {
    Init();
    CreateFigures(host);
    ChooseIndices(stock);
    ResetSeries();
}

CCutMulIndex::~CCutMulIndex() = default;

BOOL CCutMulIndex::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CCutMulIndex)); }

void CCutMulIndex::Init() {
    SetState(0x1);
    m_bIndicesReady = 0;
    // -1 means that the cursor stands on no bar.
    m_nCursorBar = -1;
    SetName("[大盘-分类指数走势]");
}

// The top left trend leads the page: the zoom level is first taken from it, and the cursor keys
// are worked out against it.
CVqMinuteFigure* CCutMulIndex::GetMainFigure() const { return m_trends[0]; }

// ---- set-up -------------------------------------------------------------------------------

void CCutMulIndex::CreateFigures(CVqView* host) {
    // The constructor, loading and the first update can all get here, so a second call must not
    // adopt another six figures.
    if (m_trends[0]) return;
    SetHost(host);
    for (int k = 0; k < kIndexCount; ++k) {
        m_series[k].points.clear();
        m_series[k].capacity = 0;
        auto figure = std::make_unique<CDrawTMajorIndexTrend>(CRect(), CRect(0, 30, 0, 10), k < 3 ? 0 : kBottomRowStyle);
        if (CChartPainter* painter = figure->GetPainter()) {
            painter->m_dwFlags &= ~kClearedFlags;
            painter->m_dwFlags |= kSetFlags;
        }
        figure->SetOwner(this);
        // The plain pointer is taken before ownership moves to the page, because the unique_ptr is
        // empty afterwards. For the same reason the host is set through m_trends[k] below.
        m_trends[k] = figure.get();
        AdoptFigure(std::move(figure));
        m_trends[k]->SetHost(host);
    }
    m_pActive = m_trends[0];
    m_nZoomLevel = m_trends[0]->GetZoomLevel();

    auto row = std::make_unique<CDrawHSplitBar>(CRect(), host, this);
    row->SetGridPos(2, 2);
    // Trends 0 to 2 form the top row and 3 to 5 the bottom row. The bars refer to them by id, so
    // the figures have to be created first.
    for (int k = 0; k < 3; ++k) row->AddAbove(m_trends[k]->GetId());
    for (int k = 3; k < 6; ++k) row->AddBelow(m_trends[k]->GetId());
    row->SetKindAndId(kRowBarId, 1);
    m_pRowBar = static_cast<CDrawHSplitBar*>(AdoptAuxObject(std::move(row)));
    // Bar c separates column c from column c + 1. Bar 0 has trends 0 and 3 on its left and 1 and 4
    // on its right; bar 1 has 1 and 4 on its left and 2 and 5 on its right.
    for (int c = 0; c < 2; ++c) {
        auto column = std::make_unique<CDrawVSplitBar>(CRect(), host, this);
        column->SetGridPos(2, 2);
        column->AddLeft(m_trends[c]->GetId());
        column->AddLeft(m_trends[c + 3]->GetId());
        column->AddRight(m_trends[c + 1]->GetId());
        column->AddRight(m_trends[c + 4]->GetId());
        column->SetKindAndId(kColumnBarIds[c], 0);
        m_pColumnBars[c] = static_cast<CDrawVSplitBar*>(AdoptAuxObject(std::move(column)));
    }
    m_pRowBar->Apply();
    for (CDrawVSplitBar* bar : m_pColumnBars) bar->Apply();
}

void CCutMulIndex::ChooseIndices(const StockInfo* stock) {
    // Clearing comes first so that every early return leaves empty records and a page marked as
    // not ready.
    for (StockInfo& record : m_indices) record.Clear();
    m_bIndicesReady = 0;
    if (!stock) return;
    const MarketType type = stock->m_code.m_wMarket;
    // The first three entries of the kind are passed over. A start index of 10 gives 13, and a
    // negative one counts as 0 and gives 3.
    const size_t start = static_cast<size_t>(std::max(GetKindStartIndex(type), 0)) + 3;
    // Held until the function returns, since the stock list and its entries are read throughout
    // the loop.
    MarketReadLock lock;
    // The mask clears the low four bits of the type, so 0x1101 looks up the market 0x1100.
    const MarketInfo* market = GetMarketInfo(static_cast<MarketType>(type & 0xFFF0));
    const std::vector<StockInfo*>* stocks = market ? market->GetStocks() : nullptr;
    if (!stocks) return;
    int taken = 0;
    // Null, nameless and excluded entries use up no place. If the list ends early, the remaining
    // records stay cleared.
    for (size_t i = start; i < stocks->size() && taken < kIndexCount; ++i) {
        const StockInfo* entry = (*stocks)[i];
        if (!entry || entry->m_szName[0] == 0) continue;
        if (IsExcludedCode(entry->m_code)) continue;
        m_indices[static_cast<size_t>(taken++)].CopyFrom(*entry);
    }
    m_bIndicesReady = 1;
    SetStockRecord(&m_indices[0]);
}

// Empties every series and fits it to the trading minutes of its index. The result is always 0 and
// says nothing about success.
int CCutMulIndex::ResetSeries() {
    if (!m_bIndicesReady || !m_trends[0]) return 0;
    for (int k = 0; k < kIndexCount; ++k) {
        IndexSeries& s = m_series[k];
        const StockCode& code = m_indices[k].m_code;
        m_trends[k]->SetValueFormat(GetPriceUnitOfCode(&code), GetPriceDecimalsEx(&code), FALSE);
        s.reference = m_indices[k].m_lPrevClose;
        const int capacity = CapacityOf(code);
        if (capacity == 0) break;  // the later indices keep what they had
        s.count = 0;
        m_trends[k]->SetBarCount(capacity);
        // The slots are reallocated only when their number changes. Otherwise old prices stay in
        // memory, hidden by the count of 0.
        if (capacity != s.capacity) {
            s.points.assign(static_cast<size_t>(capacity), PriceSlot{});
            s.capacity = capacity;
        }
        s.resetMark = 0;
        m_trends[k]->SetBaseValue(s.reference);
        FeedFigure(k, 0);
    }
    return 0;
}

// ---- archive ------------------------------------------------------------------------------

void CCutMulIndex::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The base's stock is brought into line with the first index, or dropped, before the base
        // class writes its part.
        if (m_bIndicesReady) SetStockRecord(&m_indices[0]);
        else m_pStock.reset();
        CCutBase::Serialize(ar);
        for (StockInfo& record : m_indices) record.Serialize(ar);
        return;
    }
    // Reading must follow the order of writing: the base part, then the six records. Creating the
    // figures in between takes nothing from the archive.
    CCutBase::Serialize(ar);
    CreateFigures(GetOwnHost());
    for (StockInfo& record : m_indices) record.Serialize(ar);
    // The ready flag is not stored but derived from the records; a single filled code is enough to
    // set it.
    m_bIndicesReady = std::any_of(m_indices.begin(), m_indices.end(), HasCode) ? 1 : 0;
    if (m_bIndicesReady) SetStockRecord(&m_indices[0]);
    else m_pStock.reset();
    // Minute values are not archived, so a loaded page starts with empty series until answers
    // arrive.
    ResetSeries();
}

// ---- requests and answers -------------------------------------------------------------------

RequestPacket CCutMulIndex::BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) {
    // The requests leave through the two lists, one entry per index in each and in the same order.
    // The returned packet is empty in every case.
    if (!m_bIndicesReady || !m_trends[0]) return {};
    for (int k = 0; k < kIndexCount; ++k) {
        packets.push_back(m_trends[k]->MakeStockRequestFor(0x0703, serial, &m_indices[k]));
        // Keyed by the index's trend, answered to this page.
        OwnRequests().Note(packets.back());
        codes.push_back(&m_indices[k]);
    }
    return {};
}

void CCutMulIndex::Refresh() {
    CVqView* host = GetOwnHost();
    if (host && m_bIndicesReady) SendRegionRequests(*this, *host);
}

// Both the trend's key and the eight bytes of the code must match. An answer carrying the key of
// trend 2 but another index's code gives -1 and is dropped by OnData.
int CCutMulIndex::IndexOfAnswer(const CommNotify* answer) const {
    DWORD key = 0;
    StockCode code;
    if (!ReadAnswerKeyAndCode(answer, key, code)) return -1;
    for (int k = 0; k < kIndexCount; ++k)
        if (m_trends[k] && key == m_trends[k]->GetKeyHandle() && std::memcmp(&code, &m_indices[k].m_code, 8) == 0)
            return k;
    return -1;
}

void CCutMulIndex::OnData(const CommNotify* answer, CVqView* view) {
    // At least four bytes are required before the answer's type is examined.
    if (!answer || answer->m_state != 4 || !answer->m_pData || answer->m_dwTotal < 4) return;
    if (!TakesAnswer(answer) || !m_trends[0]) return;
    // A push may concern several indices, so OnPush searches it for each one. A full answer of
    // type 0x0703 belongs to exactly one index, found by key and code.
    if (IsAnswerType(answer->m_pData, 0)) {
        OnPush(answer);
    } else {
        // The length is limited because the packet keeps it as an int; a larger DWORD would turn
        // negative.
        const IntradayPacket p{answer->m_pData, static_cast<int>(std::min<DWORD>(answer->m_dwTotal, 0x7FFFFFFF))};
        const int k = p.Type() == 0x0703 ? IndexOfAnswer(answer) : -1;
        if (k < 0) return;
        OnTrendAnswer(k, p);
    }
    CCutBase::OnFormulaUpdate(view ? view : GetOwnHost(), 0, nullptr);
    // The title lines are the region's own drawing.
    m_rcPrev = m_rect;
    if (CVqView* host = GetOwnHost()) host->RedrawObject(this);
}

// Hands the trend the address of the page's own slots, not a separate buffer. The small pointer
// array is local, so it is valid only during the OnUpdate call.
void CCutMulIndex::FeedFigure(int k, int first) {
    IndexSeries& s = m_series[k];
    const void* series[1] = {s.points.data()};
    TrendUpdate u{s.count, first, s.reference, 0, 0, 1, series};
    m_trends[k]->OnUpdate(&u, GetOwnHost());
}

void CCutMulIndex::OnTrendAnswer(int k, const IntradayPacket& p) {
    IndexSeries& s = m_series[k];
    // An index whose capacity was never set has no slots to write to.
    if (s.points.empty()) return;
    // Only the points that lie wholly inside the packet are read.
    s.count = p.Clamp(p.At<int16_t>(kAnswerCount), kAnswerEntries, kEntry, s.capacity);
    s.resetMark = 0;
    int dropped = 0;
    // The slots must be filled in ascending order, because a minute without a usable value copies
    // the one before it. With a reference of 3000000, the values 0, 3010000, 0 become 3000000,
    // 3010000, 3010000.
    for (int j = 0; j < s.count; ++j) {
        PriceSlot& point = s.points[static_cast<size_t>(j)];
        point.flags = 0;
        // A value outside the index's daily band is no trade: the minute
        // before is carried, as for a minute without a value.
        const int32_t value =
            PlausibleAnswerPrice(p.At<int32_t>(kAnswerEntries + kEntry * j), s.reference, &m_indices[k], dropped);
        if (value > 0) point.price = value;
        else if (j == 0) point.price = s.reference;
        else point = s.points[static_cast<size_t>(j - 1)];
    }
    // Reported once for the whole answer, not per minute.
    ReportDroppedAnswerPrices(dropped);
    FeedFigure(k, 0);
}

void CCutMulIndex::OnPush(const CommNotify* answer) {
    // Lives until the function returns, so it spans the feeds of all six trends.
    RedrawHoldGuard hold;
    const BYTE* end = answer->m_pData + answer->m_dwTotal;
    for (int k = 0; k < kIndexCount; ++k) {
        IndexSeries& s = m_series[k];
        const BYTE* record = nullptr;
        if (s.points.empty() || !HasCode(m_indices[k])) continue;
        if (FindRealTimeRecord(answer, &record, &m_indices[k], nullptr, 0) < 0 || !record) continue;
        // The record must have 48 bytes left before the packet's end, which covers both the minute
        // and the value read below.
        if (record < answer->m_pData || end - record < kPushBody + kPushValue + 4) continue;
        const IntradayPacket r{record, static_cast<int>(end - record)};
        const int minute = r.At<uint16_t>(kPushMinute);
        // The minute serves directly as a slot index, so with 241 slots only 0 to 240 are
        // accepted.
        if (minute >= s.capacity) continue;
        const int32_t value = r.At<int32_t>(kPushBody + kPushValue);
        // An implausible value is rejected here, before the count or any slot has been changed.
        if (value != 0 && !IsPlausibleDayPrice(value, s.reference, &m_indices[k])) {
            ReportDroppedAnswerPrices(1);
            continue;
        }
        const int before = s.count;
        // Minutes skipped since the last push are filled with the previous slot, or with the
        // reference if there is none. With 10 points and a push for minute 12, slots 10 and 11
        // copy slot 9, slot 12 takes the new value and the count becomes 13. A minute already
        // counted is overwritten in place and the count stays.
        if (minute >= s.count) {
            for (; s.count < minute; ++s.count) {
                PriceSlot& point = s.points[static_cast<size_t>(s.count)];
                if (s.count == 0) {
                    point = PriceSlot{};
                    point.price = s.reference;
                } else {
                    point = s.points[static_cast<size_t>(s.count - 1)];
                }
            }
            s.count = minute + 1;
        }
        s.points[static_cast<size_t>(minute)].price = value;
        FeedFigure(k, before - 1);
    }
}

// ---- drawing ------------------------------------------------------------------------------

std::vector<LabelValueItem> CCutMulIndex::TitleItems(int k) const {
    // The name is always present; price and change are added only once the series has a point.
    std::vector<LabelValueItem> items;
    const StockInfo& record = m_indices[static_cast<size_t>(k)];
    items.emplace_back(record.GetName(), 0.0, chartenv::ColorValue(kNameTextItem), 0, 0);
    const IndexSeries& s = m_series[static_cast<size_t>(k)];
    if (s.points.empty() || s.count < 1) return items;
    const int32_t last = s.points[static_cast<size_t>(s.count - 1)].price;
    // Both numbers take their colour from the last price against the reference: below, equal or
    // above.
    const SHORT item = last < s.reference ? chartenv::kFall : last == s.reference ? chartenv::kFlat : chartenv::kRise;
    const COLORREF color = chartenv::ColorValue(item);
    items.emplace_back("", last / 1000.0, color, 2, 0);
    // The change is shown without a sign, its direction being given by the colour. A last price of
    // 2990000 against 3000000 yields 2990.0 and 10.0 in the falling colour.
    const double change = std::abs(static_cast<double>(last) - s.reference) / 1000.0;
    items.emplace_back("", change, color, 2, LabelValueItem::kArrow);
    return items;
}

void CCutMulIndex::DrawContent(CDC* dc, int) {
    if (!dc) return;
    for (int k = 0; k < kIndexCount; ++k) {
        CChartPainter* painter = m_trends[k] ? m_trends[k]->GetPainter() : nullptr;
        // The row is drawn with the trend's own painter, and the items are rebuilt from the series
        // at every drawing.
        if (painter) DrawTitleRow(*painter, dc, TitleItems(k));
    }
}

// ---- layout -------------------------------------------------------------------------------

int CCutMulIndex::LayoutFigures(const CRect& rect, CVqView* host, bool keepRatio) {
    // Places the six trends first, then the bars on the borders between them, and finally the axis
    // scales, which depend on the new rectangles.
    if (!m_trends[0] || !m_pRowBar) return 0;
    const int W = rect.Width(), H = rect.Height();
    CRect total;
    // The first and last trends are opposite corners, so their union is the extent of the whole
    // grid before this layout.
    total.UnionRect(&m_trends[5]->m_rect, &m_trends[0]->m_rect);
    // With keepRatio a trend keeps its share of the old grid: 300 of 900 wide becomes 400 when the
    // new width is 1200. Without it, or when an old rectangle is empty, each gets a third of the
    // width and half of the height.
    auto size = [&](int k) {
        const CRect& r = m_trends[k]->m_rect;
        if (keepRatio && !r.IsRectEmpty() && total.Width() > 0 && total.Height() > 0) {
            const float fw = static_cast<float>(r.Width()) / static_cast<float>(total.Width());
            const float fh = static_cast<float>(r.Height()) / static_cast<float>(total.Height());
            return CSize(static_cast<int>(static_cast<float>(W) * fw), static_cast<int>(static_cast<float>(H) * fh));
        }
        return CSize(W / 3, H / 2);
    };
    CSize sizes[kIndexCount];
    // All sizes are computed before any trend is moved, as they are derived from the old
    // rectangles.
    for (int k = 0; k < kIndexCount; ++k) sizes[k] = size(k);
    CRect placed[kIndexCount];
    for (int rowIndex = 0; rowIndex < 2; ++rowIndex) {
        const int first = rowIndex * 3;
        int left = rect.left;
        for (int c = 0; c < 3; ++c) {
            const int k = first + c;
            CRect r;
            r.left = left;
            // The last column runs to two units short of the right edge, whatever its computed
            // width, and so absorbs rounding. A width of 1000 starting at 0 gives borders at 333
            // and 666, and the last column ends at 998.
            r.right = c == 2 ? rect.right - 2 : left + sizes[k].cx;
            if (rowIndex == 0) {
                r.top = rect.top;
                r.bottom = rect.top + sizes[k].cy;
            } else {
                // The bottom row starts where trend 0 ends and fills the remaining height, so its
                // own computed heights are not used.
                r.top = placed[0].bottom;
                r.bottom = rect.bottom;
            }
            placed[k] = r;
            left = r.right;
        }
    }
    for (int k = 0; k < kIndexCount; ++k) {
        m_trends[k]->m_rect = placed[k];
        m_trends[k]->SetRectOnHost(placed[k], host);
    }
    // The bars reserve no space of their own in the grid. If trend 0 ends at 300, the row bar
    // covers 300 to 305, over the top edge of the lower row.
    m_pRowBar->m_rect = CRect(rect.left, placed[0].bottom, rect.right, placed[0].bottom + kBarWidth);
    m_pColumnBars[0]->m_rect = CRect(placed[0].right, rect.top, placed[0].right + kBarWidth, rect.bottom);
    m_pColumnBars[1]->m_rect = CRect(placed[1].right, rect.top, placed[1].right + kBarWidth, rect.bottom);
    m_pRowBar->Apply();
    for (CDrawVSplitBar* bar : m_pColumnBars) bar->Apply();
    for (CDrawTMajorIndexTrend* figure : m_trends) figure->RecalAxisScalePos(0);
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
    return 1;
}

int CCutMulIndex::SetRectOnHost(const CRect& rect, CVqView* host) { return SetFigureGroupRect(*this, rect, host); }

int CCutMulIndex::Resize(const CRect& rect, CVqView* host, int keepRatio) {
    return ResizeFigureGroup(*this, rect, host, keepRatio);
}

int CCutMulIndex::OnInitialUpdate(CVqView* host, int addSelf) {
    // A default-constructed page that was not loaded still lacks its figures here.
    if (!m_trends[0] && host) CreateFigures(host);
    const int done = CCutBase::OnInitialUpdate(host, addSelf);
    // Laid out only after the base class reports success.
    if (done) RelayoutInClient();
    return done;
}

void CCutMulIndex::Layout(int flag, const CRect& rect) {
    if (!RelayoutWhenEmpty(*this, rect, m_bInLayout)) CCutBase::Layout(flag, rect);
}

void CCutMulIndex::RelayoutInClient() { ResizeToClient(*this); }

// ---- mouse ---------------------------------------------------------------------------------

CDrawSplitBar* CCutMulIndex::BarAt(int x, int y) const {
    // The row bar is tested first, so it wins where it crosses a column bar.
    CDrawSplitBar* bars[3] = {m_pRowBar, m_pColumnBars[0], m_pColumnBars[1]};
    for (CDrawSplitBar* bar : bars)
        if (bar && bar->IsVisible() && bar->GetBoundsRect().PtInRect(CPoint(x, y))) return bar;
    return nullptr;
}

int CCutMulIndex::OnLButtonDown(UINT flags, int x, int y, int extra) {
    // A bar under the pointer takes the click ahead of the page, and the click counts as handled
    // whatever the bar itself returns.
    if (CDrawSplitBar* bar = BarAt(x, y)) {
        bar->OnLButtonDown(flags, x, y, extra);
        return 1;
    }
    return CCutBase::OnLButtonDown(flags, x, y, extra);
}

int CCutMulIndex::OnMouseMove(UINT flags, int x, int y) {
    // Unlike a click, a move passes on the bar's own result.
    if (CDrawSplitBar* bar = BarAt(x, y)) return bar->OnMouseMove(flags, x, y);
    return CCutBase::OnMouseMove(flags, x, y);
}

// ---- keys and cursor --------------------------------------------------------------------------

int CCutMulIndex::OnPageKey(UINT key, UINT, UINT) {
    // All six trends receive the same new level, so they stay on one scale. The result is 0 even
    // after a zoom.
    if (!StepZoomLevel(key, m_nZoomLevel)) return 0;
    const int level = m_nZoomLevel;
    CVqView* host = GetOwnHost();
    for (CDrawTMajorIndexTrend* figure : m_trends)
        if (figure) figure->SetVisibleRange(level, host, nullptr, -1);
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
    return 0;
}

int CCutMulIndex::OnKey(UINT key, UINT repeat, UINT flags, CVqView* view) {
    CVqView* host = view ? view : GetOwnHost();
    // The active trend is offered the key first, and any non-zero result ends the handling here.
    if (m_pActive)
        if (const int taken = m_pActive->OnKey(key, repeat, flags, host)) return taken;
    if (!m_trends[0]) return 0;
    CDrawTMajorIndexTrend* main = m_trends[0];
    // Remembered so that scrolling can be detected after the cursor has moved.
    const int first = main->m_nFirstBar;
    // A copy is passed on instead of the member: MoveCursor compares the new bar with m_nCursorBar
    // and would return at once if that had already changed.
    int i = m_nCursorBar;
    switch (CursorKeyTarget(key, *main, m_series[0].count, i)) {
    case CursorKeyResult::Ignored: return 0;
    case CursorKeyResult::Cleared: MoveCursor(-1, host); return 0;
    case CursorKeyResult::Moved: break;
    }
    MoveCursor(i, host);
    // A different first bar means the main trend has scrolled, so the whole page is redrawn and
    // not just the cursor.
    if (main->m_nFirstBar != first && host) {
        m_rcPrev = m_rect;
        host->RedrawObject(this);
    }
    return 1;
}

void CCutMulIndex::MoveCursor(int bar, CVqView* host) {
    if (bar == m_nCursorBar) return;
    m_nCursorBar = bar;
    if (bar < 0) return;
    // One device context is opened and shared by all the trends.
    std::unique_ptr<CDC> dc = OpenHostDC();
    for (CDrawTMajorIndexTrend* figure : m_trends)
        if (figure) figure->SetCursorBar(bar, host, dc.get());
}

// ---- registration -------------------------------------------------------------------------

void InstallMultiIndexPage() {
    // Both kinds build the same page. A creation without a stock still yields the figures, but
    // ChooseIndices then leaves the page without indices.
    auto make = [](const CutCreation& creation) -> std::unique_ptr<CVqDrawObj> {
        return std::make_unique<CCutMulIndex>(CRect(), creation.stock, creation.host);
    };
    RegisterCutCreator(CutKind::MultiIndexA, make);
    RegisterCutCreator(CutKind::MultiIndexB, make);
}

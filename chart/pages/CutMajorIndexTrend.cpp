// The index trend page: construction, its figures, stock changes, layout,
// the legend, the zoom and paging keys.
#include "chart/pages/CutMajorIndexTrend.h"
#include "chart/pages/CutMajorIndexADLBBI.h"
#include "chart/pages/CutSHSZIndex.h"

#include <algorithm>
#include <cstring>

#include "app/StockCode.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "chart/special/DrawHSplitBar.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "chart/framework/FrameDataAccess.h"

// Builds the intraday index page, keeps its two figures arranged and answers its paging and zoom
// keys. Setup runs through CreateFigures, either from the constructor or, for a page read from a
// file, from OnInitialUpdate; it copies the stock, adopts the figures and then sizes the minute
// arrays. ChangeStock repeats the stock part on the existing figures and hands them the emptied
// arrays. Resize, SetRectOnHost and SetViewMode meet in the virtual LayoutFigures, which splits
// the height between trend and volume. InstallIndexPages registers the creators through which the
// index pages are made.
IMPLEMENT_SERIAL(CCutMajorIndexTrend, CCutBase, 0)

namespace {
constexpr DWORD kUpperStyle = 64;
constexpr DWORD kLowerStyle = 0x88080;
constexpr DWORD kLeadingStyle = 0x20000;
// Contains the bit of kLeadingStyle (0x20000) plus 0x20, so switching this style also touches the
// leading bit. SetViewMode does nothing on leading pages, which keeps the two uses apart.
constexpr DWORD kViewModeStyle = 0x20020;
constexpr int kDividerHeight = 5;
constexpr int kMaxZoom = 7;
constexpr UINT kKeyPageUp = 0x21, kKeyPageDown = 0x22, kKeyUp = 0x26, kKeyDown = 0x28;
constexpr SHORT kPriceLineItem = 30;   // 分时图, 价格线
constexpr SHORT kAverageItem = 32;     // 均线
constexpr SHORT kVolumeTextItem = 25;  // 成交量纵坐标文本

COLORREF InverseBackground() {
    CLineAttr* background = chartenv::Color(chartenv::kBackground);
    return background ? background->GetInverseColor() : RGB(255, 255, 255);
}
}  // namespace

CCutMajorIndexTrend::CCutMajorIndexTrend() { ResetState(); }

// CreateFigures is virtual, but a call from a constructor stops at this class: a derived page's
// override does not run from here. The rectangle may be empty, as it is from the creators at the
// end; Resize then supplies one.
CCutMajorIndexTrend::CCutMajorIndexTrend(const CRect& rect, const StockInfo* stock, CVqView* host)
    : CCutBase(rect, 0, host, 0) {
    ResetState();
    SetState(0x1);
    CreateFigures(stock, host);
    m_rcPrev = m_rect;
}

CCutMajorIndexTrend::~CCutMajorIndexTrend() = default;

BOOL CCutMajorIndexTrend::IsKindOfOwnClass() const { return IsKindOf(RUNTIME_CLASS(CCutMajorIndexTrend)); }

// A cursor of -1 means no minute. The lead arrays and m_bLeadArrays are reset together, because
// AllocMinuteArrays uses the flag to decide whether to size them.
void CCutMajorIndexTrend::ResetState() {
    m_nCursorBar = -1;
    m_points.clear();
    m_volumes.clear();
    m_longShort.clear();
    m_leading.clear();
    m_bLeadArrays = false;
    m_nCapacity = m_nCount = 0;
    m_pActiveFigure = nullptr;
    m_bInfoReceived = 0;
    m_infoGroups.clear();
    m_dLastTotal = 0.0;
    m_bCreateLabels = 1;
    SetName("[大盘-分时走势]");
}

bool CCutMajorIndexTrend::IsLeading() const {
    CVqView* host = GetOwnHost();
    return host && IsLeadingIndexKind(host->GetPageRequest().m_lId);
}

// The page keeps its own copy of the stock and a second record whose code is replaced through
// GetIndexCodePair. SetFigureUnits takes unit and decimals from that second record, while
// TrendPriceUnit uses the stock's own code. An existing m_pStock is overwritten in place, so the
// pointer given to SetCutStock keeps its address when another stock is taken.
void CCutMajorIndexTrend::TakeStock(const StockInfo* stock) {
    if (!stock) {
        m_pStock.reset();
        return;
    }
    if (!m_pStock) m_pStock = std::make_unique<StockInfo>();
    m_pStock->CopyFrom(*stock);
    m_indexRecord.CopyFrom(*stock);
    GetIndexCodePair(&stock->m_code, &m_indexRecord.m_code);
}

void CCutMajorIndexTrend::ApplyLeadingStyle() {
    CChartPainter* painter = m_pUpperFigure ? m_pUpperFigure->GetPainter() : nullptr;
    if (!painter) return;
    if (IsLeading()) painter->SetFlags(kLeadingStyle);
    else painter->ClearFlags(kLeadingStyle);
}

bool CCutMajorIndexTrend::SetFigureUnits() {
    if (!m_pStock) return false;
    const MarketInfo* market = GetMarketInfoOfType(m_pStock->m_code.m_wMarket);
    // A table whose head date is below 1 counts as missing. Both callers then stop before
    // allocating the arrays.
    if (!market || market->Head().m_lDate < 1) return false;
    if (m_pUpperFigure)
        m_pUpperFigure->SetValueFormat(GetPriceUnitOfCode(&m_indexRecord.m_code), GetPriceDecimalsEx(&m_indexRecord.m_code),
                                       FALSE);
    if (m_pLowerFigure) m_pLowerFigure->SetValueFormat(1, 0, FALSE);
    return true;
}

// The figure pointers kept here do not own anything: each is read from its unique_ptr before
// AdoptFigure takes the object over. The divider comes last because it needs the ids of both
// figures.
void CCutMajorIndexTrend::CreateFigures(const StockInfo* stock, CVqView* host) {
    TakeStock(stock);
    auto upper = std::make_unique<CDrawTMajorIndexTrend>(CRect(), CRect(), kUpperStyle);
    m_pUpperFigure = upper.get();
    m_pUpperFigure->SetOwner(this);
    m_nZoomLevel = m_pUpperFigure->GetZoomLevel();
    AdoptFigure(std::move(upper));
    m_pUpperFigure->SetHost(host);
    auto lower = std::make_unique<CDrawTVolume>(CRect(), CRect(), kLowerStyle);
    m_pLowerFigure = lower.get();
    m_pLowerFigure->SetOwner(this);
    AdoptFigure(std::move(lower));
    m_pLowerFigure->SetHost(host);
    SetHost(host);
    // The style depends on the page kind, which IsLeading reads from the page's own host, so this
    // follows SetHost.
    ApplyLeadingStyle();
    if (host && m_pStock) host->SetCutStock(m_pStock.get());
    auto divider = std::make_unique<CDrawHSplitBar>(CRect(), host, this);
    divider->SetGridPos(2, 2);
    divider->AddAbove(m_pUpperFigure->GetId());
    divider->AddBelow(m_pLowerFigure->GetId());
    divider->SetKindAndId(kDividerId, 1);
    m_pDivider = static_cast<CDrawHSplitBar*>(AdoptAuxObject(std::move(divider)));
    // Without units the figures exist but the arrays stay unallocated until a later ChangeStock. A
    // page with no stock skips this test and still gets its arrays.
    if (m_pStock && !SetFigureUnits()) return;
    AllocMinuteArrays(kCapacity);
    if (m_pStock) m_pUpperFigure->SetBaseValue(m_pStock->m_lPrevClose);
}

// Wipes earlier minutes as well as sizing the arrays, and sets the count to zero even when the
// capacity is refused. The assignments may move the storage, so data pointers taken before this
// call must not be used after it.
void CCutMajorIndexTrend::AllocMinuteArrays(int capacity) {
    m_nCount = 0;
    if (capacity <= 0) return;
    m_points.assign(static_cast<size_t>(capacity), PriceSlot{});
    m_volumes.assign(static_cast<size_t>(capacity), 0);
    if (m_bLeadArrays) {
        m_longShort.assign(static_cast<size_t>(capacity), 0);
        m_leading.assign(static_cast<size_t>(capacity), 0);
    }
    m_nCapacity = capacity;
    if (m_pUpperFigure) m_pUpperFigure->SetBarCount(capacity);
    if (m_pLowerFigure) m_pLowerFigure->SetBarCount(capacity);
}

// Takes its size from m_nCapacity, so AllocMinuteArrays must have run first. Once the flag is set,
// later calls of AllocMinuteArrays size these two arrays too.
void CCutMajorIndexTrend::AllocLeadArrays() {
    m_longShort.assign(static_cast<size_t>(m_nCapacity), 0);
    m_leading.assign(static_cast<size_t>(m_nCapacity), 0);
    m_bLeadArrays = true;
}

// The stock is taken first because the units, the base price and the host's stock pointer are read
// from the page's copy. Returns 0 when the units cannot be set, and in that case the arrays,
// cursor and base price are left as they were.
int CCutMajorIndexTrend::ChangeStock(const StockInfo* stock) {
    CVqView* host = GetOwnHost();
    TakeStock(stock);
    ApplyLeadingStyle();
    if (host && m_pStock) host->SetCutStock(m_pStock.get());
    if (m_pStock && !SetFigureUnits()) return 0;
    AllocMinuteArrays(kCapacity);
    if (m_pStock) {
        m_nBasePrice = m_pStock->m_lPrevClose;
        if (m_pUpperFigure) m_pUpperFigure->SetBaseValue(m_nBasePrice);
    }
    m_nCursorBar = -1;
    m_dLastTotal = 0.0;
    // The pointers are fetched only now, after the allocation that may have moved the arrays. The
    // 1 and 2 in the updates below must match the lengths of these series lists.
    const void* upperSeries[1] = {m_points.data()};
    const void* lowerSeries[2] = {m_volumes.data(), m_points.data()};
    TrendUpdate upper{0, 0, m_nBasePrice, m_nBasePrice, m_nBasePrice, 1, upperSeries};
    TrendUpdate lower{0, 0, m_nBasePrice, m_nBasePrice, m_nBasePrice, 2, lowerSeries};
    if (m_pUpperFigure) m_pUpperFigure->OnUpdate(&upper, host);
    if (m_pLowerFigure) m_pLowerFigure->OnUpdate(&lower, host);
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(this);
    ClearCursorLabels();
    m_rcTimeLabel.SetRectEmpty();
    m_rcPriceLabel.SetRectEmpty();
    m_ptCursor = CPoint(-1, -1);
    // The information belongs to the previous stock. With the flag at 0 and the list empty,
    // GetInfoList returns null again.
    m_bInfoReceived = 0;
    m_infoGroups.clear();
    return 1;
}

// ---- layout -------------------------------------------------------------------------------

int CCutMajorIndexTrend::LayoutFigures(const CRect& rect, CVqView* host, bool keepRatio) {
    if (!m_pUpperFigure || !m_pLowerFigure) return 0;
    const int H = rect.Height();
    const CRect upperOld = m_pUpperFigure->m_rect;
    CRect both;
    both.UnionRect(upperOld, m_pLowerFigure->m_rect);
    // The default gives the upper figure two thirds, dividing first: a height of 400 gives 133 * 2
    // = 266 above and 134 below, so the rounding remainder goes to the volume.
    int bottom = rect.top + (H / 3) * 2;
    // Keeps the present split, as after a moved divider. If the upper figure had 300 of 400
    // pixels, a new height of 200 gives it 150. The old rectangles must therefore be read before
    // place overwrites them; on a first layout they are empty and the default stands.
    if (keepRatio && !upperOld.IsRectEmpty() && both.Height() > 0)
        bottom = rect.top + static_cast<int>(H * (static_cast<float>(upperOld.Height()) / both.Height()));
    auto place = [host](CVqMinuteFigure* figure, const CRect& r) {
        figure->m_rect = r;
        figure->SetRectOnHost(r, host);
        figure->RecalAxisScalePos(0);
    };
    place(m_pUpperFigure, CRect(rect.left, rect.top, rect.right, bottom));
    place(m_pLowerFigure, CRect(rect.left, bottom, rect.right, rect.bottom));
    if (m_pDivider) {
        // The bar has no room of its own: it covers the top five pixels of the lower figure.
        m_pDivider->m_rect = CRect(rect.left, bottom, rect.right, bottom + kDividerHeight);
        m_pDivider->Apply();
    }
    CRect labels = rect;
    if (CChartPainter* painter = m_pUpperFigure->GetPainter()) labels.top += painter->GetMargins().top;
    labels.left = 0;
    // While this is set, a Layout call with an empty rectangle goes straight to the base class
    // instead of starting another relayout from within this one.
    m_bInLayout = true;
    CCutBase::Layout(0, labels);
    m_bInLayout = false;
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(nullptr);
    return 1;
}

int CCutMajorIndexTrend::Resize(const CRect& rect, CVqView* host, int keepRatio) {
    if (!host) host = GetOwnHost();
    // A nonzero result means the base class has dealt with the resize, and the figures are not
    // laid out here.
    if (CCutBase::Resize(rect, host, keepRatio)) return 1;
    // A page laid out in the host's client area takes that area.
    if (m_rect.IsRectEmpty()) m_rect = rect;
    return LayoutFigures(rect, host, keepRatio != 0);
}

int CCutMajorIndexTrend::SetRectOnHost(const CRect& rect, CVqView* host) {
    // Remembered before the base call so that an unchanged rectangle can be told apart and returns
    // 0 without a new layout.
    const CRect old = m_rect;
    CVqDrawObj::SetRectOnHost(rect, host);
    if (old == rect) return 0;
    CRect placed = rect;
    if ((m_dwPanelFlags & kRegionCompact) && m_pQuotePanel && m_pQuotePanel->IsShown()) {
        const int h = m_pQuotePanel->m_rect.Height();
        m_pQuotePanel->m_rect = CRect(rect.left, rect.top, rect.right, rect.top + h);
        placed.top = h + 1;
        m_rect.top = placed.top;
    }
    // No ratio is kept on this path, so a changed rectangle returns the split to two thirds,
    // whereas Resize can preserve it.
    LayoutFigures(placed, host ? host : GetOwnHost(), false);
    return 1;
}

int CCutMajorIndexTrend::OnInitialUpdate(CVqView* host, int addSelf) {
    const int done = CCutBase::OnInitialUpdate(host, addSelf);
    // A page read from a page file has its stock only: it makes its figures now.
    if (!m_pUpperFigure && host) {
        // The stock is moved out first because TakeStock, called by CreateFigures, copies its
        // argument into m_pStock; passing m_pStock itself would make source and target the same
        // object. Here the virtual call does reach a derived page's CreateFigures.
        std::unique_ptr<StockInfo> stored = std::move(m_pStock);
        CreateFigures(stored.get(), host);
    }
    if (done) RelayoutInClient();
    return done;
}

void CCutMajorIndexTrend::Layout(int flag, const CRect& rect) {
    // An empty rectangle asks for a layout in the host's client area.
    if (rect.IsRectEmpty() && !m_bInLayout) {
        m_bInLayout = true;
        RelayoutInClient();
        m_bInLayout = false;
        return;
    }
    CCutBase::Layout(flag, rect);
}

CRect CCutMajorIndexTrend::ClientArea() const {
    CRect client;
    if (CVqView* host = GetOwnHost()) host->GetClientRect(client);
    return client;
}

// Falls back to the page's last rectangle when the host is absent or has no area yet, and does
// nothing if that is empty too.
void CCutMajorIndexTrend::RelayoutInClient() {
    const CRect client = ClientArea();
    if (!client.IsRectEmpty()) Resize(client, GetOwnHost(), 1);
    else if (!m_rect.IsRectEmpty()) Resize(m_rect, GetOwnHost(), 1);
}

void CCutMajorIndexTrend::SetViewMode(int mode) {
    // m_nViewMode starts at -1, so a first call with mode 0 still counts as a change.
    if (IsLeading() || mode == m_nViewMode || !m_pUpperFigure) return;
    m_nViewMode = mode;
    if (CChartPainter* painter = m_pUpperFigure->GetPainter()) {
        if (mode) painter->SetFlags(kViewModeStyle);
        else painter->ClearFlags(kViewModeStyle);
    }
    LayoutFigures(m_rect, GetOwnHost(), true);
}

void CCutMajorIndexTrend::SetCursorMode(int mode) {
    m_nCursorMode = mode;
    // Calls the base version directly: this class's Layout would take the empty rectangle as a
    // request to lay the figures out again.
    if (mode == 0) CCutBase::Layout(0, CRect());
}

void CCutMajorIndexTrend::OnFormulaUpdate(CVqView* host, LPARAM code, CExpression* formula) {
    CCutBase::OnFormulaUpdate(host, code, formula);
    CChartPainter* painter = m_pUpperFigure ? m_pUpperFigure->GetPainter() : nullptr;
    if (!painter || !host) return;
    // The marked area, from one pixel left of the plot to m_nLineDrawResult, is kept only while
    // the host is both active and embedded; otherwise it is cleared.
    if (host->IsActiveView() && host->IsEmbedded()) {
        const RECT plot = painter->GetPlotRect();
        painter->SetSelectionRect(plot.left - 1, plot.top, m_pUpperFigure->m_nLineDrawResult, plot.bottom, nullptr, 0);
    } else {
        painter->ClearSelectionRect();
    }
}

// ---- legend -------------------------------------------------------------------------------

std::vector<LabelValueItem> CCutMajorIndexTrend::LegendItems() const {
    std::vector<LabelValueItem> items;
    const StockInfo* stock = GetStockRecord();
    if (!stock) return items;
    const CString name(FieldText(stock->m_szName, sizeof stock->m_szName).c_str());
    items.emplace_back(name, 0.0, InverseBackground(), 0, 0);
    items.emplace_back("分时", 0.0, chartenv::ColorValue(kPriceLineItem), 0, 0);
    if (IsLeading()) {
        items.emplace_back("领先", 0.0, chartenv::ColorValue(kAverageItem), 0, 0);
        items.emplace_back("多空", 0.0, chartenv::ColorValue(chartenv::kRise), 0, 0);
    }
    items.emplace_back("成交量", 0.0, chartenv::ColorValue(kVolumeTextItem), 0, 0);
    return items;
}

int CCutMajorIndexTrend::DrawBackground(CChartPainter* painter) {
    if (!painter || !GetStockRecord()) return 0;
    const std::vector<LabelValueItem> items = LegendItems();
    std::vector<const LabelValueItem*> list;
    // The list holds addresses into items, so the loop must go by reference and items must live
    // until the painter returns.
    for (const LabelValueItem& item : items) list.push_back(&item);
    return painter->DrawTitleItems(list);
}

int CCutMajorIndexTrend::TrendPriceUnit() const {
    return m_pStock ? GetPriceUnitOfCode(&m_pStock->m_code) : 1000;
}

CString CCutMajorIndexTrend::TrendSlotText(int slot, int kind) {
    CString text;
    GetBarTimeText(text, slot, kind);
    return text;
}

// ---- paging and zoom ----------------------------------------------------------------------

int CCutMajorIndexTrend::OnPageKey(UINT key, UINT, UINT) {
    // Returns 1 only when another stock was taken. The arrow keys return 0 even if the zoom
    // changed.
    CVqView* host = GetOwnHost();
    switch (key) {
    case kKeyPageUp:
    case kKeyPageDown: {
        if (IsLeading() || !host) return 0;
        StockInfo* next = host->StepStock(GetStockRecord(), key == kKeyPageDown);
        if (!next) return 0;
        ChangeStock(next);
        // ChangeStock has just emptied the arrays, so the page is refreshed for the new stock.
        Refresh();
        return 1;
    }
    case kKeyUp: StepZoom(1); return 0;
    case kKeyDown: StepZoom(-1); return 0;
    default: return 0;
    }
}

void CCutMajorIndexTrend::StepZoom(int step) {
    // -1 stands for no level yet, and the first step in either direction leads to 0. After that,
    // Up at 3 gives 4, while Up at 7 and Down at 0 fall outside the range and are dropped, so
    // stepping never leads back to -1.
    const int level = m_nZoomLevel == -1 ? 0 : m_nZoomLevel + step;
    if (level < 0 || level > kMaxZoom || level == m_nZoomLevel) return;
    m_nZoomLevel = level;
    CVqView* host = GetOwnHost();
    for (CVqDrawObj* object : m_figures)
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(object)) figure->SetVisibleRange(level, host, nullptr, -1);
    if (host) host->RedrawObject(this);
}

// ---- registration -------------------------------------------------------------------------

void InstallIndexPages() {
    RegisterCutCreator(CutKind::IndexTrend, [](const CutCreation& creation) -> std::unique_ptr<CVqDrawObj> {
        return std::make_unique<CCutMajorIndexTrend>(CRect(), creation.stock, creation.host);
    });
    // The ADL page's mode is the page kind it shows.
    RegisterCutCreator(CutKind::IndexADL, [](const CutCreation& creation) -> std::unique_ptr<CVqDrawObj> {
        const int kind = static_cast<int>(creation.request.m_lId);
        // A kind for which RequestTypeOf gives 0 cannot serve as the mode, so the creation flags
        // supply it. Note that this page's constructor takes the host before the stock, unlike the
        // other two.
        const int mode = CCutMajorIndexADLBBI::RequestTypeOf(kind) ? kind : creation.flags;
        return std::make_unique<CCutMajorIndexADLBBI>(CRect(), creation.host, creation.stock, mode);
    });
    RegisterCutCreator(CutKind::SHSZIndex, [](const CutCreation& creation) -> std::unique_ptr<CVqDrawObj> {
        return std::make_unique<CCutSHSZIndex>(CRect(), creation.stock, creation.host);
    });
}

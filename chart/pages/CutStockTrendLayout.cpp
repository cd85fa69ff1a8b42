// The intraday page's layout: the price, volume and lower figure bands by
// the sub-figure mode, the painter styles each mode gives them, and the
// splitter bars between the bands.
#include <algorithm>

#include "chart/framework/VqView.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/pages/CutStockTrend.h"
#include "chart/panels/DrawRSmallQuote.h"
#include "chart/special/DrawLabelBox.h"
#include "chart/special/DrawHSplitBar.h"
#include "data/MarketType.h"

using namespace trendstate;

namespace {
constexpr DWORD kLayoutLower = 0xA8080;
constexpr DWORD kLayoutLowerMini = 0x88080;
constexpr DWORD kFrameStyle = 0x88080;
constexpr DWORD kPlainAxis = 0x2000000;
// The holdings line drawn over the volume figure.
constexpr DWORD kHoldingsOverStyle = 0x2000440;
constexpr int kSplitBarHeight = 5;
}  // namespace

// Clears first and sets second, so a bit named in both arguments ends up set. A missing figure or
// painter is skipped, which lets the layout code pass optional figures unchecked.
void CCutStockTrend::SetFigureStyle(CVqMinuteFigure* figure, DWORD set, DWORD clear) {
    if (!figure || !figure->GetPainter()) return;
    figure->GetPainter()->ClearFlags(clear);
    figure->GetPainter()->SetFlags(set);
}

// Lists the optional figures that have been built. The price and volume figures are not among
// them, so code that walks this list must handle those two itself. The casts give the list a
// single element type.
std::vector<CVqMinuteFigure*> CCutStockTrend::SubFigures() const {
    std::vector<CVqMinuteFigure*> list;
    for (CVqMinuteFigure* f : {static_cast<CVqMinuteFigure*>(m_pRatioFigure), static_cast<CVqMinuteFigure*>(m_pForceFigure),
                               static_cast<CVqMinuteFigure*>(m_pHoldFigure), static_cast<CVqMinuteFigure*>(m_pNewsFigure),
                               static_cast<CVqMinuteFigure*>(m_pSecondPriceFigure)})
        if (f) list.push_back(f);
    return list;
}

bool CCutStockTrend::IsFuturesOrForeign() const {
    if (!m_pStock) return false;
    const MarketType c = MarketClassOf(StockMarket());
    return c == kMarketClassFutures || c == kMarketClassForeign;
}

// Stores the rectangle before telling the host, then recalculates the axis, whose positions depend
// on the new height. A figure that is not built is ignored.
void CCutStockTrend::SetFigureRect(CVqMinuteFigure* figure, const CRect& rect, CVqView* host) {
    if (!figure) return;
    figure->m_rect = rect;
    figure->SetRectOnHost(rect, host);
    figure->RecalAxisScalePos(0);
}

int CCutStockTrend::SetRectOnHost(const CRect& rect, CVqView* host) {
    // The old rectangle is kept before the base call so that the comparison below still sees the
    // previous placement.
    const CRect old = m_rect;
    CVqDrawObj::SetRectOnHost(rect, host);
    CRect placed = rect;
    if (old != rect && (m_dwPanelFlags & kRegionCompact) && m_pQuotePanel && m_pQuotePanel->IsShown()) {
        const int h = m_pQuotePanel->m_rect.Height();
        m_pQuotePanel->m_rect = CRect(rect.left, rect.top, rect.right, rect.top + h);
        placed.top = h + 1;
    }
    // The 0 discards the shares set with the splitters: a new rectangle from the host starts from
    // the default split, while RelayoutInClient passes 1 and keeps them.
    Resize(placed, host, 0);
    return 1;
}

// Two bands, price over volume, split two to one by default: a height of 300 gives the price 200.
// With keepRatio the price keeps its present share: 150 of a joint height of 200 becomes 300 when
// the new height is 400.
void CCutStockTrend::LayoutModeZero(const CRect& rect, CVqView* host, int keepRatio) {
    const int H = rect.Height();
    int priceBottom = rect.top + (H / 3) * 2;
    if (keepRatio && m_pPriceFigure && !m_pPriceFigure->m_rect.IsRectEmpty() && m_pVolumeFigure) {
        CRect both;
        both.UnionRect(m_pPriceFigure->m_rect, m_pVolumeFigure->m_rect);
        if (both.Height() > 0)
            priceBottom = rect.top + static_cast<int>(static_cast<int64_t>(H) * m_pPriceFigure->m_rect.Height() /
                                                      both.Height());
    }
    SetFigureRect(m_pPriceFigure, CRect(rect.left, rect.top, rect.right, priceBottom), host);
    // The volume starts one pixel below the price here, unlike the three-band layout, where
    // neighbours share an edge.
    SetFigureRect(m_pVolumeFigure, CRect(rect.left, priceBottom + 1, rect.right, rect.bottom), host);
    // Naming the volume figure as the lower one tells Resize that there is no separate third band.
    m_pLowerFigure = m_pVolumeFigure;
}

// Splits the height into a half, a quarter and the rest by default. Rounding goes to the last
// band: a height of 401 gives 200, 100 and 101.
void CCutStockTrend::LayoutThreeBands(const CRect& rect, CVqView* host, int keepRatio) {
    const int H = rect.Height();
    int priceBottom = rect.top + H / 2;
    int volumeBottom = priceBottom + H / 4;
    CVqMinuteFigure* lower = nullptr;
    switch (m_nSubMode) {
    case '1': lower = m_pForceFigure; break;
    case '3': lower = m_pHoldFigure; break;
    case '4': lower = m_pSecondPriceFigure; break;
    case '5': lower = m_pNewsFigure; break;
    default: lower = m_pRatioFigure; break;
    }
    // A lower figure that never had a band has no share to keep: the bands
    // start from the default split then.
    const bool lowerPlaced = lower && !lower->m_rect.IsRectEmpty();
    if (keepRatio && lowerPlaced && m_pPriceFigure && m_pVolumeFigure && !m_pPriceFigure->m_rect.IsRectEmpty()) {
        // The old total is the union of the price, the volume and each lower figure that has a
        // rectangle. If that is 400 high with the price at 200 and the volume at 100, a new height
        // of 600 gives 300 and 150, and the lower band takes the remaining 150.
        CRect all;
        all.UnionRect(m_pPriceFigure->m_rect, m_pVolumeFigure->m_rect);
        for (CVqMinuteFigure* f : SubFigures())
            if (!f->m_rect.IsRectEmpty()) all.UnionRect(all, f->m_rect);
        if (all.Height() > 0) {
            priceBottom = rect.top + static_cast<int>(static_cast<int64_t>(H) * m_pPriceFigure->m_rect.Height() / all.Height());
            volumeBottom = priceBottom + static_cast<int>(static_cast<int64_t>(H) * m_pVolumeFigure->m_rect.Height() / all.Height());
        }
    }
    SetFigureRect(m_pPriceFigure, CRect(rect.left, rect.top, rect.right, priceBottom), host);
    SetFigureRect(m_pVolumeFigure, CRect(rect.left, priceBottom, rect.right, volumeBottom), host);
    if (lower) SetFigureRect(lower, CRect(rect.left, volumeBottom, rect.right, rect.bottom), host);
    // The third band stays empty while its figure is not built.
    m_pLowerFigure = lower ? lower : m_pVolumeFigure;
}

// Shows the mode's lower figure and hides the other optional figures; the
// holdings of a futures or foreign stock lie over the volume figure in
// modes '0' and '5' (not on a mini page).
void CCutStockTrend::ShowSubFigures(CVqMinuteFigure* lower, CVqView* host) {
    const bool holdingsOver = (m_nSubMode == '0' || m_nSubMode == '5') && !TestState(kMini) && IsFuturesOrForeign();
    // The holdings figure copies the volume figure's rectangle, so this must run after the bands
    // are placed.
    if (holdingsOver && m_pHoldFigure && m_pVolumeFigure) SetFigureRect(m_pHoldFigure, m_pVolumeFigure->m_rect, host);
    if (m_pHoldFigure) m_pHoldFigure->m_bOverlay = holdingsOver ? 1 : 0;
    for (CVqMinuteFigure* f : SubFigures()) {
        const bool shown = f == lower || (f == m_pHoldFigure && holdingsOver);
        // Every optional figure is set on each pass, so the one shown by the previous mode is
        // hidden without being tracked.
        f->SetVisible(shown ? TRUE : FALSE, host, FALSE);
    }
    if (m_pPriceFigure) m_pPriceFigure->SetVisible(TRUE, host, FALSE);
    if (m_pVolumeFigure) m_pVolumeFigure->SetVisible(TRUE, host, FALSE);
}

// Painter flags persist from one mode to the next. Each branch therefore sets the bits of the
// figures it shows and also clears them from those it does not; a new mode or figure needs both
// halves. Resize calls this before placing the bands, so the axis recalculation there runs with
// the new flags.
void CCutStockTrend::ApplyLayoutStyles() {
    const bool mini = TestState(kMini) != 0;
    CVqView* host = GetOwnHost();
    const bool embedded = host && host->TestHostFlag(kHostEmbedded);
    const bool narrowAxes = NarrowAxes();
    const bool futures = IsFuturesOrForeign();
    const DWORD L = (mini && (m_nSubMode == '1' || m_nSubMode == '5')) ? kLayoutLowerMini : kLayoutLower;
    auto clearAll = [](std::initializer_list<CVqMinuteFigure*> figures, DWORD bits) {
        for (CVqMinuteFigure* f : figures) SetFigureStyle(f, 0, bits);
    };
    auto holdingsOver = [&](DWORD frame) {
        // Bit 0x10 is cleared before the line style and the caller's frame bits go on. Mode '0'
        // passes kFrameStyle, mode '5' passes L.
        SetFigureStyle(m_pHoldFigure, 0, 0x10);
        SetFigureStyle(m_pHoldFigure, kHoldingsOverStyle | frame, 0);
    };
    if (m_nSubMode == '0') {
        // The mini page returns early with plain axes on both figures and no frame bits on the
        // others.
        if (mini) {
            SetFigureStyle(m_pPriceFigure, kPlainAxis, 0);
            SetFigureStyle(m_pVolumeFigure, 0, kFrameStyle);
            SetFigureStyle(m_pVolumeFigure, kPlainAxis, 0);
            clearAll({m_pHoldFigure, m_pRatioFigure, m_pForceFigure, m_pSecondPriceFigure}, kFrameStyle);
            return;
        }
        if (embedded) {
            // Narrow axes give the price figure the plain axis in place of the frame bits;
            // otherwise the frame bits replace the plain axis. Since clearing comes first,
            // kFrameStyle stays set although it also appears in the clear mask.
            if (narrowAxes) SetFigureStyle(m_pPriceFigure, kPlainAxis, kFrameStyle);
            else SetFigureStyle(m_pPriceFigure, kFrameStyle, kPlainAxis | kFrameStyle);
            SetFigureStyle(m_pVolumeFigure, kFrameStyle, kFrameStyle);
        } else {
            if (narrowAxes) SetFigureStyle(m_pPriceFigure, kPlainAxis, 0);
            else SetFigureStyle(m_pPriceFigure, 0, kPlainAxis);
            SetFigureStyle(m_pVolumeFigure, kFrameStyle, 0);
        }
        if (futures) holdingsOver(kFrameStyle);
        else SetFigureStyle(m_pHoldFigure, 0, kFrameStyle);
        clearAll({m_pRatioFigure, m_pForceFigure, m_pSecondPriceFigure}, kFrameStyle);
        return;
    }
    // From here on the modes have a third band. The volume figure gives up the L bits, and the
    // mode's lower figure receives its own in the switch.
    SetFigureStyle(m_pPriceFigure, 0x200000, 0);
    SetFigureStyle(m_pVolumeFigure, 0, L);
    if (m_nSubMode != '4') SetFigureStyle(m_pVolumeFigure, 0x20000, 0);
    switch (m_nSubMode) {
    case '1':
        SetFigureStyle(m_pForceFigure, L, 0);
        clearAll({m_pSecondPriceFigure, m_pHoldFigure, m_pRatioFigure}, L);
        break;
    case '3':
        SetFigureStyle(m_pHoldFigure, L, 0);
        clearAll({m_pForceFigure, m_pRatioFigure}, L);
        break;
    case '4':
        // The second price figure has its own bit set, which shares bits with L, so L is cleared
        // before it is applied.
        SetFigureStyle(m_pSecondPriceFigure, 0x10880C0, L);
        clearAll({m_pForceFigure, m_pRatioFigure}, L);
        break;
    case '5':
        // Puts back frame bits that the common step above has just cleared from the volume figure,
        // so it has to follow that step.
        if (!mini) SetFigureStyle(m_pVolumeFigure, kFrameStyle, 0);
        SetFigureStyle(m_pNewsFigure, L, 0);
        clearAll({m_pSecondPriceFigure, m_pRatioFigure}, L);
        if (futures) holdingsOver(L);
        else SetFigureStyle(m_pHoldFigure, 0, L);
        break;
    default:
        SetFigureStyle(m_pRatioFigure, L, 0);
        clearAll({m_pForceFigure, m_pHoldFigure}, L);
        break;
    }
}

// Bar 0x10000 sits under the price figure (emptied in mode '3'); bar
// 0x10001 under the volume figure when a linked lower figure is shown.
void CCutStockTrend::PlaceSplitBars(CVqMinuteFigure* lower) {
    CDrawHSplitBar* upper = m_pSplitBars[0];
    CDrawHSplitBar* second = m_pSplitBars[1];
    // Reads the figures' rectangles, so the bands must be placed before this is called. Nothing is
    // done until both bars and both figures exist.
    if (!upper || !second || !m_pPriceFigure || !m_pVolumeFigure) return;
    const int width = m_pPriceFigure->m_rect.Width();
    const int left = m_pPriceFigure->m_rect.left;
    // Reset comes before the mode test, so a bar that the new mode does not use loses the figures
    // it separated in the old one.
    upper->Reset();
    if (m_nSubMode != '3') {
        upper->AddAbove(m_pPriceFigure->GetId());
        upper->AddBelow(m_pVolumeFigure->GetId());
        const int y = m_pPriceFigure->m_rect.bottom;
        // The bar covers five pixels from the price figure's bottom edge down: a bottom of 200
        // gives 200 to 205, over the top of the volume figure.
        upper->m_rect = CRect(left, y, left + width, y + kSplitBarHeight);
        upper->Apply();
    }
    second->Reset();
    if (m_nSubMode == '0' || m_nSubMode == '3' || !lower || lower == m_pVolumeFigure) return;
    second->AddAbove(m_pVolumeFigure->GetId());
    second->AddBelow(lower->GetId());
    const int y = m_pVolumeFigure->m_rect.bottom;
    second->m_rect = CRect(left, y, left + width, y + kSplitBarHeight);
    second->Apply();
}

// The whole layout in a fixed order: styles, bands, visibility, splitter bars, labels. Later steps
// read what earlier ones leave in m_pLowerFigure and the figures' rectangles. When the base class
// takes the resize itself, none of this runs.
int CCutStockTrend::Resize(const CRect& given, CVqView* host, int keepRatio) {
    if (!host) host = GetOwnHost();
    if (CCutBase::Resize(given, host, keepRatio)) return 1;
    CRect rect = given;
    // The flag is subtracted as a number of pixels. Only the bands lose this width; the labels
    // below use the full rectangle.
    rect.right -= m_bNarrow;
    // A mini page has room for two bands only, so whatever mode was chosen is overwritten here.
    if (TestState(kMini)) m_nSubMode = '0';
    ApplyLayoutStyles();
    if (m_nSubMode == '0') LayoutModeZero(rect, host, keepRatio);
    else LayoutThreeBands(rect, host, keepRatio);
    // With the volume figure as the lower one there is no optional figure to show, so null is
    // passed and all of them are hidden, except holdings laid over the volume.
    ShowSubFigures(m_pLowerFigure == m_pVolumeFigure ? nullptr : m_pLowerFigure, host);
    PlaceSplitBars(m_pLowerFigure);
    CRect labels = given;
    if (m_pUpperFigure && m_pUpperFigure->GetPainter())
        labels.top += m_pUpperFigure->GetPainter()->GetMargins().top;
    // While this is set, a Layout call with an empty rectangle goes to the base class and does not
    // start RelayoutInClient, which would enter Resize again.
    m_bInLayout = true;
    CCutBase::Layout(0, labels);
    m_bInLayout = false;
    m_rcPrev = m_rect;
    if (host) host->RedrawObject(nullptr);
    return 1;
}

void CCutStockTrend::SetSignalDrawerHidden(int hide) {
    if (m_pNewsFigure) m_pNewsFigure->SetSignalDrawerHidden(hide);
}

int CCutStockTrend::OnInitialUpdate(CVqView* host, int addSelf) {
    const int done = CCutBase::OnInitialUpdate(host, addSelf);
    // Pending formulas are applied before the relayout, so the first layout already works with
    // them.
    ApplyPendingFormulas();
    if (done) RelayoutInClient();
    return done;
}

// Hiding with recurse records which children were visible, and the next recursive show restores
// just those. Without this, showing the page would also reveal the lower figures that the present
// mode hides. A child added in between is not in the list and is hidden on the restore.
void CCutStockTrend::SetVisible(BOOL show, CVqView* host, BOOL recurse) {
    if (recurse && !show && IsVisible()) {
        m_shownWhenHidden.clear();
        for (const CVqBase* child : m_children)
            if (child && child->IsVisible()) m_shownWhenHidden.push_back(child);
    }
    if (!recurse || !show || m_shownWhenHidden.empty() || IsVisible()) {
        // The base class handles the plain cases: a hide, a non-recursive call, a page already
        // visible or nothing recorded.
        CCutBase::SetVisible(show, host, recurse);
        return;
    }
    CCutBase::SetVisible(TRUE, host, FALSE);
    for (CVqBase* child : m_children) {
        if (!child) continue;
        const bool was = std::find(m_shownWhenHidden.begin(), m_shownWhenHidden.end(), child) != m_shownWhenHidden.end();
        // The qualified call bypasses the child's own SetVisible override and changes that child
        // alone, since its visibility is decided here. The recorded pointers are only compared,
        // never followed.
        child->CVqBase::SetVisible(was ? TRUE : FALSE, host, FALSE);
    }
    m_shownWhenHidden.clear();
}

void CCutStockTrend::Layout(int flag, const CRect& rect) {
    // An empty rectangle asks the page to lay itself out in its host's client area; any other goes
    // to the base class.
    if (rect.IsRectEmpty() && !m_bInLayout) {
        m_bInLayout = true;
        RelayoutInClient();
        m_bInLayout = false;
        return;
    }
    CCutBase::Layout(flag, rect);
}

CRect CCutStockTrend::ClientArea() const {
    CRect client;
    if (CVqView* host = GetOwnHost()) host->GetClientRect(client);
    return client;
}

// Lays the page out again with the bands' shares kept. An empty client area, as when there is no
// host, falls back to the page's last rectangle; if that is empty too, nothing happens.
void CCutStockTrend::RelayoutInClient() {
    const CRect client = ClientArea();
    if (!client.IsRectEmpty()) Resize(client, GetOwnHost(), 1);
    else if (!m_rect.IsRectEmpty()) Resize(m_rect, GetOwnHost(), 1);
}

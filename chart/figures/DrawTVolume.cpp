/*
 * Draws the intraday volume bars and keeps the vertical scale they share. OnUpdate takes new slot
 * data, raises the maximum and asks the host for a redraw; DrawContent later turns the stored
 * volumes and the current maximum into a painter block. RecalAxisScalePos recomputes the value of
 * one grid row after a layout, and ScaleState lets a caller save and restore the maximum. The
 * pieces meet in m_max, so a change there alters both the axis and the height of the bars.
 */
#include "chart/figures/DrawTVolume.h"
#include "chart/figures/TrendTimeColumns.h"

#include <algorithm>

#include "app/EnvItems.h"
#include "chart/figures/DrawTStockTrend.h"
#include "chart/figures/ObjButtonBar.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "data/MarketType.h"
#include "platform/ui/Dc.h"

namespace {
constexpr DWORD kStateMini = 0x4000;
constexpr DWORD kStateHistory = 0x800000;
constexpr DWORD kTitleFlag = 0x20000;
constexpr int kNoValue = 0x7FFFFFFF;
constexpr SHORT kVolumeAxisText = 25;  // 成交量纵坐标文本
constexpr SHORT kVolumeFall = 33;      // 成交量跌
constexpr SHORT kVolumeRise = 34;      // 成交量涨
}  // namespace

CDrawTVolume::CDrawTVolume() = default;

CDrawTVolume::CDrawTVolume(const CRect& rect, const CRect& margins, DWORD style)
    : CDrawTechKLine(rect, margins, -1, 2) {
    m_max = FormulaNumber(0.0);
    m_min = FormulaNumber(0.0);
    if (CChartPainterEx* painter = GetPainterEx()) {
        painter->SetFlags(kVolumePainterStyle | style);
        painter->SetAxisTextColorItem(chartenv::Color(kVolumeAxisText));
    }
    m_nPriceDivisor = 1;
    m_nDecimals = 0;
    // The base constructor has already run its own layout, but virtual calls made there cannot
    // reach this class. This call runs the override, so the time columns are placed as well.
    RecalAxisScalePos(0);
    SetName("[分时成交量]");
}

CDrawTVolume::~CDrawTVolume() = default;

bool CDrawTVolume::GetBarTimeText(int bar, CString& out, int) const {
    ITrendPage* page = TrendOwner();
    if (!page) return false;
    out = page->TrendSlotText(bar, 2);
    return true;
}

// Only the series pointers are stored, not the volumes, so the arrays must stay alive until the
// next update replaces them or an empty update clears them.
void CDrawTVolume::OnUpdate(const TrendUpdate* update, CVqView* host) {
    if (!update) return;
    m_nCount = update->count;
    if (update->count == 0) {
        m_max = FormulaNumber(0.0);
        m_pVolume = nullptr;
        m_pPriceSlots = nullptr;
        m_dValuePerRow = 0;
        return;
    }
    const void* const* s = update->series;
    m_pVolume = s && update->seriesCount > 0 ? static_cast<const int32_t*>(s[0]) : nullptr;
    m_pPriceSlots = s && update->seriesCount == 2 ? static_cast<const PriceSlot*>(s[1]) : nullptr;
    const int old = static_cast<int>(m_max.m_dValue);
    // An update from slot 0 starts the maximum afresh; a later one only scans the new slots
    // against the old maximum. With an old maximum of 500, new slots 300 and 620 give 620, while
    // 300 and 400 leave 500.
    const int seed = update->firstSlot == 0 ? 0 : old;
    int maximum = seed;
    if (m_pVolume)
        for (int i = std::max(update->firstSlot, 0); i < update->count; ++i)
            if (m_pVolume[i] != kNoValue) maximum = std::max(maximum, m_pVolume[i]);
    m_rcUpdate.SetRectEmpty();
    CChartPainterEx* painter = GetPainterEx();
    if (maximum == seed) {
        if (painter) m_rcUpdate = CRect(painter->GetPlotRect());
    } else {
        if (m_nRowCount > 0) m_dValuePerRow = static_cast<double>(maximum) / m_nRowCount;
        m_max = FormulaNumber(static_cast<double>(maximum));
        m_rcUpdate = GetBoundsRect();
    }
    if (host) host->RedrawObject(this);
}

void CDrawTVolume::LayoutTimeColumns() { LayoutTrendTimeColumns(*this, TrendOwner()); }

void CDrawTVolume::RecalAxisScalePos(int keep) {
    CDrawTechKLine::RecalAxisScalePos(keep);
    LayoutTimeColumns();
    if (m_nBarCount != 0 && m_nRowCount > 0) {
        // The maximum is cut to a whole number first, so the row value agrees with the integer
        // maximum handed to the painter.
        m_max = FormulaNumber(static_cast<double>(static_cast<int>(m_max.m_dValue)));
        m_dValuePerRow = m_max.m_dValue / m_nRowCount;
    }
}

// The maximum travels in the record's prevClose field. With write at 0 it is saved there;
// otherwise it is loaded, unless the field holds the no-value mark, and a redraw is requested in
// either case.
int CDrawTVolume::ScaleState(TrendScaleState* state, int write) {
    if (!state) return 0;
    if (!write) {
        state->prevClose = static_cast<int>(m_max.m_dValue);
        return 1;
    }
    if (state->prevClose != kNoValue) m_max = FormulaNumber(static_cast<double>(state->prevClose));
    if (CVqView* host = GetHost()) host->RedrawObject(this);
    return 1;
}

void CDrawTVolume::DrawContent(CDC* dc, int) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || !m_bEnabled || m_nBarCount < 1) return;
    if (TestState(kStateMini) && TestState(kStateHistory)) return;
    // The figure clears its own rectangle (the host's paint keeps old pixels)
    // below the band that the price figure above clears for its axis label.
    if (CVqView* host = GetHost()) {
        CRect area = GetBoundsRect();
        area.top += kAxisLabelOverhang;
        host->DrawBackground(dc, area);
    }
    painter->BeginDraw(dc);
    // Takes the smallest of bars left, visible slots and volumes received, never below zero. With
    // 240 bars, all visible from bar 0, and 100 volumes so far, 100 sticks are drawn.
    const int n = std::max(0, std::min({m_nBarCount - m_nFirstBar, m_nVisibleCount, m_nCount - m_nFirstBar}));
    painter->SetValueRange(0.0, m_max.m_dValue, 0.0, 0.0, m_nPriceDivisor, m_nDecimals, -1);
    painter->DrawGrid();
    painter->DrawAxes();
    if (m_pVolume && n > 0) {
        const std::vector<BarPosition> positions = PositionTable();
        VolumeSticksBlock block;
        block.positions = positions.data();
        block.volumes = m_pVolume + m_nFirstBar;
        block.priceSlots = m_pPriceSlots;
        block.count = std::min<int>(n + m_nReplayOffset, static_cast<int>(positions.size()));
        block.maximum = static_cast<int>(m_max.m_dValue);
        block.minimum = 0.0;
        block.risePen = chartenv::Color(kVolumeRise);
        block.fallPen = chartenv::Color(kVolumeFall);
        painter->DrawTickVolumeSticks(block);
    }
    m_nTitleValuesIndent = 0;
    if (painter->TestFlags(kTitleFlag) && !m_pIndicator) {
        ITrendPage* page = TrendOwner();
        const StockInfo* stock = page ? page->TrendStock() : nullptr;
        const bool forex = stock && MarketClassOf(stock->m_code.m_wMarket) == kMarketClassForex;
        LabelValueItem item(forex ? "跳动量   " : "成交量   ", 0.0, chartenv::ColorValue(kVolumeAxisText), 0, 0);
        m_nTitleValuesIndent = painter->DrawFormattedText({&item}) - 70;
    }
    if (m_pTitleButtons) {
        CRect strip = GetBoundsRect();
        strip.top += 1;
        // A plot that starts close to the top gives a strip of zero height here, not a negative
        // one.
        strip.bottom = std::max(strip.top, m_rcPlot.top - 1);
        m_nTitleButtonsWidth = m_pTitleButtons->LayoutButtons(dc, strip);
    }
    painter->EndDraw();
}

/*
 * Draws one or two borrowed integer series as lines over a range that widens from update to
 * update. OnUpdate stores the pointers and the range, RecalAxisScalePos derives the row step again
 * after a layout, and the drawing helpers work between BeginFrame and the painter's EndDraw.
 * Derived figures supply the title for the slot in m_nTitleIndex. The arrays are not copied, so
 * they must stay alive until an update replaces them.
 */
#include "chart/figures/DrawTSeriesFigure.h"

#include <algorithm>
#include <cmath>

#include "chart/figures/TrendTimeColumns.h"
#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "platform/ui/Dc.h"

namespace {
constexpr int kNoValue = 0x7FFFFFFF;
constexpr DWORD kSeriesPainterStyle = 0x4000;
}  // namespace

CDrawTSeriesFigure::CDrawTSeriesFigure(const CRect& rect, const CRect& margins, int series, SHORT axisTextItem,
                                       const char* name)
    : CDrawTechKLine(rect, margins, -1, 2), m_nSeries(std::clamp(series, 1, 2)) {
    // Widening starts from 0 on both sides, so zero stays in the range: values from 50 to 80 give
    // 0 to 80.
    m_max = FormulaNumber(0.0);
    m_min = FormulaNumber(0.0);
    if (CChartPainterEx* painter = GetPainterEx()) {
        painter->SetFlags(kSeriesPainterStyle);
        painter->SetAxisTextColorItem(chartenv::Color(axisTextItem));
    }
    m_nPriceDivisor = 1;
    m_nDecimals = 0;
    SetName(name);
}

CDrawTSeriesFigure::~CDrawTSeriesFigure() = default;

bool CDrawTSeriesFigure::GetBarTimeText(int bar, CString& out, int) const {
    ITrendPage* page = TrendOwner();
    if (!page) return false;
    out = page->TrendSlotText(bar, 2);
    return true;
}

void CDrawTSeriesFigure::OnUpdate(const TrendUpdate* update, CVqView* host) {
    if (!update) return;
    m_nCount = update->count;
    if (update->count <= 0 || !update->series || update->seriesCount < 1) {
        m_max = FormulaNumber(0.0);
        m_min = FormulaNumber(0.0);
        m_pSeries[0] = m_pSeries[1] = nullptr;
        m_dValuePerRow = 0;
        m_nTitleIndex = -1;
        return;
    }
    m_nTitleIndex = m_nCount - 1;
    // A series the figure was not built for, or that the update lacks, becomes null and is skipped
    // by the scan and by DrawSeriesLine.
    for (int s = 0; s < 2; ++s)
        m_pSeries[s] = s < m_nSeries && s < update->seriesCount ? static_cast<const int32_t*>(update->series[s]) : nullptr;
    const int oldMax = static_cast<int>(m_max.m_dValue);
    const int oldMin = static_cast<int>(m_min.m_dValue);
    int maximum = oldMax, minimum = oldMin;
    for (const int32_t* series : m_pSeries) {
        if (!series) continue;
        // Slots before firstSlot are not scanned again; their values must already be in the stored
        // range.
        for (int i = std::max(update->firstSlot, 0); i < m_nCount; ++i) {
            if (series[i] == kNoValue) continue;
            maximum = std::max(maximum, series[i]);
            minimum = std::min(minimum, series[i]);
        }
    }
    m_rcUpdate.SetRectEmpty();
    // With an unchanged range the axis labels still hold, so only the plot is marked for
    // repainting.
    if (maximum == oldMax && minimum == oldMin) {
        if (CChartPainterEx* painter = GetPainterEx()) m_rcUpdate = CRect(painter->GetPlotRect());
    } else {
        const double d = static_cast<double>(maximum) - minimum;
        m_min = FormulaNumber(static_cast<double>(minimum));
        // A range of -30 to 90 over 4 rows gives a step of 30. Without rows the old step stays,
        // which avoids dividing by zero.
        if (m_nRowCount > 0) m_dValuePerRow = d / m_nRowCount;
        m_max = FormulaNumber(static_cast<double>(minimum) + std::trunc(d));
        m_rcUpdate = GetBoundsRect();
    }
    if (host) host->RedrawObject(this);
}

void CDrawTSeriesFigure::SetCursorIndex(int slot, int y, CDC* dc) {
    SetCursorBar(slot, nullptr, nullptr);
    (void)y;
    m_nTitleIndex = slot >= 0 ? slot : m_nCount - 1;
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || m_rcPlot.Height() <= m_nTitleMinHeight) return;
    // This can run outside a full paint, so it needs its own BeginDraw and EndDraw pair.
    painter->BeginDraw(dc);
    DrawTitleLine(painter);
    painter->EndDraw();
}

void CDrawTSeriesFigure::RecalAxisScalePos(int keep) {
    CDrawTechKLine::RecalAxisScalePos(keep);
    LayoutTrendTimeColumns(*this, TrendOwner());
    if (m_nRowCount > 0 && m_nCount > 0) {
        // The step depends on the row count, so it follows the layout: a range of 120 gives 30 for
        // 4 rows but 20 for 6.
        const double d = m_max.m_dValue - m_min.m_dValue;
        m_dValuePerRow = d / m_nRowCount;
        m_max = FormulaNumber(m_min.m_dValue + std::trunc(d));
    }
}

int CDrawTSeriesFigure::DrawnCount() const {
    // With 240 bars, first bar 100, 60 visible and 130 filled, this is 30. It goes negative when
    // the first bar lies past the filled slots, so callers must test for at least 1.
    return std::min({m_nBarCount - m_nFirstBar, m_nVisibleCount, m_nCount - m_nFirstBar});
}

void CDrawTSeriesFigure::BeginFrame(CDC* dc, CChartPainterEx* painter, int divisor) {
    if (CVqView* host = GetHost()) host->DrawBackground(dc, GetBoundsRect());
    painter->BeginDraw(dc);
    painter->SetValueRange(m_min.m_dValue, m_max.m_dValue, m_dValuePerRow, 0.0, divisor, m_nDecimals, -1);
    painter->DrawGrid();
    painter->DrawAxes();
}

void CDrawTSeriesFigure::DrawSeriesLine(CChartPainterEx* painter, const int32_t* values, int n, SHORT colorItem) {
    if (!values || n < 1) return;
    // The block holds only a pointer into this table, so the table has to live until DrawValueLine
    // returns.
    const std::vector<BarPosition> positions = PositionTable();
    ValueLineBlock block;
    block.positions = positions.data();
    // Values are shifted by the first bar so that entry 0 matches position 0.
    block.values = values + m_nFirstBar;
    block.count = std::min<int>(n + m_nReplayOffset, static_cast<int>(positions.size()));
    block.maximum = m_max.m_dValue;
    block.minimum = m_min.m_dValue;
    block.pen = chartenv::Color(colorItem);
    painter->DrawValueLine(block);
}

void CDrawTSeriesFigure::DrawSingleSeries(CDC* dc, int divisor, SHORT colorItem) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || m_nBarCount < 1) return;
    BeginFrame(dc, painter, divisor);
    const int n = DrawnCount();
    // The frame is already drawn, so a figure without data still shows its grid.
    if (n >= 1) {
        DrawSeriesLine(painter, m_pSeries[0], n, colorItem);
        DrawTitleLine(painter);
    }
    painter->EndDraw();
}

int CDrawTSeriesFigure::ClearTitleBandIfMoved(CChartPainterEx* painter) {
    // This only compares; the code that draws the title must store the new slot in
    // m_nPrevTitleIndex.
    if (m_nTitleIndex == m_nPrevTitleIndex) return 0;
    CDC* dc = painter ? painter->GetDC() : nullptr;
    if (!dc) return 0;
    RECT band = painter->GetTitleRect();
    band.left += 1;
    band.right -= 1;
    dc->FillSolidRect(&band, chartenv::ColorValue(chartenv::kBackground));
    return 1;
}

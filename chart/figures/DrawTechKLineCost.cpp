// The cost distribution as an indicator figure draws it: over the price
// figure of a day page, or across a cost figure of its own.
#include <algorithm>
#include <climits>

#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/BarBuffer.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/CostDistribution.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CVqDataSource.h"

namespace {

constexpr int kDayPeriodCode = 6;

}  // namespace

bool CDrawTechKLine::ShowsCostOverlay() const {
    const CCutTechAnalysis* page = GetPage();
    if (!page || page->GetPeriodCode() != kDayPeriodCode || IsOverlay()) return false;
    if (!m_pIndicator || !m_pIndicator->IsKLineIndicator() || m_pBarBuffer != page->m_pMainBuffer) return false;
    if (!chartenv::TestOption(kMoveCostShown) || !chartenv::TestOption(kMoveCostOverlay)) return false;
    CVqView* host = GetHost();
    return !(host && host->IsAlternateLayout());
}

void CDrawTechKLine::DrawTitleText(CDC* dc) {
    CCutTechAnalysis* page = GetPage();
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !page || !painter || !m_pBarBuffer) return;
    const int count = m_pBarBuffer->m_nBarCount;
    const BarRecord* bars = m_pBarBuffer->GetDisplayBars();
    if (count <= 0 || !bars) return;
    int bar = page->m_nMoveCostBar;
    if (bar < 0 || bar >= count) bar = count - 1;
    CVqDataSource* source = page->m_pDataSource;
    const double shares = source ? source->GetStockInfoValue(kTotalSharesField).m_dValue : INT_MIN;
    const double tradable = source ? source->GetCapital().m_dValue : INT_MIN;
    const bool own = painter->GetDC() == nullptr;
    if (own) painter->BeginDraw(dc);
    // Computed on the scale being drawn, so that the rows meet the candles
    // after any scroll or zoom since the cursor last moved.
    MoveCostState* state = GetMoveCostState();
    if (painter->CalcCostDistribution(bars, count, state, bar, shares)) {
        const RECT plot = painter->GetPlotRect();
        painter->DrawCostDistribution(state, GetMoveCostColours(), plot, tradable);
    }
    if (own) painter->EndDraw();
}

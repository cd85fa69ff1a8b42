/*
 * Draws one integer series as a line, either as a figure of its own or laid over another. OnUpdate
 * first resets the range when an update starts at slot 0, then hands the update to the base class.
 * Drawing, the title and the cursor value all read the stored series.
 */
#include "chart/figures/DrawTotalHoldings.h"

#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/LabelValueItem.h"

namespace {
constexpr SHORT kAxisText = 27;      // 买卖力道纵坐标文本
constexpr SHORT kHoldingsLine = 35;  // the holdings line takes the volume ratio's colour
constexpr int32_t kNoValue = 0x7FFFFFFF;
}  // namespace

CDrawTotalHoldings::CDrawTotalHoldings(const CRect& rect, const CRect& margins)
    : CDrawTSeriesFigure(rect, margins, 1, kAxisText, "[总持指标]") {
    RecalAxisScalePos(0);
}

CDrawTotalHoldings::~CDrawTotalHoldings() = default;

void CDrawTotalHoldings::OnUpdate(const TrendUpdate* update, CVqView* host) {
    const auto* values = update && update->series && update->seriesCount > 0
                             ? static_cast<const int32_t*>(update->series[0])
                             : nullptr;
    // Must run before the base class's OnUpdate, so that the new values meet the restarted range.
    if (values && update->count > 0 && update->firstSlot == 0) {
        // The range restarts at the first value that is one.
        int32_t first = 0;
        // Leading empty slots are skipped: 0x7FFFFFFF, 5200, 5210 starts both bounds at 5200. If
        // no slot has a value, both become 0.
        for (int i = 0; i < update->count; ++i)
            if (values[i] != kNoValue) {
                first = values[i];
                break;
            }
        m_max = FormulaNumber(static_cast<double>(first));
        m_min = FormulaNumber(static_cast<double>(first));
    }
    CDrawTSeriesFigure::OnUpdate(update, host);
}

int CDrawTotalHoldings::GetCursorValue(int slot) const {
    if (!m_pSeries[0] || m_nCount < 1) return 0;
    // Any slot outside the data means the last one: with 240 values, slot 300 reads slot 239.
    if (slot < 0 || slot >= m_nCount) slot = m_nCount - 1;
    return m_pSeries[0][slot];
}

void CDrawTotalHoldings::DrawContent(CDC* dc, int) {
    if (!m_bOverlay) {
        DrawSingleSeries(dc, 1, kHoldingsLine);
        return;
    }
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || m_nBarCount < 1) return;
    painter->BeginDraw(dc);
    painter->SetValueRange(m_min.m_dValue, m_max.m_dValue, m_dValuePerRow, 0.0, 1, m_nDecimals, -1);
    // A range without height draws no line, but EndDraw still has to close BeginDraw.
    if (m_max.m_dValue > m_min.m_dValue) DrawSeriesLine(painter, m_pSeries[0], DrawnCount(), kHoldingsLine);
    painter->EndDraw();
}

void CDrawTotalHoldings::DrawTitleLine(CChartPainterEx* painter) {
    if (m_nTitleIndex < 0 || m_nTitleIndex >= m_nCount || !m_pSeries[0]) return;
    ClearTitleBandIfMoved(painter);
    const LabelValueItem name("总持指标", 0.0, chartenv::ColorValue(kAxisText), 0, 0);
    const LabelValueItem value("总持:", m_pSeries[0][m_nTitleIndex], chartenv::ColorValue(kHoldingsLine), 0, 0);
    m_nTitleValuesIndent = painter->DrawFormattedText({&name, &value}) - 70;
    m_nPrevTitleIndex = m_nTitleIndex;
}

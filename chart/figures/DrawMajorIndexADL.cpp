/*
 * Draws the ADL series as a single line through the shared series figure and supplies the title
 * text for the cursor minute. The constructor reserves room for the title, and the title code
 * remembers the last minute drawn.
 */
#include "chart/figures/DrawMajorIndexADL.h"

#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/LabelValueItem.h"

namespace {
constexpr SHORT kAdlAxisText = 28;  // ＡＤＬ纵坐标文本
constexpr SHORT kAdlLine = 36;      // ＡＤＬ指标线
constexpr int kTitleBand = 15;
}  // namespace

CDrawMajorIndexADL::CDrawMajorIndexADL(const CRect& rect, const CRect& margins)
    : CDrawTSeriesFigure(rect, margins, 1, kAdlAxisText, "[大盘-ADL指标]") {
    if (CChartPainterEx* painter = GetPainterEx()) {
        const RECT m = painter->GetMargins();
        // The extra 15 pixels at the top must be in the margins before RecalAxisScalePos runs
        // below, so that the layout is computed with them.
        painter->SetMargins(m.left, m.top + kTitleBand, m.right, m.bottom);
    }
    m_nTitleMinHeight = 1;
    RecalAxisScalePos(0);
}

CDrawMajorIndexADL::~CDrawMajorIndexADL() = default;

void CDrawMajorIndexADL::DrawContent(CDC* dc, int) {
    if (m_nRowCount <= 0) return;
    DrawSingleSeries(dc, m_nPriceDivisor, kAdlLine);
}

void CDrawMajorIndexADL::DrawTitleLine(CChartPainterEx* painter) {
    if (m_nTitleIndex < 0 || m_nTitleIndex >= m_nCount || !m_pSeries[0]) return;
    // The count depends on m_nPrevTitleIndex still holding the previous minute; it is updated only
    // at the end.
    if (m_nTitleIndex != m_nPrevTitleIndex) ++m_nTitleClears;
    ClearTitleBandIfMoved(painter);
    // A divisor of 0 counts as 1, which avoids dividing by zero.
    const double divisor = m_nPriceDivisor != 0 ? m_nPriceDivisor : 1;
    const LabelValueItem name("ＡＤＬ指标   ", 0.0, chartenv::ColorValue(kAdlAxisText), 0, 0);
    const LabelValueItem value(" ＡＤＬ：", m_pSeries[0][m_nTitleIndex] / divisor, chartenv::ColorValue(kAdlLine), 0, 0);
    m_nTitleValuesIndent = painter->DrawFormattedText({&name, &value}) - 70;
    m_nPrevTitleIndex = m_nTitleIndex;
}

/*
 * Draws the volume ratio as a single line and writes its value into the title. The base class
 * holds the series and the title index; this class supplies the scale of 100, the colours and the
 * title text.
 */
#include "chart/figures/DrawTVolumeRatio.h"

#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/LabelValueItem.h"

namespace {
constexpr SHORT kRatioAxisText = 26;  // 量比纵坐标文本
constexpr SHORT kForceAxisText = 27;  // 买卖力道纵坐标文本
constexpr SHORT kRatioLine = 35;      // 量比指标
}  // namespace

// ---- volume ratio ----------------------------------------------------------------------

CDrawTVolumeRatio::CDrawTVolumeRatio(const CRect& rect, const CRect& margins)
    : CDrawTSeriesFigure(rect, margins, 1, kRatioAxisText, "[量比指标]") {
    m_nTitleMinHeight = 1;
    m_nDecimals = 2;
    RecalAxisScalePos(0);
}

CDrawTVolumeRatio::~CDrawTVolumeRatio() = default;

void CDrawTVolumeRatio::DrawContent(CDC* dc, int) { DrawSingleSeries(dc, 100, kRatioLine); }

void CDrawTVolumeRatio::DrawTitleLine(CChartPainterEx* painter) {
    // Without a series or with an index outside the received slots, the title state stays as it
    // was.
    if (m_nTitleIndex < 0 || m_nTitleIndex >= m_nCount || !m_pSeries[0]) return;
    const LabelValueItem name("量比指标   ", 0.0, chartenv::ColorValue(kForceAxisText), 0, 0);
    // The series holds hundredths, so a stored 153 is shown as 1.53.
    const LabelValueItem value(" 量比：", m_pSeries[0][m_nTitleIndex] / 100.0, chartenv::ColorValue(kRatioLine), 2, 0);
    m_nTitleValuesIndent = painter->DrawFormattedText({&name, &value}) - 70;
    m_nPrevTitleIndex = m_nTitleIndex;
}

/*
 * Draws one series as a line inside the frame of the base figure and, above it, a title with the
 * series value at the title index. The constructor widens the painter's top margin to make room
 * for that title before it asks for the scale. Each paint runs between BeginFrame and EndDraw, and
 * the title is drawn only together with the line.
 */
#include "chart/special/DrawTLongShort.h"

#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/LabelValueItem.h"

namespace {
constexpr SHORT kAxisText = 29;  // 多空纵坐标文本
constexpr SHORT kLine = 37;      // 多空指标线
constexpr int kTitleBand = 15;
constexpr DWORD kLongShortStyle = 0x6000;
}  // namespace

CDrawTLongShort::CDrawTLongShort(const CRect& rect, const CRect& margins)
    : CDrawTSeriesFigure(rect, margins, 1, kAxisText, "[大盘-多空指标]") {
    if (CChartPainterEx* painter = GetPainterEx()) {
        const RECT m = painter->GetMargins();
        painter->SetMargins(m.left, m.top + kTitleBand, m.right, m.bottom);
        painter->SetFlags(kLongShortStyle);
    }
    m_nTitleMinHeight = 1;
    RecalAxisScalePos(0);
}

CDrawTLongShort::~CDrawTLongShort() = default;

void CDrawTLongShort::DrawContent(CDC* dc, int) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || m_nRowCount <= 0 || m_nBarCount < 1) return;
    BeginFrame(dc, painter, m_nPriceDivisor);
    const int n = DrawnCount();
    // Equal extremes leave no range to scale the line by. The line and its title are then skipped,
    // but EndDraw below must still close the frame that BeginFrame opened.
    if (m_max.m_dValue != m_min.m_dValue && m_pSeries[0] && n >= 0) {
        DrawSeriesLine(painter, m_pSeries[0], n, kLine);
        DrawTitleLine(painter);
    }
    painter->EndDraw();
}

void CDrawTLongShort::DrawTitleLine(CChartPainterEx* painter) {
    if (m_nTitleIndex < 0 || m_nTitleIndex >= m_nCount || !m_pSeries[0]) return;
    ClearTitleBandIfMoved(painter);
    // A price unit of 0 counts as 1 (no "inf" in the title).
    const double unit = m_nPriceDivisor != 0 ? m_nPriceDivisor : 1;
    const LabelValueItem name("多空指标   ", 0.0, chartenv::ColorValue(kAxisText), 0, 0);
    const LabelValueItem value(" 多空：", m_pSeries[0][m_nTitleIndex] / unit, chartenv::ColorValue(kLine), 0, 0);
    m_nTitleValuesIndent = painter->DrawFormattedText({&name, &value}) - 70;
    m_nPrevTitleIndex = m_nTitleIndex;
}

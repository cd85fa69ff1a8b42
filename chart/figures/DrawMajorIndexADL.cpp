#include "chart/figures/DrawMajorIndexADL.h"

#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/LabelValueItem.h"
#include "platform/ui/Dc.h"

namespace {
constexpr SHORT kAdlAxisText = 28;        // ＡＤＬ纵坐标文本
constexpr SHORT kLongShortAxisText = 29;  // 多空纵坐标文本
constexpr SHORT kAdlLine = 36;            // ＡＤＬ指标线
constexpr SHORT kLongShortLine = 37;      // 多空指标线
constexpr int kTitleBand = 15;
}  // namespace

CDrawMajorIndexADL::CDrawMajorIndexADL(const CRect& rect, const CRect& margins)
    : CDrawMajorIndexADL(rect, margins, kAdlAxisText, kAdlLine, "[大盘-ADL指标]", "ＡＤＬ指标   ", " ＡＤＬ：") {}

CDrawMajorIndexADL::CDrawMajorIndexADL(const CRect& rect, const CRect& margins, SHORT axisItem, SHORT lineItem,
                                       const char* name, const char* title, const char* valueLabel)
    : CDrawTSeriesFigure(rect, margins, 1, axisItem, name),
      m_nAxisItem(axisItem),
      m_nLineItem(lineItem),
      m_pszTitle(title),
      m_pszValueLabel(valueLabel) {
    if (CChartPainterEx* painter = GetPainterEx()) {
        const RECT m = painter->GetMargins();
        painter->SetMargins(m.left, m.top + kTitleBand, m.right, m.bottom);
    }
    m_nTitleMinHeight = 1;
    RecalAxisScalePos(0);
}

CDrawMajorIndexADL::~CDrawMajorIndexADL() = default;

void CDrawMajorIndexADL::DrawContent(CDC* dc, int) {
    if (m_nRowCount <= 0) return;
    DrawSingleSeries(dc, m_nPriceDivisor, m_nLineItem);
}

void CDrawMajorIndexADL::DrawTitleLine(CChartPainterEx* painter) {
    if (m_nTitleIndex < 0 || m_nTitleIndex >= m_nCount || !m_pSeries[0]) return;
    if (m_nTitleIndex != m_nPrevTitleIndex) {
        ++m_nTitleClears;
        if (CDC* dc = painter->GetDC()) {
            RECT band = painter->GetTitleRect();
            band.left += 1;
            band.right -= 1;
            dc->FillSolidRect(&band, chartenv::ColorValue(chartenv::kBackground));
        }
    }
    const double divisor = m_nPriceDivisor != 0 ? m_nPriceDivisor : 1;
    const LabelValueItem name(m_pszTitle, 0.0, chartenv::ColorValue(m_nAxisItem), 0, 0);
    const LabelValueItem value(m_pszValueLabel, m_pSeries[0][m_nTitleIndex] / divisor, chartenv::ColorValue(m_nLineItem),
                               0, 0);
    m_nTitleValuesIndent = painter->DrawFormattedText({&name, &value}) - 70;
    m_nPrevTitleIndex = m_nTitleIndex;
}

CDrawTLongShort::CDrawTLongShort(const CRect& rect, const CRect& margins)
    : CDrawMajorIndexADL(rect, margins, kLongShortAxisText, kLongShortLine, "[大盘-多空指标]", "多空指标   ",
                         " 多空：") {}

CDrawTLongShort::~CDrawTLongShort() = default;

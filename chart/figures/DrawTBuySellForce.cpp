/*
 * Draws two volume lines and, behind them, bars of their difference. DrawContent fills
 * m_difference from the two series, finds its extremes, and then draws bars, lines and title in
 * that order, so the lines lie over the bars. The buffer must match the slot count, which
 * SetBarCount looks after.
 */
#include "chart/figures/DrawTBuySellForce.h"

#include <algorithm>
#include <cmath>

#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/LabelValueItem.h"
#include "platform/ui/Dc.h"

namespace {
constexpr SHORT kAxisText = 27;     // 买卖力道纵坐标文本
constexpr SHORT kBuyLine = 38;      // 买卖力道之买量
constexpr SHORT kSellLine = 39;     // 买卖力道之卖量
constexpr SHORT kDifference = 16;   // 买卖差值
}  // namespace

CDrawTBuySellForce::CDrawTBuySellForce(const CRect& rect, const CRect& margins)
    : CDrawTSeriesFigure(rect, margins, 2, kAxisText, "[买卖力道]") {
    // A virtual call made in the base constructor cannot reach this class's override, so the
    // buffer gets its size here.
    SetBarCount(m_nBarCount);
}

CDrawTBuySellForce::~CDrawTBuySellForce() = default;

void CDrawTBuySellForce::SetBarCount(int n) {
    // The buffer is zeroed only when its size changes; a negative count is treated as 0.
    if (static_cast<int>(m_difference.size()) != std::max(n, 0)) m_difference.assign(static_cast<size_t>(std::max(n, 0)), 0);
    CDrawTSeriesFigure::SetBarCount(n);
}

// A quarter of the height stays free below the smallest bar, and the differences share the next
// half. For height 200 and differences from -50 to 150: 50 + 200 * 50 / 200 / 2 = 75 pixels above
// the bottom. Equal extremes give 0, which avoids a division by zero.
int CDrawTBuySellForce::ZeroLineOffset(int height, int smallest, int largest) {
    if (largest == smallest) return 0;
    const double h = height;
    return static_cast<int>(std::trunc(h / 4 + h * -static_cast<double>(smallest) / (static_cast<double>(largest) - smallest) / 2 + 0.5));
}

void CDrawTBuySellForce::DrawDifferenceBars(CChartPainterEx* painter, int n, int smallest, int largest) {
    CDC* dc = painter->GetDC();
    const RECT plot = painter->GetPlotRect();
    const int height = plot.bottom - plot.top;
    const int y0 = plot.bottom - ZeroLineOffset(height, smallest, largest);
    // Twice the span squeezes the bars into half the height: with 200 pixels and -50 to 150, a
    // difference of 150 is 200 * 150 / 400 = 75 pixels long and ends 150 above the bottom.
    const double range = 2.0 * (static_cast<double>(largest) - smallest);
    const std::vector<BarPosition> positions = PositionTable();
    const int count = std::min<int>(n + m_nReplayOffset, static_cast<int>(positions.size()));
    CPen rise(PS_SOLID, 1, chartenv::ColorValue(chartenv::kRise));
    CPen fall(PS_SOLID, 1, chartenv::ColorValue(chartenv::kFall));
    CPen* old = dc->SelectObject(&rise);
    for (int k = 0; k < count; ++k) {
        // Positions count from the first visible bar, while the difference buffer counts from slot
        // 0.
        const int slot = m_nFirstBar + k;
        if (slot >= static_cast<int>(m_difference.size())) break;
        const int32_t v = m_difference[slot];
        if (v == 0) continue;
        const int x = static_cast<int>(positions[k].x);
        const int d = static_cast<int>(std::trunc(height * static_cast<double>(v) / range + 0.5));
        dc->SelectObject(v > 0 ? &rise : &fall);
        dc->MoveTo(x, y0);
        dc->LineTo(x, y0 - d);
    }
    // The old pen goes back before rise and fall are destroyed at the end of the function, since a
    // pen must not be deleted while selected.
    dc->SelectObject(old);
}

void CDrawTBuySellForce::DrawContent(CDC* dc, int) {
    CChartPainterEx* painter = GetPainterEx();
    if (!dc || !painter || m_nBarCount < 1) return;
    BeginFrame(dc, painter, m_nPriceDivisor);
    const int32_t* buy = m_pSeries[0];
    const int32_t* sell = m_pSeries[1];
    const int n = DrawnCount();
    if (buy && sell && n >= 1) {
        // Starting both at 0 keeps zero inside the range, so the zero line falls within the plot
        // even if all differences have one sign.
        int largest = 0, smallest = 0;
        const int end = std::min(m_nCount, static_cast<int>(m_difference.size()));
        for (int i = m_nFirstBar; i < end; ++i) {
            // The subtraction is done in 64 bits because two 32-bit volumes can differ by more
            // than an int holds; the result is then clamped.
            const int64_t diff = static_cast<int64_t>(buy[i]) - sell[i];
            m_difference[i] = static_cast<int32_t>(std::clamp<int64_t>(diff, INT32_MIN + 1, INT32_MAX - 1));
            if (m_difference[i] > largest) largest = m_difference[i];
            else if (m_difference[i] < smallest) smallest = m_difference[i];
        }
        // When each difference is 0 there is no span to divide by, and bars, lines and title are
        // all left out.
        if (largest != smallest) {
            DrawDifferenceBars(painter, n, smallest, largest);
            DrawSeriesLine(painter, buy, n, kBuyLine);
            DrawSeriesLine(painter, sell, n, kSellLine);
            DrawTitleLine(painter);
        }
    }
    // Reached also when nothing was drawn, so that BeginFrame has its matching end.
    painter->EndDraw();
}

void CDrawTBuySellForce::DrawTitleLine(CChartPainterEx* painter) {
    const int32_t* buy = m_pSeries[0];
    const int32_t* sell = m_pSeries[1];
    if (m_nTitleIndex < 0 || m_nTitleIndex >= m_nCount || !buy || !sell) return;
    // The band is cleared only when the title minute changed; m_nPrevTitleIndex is updated after
    // the text is drawn.
    if (m_nTitleIndex != m_nPrevTitleIndex && painter->GetDC()) {
        RECT band = painter->GetTitleRect();
        band.left += 1;
        band.right -= 1;
        if (band.right > band.left && band.bottom > band.top)
            painter->GetDC()->FillSolidRect(&band, chartenv::ColorValue(chartenv::kBackground));
    }
    const int divisor = m_nPriceDivisor != 0 ? m_nPriceDivisor : 1;
    // Both volumes are cut to whole units before the difference is taken, so the three numbers
    // shown agree: 1299 and 1150 with divisor 100 show 12, 11 and 1.
    const int b = buy[m_nTitleIndex] / divisor;
    const int s = sell[m_nTitleIndex] / divisor;
    const LabelValueItem name("买卖力道   ", 0.0, chartenv::ColorValue(kAxisText), 0, 0);
    const LabelValueItem buyItem(" Buy：", b, chartenv::ColorValue(kBuyLine), 0, 0);
    const LabelValueItem sellItem(" Sell：", s, chartenv::ColorValue(kSellLine), 0, 0);
    const LabelValueItem diffItem(" Diff：", static_cast<double>(b) - s, chartenv::ColorValue(kDifference), 0, 0);
    m_nTitleValuesIndent = painter->DrawFormattedText({&name, &buyItem, &sellItem, &diffItem}) - 70;
    m_nPrevTitleIndex = m_nTitleIndex;
}

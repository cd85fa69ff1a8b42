/*
 * Spreads the vertical grid lines over the visible slots and stores their x in the figure before
 * telling the painter. The bar positions must already be laid out, since the inner edges are
 * copied from them.
 */
#include "chart/figures/TrendTimeColumns.h"

#include <algorithm>

#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/TrendPage.h"
#include "chart/painter/ChartPainterEx.h"

void LayoutTrendTimeColumns(CDrawTechKLine& f, ITrendPage* page) {
    if (!page || f.m_nVisibleCount < 1 || f.m_barPos.empty()) return;
    int step = page->TrendGridStep();
    if (step < 1) step = 30;
    // A remainder of one slot gets no column of its own: with step 30, 240 and 241 slots make 8
    // columns and 242 make 9.
    f.m_nColumnCount = std::max(1, f.m_nVisibleCount / step + (f.m_nVisibleCount % step > 1 ? 1 : 0));
    const int last = static_cast<int>(f.m_barPos.size()) - 1;
    f.m_columnX.assign(static_cast<size_t>(f.m_nColumnCount) + 1, 0.0f);
    f.m_columnX[0] = static_cast<float>(f.m_rcPlot.left);
    for (int k = 1; k < f.m_nColumnCount; ++k)
        f.m_columnX[k] = f.m_barPos[std::min({step * k, f.m_nVisibleCount - 1, last})].x;
    f.m_columnX[f.m_nColumnCount] = static_cast<float>(f.m_rcPlot.right);
    if (CChartPainterEx* painter = f.GetPainterEx()) {
        painter->SetXDivisions(f.m_nColumnCount);
        painter->SetScaleValues(-1.0, -1.0, -1.0, f.m_nFirstBar, step, -1, -1);
    }
}

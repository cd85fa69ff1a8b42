// CDrawTBuySellForce: the buy/sell force figure "[买卖力道]" of the intraday
// page: the summed bid volumes (series 0) and ask volumes (series 1) as two
// lines, and their difference as bars in the rise and fall colours that
// fill the middle half of the figure around their own zero line.
#pragma once

#include <vector>

#include "chart/figures/DrawTSeriesFigure.h"

class CDrawTBuySellForce : public CDrawTSeriesFigure {
public:
    CDrawTBuySellForce(const CRect& rect, const CRect& margins);
    ~CDrawTBuySellForce() override;

    // Sizes the difference buffer with the slots.
    void SetBarCount(int n) override;
    void DrawContent(CDC* dc, int clip) override;

    // Zero line of differences from smallest to largest on a plot of the
    // given height, as a distance above the plot's bottom.
    static int ZeroLineOffset(int height, int smallest, int largest);
    std::vector<int32_t> m_difference;

protected:
    void DrawTitleLine(CChartPainterEx* painter) override;

private:
    void DrawDifferenceBars(CChartPainterEx* painter, int n, int smallest, int largest);
};

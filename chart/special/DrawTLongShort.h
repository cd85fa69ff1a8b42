// CDrawTLongShort: the long/short figure "[大盘-多空指标]" under an index
// intraday chart: the page's long/short series (which the page keeps alive)
// as one line on a range that only widens during the day, and a title with
// the value at the cursor minute divided by the figure's price unit. A
// series whose values are all equal draws the axes alone.
#pragma once

#include "chart/figures/DrawTSeriesFigure.h"

class CDrawTLongShort : public CDrawTSeriesFigure {
public:
    CDrawTLongShort(const CRect& rect, const CRect& margins);
    ~CDrawTLongShort() override;

    void DrawContent(CDC* dc, int clip) override;

protected:
    void DrawTitleLine(CChartPainterEx* painter) override;
};

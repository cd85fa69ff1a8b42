// CDrawTVolumeRatio: the volume-ratio figure "[量比指标]" of the intraday
// page: one line of the ratio of the day's volume so far to the five-day
// average, stored as ratio x 100 per slot.
#pragma once

#include "chart/figures/DrawTSeriesFigure.h"

class CDrawTVolumeRatio : public CDrawTSeriesFigure {
public:
    CDrawTVolumeRatio(const CRect& rect, const CRect& margins);
    ~CDrawTVolumeRatio() override;
    void DrawContent(CDC* dc, int clip) override;

protected:
    void DrawTitleLine(CChartPainterEx* painter) override;
};

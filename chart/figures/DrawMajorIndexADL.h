// CDrawMajorIndexADL: the advance-decline figure "[大盘-ADL指标]" of the
// index pages: one line of the page's ADL series on a scale from its lowest
// to its highest value so far, and a title with the value at the cursor
// minute (redrawn only when that minute changes).
#pragma once

#include "chart/figures/DrawTSeriesFigure.h"

class CDrawMajorIndexADL : public CDrawTSeriesFigure {
public:
    CDrawMajorIndexADL(const CRect& rect, const CRect& margins);
    ~CDrawMajorIndexADL() override;

    void DrawContent(CDC* dc, int clip) override;
    // The number of times the title band was cleared (a changed title minute).
    int TitleClears() const { return m_nTitleClears; }

protected:
    void DrawTitleLine(CChartPainterEx* painter) override;

private:
    int m_nTitleClears = 0;
};

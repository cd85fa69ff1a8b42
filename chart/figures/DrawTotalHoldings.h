// CDrawTotalHoldings: the total-holdings figure "[总持指标]": the open
// interest of a futures or foreign-market stock at every minute, one line
// on its own range. An update from the first minute starts the range anew
// at the first value (the open interest is far from 0); later updates only
// widen it.
#pragma once

#include "chart/figures/DrawTSeriesFigure.h"

class CDrawTotalHoldings : public CDrawTSeriesFigure {
public:
    CDrawTotalHoldings(const CRect& rect, const CRect& margins);
    ~CDrawTotalHoldings() override;
    void OnUpdate(const TrendUpdate* update, CVqView* host) override;
    void DrawContent(CDC* dc, int clip) override;
    // The holdings at a slot (-1: the last filled one); 0 without data.
    int GetCursorValue(int slot) const;
    // 1 while the figure lies over the volume figure: only its line is
    // drawn, on its own range, over the volume figure's picture.
    BYTE m_bOverlay = 0;

protected:
    void DrawTitleLine(CChartPainterEx* painter) override;
};

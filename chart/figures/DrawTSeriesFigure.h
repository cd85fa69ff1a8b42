// CDrawTSeriesFigure: the common part of the intraday page's lower figures
// that draw one or two of the page's 32-bit series as lines (buy/sell
// force, volume ratio, total holdings). The page hands them a TrendUpdate
// after every answer; the series stay the page's.
//
// Range rules: an update with count 0 clears the figure (no redraw); else
// the maximum and minimum only widen over the values from the update's
// first slot to its count (0x7FFFFFFF marks a slot without a value), the
// step is (maximum - minimum) / rows, and the figure's title shows the
// values at the title slot: the cursor slot, or the last filled one.
#pragma once

#include <cstdint>

#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/TrendPage.h"
#include "chart/figures/TrendUpdate.h"

class CChartPainterEx;

class CDrawTSeriesFigure : public CDrawTechKLine {
public:
    // series: how many of the update's series the figure reads (1 or 2).
    CDrawTSeriesFigure(const CRect& rect, const CRect& margins, int series, SHORT axisTextItem, const char* name);
    ~CDrawTSeriesFigure() override;

    virtual void OnUpdate(const TrendUpdate* update, CVqView* host);
    // Moves the title to the slot (-1: the last filled one); with a DC and a
    // plot taller than minHeight the title is drawn at once.
    void SetCursorIndex(int slot, int y, CDC* dc);
    void RecalAxisScalePos(int keep) override;
    bool IsIntraday() const override { return true; }
    bool GetBarTimeText(int bar, CString& out, int kind) const override;
    ITrendPage* TrendOwner() const { return dynamic_cast<ITrendPage*>(GetOwner()); }

    // The slots drawn: from the first visible one, at most the visible and
    // the filled count.
    int DrawnCount() const;
    int m_nCount = 0;
    const int32_t* m_pSeries[2] = {nullptr, nullptr};
    int m_nTitleIndex = -1;
    int m_nPrevTitleIndex = -1;
    // What the last update asked to repaint: the plot only, or the figure.
    CRect m_rcUpdate;

protected:
    // Clears the figure's rectangle, sets the range and draws grid and axes.
    void BeginFrame(CDC* dc, CChartPainterEx* painter, int divisor);
    void DrawSeriesLine(CChartPainterEx* painter, const int32_t* values, int n, SHORT colorItem);
    // Frame, the first series as a line and the title.
    void DrawSingleSeries(CDC* dc, int divisor, SHORT colorItem);
    virtual void DrawTitleLine(CChartPainterEx* painter) = 0;
    // A title for another slot than the one drawn last first clears the
    // title band (one pixel in from either side) with the background; 1
    // when it did.
    int ClearTitleBandIfMoved(CChartPainterEx* painter);
    // The plot height above which SetCursorIndex draws the title.
    int m_nTitleMinHeight = 0;

private:
    int m_nSeries = 1;
};

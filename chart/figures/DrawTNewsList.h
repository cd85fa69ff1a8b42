// CDrawTNewsList: the news figure of the intraday page (sub-figure mode
// '5'): the place in which the stock's news articles are listed. The news
// window is the information service's; until it exists the figure shows
// its frame and takes no minute.
#pragma once

#include "chart/figures/DrawTechKLine.h"

class CDrawTNewsList : public CDrawTechKLine {
public:
    CDrawTNewsList(const CRect& rect, const CRect& margins);
    ~CDrawTNewsList() override;
    // Frames the figure's rectangle, narrowed by the side margins.
    void DrawContent(CDC* dc, int clip) override;
    // The list has no minutes.
    int HitTestBar(int, int, BOOL) const override { return -1; }
    // The rectangle the figure last framed; empty before.
    const CRect& GetListRect() const { return m_rcList; }

private:
    CRect m_rcList;
};

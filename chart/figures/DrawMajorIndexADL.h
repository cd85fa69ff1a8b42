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
    CDrawMajorIndexADL(const CRect& rect, const CRect& margins, SHORT axisItem, SHORT lineItem, const char* name,
                       const char* title, const char* valueLabel);
    void DrawTitleLine(CChartPainterEx* painter) override;

private:
    SHORT m_nAxisItem;
    SHORT m_nLineItem;
    const char* m_pszTitle;
    const char* m_pszValueLabel;
    int m_nTitleClears = 0;
};

// CDrawTLongShort: the long/short figure "[大盘-多空指标]": rising minus
// falling stocks per minute as one line in "多空指标线", drawn as the ADL
// figure draws its series.
class CDrawTLongShort : public CDrawMajorIndexADL {
public:
    CDrawTLongShort(const CRect& rect, const CRect& margins);
    ~CDrawTLongShort() override;
};

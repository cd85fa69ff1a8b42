// CDrawRatioTool: a line tool whose lines stand at the ratios of its table
// (the fan and box tools, the price and time ratio lines). Its tag names its
// profile entries (pen, open ends and the "Percent" list); its archive holds
// the line's part, then the table; its properties are the line's own.
#pragma once

#include <initializer_list>

#include "chart/drawing/DrawLineBase.h"
#include "chart/drawing/RatioTable.h"

class CDrawRatioTool : public CDrawLineBase {
public:
    // The tool opens the ends of openEnds, then takes its defaults, and the
    // profile's style and ratios of the tag over them.
    CDrawRatioTool(const CRect& rect, CVqMinuteFigure* figure, const char* tag, DWORD openEnds,
                   std::initializer_list<double> defaults);
    const char* GetTag() const override { return m_pszTag; }
    void Serialize(CArchive& ar) override;
    void EditProperties(int handle, CVqView* host) override;

    CRatioTable m_ratios;

protected:
    // The tool's rectangle, with the corner of anchor handle 1 (left top) or
    // 2 (right bottom) at point; false, the rectangle as it is, for another
    // handle.
    bool RectWithAnchorAt(int handle, CPoint point, CRect& rect) const;

private:
    const char* m_pszTag;
};

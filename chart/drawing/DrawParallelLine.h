// The parallel line (30086, "prline"): a base line through both anchors
// (open ends by default) and lines parallel to it, one at a signed pixel
// distance from the first anchor (default 20) and one per ratio entry at
// that fraction of the distance. Parallels always span the painter
// rectangle. Grip 3 sets the distance, grips 4-15 the ratios; those changes
// reach the file with the tool's next commit.
#pragma once

#include "chart/drawing/DrawLineBase.h"
#include "chart/drawing/RatioTable.h"

class CDrawParallelLine : public CDrawLineBase {
public:
    CDrawParallelLine(const CRect& rect, CVqMinuteFigure* figure);
    const char* GetTag() const override { return "prline"; }
    void Serialize(CArchive& ar) override;
    int GetHandleCount() const override { return 3 + m_ratios.ActiveCount(); }
    CPoint GetHandlePoint(int handle) const override;
    HCURSOR GetHandleCursor(int handle) const override;
    CLineSegment GetLine(int index) override;
    void DrawLines(CDC* dc) override;
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    void EditProperties(int handle, CVqView* host) override;
    // The point at signed distance d from the first anchor, perpendicular
    // to the base line (rounded half away from zero, then truncated).
    CPoint PointAtDistance(int d) const;
    // The point's signed whole-pixel distance from the base line.
    int DistanceFromBase(CPoint point) const;

    CRatioTable m_ratios;
    int m_nDistance = 20;
};

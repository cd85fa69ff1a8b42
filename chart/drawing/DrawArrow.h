// The arrows: a small filled arrow at a point, up (30099, "UpArrow", tip 4
// pixels below the anchor) or down (30100, "DownArrow", tip 11 below). The
// type code decides the shape; any handle moves the arrow without resizing
// it, and only after the user's own press on it.
#pragma once

#include "chart/drawing/DrawLineBase.h"

class CDrawArrow : public CDrawLineBase {
public:
    CDrawArrow(const CRect& rect, CVqMinuteFigure* figure, int code);
    const char* GetTag() const override { return m_nTypeCode == 30099 ? "UpArrow" : "DownArrow"; }
    HCURSOR GetHandleCursor(int handle) const override;
    CLineSegment GetLine(int index) override;
    void DrawContent(CDC* dc, int clip) override;
    void DrawLines(CDC* dc) override;
    // Modes 1 and 2 show handle 1 alone, mode 3 all eight.
    void DrawTracker(CDC* dc, int mode, const CRect& clip) override;
    int MouseHit(CPoint point, CVqView* host, int kind, UINT flags) override;
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    void EditProperties(int handle, CVqView* host) override;
    // The arrow's outline for its rectangle (seven points).
    static void Outline(int code, const CRect& rect, POINT out[7]);

protected:
    // The arrow's fixed size at its first anchor.
    BOOL PlaceFromAnchors(CRect& out) override;
};

// The shape tools: the rectangle between two anchors (30095, "dwrect"), the
// arc (30096, "ArcLine1"), the half ellipse from the first anchor through
// the second to the first's mirror image, and the half arc (30097,
// "ArcLine2"), a base line with half circles around its first point at
// fractions of its length. Arcs run counter-clockwise from their start.
#pragma once

#include "chart/drawing/DrawLineBase.h"
#include "chart/drawing/RatioTable.h"

class CDrawRectangle : public CDrawLineBase {
public:
    CDrawRectangle(const CRect& rect, CVqMinuteFigure* figure);
    const char* GetTag() const override { return "dwrect"; }
    HCURSOR GetHandleCursor(int handle) const override;
    // The edges: 1 top, 3 right, 5 bottom, 7 left.
    CLineSegment GetLine(int index) override;
    void DrawLines(CDC* dc) override;
    // Each handle moves its own side or corner.
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    void EditProperties(int handle, CVqView* host) override;
};

class CDrawArc : public CDrawLineBase {
public:
    CDrawArc(const CRect& rect, CVqMinuteFigure* figure);
    const char* GetTag() const override { return "ArcLine1"; }
    int GetHandleCount() const override { return 2; }
    CPoint GetHandlePoint(int handle) const override;
    HCURSOR GetHandleCursor(int handle) const override { return TwoHandleCursor(handle); }
    CLineSegment GetLine(int index) override;
    void DrawLines(CDC* dc) override;
    // A handle, else -1 near the arc's whole ellipse.
    int MouseHit(CPoint point, CVqView* host, int kind, UINT flags) override;
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    void EditProperties(int handle, CVqView* host) override;

protected:
    CDrawArc(const CRect& rect, CVqMinuteFigure* figure, const char* tag);
    // The handle whose 7 x 7 box holds the point, else 0.
    int HitGrip(CPoint point, CVqView* host) const;
    // Handles 1 and 2 move the anchors, a line the whole tool; the new
    // rectangle, or an empty one when the move is the preview or none.
    BOOL MovedRect(int handle, CPoint point, CRect& out) const;
};

class CDrawHalfArc : public CDrawArc {
public:
    CDrawHalfArc(const CRect& rect, CVqMinuteFigure* figure);
    const char* GetTag() const override { return "ArcLine2"; }
    void Serialize(CArchive& ar) override;
    int GetHandleCount() const override { return 3 + m_ratios.ActiveCount(); }
    CPoint GetHandlePoint(int handle) const override;
    CLineSegment GetLine(int index) override;
    void DrawLines(CDC* dc) override;
    int MouseHit(CPoint point, CVqView* host, int kind, UINT flags) override;
    void TrackRect(int handle, CPoint point, CVqView* host, UINT flags) override;
    void EditProperties(int handle, CVqView* host) override;

    CRatioTable m_ratios;
    double m_dBaseLength = 1.0;  // stored, not read back for drawing
};

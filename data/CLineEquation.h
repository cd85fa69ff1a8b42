// Line geometry of the chart drawing tools, in screen pixels: CLineEquation,
// an infinite line through a point with a slope, and CLineSegment, a line
// with its two end points. Results are truncated toward zero unless said
// otherwise. A vertical line has its flag set and the slope DBL_MAX.
#pragma once

#include <cfloat>

#include "platform/Geometry.h"

class CArchive;

class CLineEquation {
public:
    CLineEquation() = default;
    // The line through (x1, y1) and (x2, y2); vertical when x1 == x2.
    CLineEquation(int x1, int y1, int x2, int y2);
    // isSlope set: value is the slope; otherwise an angle in radians.
    CLineEquation(POINT point, double value, bool isSlope);
    virtual ~CLineEquation() = default;
    CLineEquation(const CLineEquation&) = default;
    CLineEquation& operator=(const CLineEquation&) = default;

    // Stores and loads nothing (the tools keep their own points).
    virtual void Serialize(CArchive&) {}

    bool IsVertical() const { return m_bVertical; }
    bool IsHorizontal() const { return !m_bVertical && m_dSlope == 0; }
    double GetSlope() const { return m_dSlope; }
    POINT GetOrigin() const { return POINT{m_x0, m_y0}; }

    bool GetY(int x, int& y) const;
    bool GetX(int y, int& x) const;
    bool Intersect(const CLineEquation& other, POINT& point) const;
    // Signed distance: negative when the point lies left of its foot.
    int DistanceTo(POINT point) const;
    // |DistanceTo| < 3.
    bool IsNear(POINT point) const;
    // The point d pixels along the line from start (when given and near the
    // line) or from the line's own point.
    POINT PointAt(double d, const POINT* start = nullptr) const;
    CLineEquation Perpendicular(const POINT* through = nullptr) const;
    // 0 (no edge met), 1 (one point, segment p-p) or 2 (segment p1-p2) with
    // the line's part inside the rectangle (edges as stored).
    int ClipToRect(const RECT& rect, RECT& segment) const;

protected:
    int m_x0 = 0;
    int m_y0 = 0;
    double m_dSlope = 0;
    bool m_bVertical = false;
};

class CLineSegment : public CLineEquation {
public:
    CLineSegment() = default;
    CLineSegment(int x1, int y1, int x2, int y2);

    void Serialize(CArchive&) override {}

    // The ends: first as (left, top), second as (right, bottom), unsorted.
    RECT& GetEnds() { return m_ends; }
    const RECT& GetEnds() const { return m_ends; }
    bool IsNull() const { return m_ends.left == 0 && m_ends.top == 0 && m_ends.right == 0 && m_ends.bottom == 0; }
    // Near the line, and within the segment's x range or its y range (either
    // admits the point, so the test reaches past an end along the line).
    bool LineHitTest(POINT point) const;

private:
    RECT m_ends{0, 0, 0, 0};
};

/*
 * Does line arithmetic on a double slope plus an integer origin, cutting results to whole pixels
 * last. Vertical and horizontal lines are split off before the slope is divided by or inverted, so
 * each method keeps its own cases for them. DistanceTo meets the line with a perpendicular through
 * Intersect, and IsNear, PointAt and the segment's hit test build on that distance. ClipToRect
 * works from GetX and GetY, one rectangle edge at a time.
 */
#include "data/CLineEquation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/NumericUtil.h"

CLineEquation::CLineEquation(int x1, int y1, int x2, int y2) : m_x0(x1), m_y0(y1) {
    if (x1 == x2) {
        m_bVertical = true;
        m_dSlope = DBL_MAX;
    } else {
        m_dSlope = static_cast<double>(y2 - y1) / static_cast<double>(x2 - x1);
    }
}

// Only a slope of exactly DBL_MAX raises the flag. The tangent of a double near pi/2 is about
// 1.6e16, so a line given by angle stays slanted, however steep.
CLineEquation::CLineEquation(POINT point, double value, bool isSlope) : m_x0(point.x), m_y0(point.y) {
    m_dSlope = isSlope ? value : std::tan(value);
    m_bVertical = m_dSlope == DBL_MAX;
}

bool CLineEquation::GetY(int x, int& y) const {
    if (m_bVertical) return false;
    y = TruncateToInt32((x - m_x0) * m_dSlope + m_y0);
    return true;
}

bool CLineEquation::GetX(int y, int& x) const {
    if (m_bVertical) {
        x = m_x0;
        return true;
    }
    if (m_dSlope == 0) return false;
    x = TruncateToInt32((y - m_y0) / m_dSlope + m_x0);
    return true;
}

bool CLineEquation::Intersect(const CLineEquation& other, POINT& point) const {
    if (m_bVertical && other.m_bVertical) return false;
    // The slopes are compared exactly. Equal slopes would divide by zero below, so two lines lying
    // on each other also count as not meeting.
    if (!m_bVertical && !other.m_bVertical && m_dSlope == other.m_dSlope) return false;
    if (m_bVertical || other.m_bVertical) {
        const CLineEquation& vertical = m_bVertical ? *this : other;
        const CLineEquation& slanted = m_bVertical ? other : *this;
        int y = 0;
        slanted.GetY(vertical.m_x0, y);
        point = POINT{vertical.m_x0, y};
        return true;
    }
    const double ka = m_dSlope, kb = other.m_dSlope;
    // Equates the two line formulas and solves for x. Slope 1 through (0,0) and slope -1 through
    // (0,4) give 4 / 2 = 2, and y is then 2. The untruncated x goes into y, so the rounding loss
    // doesn't grow with the slope.
    const double x = ((other.m_y0 - m_y0) + (ka * m_x0 - kb * other.m_x0)) / (ka - kb);
    const double y = ka * (x - m_x0) + m_y0;
    point = POINT{TruncateToInt32(x), TruncateToInt32(y)};
    return true;
}

int CLineEquation::DistanceTo(POINT point) const {
    // On a horizontal line the sign comes from y: negative above the line on screen. This case
    // must come first, since -1 / slope below needs a slope other than zero.
    if (IsHorizontal()) return point.y - m_y0;
    if (m_bVertical) return point.x - m_x0;
    POINT foot{0, 0};
    Intersect(CLineEquation(point, -1 / m_dSlope, true), foot);
    const double dx = foot.x - point.x, dy = foot.y - point.y;
    // The foot is already in whole pixels and the length is truncated again. For slope 1 through
    // (0,0) and point (4,0) the foot is (2,2) and the root of 8 gives 2, so IsNear accepts it.
    const int distance = TruncateToInt32(std::sqrt(dy * dy + dx * dx));
    return point.x < foot.x ? -distance : distance;
}

bool CLineEquation::IsNear(POINT point) const { return std::abs(DistanceTo(point)) < 3; }

POINT CLineEquation::PointAt(double d, const POINT* start) const {
    // A start that is near but off the line is used as it is, not moved onto the line; one too far
    // away is ignored.
    const POINT from = start && IsNear(*start) ? *start : POINT{m_x0, m_y0};
    if (m_bVertical) return POINT{from.x, from.y + TruncateToInt32(d)};
    // From d² = dx² × (1 + slope²). With slope 0.75 and d = 5, dx is 4 and the y step 3. The root
    // loses the sign, which the next line restores.
    double dx = std::sqrt(d * d / (m_dSlope * m_dSlope + 1));
    if (d < 0) dx = -dx;
    return POINT{from.x + TruncateToInt32(dx + 0.5), from.y + TruncateToInt32(dx * m_dSlope + 0.5)};
}

CLineEquation CLineEquation::Perpendicular(const POINT* through) const {
    const POINT at = through ? *through : POINT{m_x0, m_y0};
    if (IsHorizontal()) return CLineEquation(at, DBL_MAX, true);
    if (m_bVertical) return CLineEquation(at, 0.0, true);
    return CLineEquation(at, -1 / m_dSlope, true);
}

int CLineEquation::ClipToRect(const RECT& r, RECT& segment) const {
    if (IsHorizontal()) {
        if (r.top > m_y0 || m_y0 > r.bottom) return 0;
        segment = RECT{r.left, m_y0, r.right, m_y0};
        return 2;
    }
    if (m_bVertical) {
        if (r.left > m_x0 || m_x0 > r.right) return 0;
        segment = RECT{m_x0, r.top, m_x0, r.bottom};
        return 2;
    }
    const int left = r.left, top = r.top, right = r.right, bottom = r.bottom;  // RECT is packed
    const int minY = std::min(top, bottom), maxY = std::max(top, bottom);
    const int minX = std::min(left, right), maxX = std::max(left, right);
    POINT points[2] = {};
    int hits = 0;
    auto store = [&](POINT p) {
        if (hits < 2) points[hits] = p;
        ++hits;
    };
    int v = 0;
    if (GetY(r.left, v) && minY <= v && v <= maxY) store(POINT{r.left, v});
    if (GetX(r.top, v) && minX <= v && v <= maxX) store(POINT{v, r.top});
    if (GetY(r.right, v) && minY <= v && v <= maxY) store(POINT{r.right, v});
    // The left bound is strict here because a line through the bottom left corner was already
    // counted on the left edge.
    if (GetX(r.bottom, v) && minX < v && v <= maxX) store(POINT{v, r.bottom});
    if (hits == 0) return 0;
    if (hits == 1) points[1] = points[0];
    segment = RECT{points[0].x, points[0].y, points[1].x, points[1].y};
    return hits == 1 ? 1 : 2;
}

CLineSegment::CLineSegment(int x1, int y1, int x2, int y2)
    : CLineEquation(x1, y1, x2, y2), m_ends{x1, y1, x2, y2} {}

bool CLineSegment::LineHitTest(POINT point) const {
    const int x1 = m_ends.left, y1 = m_ends.top, x2 = m_ends.right, y2 = m_ends.bottom;  // RECT is packed
    const bool inX = std::min(x1, x2) <= point.x && point.x <= std::max(x1, x2);
    const bool inY = std::min(y1, y2) <= point.y && point.y <= std::max(y1, y2);
    // One range is enough so that upright or flat segments can be hit from beside: for x = 10, y 0
    // to 50, the point (12,20) is outside the x range but passes by y at distance 2.
    return (inX || inY) && IsNear(point);
}

/*
 * Draws, hit-tests and drags a rectangle, a half ellipse and a set of concentric half circles
 * spanned by two anchors. A mouse press goes through MouseHit, which for the arcs returns a
 * positive grip number, a negative value for the curve or 0 for a miss. TrackRect takes that
 * number: a negative one moves the whole tool, a positive one builds a changed rectangle for
 * SetRectOnHost. The half arc shares the arc's grip test and corner moves but has its own curves,
 * ratios and archive part.
 */
#include "chart/drawing/DrawShapes.h"

#include <cmath>
#include <cstdint>

#include "chart/framework/DrawingPropertyRecord.h"
#include "chart/framework/VqView.h"
#include "platform/Archive.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"

namespace {

// The record points at the caller's state word, which must outlive it.
DrawingPropertyRecord StateBlock(DWORD* state) { return {kPropStateWord, state, static_cast<int>(sizeof(DWORD))}; }

}  // namespace

// ---- rectangle ----

CDrawRectangle::CDrawRectangle(const CRect& rect, CVqMinuteFigure* figure) : CDrawLineBase(rect, figure) {
    LoadDefaultStyle("dwrect");
}

// A negative handle means the whole tool and gets the move cursor; 0 and numbers above 8 get none.
HCURSOR CDrawRectangle::GetHandleCursor(int handle) const {
    if (handle < 0) return LoadCursor(nullptr, IDC_SIZEALL);
    return handle >= 1 && handle <= 8 ? CVqDrawObj::GetHandleCursor(handle) : nullptr;
}

CLineSegment CDrawRectangle::GetLine(int index) {
    return BoxEdge(index);
}

void CDrawRectangle::DrawLines(CDC* dc) {
    // Odd numbers only: in TrackRect these are the corners, the even ones the sides.
    for (int i = 1; i < GetHandleCount(); i += 2) DrawSegment(dc, GetLine(i));
}

void CDrawRectangle::TrackRect(int handle, CPoint p, CVqView* host, UINT) {
    if (handle < 0) {
        TrackWhole(p, host);
        return;
    }
    CRect r = m_rect;
    // Handles run clockwise from the left top corner. Odd ones move two sides, even ones a single
    // side, and any other number changes nothing.
    switch (handle) {
    case 1: r.left = p.x, r.top = p.y; break;
    case 2: r.top = p.y; break;
    case 3: r.right = p.x, r.top = p.y; break;
    case 4: r.right = p.x; break;
    case 5: r.right = p.x, r.bottom = p.y; break;
    case 6: r.bottom = p.y; break;
    case 7: r.left = p.x, r.bottom = p.y; break;
    case 8: r.left = p.x; break;
    default: return;
    }
    SetRectOnHost(r, host);
}

void CDrawRectangle::EditProperties(int, CVqView* host) { ShowProperties(host, nullptr, 0); }

// ---- arc ----

CDrawArc::CDrawArc(const CRect& rect, CVqMinuteFigure* figure) : CDrawArc(rect, figure, "ArcLine1") {}

CDrawArc::CDrawArc(const CRect& rect, CVqMinuteFigure* figure, const char* tag) : CDrawLineBase(rect, figure) {
    // A derived tool passes null to skip this load and take the style of its own tag.
    if (tag) LoadDefaultStyle(tag);
}

CPoint CDrawArc::GetHandlePoint(int handle) const {
    if (handle == 1) return m_rect.TopLeft();
    if (handle == 2) return m_rect.BottomRight();
    return CPoint(0, 0);
}

CLineSegment CDrawArc::GetLine(int) {
    const CValuePointPair& a = GetAnchors();
    return MakeSegment(a.first, a.second, m_dwState);
}

void CDrawArc::DrawLines(CDC* dc) {
    const CLineSegment s = GetLine(0);
    if (s.IsNull()) return;
    const RECT e = s.GetEnds();  // a copy: the segment is packed
    const int x1 = e.left, y1 = e.top, x2 = e.right, y2 = e.bottom;
    const int dx = x2 - x1, dy = y2 - y1;
    // The ellipse is centred on (x2, y1), twice the anchors' span in size. Anchors (0, 0) and (40,
    // 30) give the box (0, -30, 80, 30), and the curve runs from (0, 0) through the second anchor
    // to (80, 0).
    const CRect box(x1, y1 - dy, x2 + dx, y2);
    // Each case on its own: with dx 0 and dy >= 0 both halves are drawn.
    if (dy >= 0 && dx >= 0) dc->Arc(box.left, box.top, box.right, box.bottom, x1, y1, x2 + dx, y1);
    // Arc runs counterclockwise by default, so swapping start and end picks the other half, the
    // one the second anchor lies on.
    if (dy < 0 && dx >= 0) dc->Arc(box.left, box.top, box.right, box.bottom, x2 + dx, y1, x1, y1);
    if (dy >= 0 && dx <= 0) dc->Arc(box.left, box.top, box.right, box.bottom, x2 + dx, y1, x1, y1);
    if (dy < 0 && dx < 0) dc->Arc(box.left, box.top, box.right, box.bottom, x1, y1, x2 + dx, y1);
}

int CDrawArc::HitGrip(CPoint point, CVqView*) const {
    for (int i = 1; i <= GetGripCount(); ++i) {
        const CPoint p = GetHandlePoint(i);
        // (-1, -1) marks a handle without a point, as the half arc returns it.
        if (p == CPoint(-1, -1)) continue;
        if (std::abs(point.x - p.x) <= 3 && std::abs(point.y - p.y) <= 3) return i;
    }
    return 0;
}

int CDrawArc::MouseHit(CPoint point, CVqView* host, int kind, UINT flags) {
    if (const int grip = HitGrip(point, host)) return grip;
    BeginTrack(point.x, point.y, host, kind, flags);
    const CLineSegment s = GetLine(0);
    if (s.IsNull()) return 0;
    const RECT e = s.GetEnds();  // a copy: the segment is packed
    // The products below multiply four lengths, which soon exceeds 32 bits, hence the 64-bit
    // values.
    const int64_t dx = e.right - e.left, dy = e.bottom - e.top;
    const int64_t px = point.x - e.right, py = point.y - e.top;
    // This is the ellipse equation multiplied out, so a flat arc causes no division by zero. With
    // anchors (0, 0) and (200, 100), w is 400,000,000: the point (200, 101) gives 408,040,000 and
    // hits, (200, 102) gives 416,160,000 and misses.
    const int64_t v = px * px * dy * dy + py * py * dx * dx;
    const int64_t w = dx * dx * dy * dy;
    return w - 10000000 < v && v < w + 10000000 ? -1 : 0;
}

BOOL CDrawArc::MovedRect(int handle, CPoint point, CRect& out) const {
    out = m_rect;
    // The sides may cross over; the arc then gets a negative span, which DrawLines handles by
    // sign.
    if (handle == 1) out.left = point.x, out.top = point.y;
    else if (handle == 2) out.right = point.x, out.bottom = point.y;
    else return FALSE;
    return TRUE;
}

void CDrawArc::TrackRect(int handle, CPoint point, CVqView* host, UINT) {
    if (handle < 0) {
        TrackWhole(point, host);
        return;
    }
    CRect rect;
    if (MovedRect(handle, point, rect)) SetRectOnHost(rect, host);
}

void CDrawArc::EditProperties(int, CVqView* host) {
    const DrawingPropertyRecord state = StateBlock(&m_dwState);
    ShowProperties(host, &state, 1);
}

// ---- half arc ----

CDrawHalfArc::CDrawHalfArc(const CRect& rect, CVqMinuteFigure* figure) : CDrawArc(rect, figure, nullptr) {
    m_ratios.SetDefaults({0.666666, 0.611111, 0.5, 0.388888, 0.333333});
    LoadDefaultStyle("ArcLine2");
    m_ratios.LoadFromProfile("ArcLine2");
}

void CDrawHalfArc::Serialize(CArchive& ar) {
    CDrawLineBase::Serialize(ar);
    m_ratios.Serialize(ar);
    // The base length comes after the ratios, on writing and on reading alike.
    if (ar.IsStoring()) {
        ar << m_dBaseLength;
    } else {
        ar >> m_dBaseLength;
    }
}

CPoint CDrawHalfArc::GetHandlePoint(int handle) const {
    if (handle == 1) return m_rect.TopLeft();
    if (handle == 2) return m_rect.BottomRight();
    return CPoint(-1, -1);
}

CLineSegment CDrawHalfArc::GetLine(int index) {
    // Both indices give the same line between the anchors; any other gives an empty one.
    return index == 1 || index == 2 ? CDrawArc::GetLine(index) : CLineSegment();
}

void CDrawHalfArc::DrawLines(CDC* dc) {
    const CLineSegment s = GetLine(1);
    if (s.IsNull()) return;
    DrawSegment(dc, s);
    const RECT e = s.GetEnds();  // a copy: the segment is packed
    const int x1 = e.left, y1 = e.top, x2 = e.right, y2 = e.bottom;
    const double dx = x1 - x2, dy = y2 - y1;
    // The anchors' distance is the full radius. Anchors 30 across and 40 down give 50, and a ratio
    // of 0.5 draws a half circle of radius 25 around the first anchor.
    const int r = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    for (double entry : m_ratios.m_values) {
        if (entry <= 0) continue;
        const int d = static_cast<int>(r * entry);
        // The half circles open towards the second anchor: the upper half when it lies above the
        // first, else the lower.
        if (y2 - y1 < 0) dc->Arc(x1 - d, y1 - d, x1 + d, y1 + d, x1 + d, y1, x1 - d, y1);
        else dc->Arc(x1 - d, y1 - d, x1 + d, y1 + d, x1 - d, y1, x1 + d, y1);
    }
}

int CDrawHalfArc::MouseHit(CPoint point, CVqView* host, int kind, UINT flags) {
    if (const int grip = HitGrip(point, host)) return grip;
    BeginTrack(point.x, point.y, host, kind, flags);
    const CLineSegment s = GetLine(1);
    if (s.IsNull()) return 0;
    for (int j = 1; j <= 2; ++j)
        if (GetLine(j).LineHitTest(POINT{point.x, point.y})) return -j;
    const RECT e = s.GetEnds();  // a copy: the segment is packed
    const double lx = e.right - e.left, ly = e.bottom - e.top;
    const double d2 = lx * lx + ly * ly;
    const double hx = point.x - e.left, hy = point.y - e.top;
    const double h = hx * hx + hy * hy;
    for (int k = 0; k < 5; ++k) {
        // Squared distances are compared, which saves the roots. For anchors 30 by 40 apart and
        // ratio 0.5, g is 625, so distances of about 20.6 to 28.7 hit; the band narrows as the
        // radius grows.
        const double g = m_ratios[k] * m_ratios[k] * d2;
        if (g - 200 < h && h < g + 200) return -1;
    }
    return 0;
}

void CDrawHalfArc::TrackRect(int handle, CPoint point, CVqView* host, UINT flags) {
    auto lengthOf = [](const CRect& r) {
        const double w = r.left - r.right, h = r.top - r.bottom;
        return std::sqrt(w * w + h * h);
    };
    if (handle < 0) {
        if (host && host->IsMouseMessage(WM_LBUTTONUP)) {
            CRect moved = m_rect;
            moved.OffsetRect(point.x - m_ptDragStart.x, point.y - m_ptDragStart.y);
            // A shift keeps the length, so this measures the stored rectangle's diagonal.
            m_dBaseLength = lengthOf(moved);
        }
        TrackWhole(point, host);
        return;
    }
    (void)flags;
    CRect rect;
    if (!MovedRect(handle, point, rect)) return;
    m_dBaseLength = lengthOf(rect);
    SetRectOnHost(rect, host);
}

void CDrawHalfArc::EditProperties(int, CVqView* host) { ShowProperties(host, nullptr, 0); }

/*
 * Turns grip numbers into signed distances from a base line, and those distances into lines with
 * the base line's slope. DrawLines asks GetLine for each number; GetLine takes a parallel's point
 * from GetHandlePoint, which gets it from PointAtDistance. Dragging runs the other way: TrackRect
 * measures the pointer with DistanceFromBase and stores a distance or a ratio. While the preview
 * tag is set, the drawing path reads m_rcPreview in place of m_rect.
 */
#include "chart/drawing/DrawParallelLine.h"

#include <cmath>

#include "chart/framework/VqView.h"
#include "platform/Archive.h"
#include "platform/ui/Cursor.h"

namespace {
// Marks a grip without a place; GetLine answers it with an empty segment, so that parallel is not
// drawn.
const CPoint kNoPoint(-1, -1);
}

CDrawParallelLine::CDrawParallelLine(const CRect& rect, CVqMinuteFigure* figure) : CDrawLineBase(rect, figure) {
    // Both ends open must be set before the profile is read, because an absent key keeps the value
    // found here.
    m_dwState |= kLeftOpen | kRightOpen;
    LoadDefaultStyle("prline");
    m_ratios.LoadFromProfile("prline");
}

void CDrawParallelLine::Serialize(CArchive& ar) {
    CDrawLineBase::Serialize(ar);
    m_ratios.Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nDistance);
    } else {
        LONG d = 0;
        ar >> d;
        m_nDistance = d;
    }
}

CPoint CDrawParallelLine::PointAtDistance(int d) const {
    const CRect r = (m_wTag & kTagPreview) ? m_rcPreview : m_rect;
    const CPoint p1 = r.TopLeft(), p2 = r.BottomRight();
    if (p1.y == p2.y) return CPoint(p1.x, p1.y + d);  // the perpendicular is vertical
    // Slope of the perpendicular; a vertical base has none to invert, and its perpendicular is
    // flat. With base slope 0.75 and d = 20, the offset before rounding is 12 across and -16 down.
    const double mN = p1.x == p2.x ? 0.0 : -1.0 / (static_cast<double>(p2.y - p1.y) / (p2.x - p1.x));
    double dx = std::sqrt(static_cast<double>(d) * d / (mN * mN + 1));
    if (d < 0) dx = -dx;
    return CPoint(p1.x + static_cast<int>(dx + 0.5), p1.y + static_cast<int>(dx * mN + 0.5));
}

int CDrawParallelLine::DistanceFromBase(CPoint point) const {
    const CPoint p1 = m_rect.TopLeft(), p2 = m_rect.BottomRight();
    // The two special cases mirror PointAtDistance: positive is downwards from a horizontal base
    // and to the right of a vertical one.
    if (p1.y == p2.y) return point.y - p1.y;
    if (p1.x == p2.x) return point.x - p1.x;
    return CLineEquation(p1.x, p1.y, p2.x, p2.y).DistanceTo(POINT{point.x, point.y});
}

CPoint CDrawParallelLine::GetHandlePoint(int handle) const {
    const CRect r = (m_wTag & kTagPreview) ? m_rcPreview : m_rect;
    if (handle == 1) return r.TopLeft();
    if (handle == 2) return r.BottomRight();
    int d = 0;
    if (handle == 3) {
        d = m_nDistance;
    } else if (handle >= 4 && handle <= 15 && m_ratios[handle - 4] > 0) {
        // The fraction is cut off: distance 20 at ratio 0.33 gives 6 pixels.
        d = m_nDistance == 0 ? 0 : static_cast<int>(m_nDistance * m_ratios[handle - 4]);
    } else {
        return kNoPoint;
    }
    const CPoint p = PointAtDistance(d);
    if (!m_pFigure || !m_pFigure->GetAxisRect().PtInRect(p)) return kNoPoint;
    return p;
}

HCURSOR CDrawParallelLine::GetHandleCursor(int handle) const {
    if (handle == 1 || handle == 2) return LoadCursor(nullptr, IDC_SIZENWSE);
    if (handle < 0) return LoadCursor(nullptr, IDC_SIZEALL);
    return LoadCursor(nullptr, IDC_SIZENS);
}

CLineSegment CDrawParallelLine::GetLine(int index) {
    if (index == 1 || index == 2) {
        const CValuePointPair& a = GetAnchors();
        return MakeSegment(a.first, a.second, m_dwState);
    }
    const CPoint p = GetHandlePoint(index);
    if (p == kNoPoint || !m_pFigure) return CLineSegment();
    const CRect r = (m_wTag & kTagPreview) ? m_rcPreview : m_rect;
    const CPoint p1 = r.TopLeft(), p2 = r.BottomRight();
    CLineEquation line;
    // A vertical base has no slope to pass on, so a second point one pixel lower fixes the
    // direction.
    if (p1.x == p2.x) line = CLineEquation(p.x, p.y, p.x, p.y + 1);
    else line = CLineEquation(POINT{p.x, p.y}, static_cast<double>(p2.y - p1.y) / (p2.x - p1.x), true);
    RECT cut{};
    if (line.ClipToRect(m_pFigure->GetPainterRect(), cut) < 2) return CLineSegment();
    return CLineSegment(cut.left, cut.top, cut.right, cut.bottom);
}

void CDrawParallelLine::DrawLines(CDC* dc) {
    for (int i = 1; i <= GetHandleCount(); ++i) DrawSegment(dc, GetLine(i));
}

void CDrawParallelLine::TrackRect(int handle, CPoint point, CVqView* host, UINT) {
    if (!m_pFigure || !m_pFigure->GetAxisRect().PtInRect(point)) return;
    if (handle < 0) {
        TrackWhole(point, host);
        return;
    }
    CRect rect = m_rect;
    if (handle == 1) {
        rect.left = point.x, rect.top = point.y;
    } else if (handle == 2) {
        rect.right = point.x, rect.bottom = point.y;
    } else if (handle == 3 && host) {
        m_nDistance = DistanceFromBase(point);
        host->RedrawObject(m_pFigure);
        return;
    } else if (handle >= 4 && handle <= 15 && m_ratios[handle - 4] > 0 && host && m_nDistance != 0) {
        // A zero distance is excluded above because it is the divisor. With distance 20, dropping
        // the grip at 10 stores 0.5.
        m_ratios.At(handle - 4) = static_cast<double>(DistanceFromBase(point)) / m_nDistance;
        host->RedrawObject(m_pFigure);
        return;
    }
    SetRectOnHost(rect, host);
}

void CDrawParallelLine::EditProperties(int, CVqView* host) { ShowProperties(host, nullptr, 0); }

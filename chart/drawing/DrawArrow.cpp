/*
 * Draws a small filled arrow at the tool's first anchor and lets the mouse move it without
 * changing its size. Each draw turns the anchors into a fixed-size rectangle, keeps it in m_rect,
 * and fills the polygon that Outline builds from it. MouseHit tests that same rectangle, so hits
 * follow the last draw, and TrackRect shifts it and commits it through SetRectOnHost. During a
 * drag DrawLines runs twice, and kTagPreview decides which of the two rectangles it uses.
 */
#include "chart/drawing/DrawArrow.h"

#include "chart/framework/VqView.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Messages.h"

namespace {
constexpr int kArrowWidth = 12;
constexpr int kArrowHeight = 18;
constexpr POINT kUp[7] = {{4, 10}, {4, 6}, {0, 6}, {6, 0}, {12, 6}, {8, 6}, {8, 10}};
constexpr POINT kDown[7] = {{8, 0}, {8, 4}, {11, 4}, {6, 9}, {1, 4}, {4, 4}, {4, 0}};
}  // namespace

CDrawArrow::CDrawArrow(const CRect& rect, CVqMinuteFigure* figure, int code) : CDrawLineBase(rect, figure) {
    m_nTypeCode = code;
    LoadDefaultStyle(code == 30099 ? "UpArrow" : "DownArrow");
}

HCURSOR CDrawArrow::GetHandleCursor(int handle) const {
    return (handle >= 1 && handle <= 8) || handle < 0 ? LoadCursor(nullptr, IDC_SIZEALL) : nullptr;
}

CLineSegment CDrawArrow::GetLine(int index) {
    return BoxEdge(index);
}

void CDrawArrow::Outline(int code, const CRect& rect, POINT out[7]) {
    const POINT* shape = code == 30099 ? kUp : kDown;
    // Half the width is taken off so that the tip falls on the anchor's column: with left 100 and
    // width 12, dx is 94, and the tip at shape x 6 lands on 100.
    const int dx = rect.left - rect.Width() / 2, dy = rect.top + (code == 30099 ? 4 : 2);
    for (int i = 0; i < 7; ++i) out[i] = POINT{shape[i].x + dx, shape[i].y + dy};
}

BOOL CDrawArrow::PlaceFromAnchors(CRect& out) {
    if (!AnchorsToRect(m_anchors, out)) return FALSE;
    // The second anchor has no say in the size, yet AnchorsToRect still fails when it has no
    // coordinate.
    out = CRect(out.left, out.top, out.left + kArrowWidth, out.top + kArrowHeight);
    return TRUE;
}

void CDrawArrow::DrawContent(CDC* dc, int) {
    if (!m_pFigure || !dc) return;
    CRect rect;
    if (!PlaceFromAnchors(rect)) return;
    m_rect = rect;
    const CRect clip = m_pFigure->GetBoundsRect();
    if (!IntersectsRect(clip)) return;
    if (m_bDragging) {
        m_wTag |= kTagPreview;
        DrawPreview(dc);
        m_wTag &= ~kTagPreview;
    }
    DrawLines(dc);
    if (m_pFigure->IsCurrentTool(this)) DrawTracker(dc, 1, clip);
    else m_bDragging = FALSE;
}

void CDrawArrow::DrawLines(CDC* dc) {
    const CRect rect = (m_wTag & kTagPreview) ? m_rcPreview : m_rect;
    POINT points[7];
    Outline(m_nTypeCode, rect, points);
    CRgn region;
    if (!region.CreatePolygonRgn(points, 7, ALTERNATE)) return;
    CBrush brush(m_pen.lopnColor);
    dc->FillRgn(&region, &brush);
}

void CDrawArrow::DrawTracker(CDC* dc, int mode, const CRect& clip) {
    if (mode == 3) {
        CDrawLineBase::DrawTracker(dc, mode, clip);
        return;
    }
    if (!dc || !m_pFigure || !IntersectsRect(clip) || !(m_dwState & kDrawStateTracker) || (mode != 1 && mode != 2))
        return;
    const CPoint p = GetHandlePoint(1);
    if (m_pFigure->GetAxisRect().PtInRect(p)) dc->PatBlt(p.x - 2, p.y - 2, 5, 5, DSTINVERT);
}

int CDrawArrow::MouseHit(CPoint point, CVqView* host, int kind, UINT flags) {
    if (host && host->IsMouseMessage(WM_LBUTTONUP) && m_pFigure) host->RedrawObject(m_pFigure);
    if (!m_rect.PtInRect(point)) return CDrawLineBase::MouseHit(point, host, kind, flags);
    BeginTrack(point.x, point.y, host, kind, flags);
    // A negative answer leads TrackRect into its whole-tool branch.
    return -1;
}

void CDrawArrow::TrackRect(int handle, CPoint point, CVqView* host, UINT) {
    // The point (-1, -1) stands for no recorded press; an offset measured from it would throw the
    // arrow far away.
    if (m_ptDragStart == CPoint(-1, -1)) return;
    if (handle >= 1 && handle <= 8) {
        CRect moved = m_rect;
        moved.OffsetRect(point.x - m_ptDragStart.x, point.y - m_ptDragStart.y);
        // The start follows the mouse because m_rect moves along: from 10 to 15 shifts by 5, then
        // on to 18 by 3.
        m_ptDragStart = point;
        SetRectOnHost(moved, host);
    } else if (handle < 0) {
        TrackWhole(point, host);
    }
}

void CDrawArrow::EditProperties(int, CVqView* host) { ShowProperties(host, nullptr, 0); }

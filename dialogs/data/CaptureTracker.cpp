/*
 * Keeps one selection rectangle and turns mouse positions into moves and resizes of it. The owner
 * asks HitTest what lies under the cursor, passes that hit to BeginTrack, then feeds positions to
 * TrackTo until EndTrack. Edges may cross on the way, so reading code goes through GetTrueRect,
 * while TrackTo changes the raw edges.
 */
#include "dialogs/data/CaptureTracker.h"

#include <algorithm>

#include "platform/GdiObjects.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"

CRect CCaptureTracker::GetTrueRect() const {
    CRect r = m_rect;
    r.NormalizeRect();
    return r;
}

// Side handles are centred on their edge: in a 100 by 50 rectangle at the origin, cx is (100 - 6)
// / 2 = 47 and cy is 22. A hit without a handle gives an empty rectangle.
CRect CCaptureTracker::HandleRect(int hit) const {
    const CRect r = GetTrueRect();
    const int s = kHandleSize;
    const int cx = r.left + (r.Width() - s) / 2, cy = r.top + (r.Height() - s) / 2;
    switch (hit) {
    case hitTopLeft: return CRect(r.left, r.top, r.left + s, r.top + s);
    case hitTopRight: return CRect(r.right - s, r.top, r.right, r.top + s);
    case hitBottomRight: return CRect(r.right - s, r.bottom - s, r.right, r.bottom);
    case hitBottomLeft: return CRect(r.left, r.bottom - s, r.left + s, r.bottom);
    case hitTop: return CRect(cx, r.top, cx + s, r.top + s);
    case hitRight: return CRect(r.right - s, cy, r.right, cy + s);
    case hitBottom: return CRect(cx, r.bottom - s, cx + s, r.bottom);
    case hitLeft: return CRect(r.left, cy, r.left + s, cy + s);
    default: return CRect();
    }
}

int CCaptureTracker::HitTest(CPoint point) const {
    if (IsEmpty()) return hitNothing;
    const CRect r = GetTrueRect();
    if (!r.PtInRect(point)) return hitNothing;
    // Handles only where the rectangle has room for them.
    if (r.Width() >= 3 * kHandleSize && r.Height() >= 3 * kHandleSize)
        for (int hit = hitTopLeft; hit <= hitLeft; ++hit)
            if (HandleRect(hit).PtInRect(point)) return hit;
    // Below 18 pixels in either direction the whole area counts as the middle, so a small
    // selection can be moved but not resized. From 18 up, corner and side handles do not overlap.
    return hitMiddle;
}

UINT CCaptureTracker::CursorOf(int hit) {
    switch (hit) {
    case hitTopLeft:
    case hitBottomRight: return IDC_SIZENWSE;
    case hitTopRight:
    case hitBottomLeft: return IDC_SIZENESW;
    case hitTop:
    case hitBottom: return IDC_SIZENS;
    case hitLeft:
    case hitRight: return IDC_SIZEWE;
    case hitMiddle: return IDC_HAND;
    default: return 0;
    }
}

void CCaptureTracker::BeginTrack(int hit, CPoint at) {
    // The hits name edges of the normalised rectangle. On an inverted one, left would be the
    // right-hand edge and the wrong side would follow the mouse.
    m_rect = GetTrueRect();
    m_tracking = hit;
    m_last = at;
}

void CCaptureTracker::TrackTo(CPoint at) {
    if (m_tracking == hitNothing) return;
    // Works with the step since the last position, so the rectangle keeps its distance from the
    // cursor and does not jump to it.
    const int dx = at.x - m_last.x, dy = at.y - m_last.y;
    m_last = at;
    switch (m_tracking) {
    case hitMiddle: m_rect.OffsetRect(dx, dy); return;
    case hitTopLeft: m_rect.left += dx, m_rect.top += dy; return;
    case hitTopRight: m_rect.right += dx, m_rect.top += dy; return;
    case hitBottomRight: m_rect.right += dx, m_rect.bottom += dy; return;
    case hitBottomLeft: m_rect.left += dx, m_rect.bottom += dy; return;
    case hitTop: m_rect.top += dy; return;
    case hitRight: m_rect.right += dx; return;
    case hitBottom: m_rect.bottom += dy; return;
    case hitLeft: m_rect.left += dx; return;
    default: return;
    }
}

void CCaptureTracker::Draw(CDC* dc) const {
    if (!dc || IsEmpty()) return;
    CRect outline = GetTrueRect();
    outline.InflateRect(1, 1);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = dc->SelectObject(&white);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    const int oldMode = dc->SetROP2(R2_XORPEN);
    dc->Rectangle(&outline);
    for (int hit = hitTopLeft; hit <= hitLeft; ++hit) {
        const CRect handle = HandleRect(hit);
        // The fill has to replace the pixels, not combine with them. The XOR outline that follows
        // then meets black and comes out white.
        dc->SetROP2(R2_COPYPEN);
        dc->FillSolidRect(&handle, RGB(0, 0, 0));
        dc->SetROP2(R2_XORPEN);
        dc->Rectangle(&handle);
    }
    dc->SetROP2(oldMode);
    // The pen is a local object and must leave the device context before it is destroyed.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

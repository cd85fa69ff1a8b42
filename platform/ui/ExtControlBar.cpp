/*
 * Docks a bar on one side of a frame and lets a mouse drag change its thickness. The single
 * CBRS_ALIGN_ bit that DockInto leaves in the bar style steers the rest: which strip is the sizing
 * edge, which way a drag counts and which cursor shows. A press on the edge records the start and
 * takes the capture, each move goes through TrackTo to SetThickness, and release or loss of the
 * capture ends the drag.
 */
#include "platform/ui/ExtControlBar.h"

#include <algorithm>

#include "platform/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Frame.h"

IMPLEMENT_DYNAMIC(CExtControlBar, CControlBar)

CExtControlBar::CExtControlBar() { m_barHeight = kDefaultThickness; }
CExtControlBar::~CExtControlBar() = default;

BOOL CExtControlBar::Create(const char* name, CWnd* parent, UINT nID, DWORD dwStyle) {
    if (!CreateBar(parent, dwStyle, nID)) return FALSE;
    if (name) SetWindowText(name);
    return TRUE;
}

BOOL CExtControlBar::DockInto(CFrameWnd* frame) {
    if (!frame || !GetSafeHwnd()) return FALSE;
    DWORD side = GetBarStyle() & GetDockStyle() & CBRS_ALIGN_ANY;
    // None of the bar's own sides is allowed, so the first allowed one is taken, in the order
    // left, right, top, bottom.
    if (!side)
        for (DWORD each : {CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT, CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM})
            if (GetDockStyle() & each) {
                side = each;
                break;
            }
    // One side only: the first of the bar's own sides that is allowed.
    for (DWORD each : {CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT, CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM})
        if (side & each) {
            side = each;
            break;
        }
    // Still zero when the dock style allows no side; the bar style is then left as it was.
    if (!side) return FALSE;
    // Old side bits go first so that one side remains: a bar styled left and top, with both
    // allowed, ends up left only. The frame's layout runs last because it needs the new side.
    SetBarStyle((GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY | CBRS_FLOATING)) | side);
    SetInLayout(TRUE);
    frame->RecalcLayout();
    return TRUE;
}

BOOL CExtControlBar::IsVertical() const { return (GetBarStyle() & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0; }

void CExtControlBar::SetThickness(int thickness) { SetBarHeight(std::max(thickness, kMinThickness)); }

CSize CExtControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) { return CControlBar::CalcFixedLayout(bStretch, bHorz); }

// The edge faces the frame's inside, so it lies opposite the docked side: a left bar with a client
// width of 200 has it at x 196 to 200.
CRect CExtControlBar::GetSizingEdge() const {
    CRect rc;
    GetClientRect(&rc);
    const DWORD style = GetBarStyle();
    if (style & CBRS_ALIGN_LEFT) rc.left = rc.right - kSizingEdge;
    else if (style & CBRS_ALIGN_RIGHT) rc.right = rc.left + kSizingEdge;
    else if (style & CBRS_ALIGN_TOP) rc.top = rc.bottom - kSizingEdge;
    else if (style & CBRS_ALIGN_BOTTOM) rc.bottom = rc.top + kSizingEdge;
    else return CRect();
    return rc;
}

CRect CExtControlBar::GetInnerRect() const {
    CRect rc = GetCaptionArea();
    const CRect caption = GetCaptionRect();
    if (!caption.IsRectEmpty()) rc.top = caption.bottom;
    return rc;
}

CRect CExtControlBar::GetCaptionArea() const {
    CRect rc;
    GetClientRect(&rc);
    const DWORD style = GetBarStyle();
    if (style & CBRS_ALIGN_LEFT) rc.right -= kSizingEdge;
    else if (style & CBRS_ALIGN_RIGHT) rc.left += kSizingEdge;
    else if (style & CBRS_ALIGN_TOP) rc.bottom -= kSizingEdge;
    else if (style & CBRS_ALIGN_BOTTOM) rc.top += kSizingEdge;
    // A client area thinner than the edge would give an inverted rectangle: width 3 on a left bar
    // makes right -1, which is raised to 0.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

void CExtControlBar::FitFirstChild() {
    const CRect inner = GetInnerRect();
    if (CWnd* child = GetWindow(GW_CHILD)) child->MoveWindow(&inner);
}

void CExtControlBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    FitFirstChild();
}

void CExtControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!GetSizingEdge().PtInRect(point)) return CControlBar::OnLButtonDown(nFlags, point);
    m_sizing = TRUE;
    // Kept in screen coordinates because a right or bottom bar's client origin moves as the bar is
    // resized, which would distort client distances.
    ClientToScreen(&point);
    m_start = point;
    m_startThickness = GetThickness();
    SetCapture();
}

// Computes the thickness from the drag's start, not from the previous move, so clamped moves add
// no drift. From 200, moving 30 pixels right gives 230 on a left bar and 170 on a right one.
void CExtControlBar::TrackTo(CPoint point) {
    ClientToScreen(&point);
    const DWORD style = GetBarStyle();
    int thickness = m_startThickness;
    if (style & CBRS_ALIGN_LEFT) thickness += point.x - m_start.x;
    else if (style & CBRS_ALIGN_RIGHT) thickness -= point.x - m_start.x;
    else if (style & CBRS_ALIGN_TOP) thickness += point.y - m_start.y;
    else if (style & CBRS_ALIGN_BOTTOM) thickness -= point.y - m_start.y;
    int limit = thickness;
    if (CFrameWnd* frame = GetDockingFrame()) {
        CRect client;
        frame->GetClientRect(&client);
        limit = (IsVertical() ? client.Width() : client.Height()) - kMinThickness;
    }
    // The inner max keeps the upper limit from falling below the minimum: a frame 800 wide allows
    // 776, while one 40 wide would allow 16 and gets 24.
    SetThickness(std::min(thickness, std::max(limit, kMinThickness)));
}

void CExtControlBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_sizing) {
        TrackTo(point);
        return;
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void CExtControlBar::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_sizing) return CControlBar::OnLButtonUp(nFlags, point);
    TrackTo(point);
    // Cleared before the capture is released, since the release itself leads to OnCaptureChanged.
    m_sizing = FALSE;
    if (GetCapture() == this) ::ReleaseCapture();
}

// Losing the capture midway ends the drag and keeps the thickness reached so far.
void CExtControlBar::OnCaptureChanged(CWnd* pWnd) {
    m_sizing = FALSE;
    CControlBar::OnCaptureChanged(pWnd);
}

BOOL CExtControlBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CPoint at;
    ::GetCursorPos(&at);
    ScreenToClient(&at);
    if (m_sizing || GetSizingEdge().PtInRect(at)) {
        ::SetCursor(::LoadCursor(nullptr, IsVertical() ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    }
    return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

// The face, then the sizing edge as a raised line.
void CExtControlBar::OnPaint() {
    // Constructed before the early return, because a paint message that is not answered with a
    // paint DC keeps the window invalid and comes again.
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const CRect edge = GetSizingEdge();
    if (edge.IsRectEmpty()) return;
    dc.FillSolidRect(&edge, GetSysColor(COLOR_BTNFACE));
    if (IsVertical()) {
        dc.FillSolidRect(edge.left, edge.top, 1, edge.Height(), GetSysColor(COLOR_BTNHIGHLIGHT));
        dc.FillSolidRect(edge.right - 1, edge.top, 1, edge.Height(), GetSysColor(COLOR_BTNSHADOW));
    } else {
        dc.FillSolidRect(edge.left, edge.top, edge.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        dc.FillSolidRect(edge.left, edge.bottom - 1, edge.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
    }
}

/*
 * Turns the mouse messages forwarded by the owner into the drag of a split line. A press inside
 * the gap between the panes captures the mouse and shows the bar, a move takes the bar away and
 * shows it again further on, and the release reports the distance from the press. GetBarRect also
 * records the bar's thickness, from which Clamp takes its margin, so it has to run before Clamp;
 * the press sees to that.
 */
#include "controls/SplitBarTracker.h"

#include <algorithm>

#include "platform/GdiObjects.h"
#include "platform/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"

namespace {

constexpr UINT kColumnCursor = 28549;
constexpr UINT kRowCursor = 28551;

// The id is bound to a system cursor only when no resource has it yet; if loading it still fails,
// the system cursor of the same shape is returned directly.
HCURSOR LoadBarCursor(bool vertical) {
    const UINT id = vertical ? kColumnCursor : kRowCursor;
    if (!HasCursorResource(id)) RegisterCursorResourceAs(id, vertical ? IDC_SIZEWE : IDC_SIZENS);
    const HCURSOR cursor = LoadCursor(nullptr, id);
    return cursor ? cursor : LoadCursor(nullptr, vertical ? IDC_SIZEWE : IDC_SIZENS);
}

// A window's rectangle in the owner's client coordinates.
CRect RectIn(CWnd* window, CWnd* owner) {
    CRect rect;
    window->GetWindowRect(&rect);
    owner->ScreenToClient(&rect);
    return rect;
}

}  // namespace

CSplitBarTracker::CSplitBarTracker(int orientation)
    : m_nOrientation(orientation), m_hCursor(LoadBarCursor((orientation & 1) != 0)) {}

CSplitBarTracker::~CSplitBarTracker() {
    if (m_hCursor) DestroyCursor(m_hCursor);
    m_hCursor = nullptr;
}

BOOL CSplitBarTracker::GetBarRect(CRect& rect) {
    if (!m_pFirst || !m_pSecond || !m_pOwner) return FALSE;
    if (!::IsWindow(m_pFirst->GetSafeHwnd()) || !::IsWindow(m_pSecond->GetSafeHwnd())) return FALSE;
    const CRect first = RectIn(m_pFirst, m_pOwner);
    const CRect second = RectIn(m_pSecond, m_pOwner);
    rect = first;
    if (IsVertical()) {
        // With a left pane ending at 100 and a right pane starting at 104, the bar runs from 100
        // to 104 and is 4 thick.
        rect.left = first.right;
        rect.right = second.left;
        m_barSize = CSize(rect.Width(), rect.Height());
        return TRUE;
    }
    rect.top = first.bottom;
    rect.bottom = second.top;
    m_barSize = CSize(rect.Width(), rect.Height());
    return rect.bottom > rect.top;
}

CPoint CSplitBarTracker::Clamp(CPoint point, CWnd* owner) const {
    CRect client;
    owner->GetClientRect(&client);
    if (IsVertical()) {
        const int margin = 2 * m_barSize.cx;
        // With a client area 200 wide and a bar 4 thick, x stays within 8 to 192. In an area too
        // narrow for both margins the left limit wins, because it is applied last.
        point.x = std::max(client.left + margin, std::min(point.x, static_cast<LONG>(client.right - margin)));
    } else {
        const int margin = 2 * m_barSize.cy;
        point.y = std::max(client.top + margin, std::min(point.y, static_cast<LONG>(client.bottom - margin)));
    }
    return point;
}

void CSplitBarTracker::OnLButtonDown(UINT, CPoint point, CWnd* owner) {
    owner = Owner(owner);
    CRect bar;
    if (!owner || !GetBarRect(bar) || !bar.PtInRect(point)) return;
    m_pOwner->SetCapture();
    ::SetCursor(m_hCursor);
    m_bDragging = 1;
    m_start = m_last = point;
    m_rcXor = bar;
    DrawXorBar(m_rcXor);
}

void CSplitBarTracker::OnMouseMove(UINT, CPoint point, CWnd* owner) {
    owner = Owner(owner);
    if (!owner) return;
    CRect bar;
    if (GetBarRect(bar) && bar.PtInRect(point)) ::SetCursor(m_hCursor);
    if (!m_bDragging || (m_last.x == -1 && m_last.y == -1) || point == m_last) return;
    point = Clamp(point, owner);
    // DrawXorBar toggles, so this call removes the bar and the one after the shift shows it at the
    // new place; the two must stay paired.
    DrawXorBar(m_rcXor);
    if (IsVertical())
        m_rcXor.OffsetRect(point.x - m_last.x, 0);
    else
        m_rcXor.OffsetRect(0, point.y - m_last.y);
    DrawXorBar(m_rcXor);
    m_last = point;
}

void CSplitBarTracker::OnLButtonUp(UINT, CPoint point, CWnd* owner) {
    owner = Owner(owner);
    if (!owner || !m_bDragging) return;
    point = Clamp(point, owner);
    const int distance = Along(point) - Along(m_start);
    // SendMessage returns only after the owner has handled the move, so the area under the bar is
    // invalidated once the new layout stands. A drag that ends where it began sends nothing.
    if (distance != 0)
        owner->SendMessage(kSplitterMoved, IsVertical() ? 1 : 0, static_cast<LPARAM>(distance));
    m_bar.Hide();
    if (m_pOwner) m_pOwner->InvalidateRect(&m_rcXor);
    ::ReleaseCapture();
    m_start = CPoint(-1, -1);
    m_bDragging = 0;
}

void CSplitBarTracker::MoveEdge(CWnd* window, int distance, int edge, BOOL vertical) {
    if (!window || !m_pOwner) return;
    CRect rect;
    window->GetWindowRect(&rect);
    // For a window from 100 to 200 and a distance of 10, edge 0 gives 110 to 200, edge 1 gives 100
    // to 210 and edge 2 gives 110 to 210.
    if (vertical) {
        if (edge == 1) rect.right += distance;
        else if (edge == 0) rect.left += distance;
        else if (edge == 2) rect.OffsetRect(distance, 0);
    } else {
        if (edge == 1) rect.bottom += distance;
        else if (edge == 0) rect.top += distance;
        else if (edge == 2) rect.OffsetRect(0, distance);
    }
    m_pOwner->ScreenToClient(&rect);
    window->MoveWindow(&rect, TRUE);
}

void CSplitBarTracker::DrawXorBar(const CRect& rect) {
    if (!m_pOwner || !::IsWindow(m_pOwner->GetSafeHwnd())) return;
    // The panes are windows of their own: a client DC would draw under
    // them, so the bar stands above them.
    if (m_bar.IsShown())
        m_bar.Hide();
    else
        m_bar.Show(m_pOwner, rect);
}

/*
 * Lets the user drag a bar between two groups of objects and resizes both groups to fit. The
 * neighbours are held as ids in m_first and m_second and looked up through the owner at each use,
 * so an id whose object is gone is simply skipped. A button press gets the allowed range from
 * TrackLimits, follows the mouse in its own message loop with an inverted line, then moves the bar
 * and calls Apply. Apply reads m_rect, so the bar must be moved before it runs.
 */
#include "chart/special/DrawSplitBar.h"

#include <algorithm>

#include "chart/framework/VqView.h"
#include "chart/painter/ChartEnvironment.h"
#include "platform/GdiObjects.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {
// The resource cursors of the two bars; the standard size shapes stand in
// until artwork exists.
constexpr UINT kColumnCursor = 28549;
constexpr UINT kRowCursor = 28551;
// How close a dragged bar may come to its neighbours' far edges.
constexpr int kMinSpan = 10;

// Both cursors are set up on the first call, whichever is asked for, and kept in statics. A
// standard shape is registered only if the id has no resource yet, and it also serves when loading
// fails.
HCURSOR BarCursor(bool row) {
    static const HCURSOR column = [] {
        if (!HasCursorResource(kColumnCursor)) RegisterCursorResourceAs(kColumnCursor, IDC_SIZEWE);
        return LoadCursor(nullptr, kColumnCursor);
    }();
    static const HCURSOR rowCursor = [] {
        if (!HasCursorResource(kRowCursor)) RegisterCursorResourceAs(kRowCursor, IDC_SIZENS);
        return LoadCursor(nullptr, kRowCursor);
    }();
    const HCURSOR loaded = row ? rowCursor : column;
    return loaded ? loaded : LoadCursor(nullptr, row ? IDC_SIZENS : IDC_SIZEWE);
}
}  // namespace

CDrawSplitBar::CDrawSplitBar(const CRect& rect, CVqView* host, CVqBase* owner, BYTE kind) : CVqDrawObj(rect) {
    SetHost(host);
    SetOwner(owner);
    m_bySubId = kind;
    // The result is dropped; the call only gets the cursors registered and loaded before the mouse
    // reaches the bar.
    BarCursor(kind == kRowDivider);
}

void CDrawSplitBar::ClearLists() {
    m_first.clear();
    m_second.clear();
}

void CDrawSplitBar::Reset() {
    ClearLists();
    m_rect.SetRectEmpty();
}

int CDrawSplitBar::IsNeighbour(DWORD id, BOOL first) const {
    const std::vector<DWORD>& list = first ? m_first : m_second;
    return std::find(list.begin(), list.end(), id) != list.end() ? 1 : 0;
}

// Gives -1 for an empty list, so callers must test for that before using the result as an id.
long CDrawSplitBar::GetFirstObjectId(BOOL first) const {
    const std::vector<DWORD>& list = first ? m_first : m_second;
    return list.empty() ? -1 : static_cast<long>(list.front());
}

CVqBase* CDrawSplitBar::Neighbour(DWORD id) const {
    CVqBase* owner = GetOwner();
    return owner ? owner->FindChildById(id) : nullptr;
}

// Only the edge facing the bar changes; the far edge stays. A column bar from 200 to 204 gives the
// first group a right edge of 199 and the second a left edge of 205. A row bar measures both
// groups from its top.
void CDrawSplitBar::Apply() {
    CRect bar = m_rect;
    bar.NormalizeRect();
    const bool row = IsRowDivider();
    auto push = [&](const std::vector<DWORD>& ids, bool first) {
        for (DWORD id : ids) {
            CVqBase* object = Neighbour(id);
            if (!object) continue;
            CRect r = object->GetBoundsRect();
            if (row) {
                if (first) r.bottom = bar.top;
                else r.top = bar.top + 1;
            } else {
                if (first) r.right = bar.left - 1;
                else r.left = bar.right + 1;
            }
            // If the bar has passed an object's far edge, the edges are swapped back into order,
            // so MoveTo does not get an inverted rectangle.
            r.NormalizeRect();
            object->MoveTo(r);
        }
    };
    push(m_first, true);
    push(m_second, false);
}

void CDrawSplitBar::DrawContent(CDC* dc, int) {
    if (!dc || m_rect.IsRectEmpty()) return;
    dc->FillSolidRect(&m_rect, RGB(255, 255, 255));
}

// Starts from the bar's own rectangle and only widens it. For a column bar at 200 to 204, with a
// first neighbour starting at 0 and a second ending at 500, the range becomes 10 to 490. Where
// several neighbours count, the farthest edge decides.
CRect CDrawSplitBar::TrackLimits() const {
    CRect limit = m_rect;
    if (IsRowDivider()) {
        for (DWORD id : m_first)
            if (const CVqBase* object = Neighbour(id)) {
                const int y = object->GetBoundsRect().top;
                if (y + kMinSpan < limit.top) limit.top = y + kMinSpan;
            }
        // Below, the first neighbour found sets the limit.
        for (DWORD id : m_second)
            if (const CVqBase* object = Neighbour(id)) {
                const int y = object->GetBoundsRect().bottom;
                if (limit.bottom < y - kMinSpan) limit.bottom = y - kMinSpan;
                break;
            }
        return limit;
    }
    for (DWORD id : m_first)
        if (const CVqBase* object = Neighbour(id)) {
            const int x = object->GetBoundsRect().left;
            if (x + kMinSpan < limit.left) limit.left = x + kMinSpan;
        }
    for (DWORD id : m_second)
        if (const CVqBase* object = Neighbour(id)) {
            const int x = object->GetBoundsRect().right;
            if (limit.right < x - kMinSpan) limit.right = x - kMinSpan;
        }
    return limit;
}

// out is set only on success, in screen coordinates as ClipCursor needs them. TRUE also means that
// host and window exist, which OnLButtonDown relies on.
BOOL CDrawSplitBar::GetTrackLimitRect(CRect& out, int, int) {
    const CRect limit = TrackLimits();
    if (IsRowDivider() ? limit.top >= limit.bottom : limit.left >= limit.right) return FALSE;
    CVqView* host = GetHost();
    CWnd* window = host ? host->GetWindowObject() : nullptr;
    if (!window || !window->GetSafeHwnd()) return FALSE;
    CRect device = host->LogicalToDevice(limit);
    device.NormalizeRect();
    window->ClientToScreen(&device);
    out = device;
    return TRUE;
}

int CDrawSplitBar::OnLButtonDown(UINT, int x, int y, int) {
    if (!HasNeighbours()) return 0;
    CRect limit;
    if (!GetTrackLimitRect(limit, x, y)) return 0;
    CVqView* host = GetHost();
    CWnd* window = host->GetWindowObject();
    const bool row = IsRowDivider();
    window->SetCapture();
    // Confining the pointer itself keeps the bar in range, so the loop does not clamp the shift.
    ClipCursor(&limit);

    CRect ends = host->LogicalToDevice(m_rect);
    ends.NormalizeRect();
    int shift = 0;
    CRect moved = m_rect;
    {
        CClientDC dc(window);
        const COLORREF back = chartenv::ColorValue(chartenv::kBackground);
        // R2_NOT flips the pixels whatever the pen's colour, so only its style and width affect
        // the line.
        CPen pen(PS_SOLID, 1, RGB(255 - GetRValue(back), 255 - GetGValue(back), 255 - GetBValue(back)));
        CPen* oldPen = dc.SelectObject(&pen);
        bool shown = false;
        CPoint last;
        // The tracking line inverts what lies under it; drawn twice it is gone.
        auto invert = [&](CPoint at) {
            const int oldRop = dc.SetROP2(R2_NOT);
            if (row) {
                dc.MoveTo(ends.left, at.y);
                dc.LineTo(ends.right, at.y);
            } else {
                dc.MoveTo(at.x, ends.top);
                dc.LineTo(at.x, ends.bottom);
            }
            dc.SetROP2(oldRop);
        };
        RunCaptureLoop(window, [&](const MSG& msg) {
            switch (msg.message) {
            case WM_LBUTTONUP:
            case WM_RBUTTONDOWN:
                return false;
            case WM_KEYDOWN:
                return msg.wParam != VK_ESCAPE;  // other keys are dropped
            case WM_MOUSEMOVE: {
                // The casts keep the sign while the mouse is captured: a low word of 0xFFFB is -5,
                // a point left of the window.
                const CPoint device(static_cast<SHORT>(LOWORD(msg.lParam)), static_cast<SHORT>(HIWORD(msg.lParam)));
                const CPoint point = host->DeviceToLogical(device);
                shift = row ? point.y - y : point.x - x;
                // Restarts from the unmoved bar each time, because shift is measured from the
                // press: moves of 5 and then 8 end at 8, not 13.
                moved = m_rect;
                if (row) moved.OffsetRect(0, shift);
                else moved.OffsetRect(shift, 0);
                invert(device);
                if (shown) invert(last);
                shown = true;
                last = device;
                return true;
            }
            default:
                ::DispatchMessage(&msg);
                return true;
            }
        });
        // Removes the last line; an odd number of inversions would leave it on the screen.
        if (shown) invert(last);
        // The pen is destroyed at the end of this block and must not still be selected then.
        dc.SelectObject(oldPen);
    }
    // The capture may have passed to another window during the loop, and that one must keep it.
    if (CWnd::GetCapture() == window) ReleaseCapture();
    ClipCursor(nullptr);
    // A press without movement leaves the bar and its neighbours alone and reports 0.
    if (shift == 0) return 0;
    MoveTo(moved);
    if (!GetOwnHost()) m_rect = moved;
    Apply();
    return 1;
}

// Any button or key flag leaves the cursor as it is, so the shape appears only on a plain move
// over a visible bar.
int CDrawSplitBar::OnMouseMove(UINT flags, int, int) {
    if (!IsVisible() || flags != 0) return 0;
    SetCursor(BarCursor(IsRowDivider()));
    return 1;
}

/*
 * Runs a view of drawing objects: it paints them through a back buffer and turns mouse and key
 * messages into selecting, moving, tracking or object keys. Object rectangles are in logical units
 * of a hundredth of an inch, while window, mouse and buffer positions are device pixels, with the
 * coordinate methods between them. The order of m_objects is the stacking order: painting runs
 * forward, HitTest backward. A left press sets the gesture state, hit code and press points, moves
 * read and update them, and the release ends the gesture. Loops over the selection that call into
 * objects work on a copy.
 */
#include "pages/VqBaseView.h"

#include <algorithm>
#include <utility>

#include "app/ui/ProgramGlobals.h"
#include "chart/framework/PageHostFrame.h"
#include "bars/MenuXP.h"
#include "bars/tabs/NuvCoolTab.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

IMPLEMENT_DYNCREATE(CVqBaseView, CView)

namespace {
constexpr int kUnitsPerInch = 100;
constexpr int kTrackerMargin = 6;
constexpr UINT kCursorDrawTool = 28552;
constexpr UINT kCursorTextTool = 28557;
constexpr UINT kCursorPending = 28558;

// The drawing tools' cursors, as the standard shapes closest to their use
// (28558 comes with the environment's cursors).
const ResourceRegistrar s_toolCursors([] {
    RegisterCursorResourceAs(kCursorDrawTool, IDC_CROSS);
    RegisterCursorResourceAs(kCursorTextTool, IDC_IBEAM);
});

// Objects may keep their rectangles unordered; hit tests and redraws use
// them ordered.
CRect NormalizedBounds(const CVqDrawObj& object) {
    CRect r = object.GetBoundsRect();
    r.NormalizeRect();
    return r;
}

// Rounds to the nearest whole number, halves away from zero, so negative positions mirror positive
// ones: at 96 dpi, 3 units give 288 / 100, rounded to 3, and -3 units give -3. The 64-bit product
// can't overflow; den must be positive.
int Scale(int value, int num, int den) {
    const long long v = static_cast<long long>(value) * num;
    return static_cast<int>(v >= 0 ? (v + den / 2) / den : -((-v + den / 2) / den));
}

void ShowArrow() { ::SetCursor(::LoadCursor(nullptr, IDC_ARROW)); }
void ShowAppCursor(UINT id) {
    if (CWinApp* app = AfxGetApp()) ::SetCursor(app->LoadCursor(id));
}
}  // namespace

CVqBaseView::CVqBaseView() { SetDataOwner(&m_ownData); }

// The objects go while the members of this class still exist.
CVqBaseView::~CVqBaseView() { DestroyObjects(); }

// Null without a window or when the parent frame is of another class.
CPageHostFrame* CVqBaseView::GetPageFrame() const {
    return GetSafeHwnd() ? dynamic_cast<CPageHostFrame*>(GetParentFrame()) : nullptr;
}

// ---- coordinates ------------------------------------------------------------------

int CVqBaseView::Dpi(int index) const {
    // The resolution comes from a throwaway DC, so converting needs no window. The fallback of 96
    // also keeps DeviceToLogical from dividing by 0.
    CRecordingDC probe(1, 1);
    const int dpi = probe.GetDeviceCaps(index);
    return dpi > 0 ? dpi : 96;
}

CPoint CVqBaseView::LogicalToDevice(CPoint p) const {
    return CPoint(Scale(p.x, Dpi(LOGPIXELSX), kUnitsPerInch), Scale(p.y, Dpi(LOGPIXELSY), kUnitsPerInch));
}
CPoint CVqBaseView::DeviceToLogical(CPoint p) const {
    return CPoint(Scale(p.x, kUnitsPerInch, Dpi(LOGPIXELSX)), Scale(p.y, kUnitsPerInch, Dpi(LOGPIXELSY)));
}
// Both corners are converted rather than corner and size, so rectangles that share an edge in
// logical units share it in pixels too.
CRect CVqBaseView::LogicalToDevice(const CRect& r) const {
    const CPoint a = LogicalToDevice(r.TopLeft()), b = LogicalToDevice(r.BottomRight());
    CRect out(a.x, a.y, b.x, b.y);
    out.NormalizeRect();
    return out;
}
CRect CVqBaseView::DeviceToLogical(const CRect& r) const {
    const CPoint a = DeviceToLogical(r.TopLeft()), b = DeviceToLogical(r.BottomRight());
    CRect out(a.x, a.y, b.x, b.y);
    out.NormalizeRect();
    return out;
}

// ---- selection --------------------------------------------------------------------

void CVqBaseView::SelectObject(CVqDrawObj* object, BOOL add) {
    // Without add the selection is emptied first, so a null object with add FALSE simply clears
    // it.
    if (!add) {
        // The copy is needed because DeselectObject erases from m_selected during the loop.
        for (CVqDrawObj* o : std::vector<CVqDrawObj*>(m_selected)) DeselectObject(o);
    }
    if (object && !IsSelected(object)) {
        m_selected.push_back(object);
        InvalidateObject(object);
    }
}

void CVqBaseView::SelectInRect(const CRect& device, BOOL add) {
    if (!add) SelectObject(nullptr, FALSE);
    CRect logical = DeviceToLogical(device);
    // A band as thin as a line still touches what it crosses.
    logical.right = std::max(logical.right, logical.left + 1);
    logical.bottom = std::max(logical.bottom, logical.top + 1);
    for (const auto& o : m_objects) {
        CRect hit;
        const CRect bound = NormalizedBounds(*o);
        if (hit.IntersectRect(&bound, &logical)) SelectObject(o, TRUE);
    }
}

void CVqBaseView::DeselectObject(CVqDrawObj* object) {
    if (!IsSelected(object)) return;
    // Invalidated while still selected, because InvalidateObject adds room for the trackers only
    // for a selected object.
    InvalidateObject(object);
    std::erase(m_selected, object);
}

CVqDrawObj* CVqBaseView::HitTest(CPoint logical) const {
    // One unit wide and high, since an empty rectangle intersects nothing. For the same reason an
    // object with empty bounds is never hit.
    const CRect probe(logical.x, logical.y, logical.x + 1, logical.y + 1);
    // Backward, so that of overlapping objects the one painted last is found.
    for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) {
        CRect hit;
        const CRect bound = NormalizedBounds(**it);
        if ((*it)->IsVisible() && hit.IntersectRect(&bound, &probe)) return *it;
    }
    return nullptr;
}

// ---- invalidation and layout ----------------------------------------------------

CRect CVqBaseView::GetDrawRect() {
    // The logical area left by the tab bars and the bottom tab row. Unlike GetContentRect it still
    // includes the caption line.
    CRect client;
    GetClientRect(&client);
    LayoutTabBars(client);
    TakeBottomTabRow(client);
    return DeviceToLogical(client);
}

// The same area in device pixels, less 20 pixels at the top when the host has a caption line.
CRect CVqBaseView::GetContentRect() {
    CRect client;
    GetClientRect(&client);
    LayoutTabBars(client);
    TakeBottomTabRow(client);
    if (m_dwStyle & kHostCaptionLine) client.top += 20;
    return client;
}

// Only shrinks the rectangle; LayoutBottomTab moves the window. A tab that is hidden takes no
// room, and a missing one also clears the shown flag.
void CVqBaseView::TakeBottomTabRow(CRect& client) {
    auto* tab = dynamic_cast<CNuvCoolTab*>(GetBottomTab());
    if (!tab) {
        m_dwStyle &= ~kHostBottomTabShown;
        return;
    }
    if (!(m_dwStyle & kHostBottomTabShown) || !::IsWindow(tab->GetSafeHwnd()) || !tab->IsWindowVisible()) return;
    const int row = tab->CalcItemSize().cy;
    if (m_dwStyle & kHostBottomTabTop)
        client.top = std::min(client.bottom, client.top + row);
    else
        client.bottom = std::max(client.top, client.bottom - row);
}

void CVqBaseView::LayoutBottomTab() {
    CRect client;
    GetClientRect(&client);
    int top = -1;
    PositionTabBars(top, client);
    auto* tab = dynamic_cast<CNuvCoolTab*>(GetBottomTab());
    if (!tab) {
        m_dwStyle &= ~kHostBottomTabShown;
        return;
    }
    if (!(m_dwStyle & kHostBottomTabShown) || !::IsWindow(tab->GetSafeHwnd())) return;
    // A strip with at most one ordinary tab and no fixed ones offers no choice, so it is disabled
    // and hidden. TakeBottomTabRow then leaves its row to the content.
    if (tab->GetItemCount() <= 1 && tab->GetFixedItemCount() == 0 && tab->GetFixedEndItemCount() == 0) {
        tab->EnableWindow(FALSE);
        if (tab->IsWindowVisible()) tab->ShowWindow(SW_HIDE);
        return;
    }
    tab->EnableWindow(TRUE);
    if (!tab->IsWindowVisible()) tab->ShowWindow(SW_SHOW);
    const int height = tab->CalcItemSize().cy;
    // A top that is still negative after the bars are placed counts as 0.
    const int y = (m_dwStyle & kHostBottomTabTop) ? std::max(top, 0) : client.bottom - height;
    CNuvCoolTab* row = tab->GetCompanionStrip();
    if (row && ::IsWindow(row->GetSafeHwnd()) && row->IsWindowEnabled()) {
        // Two rows: the second row above the tab's own.
        const int half = height / 2;
        // The upper half is rounded down and the tab takes the rest, so a height of 41 splits into
        // 20 and 21 without a gap.
        row->MoveWindow(0, y, client.Width(), half);
        tab->MoveWindow(0, y + half, client.Width(), height - half);
        return;
    }
    tab->MoveWindow(0, y, client.Width(), height);
}

void CVqBaseView::InvalidateObject(CVqDrawObj* object) {
    // A request made while repaints are suspended or the window is hidden is dropped, not kept for
    // later.
    if (g_repaintSuspension > 0 || !GetSafeHwnd() || !IsWindowVisible() || !object || !object->IsVisible()) return;
    const CRect bound = NormalizedBounds(*object);
    if (bound.IsRectEmpty()) return;
    CRect area;
    if (bound == m_rcLastBound) {
        area = m_rcLastInvalid;
    } else {
        m_rcLastBound = bound;
        area = LogicalToDevice(bound);
        if (m_bShowTrackers && IsSelected(object)) {
            // With the general margin of 4 added below, a selected object spanning 100 to 200
            // across is repainted from 92 to 209.
            area.left -= 4, area.top -= 5, area.right += 5, area.bottom += 4;
        }
        area.InflateRect(4, 4);
    }
    const CRect content = GetContentRect();
    // Clipping to the content keeps the tab row and caption line out of the repaint.
    area.IntersectRect(&area, &content);
    m_rcLastInvalid = area;
    InvalidateRect(&area, FALSE);
}

void CVqBaseView::RedrawObject(CVqBase* object) {
    if (g_repaintSuspension > 0 || !GetSafeHwnd()) return;
    if (!object) {
        Invalidate(FALSE);
        return;
    }
    // The previous rectangle is included so that a moved object also vanishes from its old place.
    // Null, handled above, repaints the whole view.
    for (CRect logical : {object->GetBoundsRect(), object->GetPrevRect()}) {
        logical.NormalizeRect();
        if (logical.IsRectEmpty()) continue;
        CRect area = LogicalToDevice(logical);
        area.InflateRect(kTrackerMargin, kTrackerMargin);
        InvalidateRect(&area, FALSE);
    }
}

// ---- painting -----------------------------------------------------------------------

// Objects wholly outside the device area are skipped, so a small repaint
// costs what its box holds.
void CVqBaseView::DrawObjects(CDC* pDC, const CRect& area, BOOL printing) {
    m_nObjectsDrawn = 0;
    auto touches = [&](const CVqDrawObj& o) {
        CRect hit;
        const CRect bound = NormalizedBounds(o);
        const CRect device = LogicalToDevice(bound);
        // Empty bounds count as touching: such an object can't be ruled out by position, so it is
        // drawn every time.
        return bound.IsRectEmpty() || hit.IntersectRect(&device, &area);
    };
    for (const auto& o : m_objects) {
        if (!touches(*o)) continue;
        ++m_nObjectsDrawn;
        // An object with custom drawing decides everything itself: it is called even when not
        // visible, and gets neither a tracker nor a second layer here.
        if (o->DrawsCustom()) {
            o->DrawCustom(pDC, this);
        } else if (o->IsVisible()) {
            o->DrawContent(pDC, 0);
            // Trackers appear only in the active view and never in print.
            if (m_bActive && !printing && IsSelected(o)) o->DrawTracker(pDC, 1, NormalizedBounds(*o));
        }
    }
    // A second pass, so that the content of a later object can't cover the second layer of an
    // earlier one.
    for (const auto& o : m_objects) {
        if (!o->DrawsCustom() && o->IsVisible() && touches(*o)) o->DrawSecondLayer(pDC, this);
    }
}

void CVqBaseView::OnDraw(CDC* pDC) {
    CRect clip;
    pDC->GetClipBox(&clip);
    const CRect draw = LogicalToDevice(GetDrawRect());
    CRect visible;
    // When the damaged area misses the drawing area, the clip box is noted and no object is drawn.
    if (!visible.IntersectRect(&draw, &clip)) {
        m_rcLastPaint = clip;
        return;
    }
    m_rcLastPaint = draw;
    // The buffer only grows: 800 x 600 asked for 700 x 900 becomes 800 x 900. Shrinking the window
    // therefore allocates nothing.
    if (m_backSize.cx == 0 || m_backSize.cx < draw.right || m_backSize.cy < draw.bottom) {
        const CSize grown(std::max<int>(m_backSize.cx, draw.right), std::max<int>(m_backSize.cy, draw.bottom));
        m_backBuffer.DeleteObject();
        // The size stays 0 until the new bitmap exists. If creating it fails, the buffered part is
        // skipped and the next paint tries again.
        m_backSize = CSize(0, 0);
        if (m_backBuffer.CreateCompatibleBitmap(pDC, grown.cx, grown.cy)) m_backSize = grown;
    }
    if (m_backSize.cx > 0) {
        CDC mem;
        mem.CreateCompatibleDC(pDC);
        CBitmap* old = mem.SelectObject(&m_backBuffer);
        const int oldMode = mem.SetBkMode(TRANSPARENT);
        // The background is drawn in pixels, so it has to come before PrepareChartDC changes the
        // mapping.
        DrawHostBackground(&mem, draw);
        // Objects and overlays draw in logical units.
        PrepareChartDC(&mem);
        DrawUnderlay(&mem);
        // Trackers reach a few pixels beyond their object.
        CRect area = visible;
        area.InflateRect(kTrackerMargin, kTrackerMargin);
        DrawObjects(&mem, area, FALSE);
        const CRect logicalDraw = DeviceToLogical(draw);
        DrawOverlay(&mem, logicalDraw);
        DrawTopOverlay(&mem, logicalDraw);
        // Back to pixels before the copy, because BitBlt reads its source position in the mapping
        // of the memory DC.
        mem.SetMapMode(MM_TEXT);
        mem.SetBkMode(oldMode);
        pDC->BitBlt(visible.left, visible.top, visible.Width(), visible.Height(), &mem, visible.left, visible.top,
                    SRCCOPY);
        // The bitmap must leave the memory DC before that DC is destroyed and before the bitmap
        // can be deleted or selected elsewhere.
        mem.SelectObject(old);
    }
    // The caller's mapping is saved here and restored at the end.
    const int oldMap = pDC->GetMapMode();
    const CSize oldWindow = pDC->GetWindowExt(), oldViewport = pDC->GetViewportExt();
    PrepareChartDC(pDC);
    // Direct drawing goes to the window itself and has to follow the copy, which would otherwise
    // cover it.
    for (const auto& o : m_objects) {
        if (o->IsVisible()) o->DrawDirect(pDC, this);
    }
    // The extents are restored while the mode is still anisotropic; Windows ignores them in fixed
    // modes such as MM_TEXT.
    pDC->SetWindowExt(oldWindow);
    pDC->SetViewportExt(oldViewport);
    pDC->SetMapMode(oldMap);
}

// Repeats pixels that are already painted without calling any object. The part outside the buffer
// is cut off, and without a buffer nothing happens.
void CVqBaseView::CopyBackBuffer(const CRect& rect) {
    if (m_backSize.cx <= 0) return;
    CRect area;
    const CRect buffer(0, 0, m_backSize.cx, m_backSize.cy);
    if (area.IntersectRect(&rect, &buffer)) BlitToWindow(this, m_backBuffer, area);
}

// One logical unit is a hundredth of an inch on every device.
void CVqBaseView::PrepareChartDC(CDC* pDC) const {
    // The mode comes first, since extents set in a fixed mode are ignored. At 96 dpi, 100 units
    // then cover 96 pixels.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(kUnitsPerInch, kUnitsPerInch);
    pDC->SetViewportExt(Dpi(LOGPIXELSX), Dpi(LOGPIXELSY));
}

// ---- mouse ---------------------------------------------------------------------------

void CVqBaseView::OnLButtonDown(UINT flags, CPoint point) {
    // The press is offered in turn to the only selected object, to the topmost object under the
    // pointer, and to the rubber band. The first that applies fixes the gesture: a nonzero
    // MouseHit code means tracking, code 0 means moving the pressed object.
    m_nLastMouseMessage = WM_LBUTTONDOWN;
    if (!m_bActive) return;
    const CPoint logical = DeviceToLogical(point);
    // In the pan state the mouse is not captured; OnMouseMove has a branch of its own for it that
    // needs no capture.
    if (m_pActiveObj && (m_pActiveObj->m_dwState & kObjPanState)) {
        ShowArrow();
    } else {
        SetCapture();
    }
    m_nPressFlags = flags;
    m_ptPress = m_ptLast = point;
    m_ptDragLogical = logical;
    m_nMouseState = kGestureNone;
    CVqDrawObj* under = HitTest(logical);
    if (m_selected.size() == 1 && m_selected.front() == under) {
        m_nHitCode = under->MouseHit(logical, this, 1, flags);
        if (m_nHitCode != 0) m_nMouseState = kGestureTracking;
        // A press with the drag code flips the host's drag mode, so a second such press turns it
        // off again.
        if (m_nHitCode == kDragHitCode) m_dwStyle ^= kHostDragMode;
    }
    if (m_nMouseState == kGestureNone && under) {
        m_nMouseState = kGesturePressed;
        // An object that is already selected keeps the whole selection, so several objects can be
        // moved together by pressing one of them.
        if (!IsSelected(under)) SelectObject(under, (flags & MK_SHIFT) != 0);
        m_nHitCode = under->MouseHit(logical, this, 1, flags);
        if (m_nHitCode != 0) m_nMouseState = kGestureTracking;
    }
    if (m_nMouseState == kGestureNone && m_nPendingTool == 0) {
        // Shift keeps the earlier selection, to which the band then adds.
        if (!(flags & MK_SHIFT)) SelectObject(nullptr, FALSE);
        m_nMouseState = kGestureRubberBand;
        // Draws the starting band, which the first move takes away again.
        DrawRubberBand(point, point);
    }
}

void CVqBaseView::DrawRubberBand(const CPoint& a, const CPoint& b) {
    if (!GetSafeHwnd()) return;
    CClientDC dc(this);
    CRect band(a.x, a.y, b.x, b.y);
    band.NormalizeRect();
    // DrawFocusRect inverts pixels, so a second call with the same rectangle erases the first.
    // Each band must be drawn an even number of times in all.
    dc.DrawFocusRect(&band);
}

void CVqBaseView::OnMouseMove(UINT flags, CPoint point) {
    // Windows can send a move without a change of position; such repeats are dropped.
    if (point == m_ptLastMove) return;
    m_ptLastMove = point;
    m_nLastMouseMessage = WM_MOUSEMOVE;
    if (!m_bActive) {
        ShowArrow();
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) return;
    const CPoint logical = DeviceToLogical(point);
    // With nothing selected, merely passing over an object selects it and asks for its hit code,
    // with 0 where a press sends 1.
    if (m_selected.empty()) {
        if (CVqDrawObj* under = HitTest(logical)) {
            SelectObject(under, (flags & MK_SHIFT) != 0);
            m_nHitCode = under->MouseHit(logical, this, 0, flags);
            if (m_nHitCode != 0) m_nMouseState = kGestureTracking;
            return;
        }
    }
    // While panning, the objects follow the pointer without a pressed button. A single selected
    // object that answers the hover itself ends the move here.
    if (m_pActiveObj && (m_pActiveObj->m_dwState & kObjPanState)) {
        if (m_selected.size() == 1 && m_selected.front()->MouseHit(logical, this, 0, flags) != 0) return;
        for (CVqDrawObj* o : std::vector<CVqDrawObj*>(m_selected)) {
            if ((o->m_dwState & kObjTrackable) && m_nHitCode != 0) o->TrackRect(m_nHitCode, logical, this, flags);
        }
        return;
    }
    if (m_dwStyle & kHostPickState) return;
    // A pending tool owns the pointer, so its moves reach no gesture below.
    if (SetToolCursor(flags, point.x, point.y)) return;
    const bool captured = CWnd::GetCapture() == this;
    if (!captured) {
        if (m_nPendingTool == 0 && !(flags & MK_LBUTTON)) ShowArrow();
        return;
    }
    if (m_nMouseState == kGestureRubberBand) {
        // Erases the old band before drawing the new one; m_ptLast must hold exactly the corner
        // drawn last.
        DrawRubberBand(m_ptPress, m_ptLast);
        DrawRubberBand(m_ptPress, point);
        m_ptLast = point;
        return;
    }
    // The step counts from the previous move, not from the press: going from 10 to 13 and on to 17
    // gives 3 and then 4. This relies on the update of m_ptDragLogical at the end.
    const CPoint step(logical.x - m_ptDragLogical.x, logical.y - m_ptDragLogical.y);
    if (m_nMouseState == kGesturePressed) {
        for (CVqDrawObj* o : std::vector<CVqDrawObj*>(m_selected)) {
            if (!(o->m_dwState & kObjMovable)) continue;
            // Invalidated before and after the move, so both the old and the new place are
            // repainted.
            InvalidateObject(o);
            CRect moved = o->m_rect;
            moved.OffsetRect(step.x, step.y);
            o->SetRectOnHost(moved, nullptr);
            InvalidateObject(o);
        }
    } else if (m_nHitCode != 0) {
        for (CVqDrawObj* o : std::vector<CVqDrawObj*>(m_selected)) {
            if (o->m_dwState & kObjTrackable) o->TrackRect(m_nHitCode, logical, this, flags);
        }
    }
    m_ptDragLogical = logical;
    m_ptLast = point;
}

void CVqBaseView::OnLButtonUp(UINT, CPoint point) {
    m_nLastMouseMessage = WM_LBUTTONUP;
    if (!m_bActive) return;
    // A pan goes on past the release, so the gesture state and hit code are left alone.
    if (m_pActiveObj && (m_pActiveObj->m_dwState & kObjPanState)) {
        ShowArrow();
        return;
    }
    const bool captured = CWnd::GetCapture() == this;
    if (captured && m_nPendingTool == 0 && m_nMouseState == kGestureRubberBand) {
        // Erases the last band before the selection changes the picture.
        DrawRubberBand(m_ptPress, m_ptLast);
        CRect band(m_ptPress.x, m_ptPress.y, m_ptLast.x, m_ptLast.y);
        band.NormalizeRect();
        // Adding is right here, because the press has already cleared the selection unless Shift
        // was held.
        SelectInRect(band, TRUE);
    }
    // A pending tool lasts for one click. It is cleared only after the band test above, which
    // needs its value.
    m_nPendingTool = 0;
    if (captured) ::ReleaseCapture();
    if (m_nHitCode == kDragHitCode) {
        const CPoint logical = DeviceToLogical(point);
        for (CVqDrawObj* o : std::vector<CVqDrawObj*>(m_selected)) {
            // The message number in place of the flags tells the object that the drag has ended.
            if (o->m_dwState & kObjTrackable) o->TrackRect(kDragHitCode, logical, this, WM_LBUTTONUP);
        }
        m_dwStyle &= ~kHostDragging;
        if (!m_selected.empty()) InvalidateObject(m_selected.front());
    }
    m_nMouseState = kGestureNone;
}

void CVqBaseView::OnLButtonDblClk(UINT flags, CPoint point) {
    // No real move has this position, so the next OnMouseMove isn't taken for a repeat.
    m_ptLastMove.x = -1;
    if (!m_bActive) return;
    if (m_selected.size() == 1) {
        CVqDrawObj* o = m_selected.front();
        m_nHitCode = o->MouseHit(DeviceToLogical(point), this, 1, flags);
        o->OnDblClk(m_nHitCode, this);
    }
}

void CVqBaseView::OnRButtonUp(UINT, CPoint) {}

// 1 means that a pending tool has settled the cursor and the move is finished; 0 lets the move go
// on to the gestures.
int CVqBaseView::SetToolCursor(UINT, int, int) {
    const int tool = m_nPendingTool;
    if (tool == 3) {
        m_bClickArmed = FALSE;
        ShowAppCursor(kCursorPending);
        return 1;
    }
    if (tool == 1 || tool == 2 || tool == 4) return 1;
    if ((tool >= 30082 && tool <= 30097) || tool == 30101 || tool == 30102) {
        ShowAppCursor(kCursorDrawTool);
        return 1;
    }
    if (tool == 30098) {
        ShowAppCursor(kCursorTextTool);
        return 1;
    }
    return 0;
}

// ---- keys ------------------------------------------------------------------------------

int CVqBaseView::DispatchKeyToObjects(UINT key, UINT repeat, UINT flags) {
    // Selected objects are asked first, then all of them in stacking order, until one gives a
    // nonzero answer. A selected object that declines is therefore asked twice. The second loop
    // runs over the live list, so a handler that declines must not add or remove objects.
    for (CVqDrawObj* o : std::vector<CVqDrawObj*>(m_selected)) {
        if (!o->IsVisible()) continue;
        if (const int r = o->OnKey(key, repeat, flags, this)) return r;
    }
    for (const auto& o : m_objects) {
        if (!o->IsVisible()) continue;
        if (const int r = o->OnKey(key, repeat, flags, this)) return r;
    }
    return 0;
}

// Answers 0 when an object took the key or there is no host frame. Otherwise the frame's current
// page is made active and given the focus, and the answer is 1.
int CVqBaseView::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
    if (DispatchKeyToObjects(key, repeat, flags)) return 0;
    CPageHostFrame* frame = GetActivePageHost();
    if (!frame || !::IsWindow(frame->GetSafeHwnd())) return 0;
    auto* page = dynamic_cast<CVqBaseView*>(CWnd::FromHandlePermanent(frame->m_hCurrentPage));
    if (page && ::IsWindow(page->GetSafeHwnd())) {
        frame->SetActiveView(page);
        page->SetFocus();
    }
    return 1;
}

void CVqBaseView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (HandleKeyDown(key, repeat, flags)) return;
    // With the focus elsewhere, the frame gets the key as a character message.
    if (CWnd::GetFocus() != this) {
        if (CPageHostFrame* frame = GetActivePageHost()) frame->SendMessage(WM_CHAR, key, 0xFFFF0000);
    }
}

void CVqBaseView::OnChar(UINT key, UINT repeat, UINT flags) {
    CPageHostFrame* frame = GetActivePageHost();
    auto toFrame = [&] {
        if (frame) frame->SendMessage(WM_CHAR, key, static_cast<LPARAM>(0xFFFF0000));
    };
    // These codes, which include the lower-case letters, go to the frame without asking the
    // objects.
    if (key >= 0x60 && key <= 0x87) return toFrame();
    // Enter and plus are swallowed: neither the objects nor the frame see them.
    if (key == '\r' || key == '+') return;
    // A full stop reaches the frame even when an object has used it; other characters only when
    // none has.
    if (!DispatchKeyToObjects(key, repeat, flags) || key == '.') toFrame();
}

void CVqBaseView::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    // F10 goes to the objects and then to the frame, and never to the base class, whose default
    // handling would activate the menu.
    if (key == VK_F10) {
        if (!DispatchKeyToObjects(key, repeat, flags)) {
            if (CPageHostFrame* frame = GetActivePageHost())
                frame->SendMessage(WM_KEYDOWN, VK_F10, static_cast<LPARAM>(0xFFFF0000));
        }
        return;
    }
    CView::OnSysKeyDown(key, repeat, flags);
}

// ---- activation, answers, titles --------------------------------------------------

void CVqBaseView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    // This flag gates the mouse handlers and the drawing of trackers.
    if (GetSafeHwnd()) m_bActive = bActivate;
}

LRESULT CVqBaseView::OnCommData(WPARAM, LPARAM lParam) {
    const auto* notify = reinterpret_cast<const CommNotify*>(lParam);
    // The loop runs over a copy of the list, so an object added by OnData can't upset it and
    // doesn't get this message.
    const std::vector<CVqDrawObj*> receivers = m_objects;
    for (CVqDrawObj* o : receivers) o->OnData(notify, this);
    return 0;
}

CString CVqBaseView::GetPageTitle() {
    // Climbs from the view through its parents to the first window with a text; empty when none
    // has one.
    for (CWnd* w = this; w && w->GetSafeHwnd(); w = w->GetParent()) {
        CString text;
        w->GetWindowText(text);
        if (!text.IsEmpty()) return text;
    }
    return CString();
}

CString CVqBaseView::GetDocTitle() {
    CString text;
    AfxLoadString(57346, text);
    return text;
}

int CVqBaseView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CView::OnCreate(lpcs) == -1) return -1;
    EnableMenuXP(this, TRUE);
    return 0;
}

BOOL CVqBaseView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Registered once, on the first message. Registering returns 0 on failure and WM_NULL is 0
    // too, hence the tests for a nonzero message below.
    static const UINT printMessage = RegisterWindowMessage("NUV PRINT ONPRINT");
    if (message == WM_INITMENUPOPUP || message == WM_MEASUREITEM || message == WM_DRAWITEM || message == WM_MENUCHAR) {
        LRESULT result = 0;
        BOOL handled = FALSE;
        // Passed to the menu code so that it can run the normal handling itself and still draw its
        // own menus.
        const auto base = [&] {
            handled = CView::OnWndMsg(message, wParam, lParam, &result);
            return result;
        };
        if (MenuXP_WindowMessage(this, message, wParam, lParam, base, &result)) {
            *pResult = result;
            return TRUE;
        }
        handled = CView::OnWndMsg(message, wParam, lParam, &result);
        *pResult = result;
        return handled;
    }
    if (message != 0 && message == g_uMsgCommData) {
        *pResult = OnCommData(wParam, lParam);
        return TRUE;
    }
    if (message != 0 && message == printMessage) {
        *pResult = OnPrintMessage(wParam, lParam);
        return TRUE;
    }
    return CView::OnWndMsg(message, wParam, lParam, pResult);
}

void CVqBaseView::OnDestroy() {
    // Capture is given back while the window still exists.
    if (CWnd::GetCapture() == this) ::ReleaseCapture();
    // The preview frame goes with its page.
    if (CFrameWnd* preview = std::exchange(m_pPreviewFrame, nullptr); preview && ::IsWindow(preview->GetSafeHwnd()))
        preview->DestroyWindow();
    // The base class comes last, after the preview is gone. The preview pointer is emptied before
    // that window is destroyed, so code run by its destruction finds none.
    CView::OnDestroy();
}

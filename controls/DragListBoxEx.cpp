/*
 * Turns mouse, key and timer messages into a drag that reorders the rows of an owner-drawn list
 * box, and paints those rows. A press only notes the entry and the point; moving past the
 * threshold starts the drag. From then on mouse moves and a repeating timer both feed Dragging,
 * which finds the entry under the pointer and places the insert mark. Releasing the button ends
 * the drag first, then moves the entry and tells the parent. Release, Escape, lost capture, a new
 * press and a double click all end in EndDrag, which resets the drag state and stops the timer.
 */
#include "controls/DragListBoxEx.h"

#include <cstdlib>

#include "app/Environment.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListBoxTopIndex.h"

namespace {

// How far the mouse moves with the button held before a press becomes a drag.
constexpr int kDragThreshold = 4;
constexpr int kIndicatorIcon = 12;
constexpr int kIconRoom = 18;
constexpr COLORREF kSelectionFrame = RGB(0, 125, 250);
constexpr UINT_PTR kScrollTimer = 0x4C44;
constexpr UINT kScrollInterval = 100;

bool Blank(ULONG_PTR data) { return data == 0 || data == static_cast<ULONG_PTR>(-1); }

}  // namespace

BEGIN_MESSAGE_MAP(CDragListBoxEx, CListBox)
END_MESSAGE_MAP()

CDragListBoxEx::CDragListBoxEx() = default;
CDragListBoxEx::~CDragListBoxEx() = default;

// The cast gives null when there is no parent or the parent does not implement the interface, so
// callers test the result.
DragListHost* CDragListBoxEx::Host() const { return dynamic_cast<DragListHost*>(GetParent()); }

// Compares the point with the entry rectangles and not with the client area; LBItemFromPt makes
// the client check itself before it asks here.
int CDragListBoxEx::ItemFromPoint(CPoint point) const {
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        CRect r;
        if (GetItemRect(i, &r) != LB_ERR && r.PtInRect(point)) return i;
    }
    return -1;
}

BOOL CDragListBoxEx::Dropped(int source, int destination) {
    const int count = GetCount();
    if (source < 0 || destination < 0 || source >= count || destination >= count) return FALSE;
    // Going before the entry that already follows would leave the order as it is.
    if (destination == source || destination == source + 1) return FALSE;
    // Text and data are read before the delete, because afterwards the index names another entry.
    CString text;
    GetText(source, text);
    const DWORD_PTR data = GetItemData(source);
    DeleteString(static_cast<UINT>(source));
    // The delete moves later entries up by one place. Moving 1 before 4: the old entry 4 is now 3,
    // so the insert goes to 3. Moving 4 before 1 needs no correction.
    if (source < destination) --destination;
    const int at = InsertString(destination, text);
    SetItemData(at, data);
    SetCurSel(at);
    return TRUE;
}

int CDragListBoxEx::GetTopIndex() const {
    return static_cast<int>(const_cast<CDragListBoxEx*>(this)->SendMessage(LB_GETTOPINDEX));
}
int CDragListBoxEx::SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }

int CDragListBoxEx::LBItemFromPt(CPoint point, BOOL autoScroll) {
    CRect client;
    GetClientRect(&client);
    if (point.y < client.top || point.y >= client.bottom) {
        if (autoScroll) {
            const int top = GetTopIndex();
            if (point.y < client.top && top > 0) SetTopIndex(top - 1);
            else if (point.y >= client.bottom && ItemFromPoint(CPoint(client.left + 1, client.bottom - 1)) < GetCount() - 1)
                SetTopIndex(top + 1);
        }
        // Even after a scroll the result is -1, so the insert mark vanishes while the pointer is
        // outside, and a drop there moves nothing.
        return -1;
    }
    if (point.x < client.left || point.x >= client.right) return -1;
    return ItemFromPoint(point);
}

BOOL CDragListBoxEx::BeginDrag(CPoint point) {
    const int hit = ItemFromPoint(point);
    if (hit < 0) return FALSE;
    // OnMouseMove passes the press point, so the entry that was pressed is dragged even if the
    // pointer has since reached its neighbour.
    m_dragSource = hit;
    m_dragging = TRUE;
    m_lastPoint = point;
    // The held button keeps the mouse with the list (the press's own grab);
    // taking the capture again would hand it away from the list's rows.
    SetTimer(kScrollTimer, kScrollInterval);
    return TRUE;
}

void CDragListBoxEx::Dragging(CPoint point) {
    if (!m_dragging) return;
    m_lastPoint = point;
    DrawInsert(LBItemFromPt(point, TRUE));
}

void CDragListBoxEx::Dropped(int source, CPoint point) {
    // The source arrives by value, so it survives EndDrag setting m_dragSource to -1. The drag is
    // over before the parent is notified, so a handler that asks IsDragging gets FALSE.
    DrawInsert(-1);
    const int destination = LBItemFromPt(point, TRUE);
    EndDrag();
    if (Dropped(source, destination)) NotifySelectionChange();
}

void CDragListBoxEx::CancelDrag(CPoint point) {
    (void)point;
    DrawInsert(-1);
    EndDrag();
}

void CDragListBoxEx::DrawInsert(int index) {
    // Timer ticks that find the mark unchanged cause no repaint.
    if (index == m_insert) return;
    m_insert = index;
    Invalidate(FALSE);
}

void CDragListBoxEx::EndDrag() {
    const BOOL was = m_dragging;
    m_dragging = FALSE;
    m_dragSource = -1;
    // The source is cleared even for a press that never became a drag, but the timer runs only
    // during a drag.
    if (!was) return;
    KillTimer(kScrollTimer);
}

// Setting the selection by message raises no LBN_SELCHANGE from the list box, so a move made by
// code has to send it.
void CDragListBoxEx::NotifySelectionChange() {
    // The host hears of the new selection as of one the user made.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CDragListBoxEx::OnLButtonDown(UINT nFlags, CPoint point) {
    const int hit = ItemFromPoint(point);
    // This must run before the base class handles the press, while GetCurSel still gives the old
    // selection. A press on empty space (hit -1) counts as another entry, and the host receives -1
    // when nothing was selected.
    if (m_mode == 2 && hit != GetCurSel())
        if (DragListHost* host = Host()) host->StoreFieldEntry(GetCurSel());
    // EndDrag sets m_dragSource to -1, so it has to come before the new source is stored.
    EndDrag();
    m_dragSource = hit;
    m_pressPoint = point;
    CListBox::OnLButtonDown(nFlags, point);
}

void CDragListBoxEx::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_dragging) {
        m_lastPoint = point;
        // Outside the list the timer scrolls at its own pace.
        CRect client;
        GetClientRect(&client);
        if (client.PtInRect(point)) Dragging(point);
        return;
    }
    // The distance must exceed the threshold on one axis: 4 pixels is still a click, 5 starts the
    // drag.
    if ((nFlags & MK_LBUTTON) && m_dragSource >= 0 &&
        (std::abs(point.x - m_pressPoint.x) > kDragThreshold || std::abs(point.y - m_pressPoint.y) > kDragThreshold) &&
        BeginDrag(m_pressPoint)) {
        Dragging(point);
        return;
    }
    CListBox::OnMouseMove(nFlags, point);
}

void CDragListBoxEx::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_dragging) {
        Dropped(m_dragSource, point);
        return;
    }
    m_dragSource = -1;
    CListBox::OnLButtonUp(nFlags, point);
}

void CDragListBoxEx::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_dragging && nChar == VK_ESCAPE) {
        CancelDrag(m_lastPoint);
        return;
    }
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

UINT CDragListBoxEx::OnGetDlgCode() {
    const UINT code = CListBox::OnGetDlgCode();
    return m_dragging ? code | DLGC_WANTALLKEYS : code;
}

void CDragListBoxEx::OnCaptureChanged(CWnd* pWnd) {
    // A plain release of the capture reports no new window, which also differs from this and so
    // cancels.
    if (m_dragging && pWnd != this) CancelDrag(m_lastPoint);
    CListBox::OnCaptureChanged(pWnd);
}

void CDragListBoxEx::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kScrollTimer) {
        CListBox::OnTimer(nIDEvent);
        return;
    }
    // A still mouse sends no moves, so the last point is replayed; while it lies above or below
    // the list, a tick scrolls by one entry.
    if (m_dragging) Dragging(m_lastPoint);
}

void CDragListBoxEx::OnLButtonDblClk(UINT nFlags, CPoint point) {
    EndDrag();
    CListBox::OnLButtonDblClk(nFlags, point);
    DragListHost* host = Host();
    if (!host) return;
    if (m_mode == 1) host->MoveFieldEntryBack(this, "");
    else if (m_mode == 3) host->MoveEntry(this, "");
}

void CDragListBoxEx::DrawItem(LPDRAWITEMSTRUCT dis) {
    // The id is unsigned; an empty list reports -1, which the cast makes negative.
    if (!dis || static_cast<int>(dis->itemID) < 0) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    CRect item(dis->rcItem);
    // The insert mark: a bar over the top of the entry a drop would land before.
    const bool mark = static_cast<int>(dis->itemID) == m_insert;
    if (Blank(dis->itemData)) {
        if (mark) dc->FillSolidRect(item.left, item.top, item.Width(), 2, RGB(0, 0, 0));
        return;
    }
    dc->FillSolidRect(&item, RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    CRect text = item;
    if (m_mode == 3) {
        CEnvironment* env = GetEnvironment();
        auto* images = env ? static_cast<CImageList*>(env->m_pFormulaImageList) : nullptr;
        // Index 12 needs at least 13 images. The text is indented even without the icon, so
        // captions stay aligned.
        if (images && images->GetImageCount() > kIndicatorIcon)
            images->Draw(dc, kIndicatorIcon, item.TopLeft(), ILD_TRANSPARENT);
        text.left += kIconRoom;
    }
    text.left += 2;
    CString caption;
    GetText(static_cast<int>(dis->itemID), caption);
    CFont* old = dc->SelectObject(GetFont());
    dc->SetTextColor(RGB(0, 0, 0));
    dc->DrawText(caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (old) dc->SelectObject(old);
    if (dis->itemState & ODS_SELECTED) {
        CBrush frame(kSelectionFrame);
        dc->FrameRect(&item, &frame);
    }
    if (mark) dc->FillSolidRect(item.left, item.top, item.Width(), 2, RGB(0, 0, 0));
}

void CDragListBoxEx::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    if (!mis) return;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    // Metrics describe the font selected into the DC, so the list's own font has to go in first.
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    mis->itemHeight = static_cast<UINT>(tm.tmHeight + tm.tmExternalLeading);
}

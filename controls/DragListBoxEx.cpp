#include "controls/DragListBoxEx.h"

#include <cstdlib>

#include "app/Environment.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

namespace {

// How far the mouse moves with the button held before a press becomes a drag.
constexpr int kDragThreshold = 4;
constexpr int kIndicatorIcon = 12;
constexpr int kIconRoom = 18;
constexpr COLORREF kSelectionFrame = RGB(0, 125, 250);

bool Blank(ULONG_PTR data) { return data == 0 || data == static_cast<ULONG_PTR>(-1); }

}  // namespace

BEGIN_MESSAGE_MAP(CDragListBoxEx, CListBox)
END_MESSAGE_MAP()

CDragListBoxEx::CDragListBoxEx() = default;
CDragListBoxEx::~CDragListBoxEx() = default;

DragListHost* CDragListBoxEx::Host() const { return dynamic_cast<DragListHost*>(GetParent()); }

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
    if (destination == source || destination == source + 1) return FALSE;
    CString text;
    GetText(source, text);
    const DWORD_PTR data = GetItemData(source);
    DeleteString(static_cast<UINT>(source));
    if (source < destination) --destination;
    const int at = InsertString(destination, text);
    SetItemData(at, data);
    SetCurSel(at);
    return TRUE;
}

void CDragListBoxEx::OnLButtonDown(UINT nFlags, CPoint point) {
    const int hit = ItemFromPoint(point);
    if (m_mode == 2 && hit != GetCurSel())
        if (DragListHost* host = Host()) host->StoreFieldEntry(GetCurSel());
    m_dragSource = hit;
    m_dragging = false;
    m_pressPoint = point;
    CListBox::OnLButtonDown(nFlags, point);
}

void CDragListBoxEx::OnMouseMove(UINT nFlags, CPoint point) {
    if ((nFlags & MK_LBUTTON) && m_dragSource >= 0 && !m_dragging &&
        (std::abs(point.x - m_pressPoint.x) > kDragThreshold || std::abs(point.y - m_pressPoint.y) > kDragThreshold))
        m_dragging = true;
    CListBox::OnMouseMove(nFlags, point);
}

void CDragListBoxEx::OnLButtonUp(UINT nFlags, CPoint point) {
    const bool dropped = m_dragging;
    const int source = m_dragSource;
    m_dragging = false;
    m_dragSource = -1;
    CListBox::OnLButtonUp(nFlags, point);
    if (dropped && Dropped(source, ItemFromPoint(point))) {
        // The host hears of the new selection as of one the user made.
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
}

void CDragListBoxEx::OnLButtonDblClk(UINT nFlags, CPoint point) {
    m_dragSource = -1;
    m_dragging = false;
    CListBox::OnLButtonDblClk(nFlags, point);
    DragListHost* host = Host();
    if (!host) return;
    if (m_mode == 1) host->MoveFieldEntryBack(this, "");
    else if (m_mode == 3) host->MoveEntry(this, "");
}

void CDragListBoxEx::DrawItem(LPDRAWITEMSTRUCT dis) {
    if (!dis || static_cast<int>(dis->itemID) < 0 || Blank(dis->itemData)) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    CRect item(dis->rcItem);
    dc->FillSolidRect(&item, RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    CRect text = item;
    if (m_mode == 3) {
        CEnvironment* env = GetEnvironment();
        auto* images = env ? static_cast<CImageList*>(env->m_pFormulaImageList) : nullptr;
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
}

void CDragListBoxEx::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    if (!mis) return;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    mis->itemHeight = static_cast<UINT>(tm.tmHeight + tm.tmExternalLeading);
}

/*
 * Runs a list control whose behaviour hangs on one number, m_nKind: it picks the images and
 * decides who hears of a selection, double click, key or drag. The input handlers turn events into
 * WM_LIST_NOTIFY for the parent or grandparent, or into the registered drag message for check
 * changes and drags. Both are sent, not posted, so pointers to local text and records hold only
 * during the call and a receiver must copy what it keeps. A receiver may also destroy the list,
 * which is why handlers test the window before going on.
 */
#include "controls/NuvListCtrlBase.h"

#include <algorithm>

#include "controls/ListBitmaps.h"
#include "platform/ui/CaptureLoop.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace {
constexpr int kDragInsideCursor = 28547;
constexpr int kDragOutsideCursor = 28548;

// Takes a byte from 0x81 up as the first of a two-byte character, unless it is the last byte of
// the string. The cast matters where char is signed, as such bytes would compare as negative.
int CharLength(const CString& s, int at) {
    return (static_cast<unsigned char>(s[at]) >= 0x81 && at + 1 < s.GetLength()) ? 2 : 1;
}
// Each coordinate is cut to 16 bits, so a receiver has to read the halves as signed: -5 travels as
// 0xFFFB.
LPARAM PackPoint(POINT pt) { return MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)); }
}  // namespace

// The system gives the same number for the same string throughout a session, so one registration
// is enough.
UINT CompileDragDataMessage() {
    static const UINT message = RegisterWindowMessage("Compile Drag Data");
    return message;
}

IMPLEMENT_DYNCREATE(CNuvListCtrlBase, CListCtrl)

BEGIN_MESSAGE_MAP(CNuvListCtrlBase, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
END_MESSAGE_MAP()

CNuvListCtrlBase::CNuvListCtrlBase() = default;
CNuvListCtrlBase::~CNuvListCtrlBase() { FreeItemData(); }

// The list owns the objects in m_itemData. Both OnDestroy and the destructor come here; clearing
// the vector leaves nothing for the second call to delete again.
void CNuvListCtrlBase::FreeItemData() {
    for (CObject* o : m_itemData) delete o;
    m_itemData.clear();
}

int CNuvListCtrlBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_imageList.IsCreated()) CreateImageListFromBitmap(m_imageList, kCheckImagesBitmap, RGB(255, 0, 0));
    SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
    return 0;
}

void CNuvListCtrlBase::OnDestroy() {
    FreeItemData();
    CListCtrl::OnDestroy();
}

void CNuvListCtrlBase::SetImageStyle(int kind) {
    m_nKind = static_cast<signed char>(kind);
    // Without a window only the kind is stored; no images are loaded or attached.
    if (!m_hWnd) return;
    // The same m_imageList object is filled again below, so its old images have to go first.
    m_imageList.DeleteImageList();
    if (IsCheckList()) {
        if (CreateImageListFromBitmap(m_imageList, kCheckImagesBitmap, RGB(255, 255, 255)))
            SetImageList(&m_imageList, LVSIL_SMALL);
        return;
    }
    if (m_nKind == 20) {
        if (CreateImageListFromBitmap(m_imageList, kListImagesBitmap, RGB(0, 128, 128))) SetImageList(&m_imageList, LVSIL_SMALL);
        SetExtendedStyle(LVS_EX_FULLROWSELECT);
        return;
    }
    // Kinds 21 and 22 can bring their own bitmap in m_nImageBitmap; with 0 there they use the
    // common one, like the remaining kinds.
    const bool own = (m_nKind == 21 || m_nKind == 22) && m_nImageBitmap != 0;
    if (CreateImageListFromBitmap(m_imageList, own ? static_cast<unsigned>(m_nImageBitmap) : kListImagesBitmap,
                                  RGB(0, 128, 128)))
        SetImageList(&m_imageList, LVSIL_SMALL);
    SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
    if (m_nKind == 21 || m_nKind == 22) SetExtendedStyle(LVS_EX_FULLROWSELECT);
}

// A row counts as checked when its image index is 1. Records are appended to out and the result is
// its total size: with 2 records already in it and 3 checked rows, the call returns 5. Text too
// long for the buffer is cut.
int CNuvListCtrlBase::GetCheckedItems(std::vector<std::unique_ptr<CheckedListItem>>& out) {
    for (int i = 0; i < GetItemCount(); ++i) {
        char text[256] = {};
        LVITEM item{LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, i, 0, 0, 0, text, 255, -1, 0, 0};
        if (!GetItem(&item) || item.iImage != 1) continue;
        auto record = std::make_unique<CheckedListItem>();
        record->text.Format("%s", text);
        record->data = static_cast<DWORD_PTR>(item.lParam);
        out.push_back(std::move(record));
    }
    return static_cast<int>(out.size());
}

void CNuvListCtrlBase::NotifyParent(WPARAM wParam, LPARAM lParam) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_LIST_NOTIFY, wParam, lParam);
}

// Skips the direct parent; when either window is absent, nothing is sent.
void CNuvListCtrlBase::NotifyGrandparent(WPARAM wParam, LPARAM lParam) {
    CWnd* parent = GetParent();
    if (CWnd* grand = parent ? parent->GetParent() : nullptr) grand->SendMessage(WM_LIST_NOTIFY, wParam, lParam);
}

void CNuvListCtrlBase::SetChecked(int item, int image) {
    LVITEM record{LVIF_IMAGE | LVIF_PARAM, item, 0, 0, 0, nullptr, 0, image, 0, 0};
    // The row's data is read back first because SetItem writes lParam too: a zero would wipe it.
    // The parent also gets this record and finds the data in it.
    record.lParam = static_cast<LPARAM>(GetItemData(item));
    SetItem(&record);
    if (CWnd* parent = GetParent())
        parent->SendMessage(CompileDragDataMessage(), reinterpret_cast<WPARAM>(parent), reinterpret_cast<LPARAM>(&record));
}

void CNuvListCtrlBase::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CListCtrl::OnLButtonDblClk(nFlags, point);
    CWnd* parent = GetParent();
    const int mark = GetSelectionMark();
    if (!parent || mark < 0) return;
    const CString text = GetItemText(mark, 0);
    const LPARAM textArg = reinterpret_cast<LPARAM>(text.GetString());
    const LPARAM data = static_cast<LPARAM>(GetItemData(mark));
    // What lParam carries depends on the kind: a text pointer for 4 and 16, the row's data for 2,
    // 17, 21 and 22, a constant for 1, 8 and 23. The code 0x203 equals WM_LBUTTONDBLCLK. Kinds
    // without a case tell nobody.
    switch (m_nKind) {
        case 1:
        case 8: NotifyParent(0x203, 10); break;
        case 2: NotifyParent(2, data); break;
        case 4:
        case 16: NotifyParent(0x203, textArg); break;
        case 17: NotifyGrandparent(0x203, data); break;
        case 18:
        case 19: {
            LVITEM record{LVIF_IMAGE | LVIF_PARAM, mark, 0, 0, 0, nullptr, 0, -1, data, 0};
            // Fills in the image index, so the receiver can tell whether the row is checked.
            GetItem(&record);
            parent->SendMessage(CompileDragDataMessage(), 0x203, reinterpret_cast<LPARAM>(&record));
            break;
        }
        case 21:
            NotifyParent(0x203, data);
            // The parent is looked up again, since the notification just sent may have changed the
            // windows.
            if (CWnd* p = GetParent()) p->SendMessage(WM_LBUTTONDBLCLK, nFlags, PackPoint(point));
            break;
        case 22: NotifyParent(0x16, data); break;
        case 23: NotifyParent(0x17, 0); break;
        default: break;
    }
}

void CNuvListCtrlBase::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // The notification comes for each change of a row, including the old row losing the selection.
    // Only a row that becomes selected and focused in one step passes, so one move of the
    // selection is reported once.
    if (nm->uNewState != (LVIS_SELECTED | LVIS_FOCUSED) || nm->iItem == -1 || !GetParent()) return;
    const CString text = GetItemText(nm->iItem, 0);
    const LPARAM textArg = reinterpret_cast<LPARAM>(text.GetString());
    const WPARAM data = static_cast<WPARAM>(GetItemData(nm->iItem));
    switch (m_nKind) {
        // These two kinds stay silent on selection and report only a double click.
        case 2:
        case 22: break;
        case 4:
        // The row's data sits above the low 16 bits and the kind in them: data 5 in kind 8 gives
        // 0x50008.
        case 8: NotifyParent((data << 16) | static_cast<WPARAM>(m_nKind), textArg); break;
        case 17: NotifyGrandparent(17, static_cast<LPARAM>(data)); break;
        case 21: NotifyParent(21, static_cast<LPARAM>(data)); break;
        default: NotifyParent(static_cast<WPARAM>(static_cast<int>(m_nKind)), textArg); break;
    }
}

void CNuvListCtrlBase::OnLButtonDown(UINT nFlags, CPoint point) {
    NotifyParent(0x18, 0);
    // The handle is tested because the notification above may have led the parent to destroy the
    // list.
    if (IsCheckList() && m_hWnd) {
        const int item = HitTest(point);
        CRect icon;
        const bool onIcon = item >= 0 && GetItemRect(item, &icon, LVIR_ICON) && icon.PtInRect(point);
        // Kind 18 toggles on a click anywhere in the row, the other check lists only on the icon.
        if (item >= 0 && (m_nKind == 18 || onIcon)) {
            LVITEM record{LVIF_IMAGE, item, 0, 0, 0, nullptr, 0, -1, 0, 0};
            GetItem(&record);
            // Any image other than 1 counts as unchecked, so the click turns it into 1.
            SetChecked(item, record.iImage == 1 ? 0 : 1);
        }
    }
    if (m_hWnd) CListCtrl::OnLButtonDown(nFlags, point);
}

void CNuvListCtrlBase::OnRButtonDown(UINT nFlags, CPoint point) {
    if (m_nKind == 20) {
        CWnd* parent = GetParent();
        // The grandparent receives the press as a button release with both parameters 0, so it
        // gets no position from the message.
        if (CWnd* grand = parent ? parent->GetParent() : nullptr) grand->SendMessage(WM_RBUTTONUP, 0, 0);
        return;
    }
    CListCtrl::OnRButtonDown(nFlags, point);
}

void CNuvListCtrlBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_nKind == 20) {
        CWnd* parent = GetParent();
        // With a grandparent, kind 20 gives the key away and the list itself does not act on it;
        // without one, the normal path below applies.
        if (CWnd* grand = parent ? parent->GetParent() : nullptr) {
            grand->SendMessage(WM_KEYDOWN, nChar, 0);
            return;
        }
    }
    if (IsCheckList()) {
        if (nChar == VK_SPACE) {
            const int mark = GetSelectionMark();
            if (mark >= 0) {
                LVITEM record{LVIF_IMAGE, mark, 0, 0, 0, nullptr, 0, -1, 0, 0};
                GetItem(&record);
                SetChecked(mark, record.iImage == 1 ? 0 : 1);
            }
        } else if (nChar == 'A') {
            // Ctrl+A checks every row and Shift+A unchecks every row; with both held, Ctrl wins. A
            // plain A goes to the base class as an ordinary key.
            const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0, shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            if (!ctrl && !shift) {
                CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
                return;
            }
            for (int i = 0; i < GetItemCount() && m_hWnd; ++i) SetChecked(i, ctrl ? 1 : 0);
        }
    }
    if (m_nKind == 21) {
        CWnd* parent = GetParent();
        // Codes 32 to 41 run from the space bar over Page Up, Page Down, End, Home and the arrows
        // to Select. The list handles these itself, so the view does not get them as well; other
        // keys reach both.
        if (parent && parent->IsKindOf(RUNTIME_CLASS(CView)) && (nChar < 32 || nChar > 41))
            parent->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(static_cast<WORD>(nRepCnt), static_cast<WORD>(nFlags)));
    }
    if (m_hWnd) CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CNuvListCtrlBase::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (m_nKind == 20) {
        // Here lParam is the list object's address, not the usual repeat count and flags.
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_CHAR, nChar, reinterpret_cast<LPARAM>(this));
        return;
    }
    // Unlike kind 20, this kind passes the character to the active frame and still lets the base
    // class have it.
    if (m_nKind == 21)
        if (CWnd* main = AfxGetMainWnd(); main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            if (CFrameWnd* frame = static_cast<CFrameWnd*>(main)->GetActiveFrame())
                frame->SendMessage(WM_CHAR, nChar, MAKELPARAM(static_cast<WORD>(nRepCnt), static_cast<WORD>(nFlags)));
    CListCtrl::OnChar(nChar, nRepCnt, nFlags);
}

void CNuvListCtrlBase::OnMouseMove(UINT nFlags, CPoint point) {
    const bool noDrag = m_nKind == 4 || m_nKind == 16 || m_nKind == 17 || m_nKind == 21;
    const int mark = GetSelectionMark();
    // The selection mark can point to a row that is no longer selected, so its state is checked
    // before a drag begins.
    if (m_bDragEnabled && (nFlags & MK_LBUTTON) && !noDrag && mark >= 0 && (GetItemState(mark, LVIS_SELECTED) & LVIS_SELECTED))
        TrackDrag(nFlags, point.x, point.y);
    // The drag dispatches messages in its own loop, and the list may be gone when it returns.
    if (!m_hWnd) return;
    CListCtrl::OnMouseMove(nFlags, point);
    if (m_nKind == 21 && IsWindowVisible()) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

// The drag runs its own loop while the list holds the mouse: it ends on the
// left button's release, a right press, Escape or the capture lost; other
// keys are dropped, and everything else goes on as usual.
int CNuvListCtrlBase::TrackDrag(UINT, int, int) {
    CRect area;
    // Measured once, in screen coordinates, to match what GetCursorPos delivers.
    GetWindowRect(&area);
    SetCapture();
    CPoint start, last;
    ::GetCursorPos(&start);
    last = start;
    bool moved = false;
    // A copy of the handle lets the tests below work without touching a list object that may have
    // been destroyed.
    const HWND self = m_hWnd;
    // The callback returns true to go on and false to end the drag.
    RunCaptureLoop(this, [&](const MSG& msg) {
        switch (msg.message) {
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN: return false;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: return msg.wParam != VK_ESCAPE;
        case WM_MOUSEMOVE: {
            CPoint pt;
            ::GetCursorPos(&pt);
            if (pt == last) return true;  // the same point again tells nothing new
            last = pt;
            // Once set, this stays set, even if the pointer returns to where it started.
            if (pt != start) moved = true;
            if (area.PtInRect(pt)) {
                ::SetCursor(::LoadCursor(nullptr, kDragInsideCursor));
            } else {
                ::SetCursor(::LoadCursor(nullptr, kDragOutsideCursor));
                // Only kind 8 keeps its parent informed: wParam 0 for each new point outside the
                // list, and 1 once at the end, both with screen coordinates.
                if (m_nKind == 8)
                    if (CWnd* parent = GetParent()) parent->SendMessage(CompileDragDataMessage(), 0, PackPoint(pt));
            }
            return ::IsWindow(self) != FALSE;
        }
        default:
            ::DispatchMessage(&msg);
            return ::IsWindow(self) != FALSE;
        }
    });
    if (!::IsWindow(self)) return 0;
    // The loop may have ended because another window took the capture, which must then be left
    // alone.
    if (GetCapture() == this) ::ReleaseCapture();
    CPoint pt;
    ::GetCursorPos(&pt);
    if (!area.PtInRect(pt) && moved) {
        if (m_nKind == 8)
            if (CWnd* parent = GetParent()) parent->SendMessage(CompileDragDataMessage(), 1, PackPoint(pt));
    } else {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    }
    return 0;
}

// Measures ever longer prefixes of whole characters, so the cut never splits a two-byte one. If
// not even the first character fits, the result is empty.
CString CNuvListCtrlBase::FitText(CDC* pDC, const CString& text, int width) {
    if (pDC->GetTextExtent(text).cx <= width) return text;
    std::vector<int> ends;  // byte length after each whole character
    for (int at = 0; at < text.GetLength(); at += CharLength(text, at)) ends.push_back(at + CharLength(text, at));
    int fit = 0;  // characters of the longest fitting prefix
    while (fit < static_cast<int>(ends.size()) && pDC->GetTextExtent(text.Left(ends[static_cast<size_t>(fit)])).cx <= width) ++fit;
    if (fit == 0) return CString();
    // Up to four fitting characters make room for the dots. With 6 fitting, 2 are kept: "Document"
    // becomes "Do...", and a text of two-byte characters is cut after byte 4.
    const int keep = fit < 3 ? 1 : std::max(0, fit - 4);
    return text.Left(keep > 0 ? ends[static_cast<size_t>(keep - 1)] : 0) + "...";
}

void CNuvListCtrlBase::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* dc = CDC::FromHandle(lpDIS->hDC);
    if (!dc) return;
    const int item = static_cast<int>(lpDIS->itemID);
    CRect rc(lpDIS->rcItem);
    if (lpDIS->itemState & ODS_FOCUS) dc->DrawFocusRect(&rc);
    // The device context belongs to the caller; RestoreDC at the end takes back the colours and
    // modes set from here on.
    const int saved = dc->SaveDC();
    char text0[256] = {};
    LVITEM record{LVIF_TEXT | LVIF_IMAGE, item, 0, 0, 0, text0, 255, -1, 0, 0};
    GetItem(&record);
    CRect icon;
    GetItemRect(item, &icon, LVIR_ICON);
    dc->FillSolidRect(&rc, GetBkColor());
    CImageList* images = GetImageList(LVSIL_SMALL);
    const bool drawn = images && record.iImage >= 0;
    if (drawn) images->Draw(dc, record.iImage, rc.TopLeft(), ILD_TRANSPARENT);
    const int col0Width = GetColumnWidth(0);
    if (lpDIS->itemState & ODS_SELECTED) {
        const int iconWidth = images ? images->GetImageSize().cx : 0;
        // The selection bar covers the text, not the whole row. A 50 wide text with 16 wide icons
        // gives 50 + 1 + 24 = 75, but in a column 60 wide the bar stops at 60.
        const int width = std::min(dc->GetTextExtent(CString(text0)).cx + 1 + iconWidth * 3 / 2, col0Width);
        const int left = rc.left + (drawn ? 16 : 0);
        dc->FillSolidRect(left, rc.top, width, rc.Height(), RGB(218, 218, 218));
        // The bar starts 16 from the row's left edge, so a wider icon was partly painted over and
        // is drawn again.
        if (drawn) images->Draw(dc, record.iImage, rc.TopLeft(), ILD_TRANSPARENT);
    }
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetTextColor());
    int columnLeft = rc.left;
    const int columns = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 1;
    for (int col = 0; col < columns; ++col) {
        const CString text = GetItemText(item, col);
        // The first empty cell ends the row, so columns have to be filled from the left without
        // gaps.
        if (text.IsEmpty()) break;
        const int width = GetColumnWidth(col);
        const int inset = col == 0 ? 4 : 6;
        // The first column's text begins after the icon: with a column from 0 to 100 and the icon
        // ending at 18, the cell runs from 22 to 100. The second column's text then starts at 106.
        const int start = col == 0 ? std::max(columnLeft, static_cast<int>(icon.right)) : columnLeft;
        CRect cell(start + inset, rc.top, columnLeft + width, rc.bottom);
        if (cell.Width() > 0) {
            // DrawText is told not to clip, so the clip region keeps text inside its cell. Without
            // the restore after it, the next cell would be clipped to this one and stay blank.
            dc->SaveDC();
            dc->IntersectClipRect(&cell);
            const CString shown = FitText(dc, text, cell.Width());
            dc->DrawText(shown, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
            dc->RestoreDC(-1);
        }
        // Advances even when the cell was too narrow to draw, so later columns keep their place.
        columnLeft += width;
    }
    dc->RestoreDC(saved);
}

/*
 * Implements a header control in portable code: each window's columns live in a map keyed by its
 * handle, and one message handler lays them out, paints them and runs the mouse gestures.
 * CHeaderCtrl's methods hold no column data; they pack their arguments into HDM_ messages, which
 * HeaderDefault answers from that state. Columns are stored by item index, while a separate order
 * list maps display positions to indexes, so moving a column leaves its index unchanged. Mouse
 * input becomes a width drag, a column drag or a click, and the parent is told through WM_NOTIFY
 * and can refuse some steps. A static object registers the handler and a control factory under
 * WC_HEADER.
 */
#include "platform/ui/HeaderCtrl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <cstdlib>
#include <vector>

#include "platform/GbkText.h"
#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/detail/ControlWidget.h"

using namespace uidetail;

namespace {

// One column. The defaults matter on insertion, where fields missing from the caller's mask keep
// them: a column inserted with HDI_TEXT alone is still left-aligned and, through HDF_STRING, has
// its text drawn. The bitmap pointer is borrowed; nothing here deletes it.
struct HeaderItem {
    int width = 0;
    CString text;
    int fmt = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    CBitmap* bitmap = nullptr;
    int image = -1;
};

// Everything kept for one header window. The order list must stay a permutation of
// 0..items.size()-1, because painting, layout and hit testing use its entries as unchecked indexes
// into items; insert, delete and reorder each preserve this.
struct HeaderState {
    std::vector<HeaderItem> items;
    std::vector<int> order;  // display position -> item index
    // Borrowed from whoever set it; it must outlive its use in painting.
    CImageList* images = nullptr;
    int tracking = -1;       // item whose divider is dragged
    int trackStartX = 0;
    int trackStartWidth = 0;
    int pressed = -1;        // item pressed for a click
    int pressX = 0;
    bool dragging = false;   // the pressed item is being dragged (HDS_DRAGDROP)
};

// An entry appears the first time a handle is looked up and is erased on WM_NCDESTROY. Map nodes
// don't move when other headers are added, so HeaderDefault can hold a reference while the parent
// handles a notification, as long as this window isn't destroyed meanwhile.
std::map<HWND, HeaderState>& States() {
    static std::map<HWND, HeaderState> states;
    return states;
}

// Text height in the control's own font plus 6 pixels, but at least 18: a 13-pixel font gives 19,
// an 11-pixel one gives 17 and is raised to 18.
int HeightOf(CWnd* w) {
    CClientDC dc(w);
    CFont* old = dc.SelectObject(w->GetFont());
    const int h = dc.GetTextExtent("A", 1).cy + 6;
    if (old) dc.SelectObject(old);
    return std::max(h, 18);
}

// Adds up widths in display order until the item is reached, in client coordinates. With widths 50
// and 30 for items 0 and 1 and order {1, 0}, item 0 spans x 30 to 80. An index absent from the
// order yields an empty rectangle.
RECT ItemRect(CWnd* w, const HeaderState& s, int index) {
    CRect client;
    w->GetClientRect(&client);
    int x = 0;
    for (int pos : s.order) {
        const int width = s.items[static_cast<size_t>(pos)].width;
        if (pos == index) return RECT{x, 0, x + width, client.bottom};
        x += width;
    }
    return RECT{0, 0, 0, 0};
}

// Sends synchronously and returns the parent's answer. Without a parent the result is 0, which
// callers take as consent. The parent receives the caller's own HDITEM by pointer, so its edits
// are visible afterwards; the column drop relies on this for iOrder.
LRESULT Notify(CWnd* w, UINT code, int item, HDITEM* hdi) {
    CWnd* parent = w->GetParent();
    if (!parent) return 0;
    NMHEADER nm{NMHDR{w->GetSafeHwnd(), static_cast<UINT_PTR>(w->GetDlgCtrlID()), code}, item, 0, hdi};
    return parent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// The item whose right edge (divider) lies within 3 pixels of x, or -1.
int DividerAt(CWnd* w, const HeaderState& s, int x) {
    // Searches from the rightmost column so that a collapsed one can be widened again. With widths
    // 50 and 0 both dividers sit at x 50, and this picks the second column; searching from the
    // left would pick the first.
    for (auto it = s.order.rbegin(); it != s.order.rend(); ++it) {
        const RECT r = ItemRect(w, s, *it);
        if (x >= r.right - 3 && x <= r.right + 3) return *it;
    }
    return -1;
}

int ItemAt(CWnd* w, const HeaderState& s, POINT pt) {
    for (int pos : s.order)
        if (CRect(ItemRect(w, s, pos)).PtInRect(pt)) return pos;
    return -1;
}

// Copies out just the fields named in the caller's mask and leaves the others untouched. Text goes
// into the caller's buffer, and the display position is passed in because an item doesn't know its
// own.
void FillItem(const HeaderItem& item, HDITEM* out, int order) {
    if (out->mask & HDI_WIDTH) out->cxy = item.width;
    if ((out->mask & HDI_TEXT) && out->pszText && out->cchTextMax > 0) {
        // cchTextMax counts the terminator, so the cut is made at one less; a size of 1 leaves
        // room for an empty string.
        const size_t n = gbk::CutLength(std::string_view(item.text.GetString(), static_cast<size_t>(item.text.GetLength())),
                                        static_cast<size_t>(out->cchTextMax - 1));
        std::memcpy(out->pszText, item.text.GetString(), n);
        out->pszText[n] = '\0';
    }
    if (out->mask & HDI_FORMAT) out->fmt = item.fmt;
    if (out->mask & HDI_LPARAM) out->lParam = item.param;
    if (out->mask & HDI_BITMAP) out->hbm = item.bitmap;
    if (out->mask & HDI_IMAGE) out->iImage = item.image;
    if (out->mask & HDI_ORDER) out->iOrder = order;
}

// Merges the masked fields into the item, raising negative widths to 0 and turning null text into
// an empty string. HDI_ORDER isn't handled here, since position belongs to the order list;
// insertion reads it separately.
void ApplyItem(HeaderItem& item, const HDITEM& in) {
    if (in.mask & HDI_WIDTH) item.width = std::max(0, in.cxy);
    if (in.mask & HDI_TEXT) item.text = in.pszText ? in.pszText : "";
    if (in.mask & HDI_FORMAT) item.fmt = in.fmt;
    if (in.mask & HDI_LPARAM) item.param = in.lParam;
    if (in.mask & HDI_BITMAP) item.bitmap = in.hbm;
    if (in.mask & HDI_IMAGE) item.image = in.iImage;
}

// Fills the background first, then draws the columns left to right in display order. CPaintDC also
// validates the update region, without which WM_PAINT would keep coming.
void Paint(CWnd* w, HeaderState& s) {
    CPaintDC dc(w);
    CRect client;
    w->GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    CFont* old = dc.SelectObject(w->GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    CWnd* parent = w->GetParent();
    for (int pos : s.order) {
        const HeaderItem& item = s.items[static_cast<size_t>(pos)];
        CRect r(ItemRect(w, s, pos));
        if (item.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT dis{ODT_HEADER, static_cast<UINT>(w->GetDlgCtrlID()), static_cast<UINT>(pos), ODA_DRAWENTIRE,
                               0, w->GetSafeHwnd(), dc.GetSafeHdc(), r, static_cast<ULONG_PTR>(item.param)};
            // The parent gets the first chance to draw. If there is none or it returns 0, the
            // control's virtual DrawItem is called, provided the window really is a CHeaderCtrl.
            // Either way the border, image, arrow and text below are skipped for this item.
            if (!(parent && parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis))))
                if (w->IsKindOf(RUNTIME_CLASS(CHeaderCtrl))) static_cast<CHeaderCtrl*>(w)->DrawItem(&dis);
            continue;
        }
        dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        CRect inner = r;
        inner.DeflateRect(6, 0);
        if ((item.fmt & HDF_IMAGE) && s.images && item.image >= 0) {
            // Left of the text, or right of it with HDF_BITMAP_ON_RIGHT.
            const SIZE is = s.images->GetImageSize();
            // An image without text stays on the left even if the right-hand flag is set. For a
            // column from x 0 to 100 and a 16-pixel image, the left case draws at 6 and starts
            // text at 24; the right case draws at 78 and ends text at 76.
            const bool right = (item.fmt & HDF_BITMAP_ON_RIGHT) && (item.fmt & HDF_STRING);
            const int x = right ? std::max<int>(inner.left, inner.right - is.cx) : inner.left;
            s.images->Draw(&dc, item.image, POINT{x, r.top + (r.Height() - is.cy) / 2}, ILD_TRANSPARENT);
            if (right) inner.right = std::max<int>(inner.left, x - 2);
            else inner.left += is.cx + 2;
        }
        if (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) {
            // A small filled triangle at the right, pointing the sort's way.
            const int cx = r.right - 10, cy = r.top + r.Height() / 2;
            const bool up = (item.fmt & HDF_SORTUP) != 0;
            // Row i is 2i+1 pixels wide, giving 1, 3, 5 and 7. Up places the narrow row at cy-2
            // and works downwards, down places it at cy+1 and works upwards, so both arrows cover
            // the same four rows.
            for (int i = 0; i < 4; ++i) {
                const int y = up ? cy - 2 + i : cy + 1 - i;
                dc.FillSolidRect(cx - i, y, 2 * i + 1, 1, GetSysColor(COLOR_BTNSHADOW));
            }
            // The arrow covers r.right-13 to r.right-7, so ending the text at r.right-16 keeps
            // them apart. The max stops a narrow column from getting an inverted text rectangle.
            inner.right = std::max(inner.left, r.right - 16);
        }
        const UINT align = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                           : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                       : DT_LEFT;
        if (item.fmt & HDF_STRING) dc.DrawText(item.text, &inner, align | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    if (old) dc.SelectObject(old);
}

// Returns true when the message has been answered, with the result in *r, and false to leave it to
// the caller. Bad arguments still count as answered: they return true with a failure value such as
// -1 or FALSE.
bool HeaderDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    HWND h = w->GetSafeHwnd();
    HeaderState& s = States()[h];
    const int index = static_cast<int>(wParam);
    const int count = static_cast<int>(s.items.size());
    switch (msg) {
        case HDM_GETITEMCOUNT: *r = count; return true;
        case HDM_INSERTITEMA:
        case HDM_INSERTITEMW: {
            const auto* in = reinterpret_cast<const HDITEM*>(lParam);
            *r = -1;
            if (!in || index < 0) return true;
            // An index past the end appends, so the returned index can be smaller than the one
            // asked for.
            const int at = std::min(index, count);
            HeaderItem item;
            ApplyItem(item, *in);
            s.items.insert(s.items.begin() + at, item);
            // Existing entries at or above the new index move up before the new one is added.
            // Inserting at 1 into order {2, 0, 1} gives {3, 0, 2}, then {3, 1, 0, 2} when no
            // HDI_ORDER is supplied.
            for (int& o : s.order)
                if (o >= at) ++o;
            const int orderPos = (in->mask & HDI_ORDER) ? std::clamp(in->iOrder, 0, count) : at;
            s.order.insert(s.order.begin() + std::min(orderPos, static_cast<int>(s.order.size())), at);
            w->Invalidate();
            *r = at;
            return true;
        }
        case HDM_DELETEITEM: {
            *r = FALSE;
            if (index < 0 || index >= count) return true;
            s.items.erase(s.items.begin() + index);
            // The entry is removed by value, then higher indexes close the gap: deleting item 1
            // from order {2, 0, 1} leaves {2, 0}, which becomes {1, 0}. The find can't miss while
            // the order is a permutation.
            s.order.erase(std::find(s.order.begin(), s.order.end(), index));
            for (int& o : s.order)
                if (o > index) --o;
            w->Invalidate();
            *r = TRUE;
            return true;
        }
        case HDM_GETITEMA: {
            auto* out = reinterpret_cast<HDITEM*>(lParam);
            *r = FALSE;
            if (!out || index < 0 || index >= count) return true;
            const int order = static_cast<int>(std::find(s.order.begin(), s.order.end(), index) - s.order.begin());
            FillItem(s.items[static_cast<size_t>(index)], out, order);
            *r = TRUE;
            return true;
        }
        case HDM_SETITEMA: {
            const auto* in = reinterpret_cast<const HDITEM*>(lParam);
            *r = FALSE;
            if (!in || index < 0 || index >= count) return true;
            ApplyItem(s.items[static_cast<size_t>(index)], *in);
            w->Invalidate();
            // Unlike a divider drag, this path sends no change notifications; the parent just gets
            // repainted.
            if (CWnd* parent = w->GetParent()) parent->Invalidate();
            *r = TRUE;
            return true;
        }
        case HDM_GETITEMRECT:
            *r = FALSE;
            if (!lParam || index < 0 || index >= count) return true;
            *reinterpret_cast<RECT*>(lParam) = ItemRect(w, s, index);
            *r = TRUE;
            return true;
        case HDM_SETIMAGELIST:
            *r = reinterpret_cast<LRESULT>(s.images);
            // Returns the previous list to the caller and doesn't delete it. Null removes the
            // images.
            s.images = reinterpret_cast<CImageList*>(lParam);
            w->Invalidate();
            return true;
        case HDM_GETIMAGELIST: *r = reinterpret_cast<LRESULT>(s.images); return true;
        // A position out of range is returned unchanged rather than reported as an error.
        case HDM_ORDERTOINDEX: *r = index >= 0 && index < static_cast<int>(s.order.size()) ? s.order[static_cast<size_t>(index)] : index; return true;
        case HDM_GETORDERARRAY: {
            auto* out = reinterpret_cast<int*>(lParam);
            *r = FALSE;
            // wParam is the capacity of the caller's array; a larger one is accepted, but only
            // count entries are written.
            if (!out || index < count) return true;
            std::copy(s.order.begin(), s.order.end(), out);
            *r = TRUE;
            return true;
        }
        case HDM_SETORDERARRAY: {
            const auto* in = reinterpret_cast<const int*>(lParam);
            *r = FALSE;
            if (!in || index != count) return true;
            // Sorting a copy and comparing it with 0..count-1 rejects duplicates and foreign
            // indexes together. For three items {2, 0, 1} passes, while {0, 0, 2} and {0, 1, 3}
            // are refused and the old order stays.
            std::vector<int> next(in, in + count), sorted = next;
            std::sort(sorted.begin(), sorted.end());
            std::vector<int> expected(static_cast<size_t>(count));
            std::iota(expected.begin(), expected.end(), 0);
            if (sorted != expected) return true;  // not a permutation of the items
            s.order = next;
            w->Invalidate();
            *r = TRUE;
            return true;
        }
        case HDM_LAYOUT: {
            auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
            *r = FALSE;
            if (!layout || !layout->prc || !layout->pwpos) return true;
            RECT& rc = *layout->prc;
            // Computes the placement without moving the window. A hidden header takes no height.
            // For a rectangle 200 wide with top 0 and a header height of 19, the header gets 200
            // by 19 and the rectangle's top becomes 19, leaving the area below it.
            const int height = (w->GetStyle() & WS_VISIBLE) ? HeightOf(w) : 0;
            *layout->pwpos = WINDOWPOS{h, nullptr, rc.left, rc.top, rc.right - rc.left, height, 0};
            rc.top += height;
            *r = TRUE;
            return true;
        }
        case HDM_HITTEST: {
            auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
            *r = -1;
            if (!info) return true;
            const int divider = DividerAt(w, s, info->pt.x);
            const int item = ItemAt(w, s, info->pt);
            // A divider wins over the item under the point, as in the mouse handling. The divider
            // test looks at x alone, so y doesn't affect it.
            info->iItem = divider >= 0 ? divider : item;
            info->flags = divider >= 0 ? HHT_ONDIVIDER : item >= 0 ? HHT_ONHEADER : HHT_NOWHERE;
            *r = info->iItem;
            return true;
        }
        case WM_LBUTTONDOWN: {
            // The SHORT casts keep the sign: while the mouse is captured, coordinates left of or
            // above the window are negative.
            const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            const int divider = DividerAt(w, s, pt.x);
            if (divider >= 0) {
                HDITEM hdi{HDI_WIDTH, s.items[static_cast<size_t>(divider)].width, nullptr, nullptr, 0, 0, 0, -1, 0};
                if (Notify(w, HDN_BEGINTRACKA, divider, &hdi)) {
                    *r = 0;
                    return true;  // the parent keeps the width
                }
                s.tracking = divider;
                s.trackStartX = pt.x;
                // Read after the parent has answered, so a width it set while handling the
                // notification becomes the drag's starting point.
                s.trackStartWidth = s.items[static_cast<size_t>(divider)].width;
                w->SetCapture();
            } else {
                s.pressed = ItemAt(w, s, pt);
                s.pressX = pt.x;
                s.dragging = false;
                // Capture is needed for column dragging, so that the release is seen even outside
                // the header. Without HDS_DRAGDROP a press can end as a plain click and takes no
                // capture.
                if (s.pressed >= 0 && (w->GetStyle() & HDS_DRAGDROP)) w->SetCapture();
            }
            *r = 0;
            return true;
        }
        case WM_LBUTTONDBLCLK: {
            const int divider = DividerAt(w, s, static_cast<SHORT>(LOWORD(lParam)));
            if (divider < 0) return false;
            Notify(w, HDN_DIVIDERDBLCLICKA, divider, nullptr);
            *r = 0;
            return true;
        }
        case WM_MOUSEMOVE: {
            if (s.tracking < 0) {
                // A press becomes a column drag after more than 4 pixels of horizontal movement,
                // so a slightly shaky click stays a click. If the parent refuses, dragging stays
                // false and the next move asks again.
                if (s.pressed >= 0 && (w->GetStyle() & HDS_DRAGDROP) && (wParam & MK_LBUTTON) && !s.dragging &&
                    std::abs(static_cast<SHORT>(LOWORD(lParam)) - s.pressX) > 4) {
                    HDITEM hdi{0, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
                    s.dragging = Notify(w, HDN_BEGINDRAG, s.pressed, &hdi) == 0;
                }
                return false;
            }
            const int x = static_cast<SHORT>(LOWORD(lParam));
            HeaderItem& item = s.items[static_cast<size_t>(s.tracking)];
            // Measured from the start of the drag, not from the last move, so refused steps don't
            // add up to an error. Starting at x 100 with width 80, x 130 gives 110, and x 10 gives
            // -10, which becomes 0.
            const int width = std::max(0, s.trackStartWidth + x - s.trackStartX);
            HDITEM hdi{HDI_WIDTH, width, nullptr, nullptr, 0, 0, 0, -1, 0};
            // The parent may destroy the window or end the drag while answering. IsWindow has to
            // come before the tracking test, because destruction erases the state that s refers
            // to.
            if (Notify(w, HDN_ITEMCHANGINGA, s.tracking, &hdi) || !IsWindow(h) || s.tracking < 0) {
                *r = 0;
                return true;  // the parent refuses this width
            }
            item.width = width;
            Notify(w, HDN_TRACKA, s.tracking, &hdi);
            w->Invalidate();
            *r = 0;
            return true;
        }
        case WM_LBUTTONUP: {
            const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            if (s.tracking >= 0) {
                const int item = s.tracking;
                // Cleared before capture is released and the parent is told, so messages arriving
                // during those calls find the drag finished. The final width was already stored by
                // the mouse moves.
                s.tracking = -1;
                if (GetCapture() == h) ReleaseCapture();
                HDITEM hdi{HDI_WIDTH, s.items[static_cast<size_t>(item)].width, nullptr, nullptr, 0, 0, 0, -1, 0};
                Notify(w, HDN_ENDTRACKA, item, &hdi);
                if (IsWindow(h)) Notify(w, HDN_ITEMCHANGEDA, item, &hdi);
            } else if (s.pressed >= 0 && s.dragging) {
                const int item = std::exchange(s.pressed, -1);
                s.dragging = false;
                if (GetCapture() == h) ReleaseCapture();
                // The display position under the drop point (past the end: the last).
                int target = static_cast<int>(s.order.size()) - 1, x = 0;
                // Finds the first column whose right edge lies beyond the pointer: with widths 50,
                // 30 and 20, x 60 gives position 1 and x 120 keeps the last, 2.
                for (size_t i = 0; i < s.order.size(); ++i) {
                    x += s.items[static_cast<size_t>(s.order[i])].width;
                    if (pt.x < x) {
                        target = static_cast<int>(i);
                        break;
                    }
                }
                if (pt.x < 0) target = 0;
                HDITEM hdi{HDI_ORDER, 0, nullptr, nullptr, 0, 0, 0, -1, std::max(0, target)};
                // A nonzero answer leaves the order alone. The state is looked up again after
                // checking the window, so no entry is created for a destroyed one.
                if (Notify(w, HDN_ENDDRAG, item, &hdi) == 0 && IsWindow(h)) {
                    HeaderState& st = States()[h];
                    auto from = std::find(st.order.begin(), st.order.end(), item);
                    // The parent may have changed iOrder or deleted items during the notification,
                    // so both are checked before the move.
                    if (from != st.order.end() && hdi.iOrder >= 0 && hdi.iOrder < static_cast<int>(st.order.size())) {
                        // The target is the position after removal: moving item 0 to position 2 in
                        // {0, 1, 2} gives {1, 2}, then {1, 2, 0}. As iOrder was below the old
                        // size, the insertion point is still valid after the erase.
                        st.order.erase(from);
                        st.order.insert(st.order.begin() + hdi.iOrder, item);
                        w->Invalidate();
                        if (CWnd* parent = w->GetParent()) parent->Invalidate();
                    }
                }
            } else if (s.pressed >= 0 && ItemAt(w, s, pt) == s.pressed) {
                if (GetCapture() == h) ReleaseCapture();
                const int item = s.pressed;
                // Reset before notifying, since a click handler may destroy the window and its
                // state with it. A press whose drag was refused also ends here if released over
                // the same item.
                s.pressed = -1;
                Notify(w, HDN_ITEMCLICKA, item, nullptr);
            } else {
                // Released away from the pressed item, so the press is dropped without a
                // notification.
                s.pressed = -1;
                if (GetCapture() == h) ReleaseCapture();
            }
            *r = 0;
            return true;
        }
        case WM_PAINT: Paint(w, s); *r = 0; return true;
        // Drops the state with the window, so a later window given the same handle value starts
        // empty. False leaves the message open for further handling.
        case WM_NCDESTROY: States().erase(h); return false;
        default: return false;
    }
}

// Its constructor runs during static initialisation, so the registrations need no explicit call.
// The factory allocates a new control on each call and hands the pointer to its caller.
struct Registrar {
    Registrar() {
        RegisterControlDefault(WC_HEADER, &HeaderDefault);
        RegisterTemplateControl(WC_HEADER, []() -> CWnd* { return new RuntimeControl<CHeaderCtrl>; });
    }
} s_registrar;

}  // namespace

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

CHeaderCtrl::CHeaderCtrl() = default;
CHeaderCtrl::~CHeaderCtrl() = default;
BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_HEADER, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CHeaderCtrl::GetItemCount() const { return static_cast<int>(::SendMessage(m_hWnd, HDM_GETITEMCOUNT)); }
// Returns the index actually used, or -1 for a null item or negative position.
int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi) {
    return static_cast<int>(::SendMessage(m_hWnd, HDM_INSERTITEMA, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(phdi)));
}
BOOL CHeaderCtrl::DeleteItem(int nPos) { return static_cast<BOOL>(::SendMessage(m_hWnd, HDM_DELETEITEM, static_cast<WPARAM>(nPos))); }
// The caller chooses the fields through the mask and, for text, must supply a buffer and its size.
BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* pHeaderItem) const {
    return static_cast<BOOL>(::SendMessage(m_hWnd, HDM_GETITEMA, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}
BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* pHeaderItem) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, HDM_SETITEMA, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}
BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<BOOL>(::SendMessage(m_hWnd, HDM_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList) {
    return reinterpret_cast<CImageList*>(::SendMessage(m_hWnd, HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList)));
}
CImageList* CHeaderCtrl::GetImageList() const { return reinterpret_cast<CImageList*>(::SendMessage(m_hWnd, HDM_GETIMAGELIST)); }
// Fails without writing anything if iCount is below the number of items.
BOOL CHeaderCtrl::GetOrderArray(int* piArray, int iCount) const {
    return static_cast<BOOL>(::SendMessage(m_hWnd, HDM_GETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}
// Here iCount must equal the number of items exactly, and the array must name each index once.
BOOL CHeaderCtrl::SetOrderArray(int iCount, int* piArray) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, HDM_SETORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}
// Fills in iItem and the flags of the passed structure and returns the same item index, or -1 if
// nothing was hit.
int CHeaderCtrl::HitTest(HDHITTESTINFO* pHeaderHitTestInfo) const {
    return static_cast<int>(::SendMessage(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pHeaderHitTestInfo)));
}
int CHeaderCtrl::OrderToIndex(int nOrder) const {
    return static_cast<int>(::SendMessage(m_hWnd, HDM_ORDERTOINDEX, static_cast<WPARAM>(nOrder)));
}
BOOL CHeaderCtrl::Layout(HDLAYOUT* pHeaderLayout) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(pHeaderLayout)));
}
// Hook for derived classes, reached when the parent doesn't draw an HDF_OWNERDRAW item. Left
// empty, such an item shows just the background fill.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
LRESULT CHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}

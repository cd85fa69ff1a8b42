/*
 * Implements the report-style list control. Its state lives in a map keyed by window handle, and
 * ListDefault answers the window messages from it, while the CListCtrl methods mostly pack their
 * arguments into a message and send it to the window. Column widths, titles and order belong to a
 * child header control and are asked for when needed; rows, colours, selection and scroll position
 * are kept in ListState. Painting, hit testing and scrolling share the same geometry helpers, so
 * they agree on where a cell lies. Notifications run the parent's code at once and may destroy the
 * list, which is why many paths test IsWindow before they touch the state again.
 */
#include "platform/ui/ListCtrl.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/GbkText.h"
#include "platform/SysColors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/detail/ControlWidget.h"

using namespace uidetail;

namespace {

// The two vectors run in parallel by sub-item and may be shorter than the number of columns: a
// sub-item past the end reads as empty text and as no callback.
struct Row {
    std::vector<CString> texts;
    std::vector<char> callback;  // per sub-item: the parent supplies the text
    // -1 means no icon is drawn.
    int image = -1;
    // Besides the selected and focused bits, the bits under LVIS_STATEIMAGEMASK hold a one-based
    // state image number, 0 for none.
    UINT state = 0;
    LPARAM param = 0;
};

// Made by the first message that reaches ListDefault for a window and erased at WM_NCDESTROY. The
// image lists are plain pointers that the list never deletes: whoever set them must keep them
// alive as long as they are set here.
struct ListState {
    std::vector<Row> rows;
    HWND header = nullptr;
    CImageList* small = nullptr;
    CImageList* normal = nullptr;
    CImageList* stateImages = nullptr;
    DWORD exStyle = 0;
    COLORREF bk = GetSysColor(COLOR_WINDOW);
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF textBk = GetSysColor(COLOR_WINDOW);
    // The row last clicked or reached by keyboard, -1 for none. Inserting and deleting rows shifts
    // it so that it stays on the same row.
    int mark = -1;
    // Index of the first visible row; vertical scrolling moves by whole rows, unlike the pixel
    // offset below.
    int top = 0;
    int left = 0;  // pixels scrolled to the left
    bool vbar = false, hbar = false;  // own bars shown (lists made with WS_VSCROLL / WS_HSCROLL)
    int dragBar = -1;  // SB_VERT / SB_HORZ while its thumb is dragged
    int dragGrip = 0;  // the press's distance from the thumb's start
    // 0 means not measured yet. RowHeight fills it in; WM_SETFONT, WM_WINDOWPOSCHANGED and
    // LVM_SETIMAGELIST reset it.
    int rowHeight = 0;  // measured once per font and image list
    HWND edit = nullptr;  // the label edit while one runs
    int editRow = -1;
    CString emptyText;  // painted while the list holds no rows
};

// References to a std::map's values stay valid while other entries come and go. The handlers rely
// on this: they hold a ListState& across notifications during which other lists may be created or
// destroyed.
std::map<HWND, ListState>& States() {
    static std::map<HWND, ListState> states;
    return states;
}

int ColumnCount(const ListState& s) { return s.header ? static_cast<int>(::SendMessage(s.header, HDM_GETITEMCOUNT)) : 0; }

// A hidden header counts as 0 too, so the rows of a list with LVS_NOCOLUMNHEADER start at the top
// edge.
int HeaderHeight(const ListState& s) {
    if (!s.header || !IsWindowVisible(s.header)) return 0;
    RECT r{};
    ::GetClientRect(s.header, &r);
    return r.bottom - r.top;
}

// The text height plus 4, raised if needed to the small icon's height plus 2: text of 13 pixels
// gives 17, and a 16-pixel icon lifts that to 18. For an owner-drawn list this is only a proposal:
// the parent may change it in WM_MEASUREITEM, and when the parent answers 0 the list object's own
// MeasureItem is asked instead.
int RowHeight(CWnd* w, const ListState& s) {
    if (s.rowHeight > 0) return s.rowHeight;
    CClientDC dc(w);
    CFont* old = dc.SelectObject(w->GetFont());
    const int text = dc.GetTextExtent("A", 1).cy;
    int h = text + 4;
    if (old) dc.SelectObject(old);
    if (s.small) h = std::max<int>(h, s.small->GetImageSize().cy + 2);
    if (w->GetStyle() & LVS_OWNERDRAWFIXED) {
        // The owner (or the list object) decides the height of drawn rows.
        MEASUREITEMSTRUCT mis{ODT_LISTVIEW, static_cast<UINT>(w->GetDlgCtrlID()), 0, 0, static_cast<UINT>(h), 0};
        CWnd* parent = w->GetParent();
        if (!(parent && parent->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis))))
            if (w->IsKindOf(RUNTIME_CLASS(CListCtrl))) static_cast<CListCtrl*>(w)->MeasureItem(&mis);
        // An owner's answer below 1 becomes 1, because paging and hit testing divide by the row
        // height.
        h = std::max(1, static_cast<int>(mis.itemHeight));
    }
    // Caches through a const reference. The ListState objects live in the non-const map, so
    // writing to them here is well defined.
    const_cast<ListState&>(s).rowHeight = h;
    return h;
}

// A column's span in client coordinates (the header scrolls with the rows).
RECT ColumnSpan(const ListState& s, int column) {
    // The header window itself starts at -s.left, so its item rectangles move by the same amount
    // to become client coordinates: scrolled by 30, an item at 100..180 spans 70..150. Without a
    // header, or for a column it does not know, the span stays empty at 0.
    RECT r{0, 0, 0, 0};
    if (s.header && ::SendMessage(s.header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r)))
        r.left -= s.left, r.right -= s.left;
    return r;
}

// The right edge of the last column, in client coordinates.
int TotalWidth(const ListState& s) {
    // Columns can be reordered, so the rightmost one need not have the highest index; hence the
    // maximum over them all. Starting at -s.left makes the unscrolled width, right + s.left, come
    // out as 0 when there are no columns.
    int right = -s.left;
    for (int c = 0; c < ColumnCount(s); ++c) right = std::max<int>(right, ColumnSpan(s, c).right);
    return right;
}

// The row's band: its top and bottom; the right edge only when asked.
CRect RowBounds(CWnd* w, const ListState& s, int row, bool withWidth = true) {
    // With a 20-pixel header, rows of 18 and s.top at 3, row 5 starts at 20 + 2 * 18 = 56. Rows
    // above s.top get a position above the header's lower edge; nothing is clipped here.
    const int rh = RowHeight(w, s);
    const int y = HeaderHeight(s) + (row - s.top) * rh;
    return CRect(-s.left, y, withWidth ? TotalWidth(s) : -s.left, y + rh);
}

// The client area less the room of the own bars that are shown.
CRect ContentRect(CWnd* w, const ListState& s) {
    CRect client;
    w->GetClientRect(&client);
    // The max keeps the rectangle from turning inside out when the window is smaller than a bar.
    if (s.vbar) client.right = std::max<LONG>(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL));
    if (s.hbar) client.bottom = std::max<LONG>(client.top, client.bottom - GetSystemMetrics(SM_CYHSCROLL));
    return client;
}

// Counts whole rows only: 190 pixels of content less a 20-pixel header hold nine rows of 18, and
// the partly visible tenth is left out. A content area shorter than the header gives 0.
int PerPage(CWnd* w, const ListState& s) {
    const int rh = RowHeight(w, s);
    return rh > 0 ? std::max(0, (ContentRect(w, s).Height() - HeaderHeight(s)) / rh) : 0;
}

// The own bars follow the rows and columns: shown when they do not fit
// (only for the bars the list was made with), their range, page and
// position kept for GetScrollBarInfo and for whatever paints them.
void UpdateBars(CWnd* w, ListState& s) {
    HWND h = w->GetSafeHwnd();
    const DWORD style = w->GetStyle();
    CRect client;
    w->GetClientRect(&client);
    const int rows = static_cast<int>(s.rows.size());
    // TotalWidth is shifted by the scroll offset; adding s.left gives the full width of the
    // columns.
    const int total = TotalWidth(s) + s.left;
    if (!(style & (WS_VSCROLL | WS_HSCROLL))) {
        // No bars: only the sideways scroll stays within the columns (the
        // rows' height is not asked for here: owner-drawn lists answer it
        // when they first draw).
        s.vbar = s.hbar = false;
        s.left = std::clamp(s.left, 0, std::max(0, total - static_cast<int>(client.Width())));
        return;
    }
    // A list without rows is not measured, since rows * rh is 0 whatever the height.
    const int rh = rows > 0 ? RowHeight(w, s) : 0;
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    bool v = false, hb = false;
    // Each bar takes room from the other, so the second pass repeats the test with the first
    // pass's result. Take a client area of 200 by 100 without a header, bars 16 thick, rows 95
    // high in all and columns 210 wide. The first pass finds only the horizontal bar; the second
    // finds 95 > 84 and adds the vertical one.
    for (int pass = 0; pass < 2; ++pass) {
        v = (style & WS_VSCROLL) && rows * rh > client.Height() - HeaderHeight(s) - (hb ? cy : 0);
        hb = (style & WS_HSCROLL) && total > client.Width() - (v ? cx : 0);
    }
    // Both flags must be stored before ContentRect and PerPage are called, because those subtract
    // the room of the bars shown.
    s.vbar = v;
    s.hbar = hb;
    const CRect content = ContentRect(w, s);
    const int maxLeft = std::max(0, total - content.Width());
    s.left = std::clamp(s.left, 0, maxLeft);
    // The vertical bar counts rows and the horizontal one pixels. Both ranges are inclusive, hence
    // the - 1, and the WM_VSCROLL and WM_HSCROLL handlers read thumb positions in these same
    // units.
    if (style & WS_VSCROLL) {
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, rows - 1), static_cast<UINT>(PerPage(w, s)), s.top, 0};
        ::SetScrollInfo(h, SB_VERT, &si, FALSE);
        ::ShowScrollBar(h, SB_VERT, v);
    }
    if (style & WS_HSCROLL) {
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, std::max(0, total - 1), static_cast<UINT>(std::max(0, content.Width())), s.left, 0};
        ::SetScrollInfo(h, SB_HORZ, &si, FALSE);
        ::ShowScrollBar(h, SB_HORZ, hb);
    }
}

int IconWidth(const ListState& s) { return s.small ? s.small->GetImageSize().cx : 0; }
// With a state image list, column 0 holds the state image left of the icon.
int StateWidth(const ListState& s) { return s.stateImages ? s.stateImages->GetImageSize().cx : 0; }

// For sub-item 0 the area chooses the part: with column 0 at 0..100 and both images 16 wide, the
// icon is 16..32 and the label 32..100, while LVIR_BOUNDS is the whole row across all columns. For
// other sub-items the area is ignored and the cell is returned.
CRect PartRect(CWnd* w, const ListState& s, int row, int sub, int area) {
    // The row's full width costs a header query per column, so it is asked for only in the one
    // case that returns it.
    const CRect bounds = RowBounds(w, s, row, sub == 0 && area == LVIR_BOUNDS);
    if (sub == 0) {
        const RECT col0 = ColumnSpan(s, 0);
        const int icon = static_cast<int>(col0.left) + StateWidth(s);
        if (area == LVIR_ICON) return CRect(icon, bounds.top, icon + IconWidth(s), bounds.bottom);
        if (area == LVIR_LABEL) return CRect(icon + IconWidth(s), bounds.top, col0.right, bounds.bottom);
        return bounds;
    }
    const RECT span = ColumnSpan(s, sub);
    return CRect(span.left, bounds.top, span.right, bounds.bottom);
}

// Runs the parent's handler before returning, so the list or its rows may be gone afterwards.
// Without a parent the answer is 0, which the painting code takes as default drawing and
// FinishLabelEdit as a refusal of the new text.
LRESULT SendNotify(CWnd* w, NMHDR* hdr) {
    CWnd* parent = w->GetParent();
    return parent ? parent->SendMessage(WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

NMHDR Header(CWnd* w, UINT code) { return NMHDR{w->GetSafeHwnd(), static_cast<UINT_PTR>(w->GetDlgCtrlID()), code}; }

// Sets a row's state bits under mask, telling the parent when they change.
void ChangeState(CWnd* w, ListState& s, int row, UINT state, UINT mask) {
    // Bits outside mask keep their value: a focused and selected row given state 0 under
    // LVIS_SELECTED ends up focused only. When nothing changes there is neither a repaint nor a
    // notification.
    if (row < 0 || row >= static_cast<int>(s.rows.size())) return;
    Row& r = s.rows[static_cast<size_t>(row)];
    const UINT old = r.state;
    const UINT next = (old & ~mask) | (state & mask);
    if (next == old) return;
    r.state = next;
    w->InvalidateRect(RowBounds(w, s, row), FALSE);
    // The notification comes last and carries copies of the row's values, because the parent may
    // insert or delete rows in it and so invalidate r.
    NMLISTVIEW nm{Header(w, LVN_ITEMCHANGED), row, 0, next, old, LVIF_STATE, POINT{0, 0}, r.param};
    SendNotify(w, &nm.hdr);
}

// Clears the other rows before setting the wanted one, so the parent hears of the lost selection
// or focus first. The row count is read again on each turn since each notification may change it,
// and ChangeState checks the row's range once more at the end.
void SetState(CWnd* w, ListState& s, int row, UINT state, UINT mask) {
    HWND h = w->GetSafeHwnd();
    // One selection in a single-selection list, one focus in any list.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (w->GetStyle() & LVS_SINGLESEL))
        for (int i = 0; i < static_cast<int>(s.rows.size()) && IsWindow(h); ++i)
            if (i != row) ChangeState(w, s, i, 0, LVIS_SELECTED);
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
        for (int i = 0; i < static_cast<int>(s.rows.size()) && IsWindow(h); ++i)
            if (i != row) ChangeState(w, s, i, 0, LVIS_FOCUSED);
    if (IsWindow(h)) ChangeState(w, s, row, state, mask);
}

// Returns -1 over the header, over the list's own bars, below the last row and right of the last
// column. Both outputs are optional and are first set to the values for a miss.
int HitRow(CWnd* w, const ListState& s, POINT pt, UINT* flags, int* sub) {
    if (flags) *flags = LVHT_NOWHERE;
    if (sub) *sub = -1;
    const int hh = HeaderHeight(s), rh = RowHeight(w, s);
    // The header must be ruled out before the division: integer division rounds towards zero, so a
    // point 10 pixels above the rows would otherwise count as the first row.
    if (pt.y < hh || rh <= 0 || !ContentRect(w, s).PtInRect(pt)) return -1;
    // The reverse of RowBounds: with a 20-pixel header, rows of 18 and s.top at 3, y = 60 gives 40
    // / 18 = 2, hence row 5.
    const int row = (pt.y - hh) / rh + s.top;
    if (row < 0 || row >= static_cast<int>(s.rows.size()) || pt.x >= TotalWidth(s) || pt.x < 0) return -1;
    for (int c = 0; c < ColumnCount(s); ++c) {
        const RECT span = ColumnSpan(s, c);
        if (pt.x >= span.left && pt.x < span.right && sub) *sub = c;
    }
    if (flags) {
        const RECT col0 = ColumnSpan(s, 0);
        // The last condition matters when column 0 is narrower than the state image: a point past
        // the column's edge is not on the image.
        if (pt.x >= col0.left && pt.x < col0.left + StateWidth(s) && pt.x < col0.right) *flags = LVHT_ONITEMSTATEICON;
        else *flags = PartRect(w, s, row, 0, LVIR_ICON).PtInRect(pt) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
    }
    return row;
}

// The limit of size - 1 leaves a byte for the terminator, so the result is terminated even when
// the text is cut. A null buffer or a size of 0 or less writes nothing.
void CopyText(const CString& text, LPSTR out, int size) {
    if (!out || size <= 0) return;
    const size_t n = gbk::CutLength(std::string_view(text.GetString(), static_cast<size_t>(text.GetLength())),
                                    static_cast<size_t>(size - 1));
    std::memcpy(out, text.GetString(), n);
    out[n] = '\0';
}

CString TextOf(const Row& r, int sub) {
    return sub >= 0 && sub < static_cast<int>(r.texts.size()) ? r.texts[static_cast<size_t>(sub)] : CString();
}

bool IsCallback(const Row& r, int sub) {
    return sub >= 0 && sub < static_cast<int>(r.callback.size()) && r.callback[static_cast<size_t>(sub)];
}

// Grows both vectors as far as needed, so a cell can be set in a column the row had no entry for.
// LPSTR_TEXTCALLBACK is a marker recognised by its pointer value and must not be read as text; it
// and null both store an empty string, but only the marker sets the callback flag.
void SetText(Row& r, int sub, LPCSTR text) {
    if (sub < 0) return;
    if (static_cast<int>(r.texts.size()) <= sub) r.texts.resize(static_cast<size_t>(sub) + 1);
    if (static_cast<int>(r.callback.size()) <= sub) r.callback.resize(static_cast<size_t>(sub) + 1, 0);
    const bool callback = text == LPSTR_TEXTCALLBACK;
    r.callback[static_cast<size_t>(sub)] = callback ? 1 : 0;
    r.texts[static_cast<size_t>(sub)] = (callback || !text) ? "" : text;
}

// The cell's text; a callback cell asks the parent (LVN_GETDISPINFO).
CString CellText(CWnd* w, const Row& r, int row, int sub) {
    if (!IsCallback(r, sub)) return TextOf(r, sub);
    // The parent may either fill this buffer or point pszText at a string of its own, so the
    // result is read through pszText and not from the buffer.
    std::vector<char> buffer(1024, '\0');
    NMLVDISPINFO info{Header(w, LVN_GETDISPINFOA), LVITEM{}};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = sub;
    info.item.pszText = buffer.data();
    info.item.cchTextMax = static_cast<int>(buffer.size());
    info.item.lParam = r.param;
    SendNotify(w, &info.hdr);
    // Ends the text even when the parent filled the buffer to its last byte.
    buffer.back() = '\0';
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACK) return CString();
    return CString(info.item.pszText);
}

// Moves the cells from the new column onwards one place right. A row with no entry at that index
// needs no change, since its missing cells read as empty anyway.
void InsertCell(Row& r, int at) {
    if (static_cast<int>(r.texts.size()) > at) r.texts.insert(r.texts.begin() + at, CString());
    if (static_cast<int>(r.callback.size()) > at) r.callback.insert(r.callback.begin() + at, 0);
}

// The counterpart of InsertCell; rows too short to have the cell stay as they are.
void EraseCell(Row& r, int at) {
    if (at < static_cast<int>(r.texts.size())) r.texts.erase(r.texts.begin() + at);
    if (at < static_cast<int>(r.callback.size())) r.callback.erase(r.callback.begin() + at);
}

// UpdateBars comes first because the room left for the header depends on which bars are shown. The
// header control then fills in its place, which is moved left by the scroll offset and widened by
// the same amount, so that its right end still reaches the edge: scrolled by 30 in 200 pixels of
// room, it lies at -30 and is 230 wide.
void LayoutHeader(CWnd* w, ListState& s) {
    if (!s.header) return;
    UpdateBars(w, s);
    RECT rc = ContentRect(w, s);
    WINDOWPOS pos{};
    HDLAYOUT layout{&rc, &pos};
    // Scrolled left, the header starts left of the client area.
    if (::SendMessage(s.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)))
        ::MoveWindow(s.header, pos.x - s.left, pos.y, pos.cx + s.left, pos.cy, TRUE);
}

// After rows or columns came or went: the bars follow at once (not only at
// the next paint), the header when the bars' room changed.
void RefreshBars(CWnd* w, ListState& s) {
    // Without bar styles and at offset 0 UpdateBars has nothing to change, so the header queries
    // are saved.
    if (!(w->GetStyle() & (WS_VSCROLL | WS_HSCROLL)) && s.left == 0) return;
    const int left = s.left;
    const bool vbar = s.vbar, hbar = s.hbar;
    UpdateBars(w, s);
    if (s.left != left || s.vbar != vbar || s.hbar != hbar) LayoutHeader(w, s);
}

// Scrolls by whole rows and by pixels; the header follows.
void ScrollBy(CWnd* w, ListState& s, int rows, int pixels) {
    const int count = static_cast<int>(s.rows.size());
    // The last row may be scrolled right up to the top, so the limit is count - 1 and not the last
    // full page: ten rows scrolled by 20 from row 2 stop at row 9.
    s.top = std::clamp(s.top + rows, 0, std::max(0, count - 1));
    s.left = std::max(0, s.left + pixels);
    LayoutHeader(w, s);  // clamps the left edge to the columns
    w->Invalidate();
}

// Fills the cell, then draws state image, icon and text from left to right, moving rect.left past
// each image drawn so that the text gets the width that remains. Only column 0 has images.
void DrawCell(CWnd* w, CDC& dc, const ListState& s, const Row& r, int row, int sub, CRect rect, COLORREF text, COLORREF back) {
    dc.FillSolidRect(&rect, back);
    if (sub == 0 && s.stateImages) {
        const SIZE is = s.stateImages->GetImageSize();
        // The state image number sits in bits 12 and up and counts from 1, so a value of 2 draws
        // image 1 and 0 draws none.
        const int index = static_cast<int>((r.state & LVIS_STATEIMAGEMASK) >> 12);
        if (index > 0) s.stateImages->Draw(&dc, index - 1, POINT{rect.left, rect.top + (rect.Height() - is.cy) / 2}, ILD_TRANSPARENT);
        rect.left += is.cx;
    }
    if (sub == 0 && s.small && r.image >= 0) {
        const SIZE is = s.small->GetImageSize();
        s.small->Draw(&dc, r.image, POINT{rect.left, rect.top + (rect.Height() - is.cy) / 2}, ILD_TRANSPARENT);
        rect.left += is.cx;
    }
    // The margin comes off both sides: a 60-pixel cell in column 1 leaves 48 pixels for its text.
    rect.DeflateRect(sub == 0 ? 2 : 6, 0);
    const RECT span = ColumnSpan(s, sub);
    (void)span;
    // The alignment is kept by the header. The format starts as 0, so without a header, or when
    // the query changes nothing, the text is drawn at the left.
    HDITEM hdi{HDI_FORMAT, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
    if (s.header) ::SendMessage(s.header, HDM_GETITEMA, static_cast<WPARAM>(sub), reinterpret_cast<LPARAM>(&hdi));
    const UINT align = (hdi.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                       : (hdi.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                   : DT_LEFT;
    dc.SetTextColor(text);
    dc.SetBkMode(TRANSPARENT);
    // For a callback cell this asks the parent for the text in the middle of painting.
    dc.DrawText(CellText(w, r, row, sub), &rect, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The own bars where nothing lies over them: a plain channel, arrow boxes
// and the thumb, in the system's colours.
void PaintBars(CDC& dc, HWND h, const ListState& s) {
    for (int bar : {SB_VERT, SB_HORZ}) {
        if ((bar == SB_VERT && !s.vbar) || (bar == SB_HORZ && !s.hbar)) continue;
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        if (!::GetScrollBarInfo(h, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &info)) continue;
        // The bar's rectangle arrives in screen coordinates. A RECT is laid out like two POINTs,
        // so its two corners can be converted one after the other.
        CRect rect(info.rcScrollBar);
        ::ScreenToClient(h, reinterpret_cast<POINT*>(&rect.left));
        ::ScreenToClient(h, reinterpret_cast<POINT*>(&rect.right));
        if (rect.IsRectEmpty()) continue;
        dc.FillSolidRect(&rect, GetSysColor(COLOR_SCROLLBAR));
        const bool vertical = bar == SB_VERT;
        const int length = vertical ? rect.Height() : rect.Width();
        // On a short bar the arrow boxes shrink so that both fit: a length of 20 leaves (20 - 1) /
        // 2 = 9 pixels for each. BarPress and DragThumb use the same formula and must stay in step
        // with it, or presses would miss the drawn boxes.
        const int arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), std::max(0, (length - 1) / 2));
        const CRect first = vertical ? CRect(rect.left, rect.top, rect.right, rect.top + arrow)
                                     : CRect(rect.left, rect.top, rect.left + arrow, rect.bottom);
        const CRect second = vertical ? CRect(rect.left, rect.bottom - arrow, rect.right, rect.bottom)
                                      : CRect(rect.right - arrow, rect.top, rect.right, rect.bottom);
        // The thumb's two offsets run along the bar from its start, so for the horizontal bar the
        // fields named Top and Bottom are left and right.
        const CRect thumb = vertical ? CRect(rect.left, rect.top + info.xyThumbTop, rect.right, rect.top + info.xyThumbBottom)
                                     : CRect(rect.left + info.xyThumbTop, rect.top, rect.left + info.xyThumbBottom, rect.bottom);
        for (const CRect& box : {first, second, thumb}) {
            dc.FillSolidRect(&box, GetSysColor(COLOR_BTNFACE));
            dc.Draw3dRect(&box, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        }
    }
}

// An empty list says why it is empty, centred under its header.
void PaintEmptyText(CDC& dc, const ListState& s, CRect area) {
    dc.SetTextColor(s.text);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(s.emptyText, &area, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

// Settles bars and header first, has the background erased, draws the rows, and ends with the
// empty text and the bars. Unless the list is owner-drawn, the parent is asked in steps: its
// answer to CDDS_PREPAINT decides whether rows are notified, the answer for a row whether its
// cells are, and the answer for a cell whether a post-paint call follows.
void Paint(CWnd* w, ListState& s) {
    HWND h = w->GetSafeHwnd();
    CPaintDC dc(w);
    // Remembered so that the header is laid out again only when UpdateBars really changed
    // something.
    const int left = s.left;
    const bool vbar = s.vbar, hbar = s.hbar;
    UpdateBars(w, s);
    // Rows or columns changed since: the header follows the bars' room.
    if (s.left != left || s.vbar != vbar || s.hbar != hbar) LayoutHeader(w, s);
    const CRect client = ContentRect(w, s);
    // The background through the window's own erase (a subclass may tint it).
    if (!::SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0) && IsWindow(h))
        dc.FillSolidRect(&client, s.bk);
    if (!IsWindow(h)) return;
    CFont* oldFont = dc.SelectObject(w->GetFont());
    const int hh = HeaderHeight(s), rh = RowHeight(w, s);
    const int rows = static_cast<int>(s.rows.size());
    const bool focused = GetFocus() == h;
    // An unfocused list without LVS_SHOWSELALWAYS paints selected rows like the others, although
    // custom draw and owner draw are still told that they are selected.
    const bool showSel = focused || (w->GetStyle() & LVS_SHOWSELALWAYS);
    const bool ownerDrawn = (w->GetStyle() & LVS_OWNERDRAWFIXED) != 0;
    CWnd* parent = w->GetParent();
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.hdr = Header(w, NM_CUSTOMDRAW);
    cd.nmcd.hdc = dc.GetSafeHdc();
    LRESULT first = CDRF_DODEFAULT;
    if (!ownerDrawn) {
        cd.nmcd.dwDrawStage = CDDS_PREPAINT;
        cd.nmcd.rc = client;
        first = SendNotify(w, &cd.nmcd.hdr);
    }
    // Ends at the first row whose top reaches the lower edge, so a partly visible row is still
    // drawn: with a 20-pixel header, rows of 18 and an edge at 100, the rows at 20, 38, 56, 74 and
    // 92 are painted.
    for (int row = s.top; row < rows && hh + (row - s.top) * rh < client.bottom && IsWindow(h); ++row) {
        const CRect bounds = RowBounds(w, s, row);
        const Row& r = s.rows[static_cast<size_t>(row)];
        const bool selected = (r.state & LVIS_SELECTED) && showSel;
        if (ownerDrawn) {
            UINT state = 0;
            if (r.state & LVIS_SELECTED) state |= ODS_SELECTED;
            if ((r.state & LVIS_FOCUSED) && focused) state |= ODS_FOCUS;
            DRAWITEMSTRUCT dis{ODT_LISTVIEW, static_cast<UINT>(w->GetDlgCtrlID()), static_cast<UINT>(row), ODA_DRAWENTIRE,
                               state, h, dc.GetSafeHdc(), bounds, static_cast<ULONG_PTR>(r.param)};
            // The parent has the first chance to draw; when it answers 0, the list object's
            // DrawItem does it. The window is tested in between because the parent's handler may
            // have destroyed it.
            if (!(parent && parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis))) && IsWindow(h))
                if (w->IsKindOf(RUNTIME_CLASS(CListCtrl))) static_cast<CListCtrl*>(w)->DrawItem(&dis);
            continue;
        }
        const COLORREF text = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : s.text;
        const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : s.textBk;
        const bool fullRow = (s.exStyle & LVS_EX_FULLROWSELECT) != 0;
        cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        cd.nmcd.uItemState = ((r.state & LVIS_SELECTED) ? CDIS_SELECTED : 0u) | ((r.state & LVIS_FOCUSED) ? CDIS_FOCUS : 0u);
        cd.nmcd.lItemlParam = r.param;
        cd.nmcd.rc = bounds;
        // These two fields carry the default colours out to the parent and its choice back.
        cd.clrText = text;
        cd.clrTextBk = back;
        cd.iSubItem = 0;
        LRESULT item = CDRF_DODEFAULT;
        if (first & CDRF_NOTIFYITEMDRAW) {
            cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            item = SendNotify(w, &cd.nmcd.hdr);
            if (!IsWindow(h)) return;
            if (item & CDRF_SKIPDEFAULT) continue;
        }
        // The row's colours are kept apart from cd and copied for each cell, so what the parent
        // sets for one cell does not spill into the next.
        const COLORREF itemText = cd.clrText, itemBack = cd.clrTextBk;
        for (int sub = 0; sub < ColumnCount(s); ++sub) {
            COLORREF t = itemText, b = itemBack;
            bool post = false;
            // Without full-row select only column 0 shows the highlight; the other cells of a
            // selected row go back to the list's own colours.
            if (!fullRow && sub > 0 && selected) t = s.text, b = s.textBk;
            if (item & CDRF_NOTIFYSUBITEMDRAW) {
                cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                cd.iSubItem = sub;
                cd.clrText = t;
                cd.clrTextBk = b;
                cd.nmcd.rc = PartRect(w, s, row, sub, LVIR_BOUNDS);
                const LRESULT cell = SendNotify(w, &cd.nmcd.hdr);
                if (!IsWindow(h)) return;
                // The parent has drawn this cell itself.
                if (cell & CDRF_SKIPDEFAULT) continue;
                post = (cell & CDRF_NOTIFYPOSTPAINT) != 0;
                t = cd.clrText, b = cd.clrTextBk;
            }
            // For sub-item 0 LVIR_BOUNDS would give the whole row, so the first cell is built from
            // its column's span instead.
            CRect cellRect = sub == 0 ? CRect(ColumnSpan(s, 0).left, bounds.top, ColumnSpan(s, 0).right, bounds.bottom)
                                      : PartRect(w, s, row, sub, LVIR_BOUNDS);
            DrawCell(w, dc, s, r, row, sub, cellRect, t, b);
            if (post && IsWindow(h)) {
                // The cell is drawn: the parent may paint over it.
                cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT | CDDS_SUBITEM;
                cd.iSubItem = sub;
                cd.nmcd.rc = cellRect;
                SendNotify(w, &cd.nmcd.hdr);
                if (!IsWindow(h)) return;
            }
        }
    }
    if (!IsWindow(h)) return;
    if (rows == 0 && !s.emptyText.IsEmpty()) PaintEmptyText(dc, s, CRect(client.left, client.top + hh + 10, client.right, client.bottom));
    if (oldFont) dc.SelectObject(oldFont);
    // Painted last, so that a wide row or a partly visible bottom row cannot cover the bars.
    PaintBars(dc, h, s);
}

// A press on a row selects and focuses it. Other rows lose their selection unless Ctrl is held in
// a list that allows several. A press beside the rows clears the selection but leaves focus and
// mark alone. The parent is notified either way, with row -1 for a miss.
void Click(CWnd* w, ListState& s, POINT pt, UINT code) {
    HWND h = w->GetSafeHwnd();
    UINT flags = 0;
    int sub = -1;
    const int row = HitRow(w, s, pt, &flags, &sub);
    if (row >= 0) {
        // The high bit of GetKeyState says that the key is down.
        if (w->GetStyle() & LVS_SINGLESEL || !(GetKeyState(VK_CONTROL) & 0x8000))
            for (int i = 0; i < static_cast<int>(s.rows.size()) && IsWindow(h); ++i)
                if (i != row) ChangeState(w, s, i, 0, LVIS_SELECTED);
        // The deselections above notified the parent, which may have destroyed the list.
        if (!IsWindow(h)) return;
        SetState(w, s, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        s.mark = row;
    } else {
        for (int i = 0; i < static_cast<int>(s.rows.size()) && IsWindow(h); ++i) ChangeState(w, s, i, 0, LVIS_SELECTED);
    }
    if (!IsWindow(h)) return;
    NMLISTVIEW nm{Header(w, code), row, sub, 0, 0, 0, pt, 0};
    SendNotify(w, &nm.hdr);
}

// Moves focus and selection together to one row, deselecting the rest. Callers may pass a row
// outside the list: Up on row 0 asks for -1 and stays at 0.
void MoveFocus(CWnd* w, ListState& s, int row) {
    const int count = static_cast<int>(s.rows.size());
    if (count == 0) return;
    row = std::clamp(row, 0, count - 1);
    HWND h = w->GetSafeHwnd();
    for (int i = 0; i < count && IsWindow(h); ++i)
        if (i != row) ChangeState(w, s, i, 0, LVIS_SELECTED);
    if (!IsWindow(h)) return;
    SetState(w, s, row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    s.mark = row;
    ::SendMessage(h, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

constexpr int kLineScroll = 16;  // pixels a horizontal line step moves

// Internal: destroys a finished label edit (after its own message returned).
constexpr UINT kDestroyLabelEdit = LVM_FIRST + 240;

void FinishLabelEdit(HWND list, bool commit, HWND onlyEdit = nullptr);

// The edit over a label: Enter and leaving it commit, Escape cancels.
class LabelEdit : public CEdit {
public:
    // A handle and not a pointer: FinishLabelEdit looks the list up again and does nothing when it
    // is gone.
    HWND m_list = nullptr;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
            FinishLabelEdit(m_list, wParam == VK_RETURN, m_hWnd);
            *pResult = 0;
            return TRUE;
        }
        // Inside a dialog, Enter and Escape would otherwise go to its default and cancel buttons
        // and not reach the edit.
        if (message == WM_GETDLGCODE) {
            *pResult = DLGC_WANTALLKEYS;
            return TRUE;
        }
        if (message == WM_KILLFOCUS) FinishLabelEdit(m_list, true, m_hWnd);
        return CEdit::OnWndMsg(message, wParam, lParam, pResult);
    }
    // The object is made with new in LVM_EDITLABELA and frees itself with its window, so after a
    // successful Create nobody else may delete it.
    void PostNcDestroy() override { delete this; }
};

// Ends the running edit; onlyEdit: only when that edit is the running one
// (a finished edit losing the focus ends nothing).
void FinishLabelEdit(HWND list, bool commit, HWND onlyEdit) {
    CWnd* w = CWnd::FromHandle(list);
    auto it = States().find(list);
    if (!w || it == States().end() || !it->second.edit) return;
    if (onlyEdit && it->second.edit != onlyEdit) return;
    ListState& s = it->second;
    // Cleared before anything else: hiding the edit takes the focus from it, and the WM_KILLFOCUS
    // that follows calls this function again. That nested call finds no running edit and returns,
    // so the parent is told only once.
    const HWND edit = std::exchange(s.edit, nullptr);
    const int row = std::exchange(s.editRow, -1);
    CString text;
    if (CWnd* e = CWnd::FromHandle(edit)) {
        e->GetWindowText(text);
        e->ShowWindow(SW_HIDE);
    }
    // A writable copy with its terminator. The parent may change the text in place, and the
    // changed buffer is what gets stored.
    std::vector<char> buffer(text.GetString(), text.GetString() + text.GetLength() + 1);
    NMLVDISPINFO info{Header(w, LVN_ENDLABELEDIT), LVITEM{}};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    // A null text tells the parent that the edit was cancelled.
    info.item.pszText = commit ? buffer.data() : nullptr;
    info.item.cchTextMax = static_cast<int>(buffer.size());
    const LRESULT keep = SendNotify(w, &info.hdr);
    // The new text is kept only when the parent answers nonzero. List and row are checked again
    // because the parent may have destroyed the one or deleted the other meanwhile.
    if (commit && keep && IsWindow(list) && row >= 0 && row < static_cast<int>(s.rows.size())) {
        SetText(s.rows[static_cast<size_t>(row)], 0, buffer.data());
        w->InvalidateRect(RowBounds(w, s, row), FALSE);
    }
    // Posted and not done at once, since this function may be running inside the edit's own
    // message handler and destroying the window deletes that object. When the list is gone it can
    // receive no message, so an edit that still exists is destroyed directly.
    if (IsWindow(list)) ::PostMessage(list, kDestroyLabelEdit, reinterpret_cast<WPARAM>(edit), 0);
    else if (IsWindow(edit)) ::DestroyWindow(edit);
}

// A press on a shown own bar acts as on a scroll bar: the arrows scroll a
// line, the channel a page, the thumb is dragged (the list sends itself
// WM_VSCROLL / WM_HSCROLL, so a subclass sees every step). TRUE when the
// point lies on a bar.
bool BarGeometry(HWND h, int bar, SCROLLBARINFO& info, CRect& rect) {
    // Used for both the press and the drag. rect becomes the bar in client coordinates, while the
    // thumb offsets in info stay relative to the bar's start.
    info = SCROLLBARINFO{};
    info.cbSize = sizeof info;
    if (!::GetScrollBarInfo(h, bar == SB_VERT ? OBJID_VSCROLL : OBJID_HSCROLL, &info)) return false;
    rect = info.rcScrollBar;
    ::ScreenToClient(h, reinterpret_cast<POINT*>(&rect.left));
    ::ScreenToClient(h, reinterpret_cast<POINT*>(&rect.right));
    return !rect.IsRectEmpty();
}

bool BarPress(CWnd* w, ListState& s, POINT pt) {
    HWND h = w->GetSafeHwnd();
    for (int bar : {SB_VERT, SB_HORZ}) {
        if ((bar == SB_VERT && !s.vbar) || (bar == SB_HORZ && !s.hbar)) continue;
        SCROLLBARINFO info;
        CRect rect;
        if (!BarGeometry(h, bar, info, rect) || !rect.PtInRect(pt)) continue;
        const bool vertical = bar == SB_VERT;
        const int along = vertical ? pt.y - rect.top : pt.x - rect.left;
        const int length = vertical ? rect.Height() : rect.Width();
        const int arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), std::max(0, (length - 1) / 2));
        const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
        // With a bar of 100, arrows of 16 and the thumb at 30..50, a press at 10 is a line up, at
        // 20 a page up, at 60 a page down and at 90 a line down; at 40 the code stays -1 and the
        // drag begins. The horizontal scroll codes have the same values as the vertical ones, so
        // one set serves both bars.
        int code = -1;
        if (along < arrow) code = SB_LINEUP;
        else if (along >= length - arrow) code = SB_LINEDOWN;
        else if (along < info.xyThumbTop) code = SB_PAGEUP;
        else if (along >= info.xyThumbBottom) code = SB_PAGEDOWN;
        if (code >= 0) {
            ::SendMessage(h, message, MAKEWPARAM(static_cast<WORD>(code), 0), 0);
            // Closes the step as a real scroll bar does, unless the scroll message destroyed the
            // list.
            if (IsWindow(h)) ::SendMessage(h, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
            return true;
        }
        // A dragBar other than -1 makes ListDefault treat mouse moves and the button's release as
        // part of the drag, and the capture keeps them coming while the pointer is outside the
        // window.
        s.dragBar = bar;
        s.dragGrip = along - info.xyThumbTop;
        w->SetCapture();
        return true;
    }
    return false;
}

// Turns the pointer's place into a scroll position by proportion. Take a bar of 132, arrows of 16
// and a thumb of 20: the travel is 80. A range of 0..49 with a page of 10 has a span of 40. A
// pointer 60 pixels along, gripping the thumb at 4, gives 60 - 4 - 16 = 40, and so position 40 *
// 40 / 80 = 20.
void DragThumb(CWnd* w, ListState& s, POINT pt, int code) {
    HWND h = w->GetSafeHwnd();
    const int bar = s.dragBar;
    SCROLLBARINFO info;
    CRect rect;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    // If the bar has disappeared during the drag, there is nothing left to follow and the drag
    // ends.
    if (!BarGeometry(h, bar, info, rect) || !::GetScrollInfo(h, bar, &si)) {
        s.dragBar = -1;
        ReleaseCapture();
        return;
    }
    const bool vertical = bar == SB_VERT;
    const int length = vertical ? rect.Height() : rect.Width();
    const int arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), std::max(0, (length - 1) / 2));
    const int thumb = info.xyThumbBottom - info.xyThumbTop;
    // At least 1, because the position is divided by it when the thumb fills the whole channel.
    const int travel = std::max(1, length - 2 * arrow - thumb);
    const int along = (vertical ? pt.y - rect.top : pt.x - rect.left) - s.dragGrip - arrow;
    // Computed in 64 bits: nPage is unsigned, and in 32 bits a page larger than the range would
    // wrap round to a huge span instead of becoming 0.
    const long long span = std::max<long long>(0, static_cast<long long>(si.nMax) - si.nMin + 1 - si.nPage);
    const int pos = si.nMin + static_cast<int>(std::clamp<long long>(span * std::clamp(along, 0, travel) / travel, 0, span));
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    // The button was released, so the drag ends before the final message goes out and its handler
    // sees no drag running.
    if (code == SB_THUMBPOSITION) {
        s.dragBar = -1;
        ReleaseCapture();
    }
    ::SendMessage(h, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
    if (code == SB_THUMBPOSITION && IsWindow(h)) ::SendMessage(h, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// Answers one message for a list window. True means it is dealt with and *r holds the result;
// false leaves the message to the caller, which some cases do after their own work, such as
// WM_SIZE and WM_SETFONT.
bool ListDefault(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* r) {
    HWND h = w->GetSafeHwnd();
    // Makes the entry when the window's first message arrives.
    ListState& s = States()[h];
    // Taken once at the start of the message. index is of use only to the cases whose wParam holds
    // a row, a column or an image list kind.
    const int count = static_cast<int>(s.rows.size());
    const int index = static_cast<int>(wParam);
    switch (msg) {
        case WM_CREATE: {
            // The header is made even for LVS_NOCOLUMNHEADER, only without WS_VISIBLE, because the
            // columns themselves are stored in it.
            const DWORD style = WS_CHILD | HDS_BUTTONS | ((w->GetStyle() & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE);
            if (CWnd* header = CreateTemplateControl(WC_HEADER, "", style, 0, RECT{0, 0, 0, 0}, w, 0)) {
                s.header = header->GetSafeHwnd();
                header->SetFont(w->GetFont(), FALSE);
                LayoutHeader(w, s);
            }
            return false;
        }
        case WM_SIZE: LayoutHeader(w, s); return false;
        // Commits an edit still running, asks the parent with LVN_BEGINLABELEDIT, where a nonzero
        // answer refuses, and puts a LabelEdit over the label. Each refusal leaves the result 0.
        // The result is the address of the edit object and not its window handle, and
        // LVM_GETEDITCONTROL answers in the same way.
        case LVM_EDITLABELA: {
            *r = 0;
            if (s.edit) FinishLabelEdit(h, true);
            if (!IsWindow(h) || index < 0 || index >= static_cast<int>(s.rows.size())) return true;
            std::vector<char> buffer;
            const CString old = CellText(w, s.rows[static_cast<size_t>(index)], index, 0);
            buffer.assign(old.GetString(), old.GetString() + old.GetLength() + 1);
            NMLVDISPINFO info{Header(w, LVN_BEGINLABELEDIT), LVITEM{}};
            info.item.mask = LVIF_TEXT;
            info.item.iItem = index;
            info.item.pszText = buffer.data();
            info.item.cchTextMax = static_cast<int>(buffer.size());
            if (SendNotify(w, &info.hdr) != 0 || !IsWindow(h)) return true;
            ::SendMessage(h, LVM_ENSUREVISIBLE, wParam, FALSE);
            auto* edit = new LabelEdit;
            edit->m_list = h;
            // Measured only after LVM_ENSUREVISIBLE, which may have scrolled the row to another
            // place.
            const CRect label = PartRect(w, s, index, 0, LVIR_LABEL);
            if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, label, w, 0)) {
                delete edit;
                return true;
            }
            edit->SetFont(w->GetFont(), FALSE);
            edit->SetWindowText(old);
            edit->SetSel(0, -1);
            // Recorded before the edit gets the focus, so that losing it again at once already
            // finds a running edit to finish.
            s.edit = edit->GetSafeHwnd();
            s.editRow = index;
            edit->SetFocus();
            *r = reinterpret_cast<LRESULT>(edit);
            return true;
        }
        case LVM_GETEDITCONTROL: *r = reinterpret_cast<LRESULT>(s.edit ? CWnd::FromHandle(s.edit) : nullptr); return true;
        case LVM_CANCELEDITLABEL: FinishLabelEdit(h, false); *r = 0; return true;
        case kDestroyLabelEdit:
            // The request was posted, so the edit may have been destroyed before it arrived.
            if (IsWindow(reinterpret_cast<HWND>(wParam))) ::DestroyWindow(reinterpret_cast<HWND>(wParam));
            *r = 0;
            return true;
        // Forgetting the row height makes an owner-drawn list ask its owner again after the window
        // was moved or resized.
        case WM_WINDOWPOSCHANGED: s.rowHeight = 0; w->Invalidate(); return false;
        case WM_SETFONT:
            s.rowHeight = 0;
            // The header takes the font before the layout, because its height may depend on it.
            if (s.header) ::SendMessage(s.header, WM_SETFONT, wParam, lParam);
            LayoutHeader(w, s);
            return false;
        case LVM_GETBKCOLOR: *r = s.bk; return true;
        case LVM_SETBKCOLOR: s.bk = static_cast<COLORREF>(lParam); w->Invalidate(); *r = TRUE; return true;
        case LVM_GETTEXTCOLOR: *r = s.text; return true;
        case LVM_SETTEXTCOLOR: s.text = static_cast<COLORREF>(lParam); w->Invalidate(); *r = TRUE; return true;
        case LVM_GETTEXTBKCOLOR: *r = s.textBk; return true;
        case LVM_SETTEXTBKCOLOR: s.textBk = static_cast<COLORREF>(lParam); w->Invalidate(); *r = TRUE; return true;
        case LVM_GETIMAGELIST:
            *r = reinterpret_cast<LRESULT>(index == LVSIL_SMALL ? s.small : index == LVSIL_STATE ? s.stateImages : s.normal);
            return true;
        case LVM_SETIMAGELIST: {
            // A reference to the pointer itself, so the old list can be returned and the new one
            // stored in the same place. Kinds other than small and state go to the normal list.
            // Pointers to CImageList travel in the message, not handles.
            CImageList*& slot = index == LVSIL_SMALL ? s.small : index == LVSIL_STATE ? s.stateImages : s.normal;
            *r = reinterpret_cast<LRESULT>(slot);
            slot = reinterpret_cast<CImageList*>(lParam);
            // A taller small icon makes the rows taller, so they are measured again.
            s.rowHeight = 0;
            w->Invalidate();
            return true;
        }
        case LVM_GETITEMCOUNT: *r = count; return true;
        case LVM_INSERTITEMA: {
            const auto* item = reinterpret_cast<const LVITEM*>(lParam);
            *r = -1;
            if (!item || item->iItem < 0 || item->iSubItem != 0) return true;
            // An index past the end appends: in a list of five rows, 100 becomes 5. A negative
            // index was refused above.
            const int at = std::min(item->iItem, count);
            Row row;
            row.texts.resize(static_cast<size_t>(std::max(1, ColumnCount(s))));
            row.callback.resize(row.texts.size(), 0);
            if (item->mask & LVIF_TEXT) SetText(row, 0, item->pszText);
            if (item->mask & LVIF_IMAGE) row.image = item->iImage;
            if (item->mask & LVIF_PARAM) row.param = item->lParam;
            // Stored directly, so a row inserted as selected sends no LVN_ITEMCHANGED and does not
            // deselect others.
            if (item->mask & LVIF_STATE) row.state = item->state & item->stateMask;
            s.rows.insert(s.rows.begin() + at, row);
            // Keeps the mark on its row: with the mark at 3, an insertion at 2 moves it to 4.
            if (s.mark >= at) ++s.mark;
            RefreshBars(w, s);
            w->Invalidate();
            *r = at;
            return true;
        }
        case LVM_DELETEITEM:
            *r = FALSE;
            if (index < 0 || index >= count) return true;
            s.rows.erase(s.rows.begin() + index);
            if (s.mark == index) s.mark = -1;
            else if (s.mark > index) --s.mark;
            // count is still the number before the deletion, so the last valid top is count - 2:
            // with five rows and row 4 at the top, the top becomes 3. The max covers the list that
            // has just become empty.
            s.top = std::clamp(s.top, 0, std::max(0, count - 2));
            RefreshBars(w, s);
            w->Invalidate();
            *r = TRUE;
            return true;
        case LVM_DELETEALLITEMS:
            s.rows.clear();
            s.mark = -1;
            s.top = 0;
            RefreshBars(w, s);
            w->Invalidate();
            *r = TRUE;
            return true;
        case LVM_GETITEMA: {
            auto* item = reinterpret_cast<LVITEM*>(lParam);
            *r = FALSE;
            if (!item || item->iItem < 0 || item->iItem >= count) return true;
            const Row& row = s.rows[static_cast<size_t>(item->iItem)];
            // Goes through CellText, so the text of a callback cell is fetched from the parent.
            // Only the fields named in the mask are filled.
            if (item->mask & LVIF_TEXT) CopyText(CellText(w, row, item->iItem, item->iSubItem), item->pszText, item->cchTextMax);
            if (item->mask & LVIF_IMAGE) item->iImage = row.image;
            if (item->mask & LVIF_PARAM) item->lParam = row.param;
            if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
            *r = TRUE;
            return true;
        }
        case LVM_SETITEMA: {
            const auto* item = reinterpret_cast<const LVITEM*>(lParam);
            *r = FALSE;
            if (!item || item->iItem < 0 || item->iItem >= count || item->iSubItem < 0) return true;
            Row& row = s.rows[static_cast<size_t>(item->iItem)];
            if (item->mask & LVIF_TEXT) SetText(row, item->iSubItem, item->pszText);
            if (item->mask & LVIF_IMAGE) row.image = item->iImage;
            if (item->mask & LVIF_PARAM) row.param = item->lParam;
            w->InvalidateRect(RowBounds(w, s, item->iItem), FALSE);
            // Done last, because it notifies the parent, which may change the rows and leave the
            // reference row invalid.
            if (item->mask & LVIF_STATE) SetState(w, s, item->iItem, item->state, item->stateMask);
            *r = TRUE;
            return true;
        }
        case LVM_SETITEMSTATE: {
            const auto* item = reinterpret_cast<const LVITEM*>(lParam);
            *r = FALSE;
            if (!item) return true;
            // Index -1 means each row. ChangeState is called directly, without SetState's clearing
            // of the other rows, which would undo the rows already set.
            if (index == -1) {
                for (int i = 0; i < count && IsWindow(h); ++i) ChangeState(w, s, i, item->state, item->stateMask);
            } else {
                if (index < 0 || index >= count) return true;
                SetState(w, s, index, item->state, item->stateMask);
            }
            *r = TRUE;
            return true;
        }
        case LVM_GETITEMSTATE:
            *r = index >= 0 && index < count ? (s.rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam)) : 0;
            return true;
        case LVM_GETITEMTEXTA: {
            auto* item = reinterpret_cast<LVITEM*>(lParam);
            *r = 0;
            if (!item || index < 0 || index >= count || !item->pszText || item->cchTextMax <= 0) return true;
            // The answer is the length of the text as copied, after any cut to the caller's
            // buffer.
            CopyText(CellText(w, s.rows[static_cast<size_t>(index)], index, item->iSubItem), item->pszText, item->cchTextMax);
            *r = static_cast<LRESULT>(std::strlen(item->pszText));
            return true;
        }
        case LVM_SETITEMTEXTA: {
            const auto* item = reinterpret_cast<const LVITEM*>(lParam);
            *r = FALSE;
            if (!item || index < 0 || index >= count || item->iSubItem < 0) return true;
            SetText(s.rows[static_cast<size_t>(index)], item->iSubItem, item->pszText);
            w->InvalidateRect(RowBounds(w, s, index), FALSE);
            *r = TRUE;
            return true;
        }
        case LVM_GETNEXTITEM: {
            const UINT flags = static_cast<UINT>(LOWORD(lParam));
            *r = -1;
            // The search begins after the given row, so -1 starts at row 0 and passing each answer
            // back in walks through the matches. When both flags are given, a row must be selected
            // and focused; without them the next row is returned.
            for (int i = std::max(0, index + 1); i < count; ++i) {
                const UINT st = s.rows[static_cast<size_t>(i)].state;
                if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
                if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
                *r = i;
                break;
            }
            return true;
        }
        case LVM_GETSELECTEDCOUNT:
            *r = std::count_if(s.rows.begin(), s.rows.end(), [](const Row& row) { return (row.state & LVIS_SELECTED) != 0; });
            return true;
        case LVM_GETSELECTIONMARK: *r = s.mark; return true;
        // Answers the previous mark.
        case LVM_SETSELECTIONMARK: *r = s.mark; s.mark = static_cast<int>(lParam); return true;
        case LVM_GETITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            *r = FALSE;
            // On entry rect->left holds the LVIR code of the part wanted; the answer overwrites
            // it.
            if (!rect || index < 0 || index >= count) return true;
            *rect = PartRect(w, s, index, 0, rect->left);
            *r = TRUE;
            return true;
        }
        case LVM_GETSUBITEMRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            *r = FALSE;
            // On entry rect->top is the sub-item and rect->left the part. Sub-item 0 is accepted
            // even in a list without columns.
            if (!rect || index < 0 || index >= count || rect->top < 0 || rect->top >= std::max(1, ColumnCount(s))) return true;
            *rect = PartRect(w, s, index, rect->top, rect->left);
            *r = TRUE;
            return true;
        }
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            *r = -1;
            if (!info) return true;
            int sub = -1;
            info->iItem = HitRow(w, s, info->pt, &info->flags, &sub);
            // LVM_HITTEST leaves iSubItem as it was; only the sub-item variant writes it.
            if (msg == LVM_SUBITEMHITTEST) info->iSubItem = info->iItem >= 0 ? sub : -1;
            *r = info->iItem;
            return true;
        }
        case LVM_ENSUREVISIBLE: {
            *r = FALSE;
            if (index < 0 || index >= count) return true;
            // Asked by message and not by calling PerPage, so a subclass that handles the message
            // has its answer used.
            const int perPage = static_cast<int>(::SendMessage(h, LVM_GETCOUNTPERPAGE));
            // Scrolls no further than needed: with ten rows to a page and row 0 at the top,
            // showing row 12 makes row 3 the top and row 12 the last whole one.
            if (index < s.top) s.top = index;
            else if (perPage > 0 && index >= s.top + perPage) s.top = index - perPage + 1;
            w->Invalidate();
            *r = TRUE;
            return true;
        }
        case LVM_GETTOPINDEX: *r = s.top; return true;
        case LVM_GETCOUNTPERPAGE: *r = PerPage(w, s); return true;
        case LVM_SCROLL: {
            // Vertically by whole rows (dy in pixels), horizontally by pixels.
            const int rh = RowHeight(w, s);
            // Both distances arrive in message parameters; going through int32_t brings back the
            // sign of a negative one, even from the unsigned wParam.
            const int dy = static_cast<int>(static_cast<int32_t>(lParam));
            // Only whole rows count vertically: 50 pixels at a row height of 18 scroll two rows.
            ScrollBy(w, s, rh > 0 ? dy / rh : 0, static_cast<int>(static_cast<int32_t>(wParam)));
            *r = TRUE;
            return true;
        }
        case LVM_GETORIGIN: {
            auto* origin = reinterpret_cast<POINT*>(lParam);
            if (origin) *origin = POINT{s.left, 0};
            *r = origin != nullptr;
            return true;
        }
        case WM_HSCROLL: {
            const int page = std::max(1, ContentRect(w, s).Width());
            // The wanted offset is worked out first and only the difference is passed on; ScrollBy
            // and the layout it starts keep the result in range.
            int to = s.left;
            switch (LOWORD(wParam)) {
                case SB_LINELEFT: to -= kLineScroll; break;
                case SB_LINERIGHT: to += kLineScroll; break;
                case SB_PAGELEFT: to -= page; break;
                case SB_PAGERIGHT: to += page; break;
                case SB_THUMBPOSITION:
                case SB_THUMBTRACK: to = static_cast<SHORT>(HIWORD(wParam)); break;
                case SB_LEFT: to = 0; break;
                // The full width lies past the furthest useful offset; the clamp in UpdateBars
                // brings it back to where the last column meets the right edge.
                case SB_RIGHT: to = TotalWidth(s) + s.left; break;
                // SB_ENDSCROLL ends up here, so finishing a scroll repaints nothing.
                default: *r = 0; return true;
            }
            ScrollBy(w, s, 0, to - s.left);
            *r = 0;
            return true;
        }
        case LVM_REDRAWITEMS: w->Invalidate(FALSE); *r = TRUE; return true;
        case LVM_GETHEADER: *r = reinterpret_cast<LRESULT>(s.header); return true;
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            // A mask of 0 means all bits, so the style is replaced as a whole; otherwise only the
            // masked bits change. The old style is returned.
            const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
            *r = s.exStyle;
            s.exStyle = (s.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
            w->Invalidate();
            return true;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: *r = s.exStyle; return true;
        case LVM_INSERTCOLUMNA: {
            const auto* col = reinterpret_cast<const LVCOLUMN*>(lParam);
            *r = -1;
            if (!col || index < 0 || !s.header) return true;
            // An index past the last column appends.
            const int at = std::min(index, ColumnCount(s));
            // The column is stored entirely as a header item. Without LVCF_WIDTH it is 60 pixels
            // wide, and the item's lParam keeps the column's sub-item number, which defaults to
            // its index.
            HDITEM hdi{HDI_FORMAT | HDI_WIDTH | HDI_TEXT | HDI_LPARAM, (col->mask & LVCF_WIDTH) ? col->cx : 60,
                       (col->mask & LVCF_TEXT) ? col->pszText : nullptr, nullptr, 0,
                       HDF_STRING | ((col->mask & LVCF_FMT) ? (col->fmt & LVCFMT_JUSTIFYMASK) : 0),
                       (col->mask & LVCF_SUBITEM) ? col->iSubItem : at, -1, 0};
            const int inserted = static_cast<int>(::SendMessage(s.header, HDM_INSERTITEMA, static_cast<WPARAM>(at),
                                                                reinterpret_cast<LPARAM>(&hdi)));
            // A column inserted after the first shifts the rows' cells so that texts stay under
            // their headings. One inserted at 0 leaves the cells where they are, and a failed
            // insertion answers -1 and changes nothing.
            if (inserted > 0)
                for (Row& row : s.rows) InsertCell(row, inserted);
            RefreshBars(w, s);
            w->Invalidate();
            *r = inserted;
            return true;
        }
        case LVM_DELETECOLUMN:
            *r = s.header ? ::SendMessage(s.header, HDM_DELETEITEM, wParam, 0) : FALSE;
            // The cells go only when the header really removed its item, which keeps rows and
            // columns in step.
            if (*r)
                for (Row& row : s.rows) EraseCell(row, index);
            w->Invalidate();
            return true;
        case LVM_GETCOLUMNA:
        case LVM_SETCOLUMNA: {
            auto* col = reinterpret_cast<LVCOLUMN*>(lParam);
            *r = FALSE;
            if (!col || !s.header || index < 0 || index >= ColumnCount(s)) return true;
            // Translates the list's column fields into the header's and, for a query, back again.
            // The sub-item number travels as the item's lParam. For text the header is given the
            // caller's own buffer, so nothing has to be copied back.
            HDITEM hdi{0, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
            if (col->mask & LVCF_WIDTH) hdi.mask |= HDI_WIDTH, hdi.cxy = col->cx;
            if (col->mask & LVCF_FMT) hdi.mask |= HDI_FORMAT, hdi.fmt = HDF_STRING | (col->fmt & LVCFMT_JUSTIFYMASK);
            if (col->mask & LVCF_TEXT) hdi.mask |= HDI_TEXT, hdi.pszText = col->pszText, hdi.cchTextMax = col->cchTextMax;
            if (col->mask & LVCF_SUBITEM) hdi.mask |= HDI_LPARAM, hdi.lParam = col->iSubItem;
            if (msg == LVM_SETCOLUMNA) {
                *r = ::SendMessage(s.header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&hdi));
                w->Invalidate();
                return true;
            }
            *r = ::SendMessage(s.header, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&hdi));
            if (col->mask & LVCF_WIDTH) col->cx = hdi.cxy;
            if (col->mask & LVCF_FMT) col->fmt = hdi.fmt & HDF_JUSTIFYMASK;
            if (col->mask & LVCF_SUBITEM) col->iSubItem = static_cast<int>(hdi.lParam);
            return true;
        }
        // Refused unless the caller's array has room for all the columns, since the header is then
        // asked for exactly that many entries.
        case LVM_GETCOLUMNORDERARRAY:
            *r = s.header && lParam && index >= ColumnCount(s)
                     ? ::SendMessage(s.header, HDM_GETORDERARRAY, static_cast<WPARAM>(ColumnCount(s)), lParam)
                     : FALSE;
            return true;
        case LVM_SETCOLUMNORDERARRAY:
            *r = s.header ? ::SendMessage(s.header, HDM_SETORDERARRAY, wParam, lParam) : FALSE;
            w->Invalidate();
            return true;
        case LVM_SORTITEMS: {
            auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
            *r = FALSE;
            if (!compare) return true;
            const LPARAM data = static_cast<LPARAM>(wParam);
            // The comparison sees copies, so it may read the list meanwhile.
            std::vector<Row> rows = s.rows;
            // Stable, so rows that compare equal keep their order. The callback receives only the
            // rows' param values, never their indexes or texts. Selection and focus are part of a
            // Row and move with it.
            std::stable_sort(rows.begin(), rows.end(),
                             [&](const Row& a, const Row& b) { return compare(a.param, b.param, data) < 0; });
            // The callback is the program's own code and may have destroyed the list.
            if (!IsWindow(h)) return true;
            States()[h].rows = std::move(rows);
            w->Invalidate();
            *r = TRUE;
            return true;
        }
        case LVM_FINDITEMA: {
            const auto* find = reinterpret_cast<const LVFINDINFO*>(lParam);
            *r = -1;
            if (!find) return true;
            // A search by param wins over one by text. Text must equal the whole text of column 0,
            // which for a callback cell is fetched from the parent.
            const auto matches = [&](int i) {
                const Row& row = s.rows[static_cast<size_t>(i)];
                if (find->flags & LVFI_PARAM) return row.param == find->lParam;
                return find->psz && CellText(w, row, i, 0) == find->psz;
            };
            for (int i = std::max(0, index + 1); i < count; ++i)
                if (matches(i)) return *r = i, true;
            // Wrapping goes on from the first row up to and including the start: in five rows,
            // starting from 2, the order is 3, 4, 0, 1, 2.
            if (find->flags & LVFI_WRAP)
                for (int i = 0; i <= std::min(index, count - 1); ++i)
                    if (matches(i)) return *r = i, true;
            return true;
        }
        case LVM_GETCOLUMNWIDTH: {
            HDITEM hdi{HDI_WIDTH, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
            *r = s.header && ::SendMessage(s.header, HDM_GETITEMA, wParam, reinterpret_cast<LPARAM>(&hdi)) ? hdi.cxy : 0;
            return true;
        }
        case LVM_SETCOLUMNWIDTH: {
            // The width is a signed number in the low word of lParam, where SetColumnWidth puts
            // it.
            HDITEM hdi{HDI_WIDTH, static_cast<int>(static_cast<SHORT>(LOWORD(lParam))), nullptr, nullptr, 0, 0, 0, -1, 0};
            *r = s.header ? ::SendMessage(s.header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&hdi)) : FALSE;
            RefreshBars(w, s);
            w->Invalidate();
            return true;
        }
        case WM_NOTIFY: {
            // The header's notifications go on to the list's parent.
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            *r = 0;
            if (!hdr || hdr->hwndFrom != s.header) return true;
            if (hdr->code == HDN_ITEMCLICKA) {
                // A click on a heading reaches the parent as the list's own LVN_COLUMNCLICK, with
                // the column in iSubItem and no row, in place of the header's notification.
                NMLISTVIEW nm{Header(w, LVN_COLUMNCLICK), -1, reinterpret_cast<NMHEADER*>(lParam)->iItem, 0, 0, 0, POINT{0, 0}, 0};
                SendNotify(w, &nm.hdr);
                return true;
            }
            // Dragging a divider or changing an item moves the cells below it, so the rows are
            // painted again.
            if (hdr->code == HDN_TRACKA || hdr->code == HDN_ITEMCHANGEDA) w->Invalidate(FALSE);
            if (CWnd* parent = w->GetParent()) *r = parent->SendMessage(WM_NOTIFY, wParam, lParam);
            return true;
        }
        case WM_LBUTTONDOWN:
            // The bars are tried first: pressing one neither takes the focus nor touches the
            // selection.
            if (BarPress(w, s, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))})) {
                *r = 0;
                return true;
            }
            w->SetFocus();
            Click(w, s, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}, NM_CLICK);
            *r = 0;
            return true;
        case WM_LBUTTONDBLCLK:
            Click(w, s, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}, NM_DBLCLK);
            *r = 0;
            return true;
        case WM_RBUTTONDOWN:
            w->SetFocus();
            Click(w, s, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}, NM_RCLICK);
            *r = 0;
            return true;
        case WM_KEYDOWN: {
            // -1 when no row has the focus; Up and Down then both go to row 0.
            const int focus = static_cast<int>(::SendMessage(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
            switch (wParam) {
                case VK_UP: MoveFocus(w, s, focus < 0 ? 0 : focus - 1); break;
                case VK_DOWN: MoveFocus(w, s, focus + 1); break;
                case VK_HOME: MoveFocus(w, s, 0); break;
                case VK_END: MoveFocus(w, s, count - 1); break;
                case VK_PRIOR:
                case VK_NEXT: {
                    const int page = std::max(1, static_cast<int>(::SendMessage(h, LVM_GETCOUNTPERPAGE)));
                    // May point outside the list, which MoveFocus corrects: from row 7 a page of
                    // ten upwards asks for -3 and lands on row 0.
                    MoveFocus(w, s, focus + (wParam == VK_NEXT ? page : -page));
                    break;
                }
                // Other keys are left to the caller's handling.
                default: return false;
            }
            *r = 0;
            return true;
        }
        case WM_MOUSEWHEEL: {
            const int delta = static_cast<SHORT>(HIWORD(wParam));
            // Three rows for each full notch, upwards for a positive delta: 120 moves the top up
            // by three rows and -240 down by six.
            s.top = std::clamp(s.top - delta / WHEEL_DELTA * 3, 0, std::max(0, count - 1));
            w->Invalidate();
            *r = 0;
            return true;
        }
        case WM_MOUSEMOVE:
            // A move without a running thumb drag is not the list's concern; WM_LBUTTONUP follows
            // the same rule.
            if (s.dragBar < 0) return false;
            DragThumb(w, s, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}, SB_THUMBTRACK);
            *r = 0;
            return true;
        case WM_LBUTTONUP:
            if (s.dragBar < 0) return false;
            DragThumb(w, s, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))}, SB_THUMBPOSITION);
            *r = 0;
            return true;
        // Another window took the capture, or the list released it; either way the thumb is no
        // longer held.
        case WM_CAPTURECHANGED: s.dragBar = -1; return false;
        case WM_VSCROLL: {
            const int page = std::max(1, static_cast<int>(::SendMessage(h, LVM_GETCOUNTPERPAGE)));
            switch (LOWORD(wParam)) {
                case SB_LINEUP: --s.top; break;
                case SB_LINEDOWN: ++s.top; break;
                case SB_PAGEUP: s.top -= page; break;
                case SB_PAGEDOWN: s.top += page; break;
                case SB_THUMBPOSITION:
                // The vertical bar's range counts rows, so the thumb's position is the new top row
                // itself.
                case SB_THUMBTRACK: s.top = static_cast<SHORT>(HIWORD(wParam)); break;
                default: break;
            }
            // The steps above may overshoot; one clamp here corrects them all, so a page of ten up
            // from row 3 ends at row 0.
            s.top = std::clamp(s.top, 0, std::max(0, count - 1));
            w->Invalidate();
            *r = 0;
            return true;
        }
        // Asks a dialog to leave the arrow keys to the list and not use them to move between
        // controls.
        case WM_GETDLGCODE: *r = DLGC_WANTARROWS; return true;
        case WM_PAINT: Paint(w, s); *r = 0; return true;
        case WM_ERASEBKGND:
            // Fills only the area beside the own bars. The TRUE answer tells Paint that it need
            // not fill the background itself.
            if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
                const CRect content = ContentRect(w, s);
                dc->FillSolidRect(&content, s.bk);
            }
            *r = TRUE;
            return true;
        // The state goes with the window, and s must not be used after this.
        case WM_NCDESTROY: States().erase(h); return false;
        default: return false;
    }
}

// Its one static object registers the control while the program starts: the window class's default
// handler, and the factory that makes a list for a control named in a template.
struct Registrar {
    Registrar() {
        RegisterControlDefault(WC_LISTVIEW, &ListDefault);
        RegisterTemplateControl(WC_LISTVIEW, []() -> CWnd* { return new RuntimeControl<CListCtrl>; });
    }
} s_registrar;

// Takes a const list so that the const getters can use it as well.
LRESULT Send(const CListCtrl* l, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return ::SendMessage(l->GetSafeHwnd(), msg, wParam, lParam);
}

}  // namespace

// Supplies the runtime class that the IsKindOf tests in RowHeight and Paint need before they cast
// to CListCtrl.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl() = default;
CListCtrl::~CListCtrl() = default;
BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}
LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ControlDefault(this, message, wParam, lParam);
}
// For owner-drawn lists whose parent leaves WM_DRAWITEM or WM_MEASUREITEM unanswered. As
// MeasureItem does nothing here, such rows keep the height that RowHeight proposed.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT) {}
void CListCtrl::MeasureItem(LPMEASUREITEMSTRUCT) {}

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int nSubItem) {
    LVCOLUMN col{LVCF_TEXT | LVCF_FMT, nFormat, nWidth, const_cast<LPSTR>(heading), 0, nSubItem, 0, 0};
    // -1 stands for not given; without the mask bit the handler picks its own width and sub-item
    // number.
    if (nWidth != -1) col.mask |= LVCF_WIDTH;
    if (nSubItem != -1) col.mask |= LVCF_SUBITEM;
    return static_cast<int>(Send(this, LVM_INSERTCOLUMNA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(&col)));
}
// The message answers with the address of the edit object, or 0 when editing was refused, which
// the cast turns into null.
CEdit* CListCtrl::EditLabel(int nItem) {
    return dynamic_cast<CEdit*>(reinterpret_cast<CWnd*>(Send(this, LVM_EDITLABELA, static_cast<WPARAM>(nItem))));
}
CEdit* CListCtrl::GetEditControl() const {
    return dynamic_cast<CEdit*>(reinterpret_cast<CWnd*>(Send(this, LVM_GETEDITCONTROL)));
}
BOOL CListCtrl::CancelEditLabel() {
    Send(this, LVM_CANCELEDITLABEL);
    return TRUE;
}

BOOL CListCtrl::DeleteColumn(int nCol) { return static_cast<BOOL>(Send(this, LVM_DELETECOLUMN, static_cast<WPARAM>(nCol))); }
int CListCtrl::GetColumnWidth(int nCol) const { return static_cast<int>(Send(this, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol))); }
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    return static_cast<BOOL>(Send(this, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(static_cast<WORD>(cx), 0)));
}
// Null when the list has no header or the header's object is of another class.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    CWnd* w = CWnd::FromHandle(reinterpret_cast<HWND>(Send(this, LVM_GETHEADER)));
    return w && w->IsKindOf(RUNTIME_CLASS(CHeaderCtrl)) ? static_cast<CHeaderCtrl*>(w) : nullptr;
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    LVITEM item{LVIF_TEXT, nItem, 0, 0, 0, const_cast<LPSTR>(lpszItem), 0, -1, 0, 0};
    return InsertItem(&item);
}
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    LVITEM item{LVIF_TEXT | LVIF_IMAGE, nItem, 0, 0, 0, const_cast<LPSTR>(lpszItem), 0, nImage, 0, 0};
    return InsertItem(&item);
}
int CListCtrl::InsertItem(const LVITEM* pItem) {
    return static_cast<int>(Send(this, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(pItem)));
}
BOOL CListCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(Send(this, LVM_DELETEITEM, static_cast<WPARAM>(nItem))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(Send(this, LVM_DELETEALLITEMS)); }
int CListCtrl::GetItemCount() const { return static_cast<int>(Send(this, LVM_GETITEMCOUNT)); }
BOOL CListCtrl::GetItem(LVITEM* pItem) const { return static_cast<BOOL>(Send(this, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
BOOL CListCtrl::SetItem(const LVITEM* pItem) { return static_cast<BOOL>(Send(this, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(pItem))); }
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    // The zeroed buffer makes a failed query return an empty text. Texts longer than the buffer
    // are cut to fit with their terminator.
    char buffer[1024] = {};
    GetItemText(nItem, nSubItem, buffer, sizeof buffer);
    return CString(buffer);
}
int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    LVITEM item{LVIF_TEXT, nItem, nSubItem, 0, 0, lpszText, nLen, -1, 0, 0};
    return static_cast<int>(Send(this, LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    LVITEM item{LVIF_TEXT, nItem, nSubItem, 0, 0, const_cast<LPSTR>(lpszText), 0, -1, 0, 0};
    return static_cast<BOOL>(Send(this, LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEM item{LVIF_PARAM, nItem, 0, 0, 0, nullptr, 0, -1, 0, 0};
    // A missing row answers 0 and so looks the same as a row whose data is 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEM item{LVIF_PARAM, nItem, 0, 0, 0, nullptr, 0, -1, static_cast<LPARAM>(dwData), 0};
    return SetItem(&item);
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(Send(this, LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), static_cast<LPARAM>(nMask)));
}
// Passing -1 as the row applies the change to the whole list.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM item{LVIF_STATE, nItem, 0, nState, nMask, nullptr, 0, -1, 0, 0};
    return static_cast<BOOL>(Send(this, LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(Send(this, LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(static_cast<WORD>(nFlags), 0)));
}
int CListCtrl::GetSelectedCount() const { return static_cast<int>(Send(this, LVM_GETSELECTEDCOUNT)); }
int CListCtrl::GetSelectionMark() const { return static_cast<int>(Send(this, LVM_GETSELECTIONMARK)); }
int CListCtrl::SetSelectionMark(int iIndex) { return static_cast<int>(Send(this, LVM_SETSELECTIONMARK, 0, iIndex)); }
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    if (!lpRect) return FALSE;
    // The structure doubles as input: the handler reads the wanted part from left before it writes
    // the answer.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(Send(this, LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
    // Part and sub-item travel in left and top. A separate RECT is used so that ref stays
    // unchanged when the call fails.
    RECT r{nArea, iSubItem, 0, 0};
    const BOOL ok = static_cast<BOOL>(Send(this, LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&r)));
    if (ok) ref = r;
    return ok;
}
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info{pt, 0, -1, 0};
    const int row = HitTest(&info);
    // Written for a miss too, as LVHT_NOWHERE.
    if (pFlags) *pFlags = info.flags;
    return row;
}
int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(Send(this, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}
int CListCtrl::SubItemHitTest(LVHITTESTINFO* pInfo) {
    return static_cast<int>(Send(this, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo)));
}
BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(Send(this, LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), bPartialOK));
}
int CListCtrl::GetTopIndex() const { return static_cast<int>(Send(this, LVM_GETTOPINDEX)); }
int CListCtrl::GetCountPerPage() const { return static_cast<int>(Send(this, LVM_GETCOUNTPERPAGE)); }
BOOL CListCtrl::Scroll(CSize size) {
    return static_cast<BOOL>(Send(this, LVM_SCROLL, static_cast<WPARAM>(size.cx), static_cast<LPARAM>(size.cy)));
}
BOOL CListCtrl::GetOrigin(LPPOINT lpPoint) const {
    return static_cast<BOOL>(Send(this, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(lpPoint)));
}
// Returns the list that was set before; the control deletes neither of them.
CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    return reinterpret_cast<CImageList*>(Send(this, LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType), reinterpret_cast<LPARAM>(pImageList)));
}
CImageList* CListCtrl::GetImageList(int nImageList) const {
    return reinterpret_cast<CImageList*>(Send(this, LVM_GETIMAGELIST, static_cast<WPARAM>(nImageList)));
}
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    // The 0 in wParam means no mask, so the new style replaces the old one entirely.
    return static_cast<DWORD>(Send(this, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(dwNewStyle)));
}
DWORD CListCtrl::GetExtendedStyle() const { return static_cast<DWORD>(Send(this, LVM_GETEXTENDEDLISTVIEWSTYLE)); }
COLORREF CListCtrl::GetBkColor() const { return static_cast<COLORREF>(Send(this, LVM_GETBKCOLOR)); }
void CListCtrl::SetEmptyText(const char* text) {
    // Without a window there is no state to keep the text in, and the lookup below would create an
    // entry under a null handle.
    if (!GetSafeHwnd()) return;
    States()[GetSafeHwnd()].emptyText = text ? text : "";
    Invalidate();
}

CString CListCtrl::GetEmptyText() const {
    // find and not operator[], so that asking creates no entry.
    auto it = States().find(GetSafeHwnd());
    return it == States().end() ? CString() : it->second.emptyText;
}

BOOL CListCtrl::SetBkColor(COLORREF cr) { return static_cast<BOOL>(Send(this, LVM_SETBKCOLOR, 0, static_cast<LPARAM>(cr))); }
COLORREF CListCtrl::GetTextColor() const { return static_cast<COLORREF>(Send(this, LVM_GETTEXTCOLOR)); }
BOOL CListCtrl::SetTextColor(COLORREF cr) { return static_cast<BOOL>(Send(this, LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(cr))); }
COLORREF CListCtrl::GetTextBkColor() const { return static_cast<COLORREF>(Send(this, LVM_GETTEXTBKCOLOR)); }
BOOL CListCtrl::SetTextBkColor(COLORREF cr) { return static_cast<BOOL>(Send(this, LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(cr))); }
BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
    return static_cast<BOOL>(Send(this, LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
    return static_cast<BOOL>(Send(this, LVM_GETCOLUMNA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}
BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
    return static_cast<BOOL>(Send(this, LVM_SETCOLUMNA, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
}
BOOL CListCtrl::GetColumnOrderArray(int* piArray, int iCount) const {
    // A negative count means that the array holds an entry for each column; the number is then
    // taken from the header.
    if (iCount < 0) iCount = GetHeaderCtrl() ? GetHeaderCtrl()->GetItemCount() : 0;
    return static_cast<BOOL>(Send(this, LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}
BOOL CListCtrl::SetColumnOrderArray(int iCount, int* piArray) {
    return static_cast<BOOL>(Send(this, LVM_SETCOLUMNORDERARRAY, static_cast<WPARAM>(iCount), reinterpret_cast<LPARAM>(piArray)));
}
// dwData is handed unchanged to each call of the comparison as its third argument. A null
// comparison answers FALSE and leaves the order alone.
BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return static_cast<BOOL>(Send(this, LVM_SORTITEMS, static_cast<WPARAM>(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}
// The search starts after nStart, so -1 takes in the first row.
int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
    return static_cast<int>(Send(this, LVM_FINDITEMA, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo)));
}

/*
 * Draws a list whose cells carry their own colours, weight and image, under a flat header that can
 * be locked against column resizing. A row inserted here gets a heap-allocated record of cell
 * looks: the item data holds the pointer, while m_rows owns the record and tells whether a pointer
 * is still valid. Painting runs from the custom-draw notifications cell by cell into DrawCell,
 * which combines that record with the column's alignment and the header's spacing. While the
 * window lives, item data is cleared before the records are freed, so a repaint in between falls
 * back to default looks.
 */
#include "controls/DaxListCtrl.h"

#include <algorithm>
#include <new>

#include "platform/SysColors.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ImageList.h"

// --- the flat header ----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDaxHeaderCtrl, CHeaderCtrl)

CDaxHeaderCtrl::CDaxHeaderCtrl() { LoadColors(); }
CDaxHeaderCtrl::~CDaxHeaderCtrl() = default;

// Keeps copies of the system colours for Paint; they go stale when the scheme changes, so
// WM_SYSCOLORCHANGE loads them again.
void CDaxHeaderCtrl::LoadColors() {
    m_crHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crShadow = GetSysColor(COLOR_BTNSHADOW);
    m_crFace = GetSysColor(COLOR_BTNFACE);
    m_crText = GetSysColor(COLOR_BTNTEXT);
}

LRESULT CDaxHeaderCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case HDM_SETIMAGELIST:
            // Here lParam is taken as a CImageList pointer. The image size is noted for
            // DrawItemContent, which centres and spaces images by it; a null or empty list leaves
            // the earlier size in place.
            if (auto* list = reinterpret_cast<CImageList*>(lParam); list && list->GetImageCount() > 0) {
                const SIZE size = list->GetImageSize();
                m_nImageWidth = size.cx, m_nImageHeight = size.cy;
            }
            return CHeaderCtrl::WindowProc(message, wParam, lParam);
        // Paint replaces the base drawing completely, so the base class must not see this message
        // as well.
        case WM_PAINT: Paint(); return 0;
        case WM_SYSCOLORCHANGE: {
            const LRESULT r = CHeaderCtrl::WindowProc(message, wParam, lParam);
            LoadColors();
            return r;
        }
        // Claims the erase as done: Paint fills the whole clip box itself, and a separate erase
        // would only add flicker.
        case WM_ERASEBKGND: return TRUE;
        case WM_SETCURSOR:
            // With fixed columns the base class gets no chance to show its resize cursor over a
            // divider.
            if (m_bFixed) return TRUE;
            return CHeaderCtrl::WindowProc(message, wParam, lParam);
        default: return CHeaderCtrl::WindowProc(message, wParam, lParam);
    }
}

// Fixed columns: the list never gets to start a divider drag.
BOOL CDaxHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A TRUE in *pResult tells the header control to cancel the drag, and the TRUE return marks
    // the notification as handled. Both the A and W codes are checked because the header may send
    // either form.
    if (message == WM_NOTIFY && m_bFixed) {
        const auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr && (hdr->code == HDN_BEGINTRACKA || hdr->code == HDN_BEGINTRACKW)) {
            if (pResult) *pResult = TRUE;
            return TRUE;
        }
    }
    return CHeaderCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

// Walks the columns in display order, which differs from index order once columns have been
// rearranged. Item rectangles end 3 pixels above the bottom to leave room for the two edge lines:
// in a header 20 high, content ends at 17, the shadow line is at 18 and the highlight at 19.
void CDaxHeaderCtrl::Paint() {
    CPaintDC dc(this);
    CRect clip;
    dc.GetClipBox(&clip);
    if (clip.IsRectEmpty()) return;
    dc.FillSolidRect(&clip, m_crFace);
    CFont* oldFont = dc.SelectObject(GetFont());
    dc.SetBkColor(m_crFace);
    dc.SetTextColor(m_crText);
    const int count = GetItemCount();
    int widths = 0;
    for (int pos = 0; pos < count; ++pos) {
        const int index = OrderToIndex(pos);
        char text[81] = {};
        // The buffer has 81 characters but 80 are offered, which leaves room for the terminator.
        // Image index -1 stands for no image unless GetItem fills in another.
        HDITEM item{HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_BITMAP | HDI_IMAGE, 0, text, nullptr, 80, 0, 0, -1, 0};
        GetItem(index, &item);
        // Added before the clip test, so that the sum covers columns that are not being repainted;
        // the edge lines below depend on the full total.
        widths += item.cxy;
        CRect r;
        GetItemRect(index, &r);
        if (r.right <= clip.left || r.left >= clip.right) continue;
        if (item.fmt & HDF_OWNERDRAW) {
            DRAWITEMSTRUCT dis{ODT_HEADER, static_cast<UINT>(GetDlgCtrlID()), static_cast<UINT>(index), ODA_DRAWENTIRE, 0,
                               m_hWnd, dc.GetSafeHdc(), RECT{r.left, r.top, r.right, r.bottom - 3}, 0};
            DrawItem(&dis);
            continue;
        }
        DrawItemContent(&dc, r.left + m_nSpacing, r.top, r.right, r.bottom - 3, item);
    }
    if (widths > 0) {
        CRect client, ownerClient;
        GetClientRect(&client);
        ownerClient = client;
        if (CWnd* owner = GetParent()) owner->GetClientRect(&ownerClient);
        const int right = std::max<int>(ownerClient.right, widths);
        dc.FillSolidRect(ownerClient.left, client.bottom - 2, right - ownerClient.left, 1, m_crShadow);
        dc.FillSolidRect(ownerClient.left, client.bottom - 1, right - ownerClient.left, 1, m_crHighlight);
    }
    if (oldFont) dc.SelectObject(oldFont);
}

// Places the image at the left, the bitmap at the right and the text centred in what remains. With
// a rectangle from 5 to 100, spacing 5, an image 16 wide and a bitmap 10 wide, the left edge moves
// to 26, the bitmap starts at 90 and the text gets 26 to 85.
void CDaxHeaderCtrl::DrawItemContent(CDC* pDC, int left, int top, int right, int bottom, const HDITEM& item) {
    CRect rect(left, top, right, bottom);
    CImageList* images = GetImageList();
    if (item.iImage >= 0 && images && item.iImage < images->GetImageCount() && rect.Width() > 0) {
        // The image list is shared with other drawing, so its background colour is changed just
        // for this call and then put back. SaveDC and RestoreDC do the same for the clip that
        // keeps the image inside the column.
        const COLORREF old = images->SetBkColor(pDC->GetBkColor());
        pDC->SaveDC();
        pDC->IntersectClipRect(&rect);
        images->Draw(pDC, item.iImage, POINT{rect.left, rect.top + (rect.Height() - m_nImageHeight) / 2}, ILD_NORMAL);
        pDC->RestoreDC(-1);
        images->SetBkColor(old);
        rect.left += m_nImageWidth + m_nSpacing;
    }
    if ((item.fmt & HDF_BITMAP) && item.hbm && item.hbm->IsCreated()) {
        const CSize size = item.hbm->GetBitmapDimension();
        // A bitmap wider than the remaining space is left out and takes no room from the text.
        if (size.cx <= rect.Width()) {
            CDC mem;
            if (mem.CreateCompatibleDC(pDC)) {
                CBitmap* old = mem.SelectObject(item.hbm);
                pDC->BitBlt(rect.right - size.cx, rect.top + (rect.Height() - size.cy) / 2, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
                mem.SelectObject(old);
            }
            rect.right -= size.cx + m_nSpacing;
        }
    }
    if (item.pszText && item.pszText[0] && (item.fmt & HDF_STRING)) {
        pDC->SetTextColor(RGB(0, 0, 255));
        pDC->DrawText(item.pszText, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
}

// --- the coloured list ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDaxListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
    ON_NOTIFY_REFLECT(NM_CLICK, OnClickReflect)
    ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, OnClickReflect)
END_MESSAGE_MAP()

CDaxListCtrl::CDaxListCtrl()
    : m_crGrayText(GetSysColor(COLOR_GRAYTEXT)), m_crWindow(GetSysColor(COLOR_WINDOW)),
      m_crWindowText(GetSysColor(COLOR_WINDOWTEXT)) {}
CDaxListCtrl::~CDaxListCtrl() { FreeRows(); }

// Called both from PreSubclassWindow and from OnCreate, since a list being created may not have
// its header until the base OnCreate has run, while one attached to an existing window gets no
// OnCreate. The flag is set only on success, so a failed early attempt is repeated and a
// successful one is not.
void CDaxListCtrl::AttachHeader() {
    if (m_bHeaderAttached) return;
    if (CHeaderCtrl* header = GetHeaderCtrl(); header && m_header.SubclassWindow(header->GetSafeHwnd()))
        m_bHeaderAttached = TRUE;
}

void CDaxListCtrl::PreSubclassWindow() {
    CListCtrl::PreSubclassWindow();
    AttachHeader();
}

int CDaxListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    AttachHeader();
    return 0;
}

void CDaxListCtrl::FreeRows() {
    for (RowAttrs* r : m_rows) delete r;
    m_rows.clear();
}

void CDaxListCtrl::OnDestroy() {
    // Rows must drop their pointers before FreeRows deletes the records. The destructor's later
    // FreeRows then finds an empty set.
    if (m_hWnd)
        for (int i = 0; i < CListCtrl::GetItemCount(); ++i) SetItemData(i, 0);
    FreeRows();
    CListCtrl::OnDestroy();
}

int CDaxListCtrl::GetColumnCount() const {
    CHeaderCtrl* header = GetHeaderCtrl();
    return header ? header->GetItemCount() : 0;
}

int CDaxListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    return InsertItemColored(nItem, lpszItem, m_crWindowText, m_crWindow);
}

int CDaxListCtrl::InsertItemColored(int nItem, LPCTSTR lpszItem, COLORREF text, COLORREF back) {
    if (nItem < 0) return -1;
    // The control returns the row's actual position, which can differ from nItem, for example when
    // nItem lies past the end; the record is attached to that one.
    const int row = CListCtrl::InsertItem(nItem, lpszItem);
    if (row < 0) return -1;
    auto* attrs = new (std::nothrow) RowAttrs;
    if (!attrs) return -1;
    const CListCellAttr plain{1, 0, -1, m_crWindowText, m_crWindow, 0};
    // One look per column existing now, but at least one, so cells[0] is valid even in a list
    // without columns. Only the first cell takes the caller's colours. Columns added later have no
    // entry here.
    attrs->cells.assign(static_cast<size_t>(std::max(1, GetColumnCount())), plain);
    attrs->cells[0].textColor = text;
    attrs->cells[0].backColor = back;
    m_rows.insert(attrs);
    SetItemData(row, reinterpret_cast<DWORD_PTR>(attrs));
    return row;
}

// The item data is looked up in m_rows before it is dereferenced, so zero or a value that is not a
// live record gives null and a count of 0. The result points into the record's own storage and
// must not be kept after the rows are freed.
CListCellAttr* CDaxListCtrl::GetRowAttrs(int nRow, int* count) const {
    auto* attrs = reinterpret_cast<RowAttrs*>(GetItemData(nRow));
    if (!attrs || !m_rows.count(attrs)) {
        if (count) *count = 0;
        return nullptr;
    }
    if (count) *count = static_cast<int>(attrs->cells.size());
    return attrs->cells.data();
}

// Builds a printf format first: 2 decimals give "%.2f", so 3.14159 becomes "3.14"; 0 decimals give
// "%.f", so 2.7 becomes "3" without a point.
BOOL CDaxListCtrl::SetItemNumber(int nRow, int nColumn, float value, int decimals) {
    CString format("%");
    if (decimals == 0) format += ".f";
    else format.AppendFormat(".%df", decimals);
    CString text;
    text.Format(format.GetString(), static_cast<double>(value));
    return SetItemText(nRow, nColumn, text);
}

BOOL CDaxListCtrl::SetItemText(int nRow, int nColumn, LPCTSTR lpszText) {
    if (nRow < 0 || nRow >= CListCtrl::GetItemCount() || nColumn < 0 || nColumn >= GetColumnCount()) return 0;
    CListCtrl::SetItemText(nRow, nColumn, lpszText);
    CRect cell;
    if (GetCellRect(nRow, nColumn, cell)) InvalidateRect(&cell);
    // Paints the changed cell at once instead of waiting for the next paint message, so filling
    // many cells costs a repaint for each call.
    UpdateWindow();
    return TRUE;
}

BOOL CDaxListCtrl::DeleteAllItems() {
    for (int i = 0; i < CListCtrl::GetItemCount(); ++i) SetItemData(i, 0);
    FreeRows();
    return CListCtrl::DeleteAllItems();
}

BOOL CDaxListCtrl::GetCellRect(int nRow, int nColumn, CRect& rect) {
    if (nRow < 0 || nRow >= CListCtrl::GetItemCount() || nColumn < 0 || nColumn >= GetColumnCount()) return 0;
    if (!GetSubItemRect(nRow, nColumn, LVIR_BOUNDS, rect)) return 0;
    // For column 0 the control reports the bounds of the whole row, so the right edge is taken
    // from where column 1 starts. With columns 100 and 60 wide, 0 to 160 becomes 0 to 100.
    if (nColumn == 0 && GetColumnCount() > 1) {
        CRect next;
        if (GetSubItemRect(nRow, 1, LVIR_BOUNDS, next)) rect.right = next.left;
    }
    return TRUE;
}

// Rows already inserted hold copies of the old colours and keep them; the new values serve later
// rows, cells without a stored look and greyed rows.
void CDaxListCtrl::OnSysColorChange() {
    CListCtrl::OnSysColorChange();
    m_crGrayText = GetSysColor(COLOR_GRAYTEXT);
    m_crWindow = GetSysColor(COLOR_WINDOW);
    m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
}

void CDaxListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    // The base class scrolls first, so the owner sees the new position when it is notified. The
    // header record may live on the stack because SendMessage returns only after the owner has
    // handled it.
    CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
    if (CWnd* owner = GetOwner()) {
        NMHDR hdr{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), DAXLIST_HSCROLLED};
        owner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&hdr));
    }
}

void CDaxListCtrl::OnClickReflect(NMHDR*, LRESULT* pResult) { *pResult = 0; }

void CDaxListCtrl::OnPaint() {
    // The control paints itself first, which also validates the window; the hint for an empty list
    // therefore needs a client DC, as a second paint DC would have nothing left to draw in.
    Default();
    if (CListCtrl::GetItemCount() > 0) return;
    CClientDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect area = client;
    if (CHeaderCtrl* header = GetHeaderCtrl()) {
        CRect h;
        header->GetClientRect(&h);
        // Starts the hint 10 pixels below the header; without a header it uses the whole client
        // area.
        area.top = h.bottom + 10;
    }
    dc.FillSolidRect(&area, m_crWindow);
    dc.SetTextColor(m_crWindowText);
    dc.SetBkColor(m_crWindow);
    CFont* old = static_cast<CFont*>(dc.SelectStockObject(ANSI_VAR_FONT));
    dc.DrawText("请选择显示记录.", -1, &area, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP);
    if (old) dc.SelectObject(old);
}

// The control sends the later stages only if asked: the list stage requests item notices, the item
// stage requests subitem notices, and the subitem stage draws the cell and suppresses the default
// drawing that would cover it.
void CDaxListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
    switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; return;
        case CDDS_ITEMPREPAINT: *pResult = CDRF_NOTIFYSUBITEMDRAW; return;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            DrawCell(CDC::FromHandle(cd->nmcd.hdc), static_cast<int>(cd->nmcd.dwItemSpec), cd->iSubItem, cd);
            *pResult = CDRF_SKIPDEFAULT;
            return;
        default: *pResult = CDRF_DODEFAULT; return;
    }
}

void CDaxListCtrl::DrawCell(CDC* pDC, int row, int column, NMLVCUSTOMDRAW* cd) {
    if (!pDC) return;
    int count = 0;
    const CListCellAttr* attrs = GetRowAttrs(row, &count);
    // A row made before some of its columns has no look for them: defaults.
    const CListCellAttr* cell = attrs && column < count ? &attrs[column] : nullptr;
    COLORREF text = cell ? cell->textColor : m_crWindowText;
    const COLORREF back = cell ? cell->backColor : m_crWindow;
    // The first cell's rowEnabled governs the whole row: zero greys the text in every column, over
    // any stored text colour.
    if (attrs && attrs[0].rowEnabled == 0) text = m_crGrayText;
    cd->clrText = text;
    cd->clrTextBk = back;
    CRect rect;
    if (!GetCellRect(row, column, rect)) return;
    pDC->FillSolidRect(&rect, back);
    const int spacing = m_header.m_nSpacing;
    CImageList* images = GetImageList(LVSIL_SMALL);
    if (!cell || cell->image == -1 || !images) {
        // Without an image, 8 further pixels stay free at the right: with spacing 5, a cell ending
        // at 100 has text up to 87. With an image 16 wide, the image starts at 79 and the text
        // ends there.
        rect.right -= spacing + 8;
    } else {
        rect.right -= spacing;
        const SIZE size = images->GetImageSize();
        const COLORREF old = images->SetBkColor(back);
        pDC->SaveDC();
        pDC->IntersectClipRect(&rect);
        images->Draw(pDC, cell->image, POINT{rect.right - size.cx, rect.top + (rect.Height() - size.cy) / 2}, ILD_NORMAL);
        pDC->RestoreDC(-1);
        images->SetBkColor(old);
        rect.right -= size.cx;
    }
    rect.bottom -= 2;
    pDC->FillSolidRect(&rect, back);
    const CString value = GetItemText(row, column);
    if (!value.IsEmpty()) {
        // Only the format is requested, so the cell text follows its column's alignment. If there
        // is no header, fmt stays 0 and the text is left-aligned.
        HDITEM hdi{HDI_FORMAT, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
        if (CHeaderCtrl* header = GetHeaderCtrl()) header->GetItem(column, &hdi);
        const UINT align = (hdi.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT ? DT_RIGHT
                           : (hdi.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                                       : DT_LEFT;
        // Declared outside the branch because the font must outlive the DrawText call; the old
        // font is selected back before this one is destroyed.
        CFont bold;
        CFont* oldFont = nullptr;
        if (cell && cell->bold) {
            LOGFONT lf{};
            if (CFont* current = pDC->GetCurrentFont()) lf = current->LogFont();
            lf.lfWeight = 700;
            bold.CreateFontIndirect(&lf);
            oldFont = pDC->SelectObject(&bold);
        }
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(text);
        pDC->DrawText(value, &rect, align | DT_SINGLELINE | DT_VCENTER);
        if (oldFont) pDC->SelectObject(oldFont);
    }
    // Underlines every second row (index 1, 3 and so on) once, along with the highest-numbered
    // column. As rect.bottom was reduced by 2, a cell ending at 40 gets its line at 39, the row's
    // last pixel line.
    if (row % 2 == 1 && column == GetColumnCount() - 1) {
        CRect client;
        GetClientRect(&client);
        CPen dotted(PS_DOT, 0, RGB(10, 0, 255));
        CPen* old = pDC->SelectObject(&dotted);
        pDC->MoveTo(client.left, rect.bottom + 1);
        pDC->LineTo(client.right, rect.bottom + 1);
        pDC->SelectObject(old);
    }
}

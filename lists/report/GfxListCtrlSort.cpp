// Sorting by a column and category mode of the report list.
#include "lists/report/GfxCategoryManager.h"
#include "lists/report/GfxListCtrl.h"
#include "lists/report/GfxSorter.h"
#include "platform/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dc.h"

namespace {

// Shows the wait cursor while it lives.
class WaitCursor {
public:
    // SetCursor returns the cursor it replaces, and the destructor puts that one back on every way
    // out of the scope. Copying is deleted because a second object would restore the cursor twice.
    WaitCursor() : m_old(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(m_old); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_old;
};

}  // namespace

// A list bound to records leaves the whole job to SortRecords. For other lists the column
// definition is checked before anything changes, so a refused column leaves the header mark, the
// categories and the row order as they were.
void CGfxListCtrl::SortBy(int position, bool ascending) {
    if (m_recordBound) {
        SortRecords(position, ascending);
        return;
    }
    const int id = GetColumnId(position);
    if (m_columnSet) {
        // Only columns marked ascending-first in their definition sort.
        if (const GfxColumnDef* def = m_columnSet->Definition(id); def && !(def->kind & kGfxKindAscending)) return;
    }
    WaitCursor wait;
    // Flatten has to come before the sorter is built, because the sorter's constructor reads the
    // row count, cell texts and item data once and keeps one key per row.
    if (m_categories) m_categories->Flatten(this);
    m_header.SetSortColumn(position, ascending);
    {
        // The inner block ends the sorter before the categories are rebuilt. Its destructor writes
        // the rows' own item data back; without the block, Rebuild would run while the rows still
        // carried key indexes. The masks are looked up by column id, the cells by position.
        CGfxSorter sorter(this, position, HasBit(m_masks[kMaskNumeric], id), HasBit(m_masks[kMaskCurrency], id));
        sorter.Sort(ascending);
    }
    if (m_categories) {
        m_categories->Rebuild(this);
    } else if (const int selected = GetNextItem(-1, LVNI_SELECTED); selected >= 0) {
        // The sort may have moved the selected row out of sight. The search starts at -1, so this
        // is the first selected row in the new order.
        EnsureVisible(selected, FALSE);
    }
    Invalidate();
}

// A click reverses the direction the header holds for the column: ascending becomes descending and
// the reverse. The header is asked by column id, while SortBy takes the position.
void CGfxListCtrl::OnColumnClick(int position) {
    if (!(m_style & kGfxSortable) || position < 0 || position >= GetColumnCount()) return;
    SortBy(position, !m_header.IsAscending(GetColumnId(position)));
}

void CGfxListCtrl::OnSortAscending() {
    SetFocus();
    // m_menuColumn is checked against the present column count, so a negative or outdated position
    // does nothing beyond taking the focus.
    if (!(m_style & kGfxSortable) || m_menuColumn < 0 || m_menuColumn >= GetColumnCount()) return;
    SortBy(m_menuColumn, true);
}

void CGfxListCtrl::OnSortDescending() {
    SetFocus();
    if (!(m_style & kGfxSortable) || m_menuColumn < 0 || m_menuColumn >= GetColumnCount()) return;
    SortBy(m_menuColumn, false);
}

// This just stores the classifiers. EnableCategories reads the item classifier when it creates a
// manager, so it has to be set before categories are turned on.
void CGfxListCtrl::SetCategoryClassifiers(GfxItemClassifier item, GfxBulkClassifier bulk) {
    m_itemClassifier = item;
    m_bulkClassifier = bulk;
}

void CGfxListCtrl::EnableCategories(bool on) {
    SetFocus();
    CHeaderCtrl* header = GetHeaderCtrl();
    if (on) {
        if (!m_categories)
            m_categories = std::make_unique<CGfxCategoryManager>(GetParent(), m_itemClassifier, nullptr);
        // A hidden first column with id 0 is widened to 18 to make room for the expand box, which
        // ends at 15. Turning categories off sets it back to 0 if it is still 18, so another width
        // set meanwhile stays.
        if (header && GetColumnWidth(0) == 0 && GetColumnId(0) == 0) SetColumnWidth(0, 18);
        m_categories->Rebuild(this);
    } else if (m_categories) {
        if (header && GetColumnWidth(0) == 18 && GetColumnId(0) == 0) SetColumnWidth(0, 0);
        // Flatten needs the manager, so it runs before the reset.
        m_categories->Flatten(this);
        m_categories.reset();
    }
    CRect r;
    GetWindowRect(&r);
    WINDOWPOS pos{m_hWnd, nullptr, 0, 0, r.Width(), r.Height(), 0x216};
    // The message carries the window's present size, so the handling of a size change runs
    // although the size is the same.
    SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    SetFocus();
}

bool CGfxListCtrl::IsCategoryRow(int row) const {
    return m_categories && row >= 0 && row < GetItemCount() &&
           m_categories->CategoryOf(static_cast<LPARAM>(GetItemData(row))) >= 0;
}

void CGfxListCtrl::ToggleCategory(int row) {
    if (!m_categories) return;
    const int c = m_categories->CategoryOf(static_cast<LPARAM>(GetItemData(row)));
    if (c < 0) return;
    GfxCategory& category = m_categories->Category(c);
    if (category.expanded) m_categories->Collapse(this, row);
    else m_categories->Expand(this, c, row);
    // The flag flips after Collapse or Expand, so both run while it still holds the old state.
    category.expanded = !category.expanded;
    Invalidate();
    if (m_style & kGfxScrollBarsAlways) UpdateScrollBars();
}

void CGfxListCtrl::DrawCategoryItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc || !m_categories) return;
    const int item = static_cast<int>(dis->itemID);
    const UINT state = GetItemState(item, 0xFFFF);
    // A selected row is highlighted while the list has the focus or carries LVS_SHOWSELALWAYS. A
    // drop target is highlighted in either case.
    const bool highlighted = ((GetFocus() == this || (GetStyle() & LVS_SHOWSELALWAYS)) && (state & LVIS_SELECTED)) ||
                             (state & LVIS_DROPHILITED);
    CRect row;
    GetItemRect(item, &row, LVIR_BOUNDS);
    if ((m_style & kGfxFullRow) && row.right < m_clientWidth) row.right = m_clientWidth;
    CPen* oldPen = dc->SelectObject(&m_categoryPen);
    CFont* oldFont = dc->SelectObject(&m_fontNormal);
    const COLORREF rowText = highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_BTNTEXT);
    const COLORREF oldText = dc->SetTextColor(rowText);
    const COLORREF oldBack = dc->GetBkColor();
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int category = m_categories->CategoryOf(static_cast<LPARAM>(dis->itemData));
    if (category >= 0) {
        if (highlighted) dc->FillSolidRect(&row, m_selectionColor);
        else dc->FillSolidRect(&row, m_categoryBackColor), dc->SetBkColor(m_categoryBackColor);
        const bool expanded = m_categories->Category(category).expanded;
        // The 12 pixel box is centred in the row: a row 18 high puts it 3 pixels below the top.
        // Two one-pixel frames then leave an 8 by 8 middle.
        const int top = row.top + (row.Height() - 12) / 2;
        CRect box(row.left + 3, top, row.left + 15, top + 12);
        dc->Draw3dRect(&box, RGB(255, 255, 255), RGB(0, 0, 0));
        box.DeflateRect(1, 1);
        dc->Draw3dRect(&box, RGB(192, 192, 192), RGB(128, 128, 128));
        box.DeflateRect(1, 1);
        dc->FillSolidRect(&box, RGB(192, 192, 192));
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        dc->SelectObject(&black);
        // LineTo leaves out its end point, so the bar covers x 5 to 11 and the upright y 2 to 8.
        // They cross at 8, 5 as a plus; an expanded category gets the bar alone, a minus.
        dc->MoveTo(row.left + 5, top + 5);
        dc->LineTo(row.left + 12, top + 5);
        if (!expanded) {
            dc->MoveTo(row.left + 8, top + 2);
            dc->LineTo(row.left + 8, top + 9);
        }
        // The local pen must leave the DC before it is destroyed at the end of this branch.
        dc->SelectObject(&m_categoryPen);
        dc->MoveTo(expanded ? row.left + 16 : row.left, row.bottom - 1);
        dc->LineTo(row.right, row.bottom - 1);
        CRect text = row;
        text.left += 20;
        dc->DrawText(GetItemText(item, 0), &text, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP | DT_VCENTER);
    } else {
        if (highlighted) dc->FillSolidRect(&row, m_selectionColor);
        else dc->FillSolidRect(&row, m_rowBackColor);
        DrawRowCells(*dc, *dis, true, row, rowText, (state & LVIS_FOCUSED) != 0);
        if (dis->itemState & ODS_FOCUS) {
            CRect label;
            GetItemRect(item, &label, LVIR_LABEL);
            // The focus frame starts at the right edge of the label, so the first column's text
            // stays outside it.
            CRect frame(label.right, row.top, row.right, row.bottom - 1);
            dc->DrawFocusRect(&frame);
        }
    }
    // The DC belongs to the caller, so its modes, colours and objects are put back before
    // returning.
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}

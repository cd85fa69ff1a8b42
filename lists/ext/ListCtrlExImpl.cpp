/*
 * Keeps a list control's full set of columns, hidden ones included, on top of a native list view
 * that holds just the visible ones. Callers use logical column numbers, which are translated to
 * physical ones before a native message goes out. Items inserted here carry a heap record in their
 * native lParam, holding the caller's own value and the cells by logical column, so hidden cells
 * survive. Text is mostly handed out on demand when the native list asks for it. The signed,
 * one-based sort column drives the header marks, and column state is saved to and restored from
 * the application profile.
 */
#include "lists/ext/ListCtrlExImpl.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/SysColors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ScreenDepth.h"
#include "platform/ui/WinApp.h"

CListCtrlExImpl::CListCtrlExImpl() : m_hotColor(GetSysColor(COLOR_HOTLIGHT)) {}

// Frees no item records: they are reachable only through the native items' lParam, so OnDestroy
// has to run while the window still has its items.
CListCtrlExImpl::~CListCtrlExImpl() = default;

// Goes straight to the native window procedure, bypassing the control's own message handling, so a
// handler may call it without re-entering itself. Yields 0 when no list is attached, which callers
// read as failure or as an empty list.
LRESULT CListCtrlExImpl::Native(UINT message, WPARAM wParam, LPARAM lParam) const {
    return m_list ? m_list->DefWindowProc(message, wParam, lParam) : 0;
}

// Counts the visible columns before the logical one; the column's own visibility plays no part.
// With columns visible, hidden, visible, logical 2 gives 1, and hidden logical 1 also gives 1, the
// place it would take if shown. ShowColumn relies on that.
int CListCtrlExImpl::PhysicalIndex(int logical) const {
    int physical = 0;
    for (int i = 0; i < logical && i < GetColumnCount(); ++i)
        if (m_columns[static_cast<size_t>(i)]->visible) ++physical;
    return physical;
}

// Inverse of PhysicalIndex for visible columns: with visible, hidden, visible, physical 1 gives
// logical 2. A number that matches no visible column gives -1, which callers have to check before
// indexing.
int CListCtrlExImpl::LogicalIndex(int physical) const {
    for (int i = 0, seen = 0; i < GetColumnCount(); ++i) {
        if (!m_columns[static_cast<size_t>(i)]->visible) continue;
        if (seen++ == physical) return i;
    }
    return -1;
}

// Reads the record back from the native lParam. The pointer is borrowed: DeleteItem alone frees
// it, and it is null for a negative or unknown index.
ListExItem* CListCtrlExImpl::Record(int item) const {
    if (item < 0) return nullptr;
    LVITEM lv{LVIF_PARAM, item, 0, 0, 0, nullptr, 0, 0, 0, 0};
    if (!Native(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&lv))) return nullptr;
    return reinterpret_cast<ListExItem*>(lv.lParam);
}

bool CListCtrlExImpl::IsColumnVisible(int index) const {
    return index >= 0 && index < GetColumnCount() && m_columns[static_cast<size_t>(index)]->visible;
}

// ---- columns ----

int CListCtrlExImpl::InsertColumn(int index, const LVCOLUMN* column) {
    // An index equal to the column count is allowed and appends.
    if (!column || index < 0 || index > GetColumnCount()) return -1;
    LVCOLUMN copy = *column;
    // The caller's subitem and order numbers are logical and would mean other columns to the
    // native list, so they are held back here and the order is kept in the record.
    copy.mask &= ~static_cast<UINT>(LVCF_SUBITEM | LVCF_ORDER);
    const int physical = PhysicalIndex(index);
    const int result = static_cast<int>(Native(LVM_INSERTCOLUMNA, static_cast<WPARAM>(physical), reinterpret_cast<LPARAM>(&copy)));
    // The native insert comes first, so a refusal leaves the column records, sort column and items
    // as they were.
    if (result < 0) return -1;
    auto record = std::make_unique<ListExColumn>();
    record->order = (column->mask & LVCF_ORDER) ? std::clamp(column->iOrder, 0, GetColumnCount()) : index;
    if (column->mask & LVCF_FMT) record->format = column->fmt;
    if (column->mask & LVCF_IMAGE) record->image = column->iImage;
    if ((column->mask & LVCF_TEXT) && column->pszText) record->text = column->pszText, record->hasText = true;
    if (index == 0) m_firstColumnFormat = record->format & LVCFMT_JUSTIFYMASK;
    // Makes room in the display order before the new record joins the vector; done afterwards, the
    // loop would shift the new column as well. Orders 0, 1, 2 with a new order of 1 become 0, 2,
    // 3.
    for (auto& c : m_columns)
        if (c->order >= record->order) ++c->order;
    m_columns.insert(m_columns.begin() + index, std::move(record));
    // The sort column keeps pointing at its column.
    if (m_sortColumn != 0 && index < std::abs(m_sortColumn)) m_sortColumn += m_sortColumn > 0 ? 1 : -1;
    // Cells are stored by logical column, so each record gets an empty slot at the same place. A
    // record too short to reach the index needs none, because a missing cell counts as empty.
    for (int i = 0, n = static_cast<int>(Native(LVM_GETITEMCOUNT)); i < n; ++i)
        if (ListExItem* item = Record(i); item && static_cast<int>(item->subItems.size()) > index)
            item->subItems.insert(item->subItems.begin() + index, nullptr);
    return index;
}

BOOL CListCtrlExImpl::DeleteColumn(int index) {
    if (index < 0 || index >= GetColumnCount()) return FALSE;
    // A hidden column has no native counterpart, so only a visible one is deleted natively, and a
    // failure there stops before the bookkeeping changes.
    if (m_columns[static_cast<size_t>(index)]->visible &&
        !Native(LVM_DELETECOLUMN, static_cast<WPARAM>(PhysicalIndex(index))))
        return FALSE;
    const int order = m_columns[static_cast<size_t>(index)]->order;
    // Closes the gap so that the orders stay 0 to count minus 1 without holes.
    for (auto& c : m_columns)
        if (c->order > order) --c->order;
    m_columns.erase(m_columns.begin() + index);
    // Turns the signed one-based number into an index; no sorting gives -1, which matches no
    // column. Deleting index 1 turns a sort column of 4 into 3 and -4 into -3, keeping the
    // direction, while deleting the sorted column itself ends the sorting.
    const int sorted = std::abs(m_sortColumn) - 1;
    if (sorted == index) m_sortColumn = 0;
    else if (m_sortColumn != 0 && sorted > index) m_sortColumn += m_sortColumn > 0 ? -1 : 1;
    for (int i = 0, n = static_cast<int>(Native(LVM_GETITEMCOUNT)); i < n; ++i)
        if (ListExItem* item = Record(i); item && static_cast<int>(item->subItems.size()) > index)
            item->subItems.erase(item->subItems.begin() + index);
    return TRUE;
}

// Moves one column in the display order and shifts those in between by one, so the orders remain a
// permutation. Moving order 3 to 1 turns the old 1 and 2 into 2 and 3; moving 0 to 2 turns the old
// 1 and 2 into 0 and 1. The index is not checked here, so callers must pass a valid one.
void CListCtrlExImpl::MoveOrder(int index, int order) {
    ListExColumn& moved = *m_columns[static_cast<size_t>(index)];
    const int old = moved.order;
    order = std::clamp(order, 0, GetColumnCount() - 1);
    for (auto& c : m_columns) {
        if (c.get() == &moved) continue;
        if (order < old && c->order >= order && c->order < old) ++c->order;
        if (order > old && c->order <= order && c->order > old) --c->order;
    }
    moved.order = order;
}

BOOL CListCtrlExImpl::SetColumn(int index, const LVCOLUMN* column) {
    if (!column || index < 0 || index >= GetColumnCount()) return FALSE;
    ListExColumn& c = *m_columns[static_cast<size_t>(index)];
    LVCOLUMN copy = *column;
    copy.mask &= ~static_cast<UINT>(LVCF_SUBITEM | LVCF_ORDER);
    // Native first, so a refused change leaves the record untouched. A hidden column skips this
    // and is changed in its record alone.
    if (c.visible && !Native(LVM_SETCOLUMNA, static_cast<WPARAM>(PhysicalIndex(index)), reinterpret_cast<LPARAM>(&copy)))
        return FALSE;
    if (column->mask & LVCF_FMT) c.format = column->fmt;
    if (column->mask & LVCF_IMAGE) c.image = column->iImage;
    if ((column->mask & LVCF_TEXT) && column->pszText) c.text = column->pszText, c.hasText = true;
    // The width of a hidden column waits here until ShowColumn applies it.
    if (!c.visible && (column->mask & LVCF_WIDTH)) c.savedWidth = column->cx;
    if (column->mask & LVCF_ORDER) MoveOrder(index, column->iOrder);
    return TRUE;
}

// A visible column is read from the native list, apart from image, order and subitem number, which
// come from the record or the logical index. A hidden one is answered wholly from its record.
BOOL CListCtrlExImpl::GetColumn(int index, LVCOLUMN* column) const {
    if (!column || index < 0 || index >= GetColumnCount()) return FALSE;
    const ListExColumn& c = *m_columns[static_cast<size_t>(index)];
    if (c.visible) {
        LVCOLUMN copy = *column;
        copy.mask &= ~static_cast<UINT>(LVCF_SUBITEM | LVCF_ORDER);
        if (!Native(LVM_GETCOLUMNA, static_cast<WPARAM>(PhysicalIndex(index)), reinterpret_cast<LPARAM>(&copy))) return FALSE;
        const UINT mask = column->mask;
        *column = copy;
        // The copy went out with two bits removed; the caller gets back the mask it passed in, and
        // the order and subitem values are filled in below.
        column->mask = mask;
        if ((mask & LVCF_IMAGE)) column->iImage = c.image;
    } else {
        if (column->mask & LVCF_FMT) column->fmt = c.format;
        if (column->mask & LVCF_IMAGE) column->iImage = c.image;
        if (column->mask & LVCF_WIDTH) column->cx = c.savedWidth;
        if ((column->mask & LVCF_TEXT) && column->pszText && column->cchTextMax > 0) {
            // Leaves one byte for the terminator: a buffer of 5 receives "Stat" from "Status".
            const size_t n = std::min(static_cast<size_t>(c.text.GetLength()), static_cast<size_t>(column->cchTextMax - 1));
            std::memcpy(column->pszText, c.text.GetString(), n);
            column->pszText[n] = '\0';
        }
    }
    if (column->mask & LVCF_ORDER) column->iOrder = c.order;
    if (column->mask & LVCF_SUBITEM) column->iSubItem = index;
    return TRUE;
}

// A hidden column reports 0, not its remembered width; code that needs the latter reads
// savedWidth.
int CListCtrlExImpl::GetColumnWidth(int index) const {
    if (index < 0 || index >= GetColumnCount()) return 0;
    if (!m_columns[static_cast<size_t>(index)]->visible) return 0;
    return static_cast<int>(Native(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(PhysicalIndex(index))));
}

// For a hidden column this only records the width and still reports success.
BOOL CListCtrlExImpl::SetColumnWidth(int index, int width) {
    if (index < 0 || index >= GetColumnCount()) return FALSE;
    ListExColumn& c = *m_columns[static_cast<size_t>(index)];
    if (!c.visible) {
        c.savedWidth = width;
        return TRUE;
    }
    return static_cast<BOOL>(
        Native(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(PhysicalIndex(index)), MAKELPARAM(static_cast<WORD>(width), 0)));
}

// Inverts the per-column orders into a list of logical columns by position, hidden ones included.
// Returns how many entries were written, at most the column count, so a larger buffer is filled
// only in part.
int CListCtrlExImpl::GetColumnOrderArray(int count, int* out) const {
    if (!out) return 0;
    const int n = std::min(count, GetColumnCount());
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < GetColumnCount(); ++k)
            if (m_columns[static_cast<size_t>(k)]->order == i) out[i] = k;
    return n;
}

BOOL CListCtrlExImpl::SetColumnOrderArray(int count, const int* logical) {
    if (count < 1 || !logical) return FALSE;
    count = std::min(count, GetColumnCount());
    // The native list knows only visible columns, so hidden ones are left out of its array. One
    // invalid index rejects the call before anything has changed.
    std::vector<int> physical;
    for (int i = 0; i < count; ++i) {
        if (logical[i] < 0 || logical[i] >= GetColumnCount()) return FALSE;
        if (m_columns[static_cast<size_t>(logical[i])]->visible) physical.push_back(PhysicalIndex(logical[i]));
    }
    const BOOL result = physical.empty() ? TRUE
                                         : static_cast<BOOL>(Native(LVM_SETCOLUMNORDERARRAY, physical.size(),
                                                                    reinterpret_cast<LPARAM>(physical.data())));
    // Placing the columns from left to right keeps finished positions in place, since a later move
    // only shifts columns at or after its target. Orders 0, 1, 2 with the request 2, 0, 1: column
    // 2 goes to 0, pushing the others to 1 and 2, and the remaining moves change nothing.
    if (result)
        for (int i = 0; i < count; ++i) MoveOrder(logical[i], i);
    return result;
}

void CListCtrlExImpl::SetColumnHideable(int index, bool hideable) {
    if (index < 0 || index >= GetColumnCount()) return;
    ListExColumn& c = *m_columns[static_cast<size_t>(index)];
    if (c.hideable == hideable) return;
    // Has to happen before the flag is cleared, because ShowColumn ignores a column that is not
    // hideable; otherwise the column would be stuck hidden.
    if (!hideable && !c.visible) ShowColumn(index, true);
    c.hideable = hideable;
    m_hideableCount += hideable ? 1 : -1;
}

// Pushes one stored cell back to the native list after its column was inserted again. A cell that
// was never set is skipped.
void CListCtrlExImpl::ApplyCell(int item, int column) {
    ListExItem* record = Record(item);
    if (!record || column >= static_cast<int>(record->subItems.size()) || !record->subItems[static_cast<size_t>(column)])
        return;
    const ListExSubItem& sub = *record->subItems[static_cast<size_t>(column)];
    // The native list holds callbacks for texts; images and indents go natively.
    LVITEM lv{LVIF_TEXT | (sub.mask & (LVIF_IMAGE | LVIF_INDENT)), item, PhysicalIndex(column), 0, 0,
              LPSTR_TEXTCALLBACK, 0, sub.image, 0, sub.indent};
    Native(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&lv));
}

// Hiding deletes the native column and showing inserts it again from the record, while the item
// records keep the cells throughout. Columns that are not hideable and requests that change
// nothing are ignored.
void CListCtrlExImpl::ShowColumn(int index, bool show) {
    if (index < 0 || index >= GetColumnCount()) return;
    ListExColumn& c = *m_columns[static_cast<size_t>(index)];
    if (!c.hideable || c.visible == show) return;
    if (!show) {
        // The width must be read before the native column is gone; it is the one used when the
        // column is shown again.
        c.savedWidth = static_cast<int>(Native(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(PhysicalIndex(index))));
        Native(LVM_DELETECOLUMN, static_cast<WPARAM>(PhysicalIndex(index)));
        c.visible = false;
        return;
    }
    // Set before the insert so that the index lookups and header marks below already count this
    // column; undone if the insert fails.
    c.visible = true;
    const int physical = PhysicalIndex(index);
    LVCOLUMN col{LVCF_FMT | LVCF_WIDTH | LVCF_TEXT, c.format, 0, const_cast<LPSTR>(c.text.GetString()), 0, 0, c.image, 0};
    if (Native(LVM_INSERTCOLUMNA, static_cast<WPARAM>(physical), reinterpret_cast<LPARAM>(&col)) < 0) {
        c.visible = false;
        return;
    }
    if (physical == 0) m_firstColumnFormat = c.format & LVCFMT_JUSTIFYMASK;
    if (std::abs(m_sortColumn) - 1 == index) UpdateSortMarks();
    // An owner-data list stores no cells natively, so there is nothing to refill.
    if (m_list && !(m_list->GetStyle() & LVS_OWNERDATA)) {
        for (int i = static_cast<int>(Native(LVM_GETITEMCOUNT)) - 1; i >= 0; --i) {
            ApplyCell(i, index);
            // The former first column keeps its texts when this one goes before it.
            if (physical == 0) ApplyCell(i, LogicalIndex(1));
        }
    }
    // The column was inserted with width 0 and gets its real width only once its cells are filled.
    Native(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(physical), MAKELPARAM(static_cast<WORD>(c.savedWidth), 0));
}

// Can only be switched on for an owner-drawn list with fixed row height; otherwise the flag is
// cleared and false returned. Switching it off succeeds in either case.
bool CListCtrlExImpl::SetLabelInLeftmostColumn(bool flag) {
    if (flag && !(m_list && (m_list->GetStyle() & LVS_OWNERDRAWFIXED))) {
        m_labelInLeftmost = false;
        return false;
    }
    m_labelInLeftmost = flag;
    return true;
}

// ---- items ----

int CListCtrlExImpl::InsertItem(const LVITEM* item) {
    if (!item || item->iItem < 0) return -1;
    auto record = std::make_unique<ListExItem>();
    if (item->mask & LVIF_PARAM) record->userData = item->lParam;
    LVITEM copy = *item;
    copy.iSubItem = 0;
    copy.mask |= LVIF_PARAM;
    copy.lParam = reinterpret_cast<LPARAM>(record.get());
    // A list that sorts itself on insert compares the native texts, so it must receive the real
    // string. Other lists get the callback marker and the text lives only in the record.
    const bool nativeSorted = m_list && (m_list->GetStyle() & (LVS_SORTASCENDING | LVS_SORTDESCENDING));
    if ((item->mask & LVIF_TEXT) && item->pszText && item->pszText != LPSTR_TEXTCALLBACK && !nativeSorted)
        copy.pszText = LPSTR_TEXTCALLBACK;
    const int at = static_cast<int>(Native(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&copy)));
    // The unique_ptr still owns the record here, so a failed insert frees it.
    if (at < 0) return -1;
    auto sub = std::make_unique<ListExSubItem>();
    sub->mask = item->mask & ~static_cast<UINT>(LVIF_PARAM);
    if (item->mask & LVIF_TEXT) {
        sub->callback = item->pszText == LPSTR_TEXTCALLBACK;
        if (item->pszText && !sub->callback) sub->text = item->pszText;
    }
    if (item->mask & LVIF_IMAGE) sub->image = item->iImage;
    if (item->mask & LVIF_INDENT) sub->indent = item->iIndent;
    if (item->mask & LVIF_STATE) sub->state = item->state & item->stateMask;
    record->subItems.push_back(std::move(sub));
    record.release();  // owned through the native item data from here
    return at;
}

// Updates the native item where it has a counterpart, then the record. The native call comes
// first, so a failure leaves the record as it was.
BOOL CListCtrlExImpl::SetItem(const LVITEM* item) {
    if (!item || item->iItem < 0 || item->iSubItem < 0 || item->iSubItem >= GetColumnCount()) return FALSE;
    ListExItem* record = Record(item->iItem);
    if (!record) return FALSE;
    const bool visible = m_columns[static_cast<size_t>(item->iSubItem)]->visible;
    LVITEM copy = *item;
    // The native lParam is the record's address; letting the caller's value through would lose the
    // record. That value goes to userData below.
    copy.mask &= ~static_cast<UINT>(LVIF_PARAM);
    // State belongs to the item as a whole, so for a hidden column 0 it is still sent, through
    // native subitem 0. The rest of a hidden cell stays in the record.
    if (!visible) copy.mask &= LVIF_STATE;
    if (visible || (item->iSubItem == 0 && (item->mask & LVIF_STATE))) {
        copy.iSubItem = visible ? PhysicalIndex(item->iSubItem) : 0;
        const bool nativeSorted = m_list && (m_list->GetStyle() & (LVS_SORTASCENDING | LVS_SORTDESCENDING));
        if ((copy.mask & LVIF_TEXT) && copy.pszText && copy.pszText != LPSTR_TEXTCALLBACK && !nativeSorted)
            copy.pszText = LPSTR_TEXTCALLBACK;
        if (copy.mask && !Native(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&copy))) return FALSE;
    }
    if (item->mask & LVIF_PARAM) record->userData = item->lParam;
    auto& subs = record->subItems;
    // Cells are created on demand, so a record may be shorter than the column count and may
    // contain null slots; readers have to allow for both.
    if (static_cast<int>(subs.size()) <= item->iSubItem) subs.resize(static_cast<size_t>(item->iSubItem) + 1);
    auto& sub = subs[static_cast<size_t>(item->iSubItem)];
    if (!sub) sub = std::make_unique<ListExSubItem>();
    const UINT kept = item->mask & ~static_cast<UINT>(LVIF_PARAM);
    if (kept & LVIF_TEXT) {
        sub->callback = item->pszText == LPSTR_TEXTCALLBACK;
        sub->text = (item->pszText && !sub->callback) ? item->pszText : "";
    }
    if (kept & LVIF_IMAGE) sub->image = item->iImage;
    if (kept & LVIF_INDENT) sub->indent = item->iIndent;
    // Changes only the bits named in stateMask: stored 0011, mask 0110 and new value 0100 give
    // 0101.
    if (kept & LVIF_STATE) sub->state = (sub->state & ~item->stateMask) | (item->state & item->stateMask);
    // The mask accumulates what was ever set, which tells ApplyCell whether image and indent have
    // to be sent again.
    sub->mask |= kept;
    return TRUE;
}

BOOL CListCtrlExImpl::SetItemText(int item, const LVITEM* text) {
    if (!text) return FALSE;
    LVITEM lv = *text;
    lv.iItem = item;
    lv.mask = LVIF_TEXT;
    ListExItem* record = Record(item);
    if (!record || record->userData == 0) return FALSE;
    return SetItem(&lv);
}

// Visible cells come from the native list, which asks OnGetDispInfo for callback texts. For a
// hidden column only the state and the record pointer are fetched natively, and text, image and
// indent are taken from the record.
BOOL CListCtrlExImpl::GetItem(LVITEM* item) const {
    if (!item || item->iItem < 0 || item->iSubItem < 0 || item->iSubItem >= GetColumnCount()) return FALSE;
    const int logical = item->iSubItem;
    const UINT mask = item->mask;
    const bool visible = m_columns[static_cast<size_t>(logical)]->visible;
    LVITEM copy = *item;
    if (visible) {
        copy.iSubItem = PhysicalIndex(logical);
    } else {
        copy.iSubItem = 0;
        copy.mask = (mask & LVIF_STATE) | LVIF_PARAM;
    }
    if (!Native(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&copy))) return FALSE;
    // For a visible column this is a real record only if the caller asked for LVIF_PARAM, so it
    // must not be followed otherwise. The hidden branch always requests it.
    const auto* record = reinterpret_cast<const ListExItem*>(copy.lParam);
    if (!visible && record) {
        const ListExSubItem* sub =
            logical < static_cast<int>(record->subItems.size()) ? record->subItems[static_cast<size_t>(logical)].get() : nullptr;
        copy.iImage = sub ? sub->image : 0;
        copy.iIndent = sub ? sub->indent : 0;
        if ((mask & LVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
            const CString text = sub ? sub->text : CString();
            const size_t n = std::min(static_cast<size_t>(text.GetLength()), static_cast<size_t>(item->cchTextMax - 1));
            std::memcpy(item->pszText, text.GetString(), n);
            item->pszText[n] = '\0';
        }
        copy.pszText = item->pszText;
    }
    *item = copy;
    item->mask = mask;
    item->iSubItem = logical;
    // Swaps the record's address for the caller's own value, so the internal pointer is not what a
    // parameter query returns.
    if ((mask & LVIF_PARAM)) item->lParam = record ? record->userData : 0;
    return TRUE;
}

// Returns the length of the text in the caller's buffer. A failed lookup also gives 0, so it looks
// the same as an empty text.
int CListCtrlExImpl::GetItemText(int item, LVITEM* text) const {
    if (!text) return 0;
    LVITEM lv = *text;
    lv.iItem = item;
    lv.mask = LVIF_TEXT;
    if (!GetItem(&lv) || !text->pszText) return 0;
    return static_cast<int>(std::strlen(text->pszText));
}

BOOL CListCtrlExImpl::DeleteItem(int item) {
    // Looked up before the native delete, since afterwards the index belongs to the next item. The
    // record is freed last because the native list may still send notifications carrying its
    // address while deleting.
    ListExItem* record = Record(item);
    if (!record || !Native(LVM_DELETEITEM, static_cast<WPARAM>(item))) return FALSE;
    delete record;
    return TRUE;
}

BOOL CListCtrlExImpl::OnDeleteAllItems() {
    BOOL ok = TRUE;
    // Runs from last to first so that a deletion does not shift the indexes still to come. A
    // failure is remembered but does not stop the rest.
    for (int i = static_cast<int>(Native(LVM_GETITEMCOUNT)) - 1; i >= 0; --i)
        if (!DeleteItem(i)) ok = FALSE;
    return ok;
}

void CListCtrlExImpl::OnDestroy() { OnDeleteAllItems(); }

// Searches by parameter are done here, because natively the lParam is a record address that would
// not match the caller's value; other searches go to the native list. The start item itself is
// excluded, and -1 starts at the first item. With 5 items, start 2 and wrapping, the order is 3,
// 4, 0, 1, 2.
int CListCtrlExImpl::FindItem(int start, const LVFINDINFO* find) const {
    if (!find) return -1;
    if (!(find->flags & LVFI_PARAM)) return static_cast<int>(Native(LVM_FINDITEMA, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(find)));
    const int count = static_cast<int>(Native(LVM_GETITEMCOUNT));
    for (int i = std::max(0, start + 1); i < count; ++i)
        if (const ListExItem* r = Record(i); r && r->userData == find->lParam) return i;
    if ((find->flags & LVFI_WRAP) && start >= 0)
        for (int i = 0; i <= std::min(start, count - 1); ++i)
            if (const ListExItem* r = Record(i); r && r->userData == find->lParam) return i;
    return -1;
}

namespace {
struct SortContext {
    PFNLVCOMPARE compare;
    LPARAM data;
};
// The native sort passes record addresses; this unwraps them so the caller's function compares the
// values it supplied itself.
int CompareRecords(LPARAM a, LPARAM b, LPARAM context) {
    const auto* c = reinterpret_cast<const SortContext*>(context);
    return c->compare(reinterpret_cast<ListExItem*>(a)->userData, reinterpret_cast<ListExItem*>(b)->userData, c->data);
}
}  // namespace

BOOL CListCtrlExImpl::SortItems(PFNLVCOMPARE compare, LPARAM data) {
    if (!compare) return FALSE;
    m_compare = compare;
    m_compareData = data;
    // May live on the stack because the sort message returns only after the sorting is done.
    SortContext context{compare, data};
    const BOOL result = static_cast<BOOL>(
        Native(LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(&CompareRecords)));
    m_compare = nullptr;
    return result;
}

DWORD CListCtrlExImpl::SetExtendedStyle(DWORD mask, DWORD style) {
    const DWORD previous = m_extendedStyle;
    // A zero mask means that all bits are replaced; otherwise only the masked bits change and the
    // rest keep their value.
    const DWORD bits = mask == 0 ? 0xFFFFFFFFu : mask;
    m_extendedStyle = (m_extendedStyle & ~bits) | (style & bits);
    constexpr DWORD kHot = LVS_EX_ONECLICKACTIVATE | LVS_EX_TWOCLICKACTIVATE | LVS_EX_UNDERLINEHOT;
    // Owner-drawn lists track the hot item themselves.
    const bool ownerDrawn = m_list && (m_list->GetStyle() & LVS_OWNERDRAWFIXED);
    // The hot-tracking bits are withheld from the native list but stay in m_extendedStyle, so they
    // still appear in the previous style returned by the next call.
    const DWORD native = ownerDrawn ? (m_extendedStyle & ~kHot) : m_extendedStyle;
    Native(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(native));
    return previous;
}

// Supplies cell text when the native list asks for it: from the record for stored text, from the
// parent window for a callback cell, and as an empty string when there is no cell. The handled
// flag stays false if the column cannot be mapped or a parent query is already running.
void CListCtrlExImpl::OnGetDispInfo(NMLVDISPINFO* info, LRESULT* result, bool* handled) {
    *handled = false;
    if (!info || m_dispInfoGuard) return;
    const int physical = info->item.iSubItem;
    const int logical = LogicalIndex(physical);
    if (logical < 0) return;
    *handled = true;
    const ListExItem* record = reinterpret_cast<const ListExItem*>(info->item.lParam);
    const ListExSubItem* sub = record && logical < static_cast<int>(record->subItems.size())
                                   ? record->subItems[static_cast<size_t>(logical)].get()
                                   : nullptr;
    const bool ownerData = m_list && (m_list->GetStyle() & LVS_OWNERDATA);
    if (!ownerData && (info->item.mask & LVIF_TEXT) && sub && !sub->callback && info->item.pszText &&
        info->item.cchTextMax > 0) {
        const size_t n = std::min(static_cast<size_t>(sub->text.GetLength()), static_cast<size_t>(info->item.cchTextMax - 1));
        std::memcpy(info->item.pszText, sub->text.GetString(), n);
        info->item.pszText[n] = '\0';
        return;
    }
    if (!sub || !sub->callback) {
        if (info->item.pszText && info->item.cchTextMax > 0) info->item.pszText[0] = '\0';
        return;
    }
    // A callback of the caller: its parent answers, in logical terms.
    CWnd* parent = m_list ? m_list->GetParent() : nullptr;
    if (!parent) return;
    // Stops a request that comes back to this list while the parent is answering from being
    // forwarded again without end.
    m_dispInfoGuard = true;
    info->item.iSubItem = logical;
    info->item.lParam = record ? record->userData : 0;
    *result = parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(m_list->GetDlgCtrlID()), reinterpret_cast<LPARAM>(info));
    // The native list continues with this structure, so its physical column and record address are
    // put back after the parent has seen the logical column and its own value.
    info->item.iSubItem = physical;
    info->item.lParam = reinterpret_cast<LPARAM>(record);
    m_dispInfoGuard = false;
}

// ---- sorting, tint and column state ----

LRESULT CListCtrlExImpl::OnColumnClick(NMLISTVIEW* notify) {
    if (!notify) return 0;
    const int c = LogicalIndex(notify->iSubItem);
    if (c < 0) return 0;
    // A click on the sorted column flips the direction, one on another column starts ascending:
    // from 3, clicking index 2 gives -3, and then clicking index 0 gives 1.
    if (std::abs(m_sortColumn) == c + 1) m_sortColumn = -m_sortColumn;
    else m_sortColumn = c + 1;
    LRESULT result = 0;
    // The sink is told before the marks are drawn, so a sort column it sets during the call shows
    // up in the header too.
    if (m_sink) m_sink->OnColumnClick(&notify->hdr, &result, m_sortColumn);
    UpdateSortMarks();
    return 0;
}

void CListCtrlExImpl::SetSortColumn(int sortColumn) {
    if (sortColumn == m_sortColumn) return;
    // Compares without the sign: going from 3 to -3 only updates the header marks, going from 3 to
    // 2 also repaints the list.
    const bool moved = std::abs(sortColumn) != std::abs(m_sortColumn);
    m_sortColumn = sortColumn;
    UpdateSortMarks();
    if (moved && m_list && m_list->GetSafeHwnd()) m_list->Invalidate();
}

namespace {
// One value for the whole process, shared by the lists that use this code. Changing it redraws
// nothing; a header follows at its next UpdateSortMarks.
int& CommonControlsClass() {
    static int cls = 2;
    return cls;
}
}  // namespace

int GetListCommonControlsClass() { return CommonControlsClass(); }
void SetListCommonControlsClass(int cls) { CommonControlsClass() = cls; }

void CListCtrlExImpl::UpdateSortMarks() {
    CHeaderCtrl* header = m_list && m_list->GetSafeHwnd() ? m_list->GetHeaderCtrl() : nullptr;
    if (!header) return;
    // The older header (and an icon-column list) shows the sort by images
    // right of the text; the newer one by its own arrows.
    const bool images = m_listKind == 1 || CommonControlsClass() != 2;
    for (int i = GetColumnCount() - 1; i >= 0; --i) {
        if (!m_columns[static_cast<size_t>(i)]->visible) continue;
        HDITEM hdi{HDI_FORMAT, 0, nullptr, nullptr, 0, 0, 0, -1, 0};
        const int physical = PhysicalIndex(i);
        // The current format is read first so that justification and owner-draw bits survive; the
        // other bits are rebuilt, which also removes a mark left from an earlier sort column.
        header->GetItem(physical, &hdi);
        const bool up = m_sortMarks && m_sortColumn == i + 1;
        const bool down = m_sortMarks && m_sortColumn == -(i + 1);
        if (images) {
            hdi.mask = HDI_FORMAT | HDI_IMAGE;
            hdi.fmt = (hdi.fmt & (HDF_JUSTIFYMASK | HDF_OWNERDRAW)) | HDF_STRING;
            hdi.iImage = -1;
            if (up || down) {
                hdi.fmt |= HDF_IMAGE | HDF_BITMAP_ON_RIGHT;
                hdi.iImage = up ? m_ascendingImage : m_descendingImage;
            } else if (m_listKind == 1 && i < 4) {
                hdi.fmt = (hdi.fmt & ~HDF_STRING) | HDF_IMAGE;
                hdi.iImage = i;
            }
        } else {
            hdi.fmt = (hdi.fmt & (HDF_JUSTIFYMASK | HDF_OWNERDRAW)) | HDF_STRING;
            if (up) hdi.fmt |= HDF_SORTUP;
            if (down) hdi.fmt |= HDF_SORTDOWN;
        }
        header->SetItem(physical, &hdi);
    }
}

void CListCtrlExImpl::CreateSortImages() {
    CHeaderCtrl* header = m_list && m_list->GetSafeHwnd() ? m_list->GetHeaderCtrl() : nullptr;
    // The strip is built once and kept, and later calls merely attach it to the header again. If
    // building fails, the member stays empty, so a later call tries again.
    if (!m_sortImages) {
        EnsureListSortImagesBitmap();
        auto images = std::make_unique<CImageList>();
        CBitmap strip;
        if (!images->Create(12, 12, ILC_COLOR | ILC_MASK, 6, 0) || !strip.LoadBitmap(kListSortImagesBitmap) ||
            images->Add(&strip, RGB(192, 192, 192)) < 0)
            return;
        m_sortImages = std::move(images);
        // The downward triangle marks ascending, the upward one descending.
        m_ascendingImage = 5;
        m_descendingImage = 4;
    }
    if (header) header->SetImageList(m_sortImages.get());
}

void CListCtrlExImpl::EnableSortMarks(bool enable, int sortColumn) {
    m_sortMarks = enable;
    if (sortColumn != 0) m_sortColumn = sortColumn;
    if (enable && CommonControlsClass() == 1) CreateSortImages();
    UpdateSortMarks();
}

// Puts the sort images back on the header after a small image list is set; until they have been
// created there is nothing to do.
void CListCtrlExImpl::SetImageList(int kind, CImageList* images) {
    if (kind == LVSIL_SMALL && images && m_sortImages) CreateSortImages();
}

void CListCtrlExImpl::OnSysColorChange() {
    if (m_sortImages) {
        // CreateSortImages builds only when the member is empty, so the old images must go first
        // for new ones to be made.
        m_sortImages.reset();
        CreateSortImages();
        UpdateSortMarks();
    }
    if (m_tintEnabled) ComputeTint();
    if (m_list && m_list->GetSafeHwnd()) m_list->Invalidate();
}

void CListCtrlExImpl::ComputeTint() {
    const COLORREF back = m_list && m_list->GetSafeHwnd() ? static_cast<COLORREF>(Native(LVM_GETBKCOLOR)) : GetSysColor(COLOR_WINDOW);
    int r = GetRValue(back), g = GetGValue(back), b = GetBValue(back);
    // A near-white background is darkened, so 255 becomes 247. Others are brightened by a tenth:
    // 200 becomes 220. The limit of 231 keeps the result within a byte, as 231 gives 254 and
    // anything above goes to 255.
    if (r > 240 && g > 240 && b > 240) {
        r -= 8, g -= 8, b -= 8;
    } else {
        const auto up = [](int v) { return v > 231 ? 255 : v + v / 10; };
        r = up(r), g = up(g), b = up(b);
    }
    m_tintColor = RGB(r, g, b);
}

void CListCtrlExImpl::SetSortColumnTint(bool enable, int sortColumn) {
    if (enable == m_tintEnabled && sortColumn == 0) return;
    // With 256 colours or fewer the tint cannot be switched on, and the call then leaves the sort
    // column alone as well.
    if (enable && GetScreenColorDepth() <= 8) return;
    if (enable != m_tintEnabled) {
        m_tintEnabled = enable;
        if (enable) ComputeTint();
    }
    if (sortColumn != 0) m_sortColumn = sortColumn;
    if (m_list && m_list->GetSafeHwnd()) m_list->Invalidate(TRUE);
}

BOOL CListCtrlExImpl::OnSetBkColor(COLORREF color) {
    const BOOL ok = static_cast<BOOL>(Native(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(color)));
    // The tint derives from the background, which ComputeTint reads back from the native list, so
    // this must follow the native change.
    if (ok && m_tintEnabled) ComputeTint();
    return ok;
}

// Lays out the column count and sort column, then 9 bytes per column: a visibility byte, the width
// and the order, with numbers stored low byte first. Three columns take 8 + 27 = 35 bytes, and the
// third begins at offset 26. ApplyStateBlock reads the same layout, so the two must change
// together.
std::vector<BYTE> CListCtrlExImpl::BuildStateBlock() const {
    const int n = GetColumnCount();
    std::vector<BYTE> block(8 + 9 * static_cast<size_t>(n), 0);
    const auto put = [&](size_t at, int value) {
        const auto v = static_cast<uint32_t>(value);
        for (int k = 0; k < 4; ++k) block[at + static_cast<size_t>(k)] = static_cast<BYTE>(v >> (8 * k));
    };
    put(0, n);
    put(4, m_sortColumn);
    for (int i = 0; i < n; ++i) {
        const ListExColumn& c = *m_columns[static_cast<size_t>(i)];
        const size_t at = 8 + 9 * static_cast<size_t>(i);
        block[at] = (c.visible || !c.hideable) ? 1 : 0;
        // A hidden column stores its remembered width, as GetColumnWidth would give 0 for it.
        put(at + 1, c.visible ? GetColumnWidth(i) : c.savedWidth);
        put(at + 5, c.order);
    }
    return block;
}

bool CListCtrlExImpl::ApplyStateBlock(const BYTE* data, UINT size) {
    const int n = GetColumnCount();
    const auto get = [&](size_t at) {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(data[at + static_cast<size_t>(k)]) << (8 * k);
        return static_cast<int32_t>(v);
    };
    // A block for another number of columns is passed over with true and nothing changes. The
    // order of the tests matters: size is checked before the subtraction, which would wrap for
    // less than 8, and before the count is read from the data.
    if (!data || size < 8 || (size - 8) % 9 != 0 || get(0) != n || static_cast<int>((size - 8) / 9) != n) return true;
    const int sort = get(4);
    // Widened first because the absolute value of the smallest int does not fit in an int. This
    // and the permutation test come before the first change, so a rejected block leaves the list
    // alone.
    if (std::abs(static_cast<long long>(sort)) > n) return false;
    // The order numbers must be a permutation of the columns: a negative,
    // repeated or too large number would leave holes in the order array.
    std::vector<int> orders(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) orders[static_cast<size_t>(i)] = get(8 + 9 * static_cast<size_t>(i) + 5);
    std::vector<int> sorted = orders;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i)
        if (sorted[static_cast<size_t>(i)] != i) return false;
    SetSortColumn(sort);
    for (int i = 0; i < n; ++i) {
        const size_t at = 8 + 9 * static_cast<size_t>(i);
        const bool visible = data[at] != 0;
        if (visible != IsColumnVisible(i)) ShowColumn(i, visible);
        int width = get(at + 1);
        // A stored width below 1 is replaced by the present one. Visibility is asked again because
        // ShowColumn may have ignored the request for a column that is not hideable.
        if (width < 1) width = IsColumnVisible(i) ? GetColumnWidth(i) : m_columns[static_cast<size_t>(i)]->savedWidth;
        SetColumnWidth(i, width);
    }
    std::vector<int> order(static_cast<size_t>(n));
    // Turns order by column into column by order: 2, 0, 1 becomes 1, 2, 0. The permutation test
    // above keeps these indexes in range. Order comes after visibility because only visible
    // columns are passed to the native list.
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(orders[static_cast<size_t>(i)])] = i;
    SetColumnOrderArray(n, order.data());
    return true;
}

BOOL CListCtrlExImpl::SaveColumnState(const char* section, const char* prefix) {
    if (!m_list || !m_list->GetSafeHwnd() || GetColumnCount() == 0) return FALSE;
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    CString entry, style;
    // The list kind is part of both names, so each kind has its own entries: prefix "Files" and
    // kind 3 give "Files3" and "Files-Style3". RestoreColumnState builds the same names and must
    // stay in step.
    entry.Format("%s%i", prefix ? prefix : "", m_listKind);
    style.Format("%s-Style%i", prefix ? prefix : "", m_listKind);
    const std::vector<BYTE> block = BuildStateBlock();
    const BOOL ok = app->WriteProfileBinary(section, entry, block.data(), static_cast<UINT>(block.size()));
    app->WriteProfileInt(section, style, static_cast<int>(m_list->GetStyle()));
    // Reports only whether the column block was written; the result of writing the style is not
    // included.
    return ok;
}

BOOL CListCtrlExImpl::RestoreColumnState(const char* section, const char* prefix) {
    if (!m_list || !m_list->GetSafeHwnd()) return FALSE;
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    CString entry, style;
    entry.Format("%s%i", prefix ? prefix : "", m_listKind);
    style.Format("%s-Style%i", prefix ? prefix : "", m_listKind);
    bool result = false;
    BYTE* data = nullptr;
    UINT size = 0;
    if (GetColumnCount() > 0 && app->GetProfileBinary(section, entry, &data, &size)) {
        result = ApplyStateBlock(data, size);
        // GetProfileBinary allocates the buffer with new[] and leaves freeing it to the caller.
        delete[] data;
    }
    const DWORD current = m_list->GetStyle();
    // The current style is the default, so without a stored entry nothing changes. The style is
    // restored even if the column block was absent or rejected.
    const auto stored = static_cast<DWORD>(app->GetProfileInt(section, style, static_cast<int>(current)));
    // Removes every current bit and adds the stored ones, so the outcome is exactly the stored
    // style, not a mix of both.
    if (stored != current) m_list->ModifyStyle(current, stored);
    return result ? TRUE : FALSE;
}

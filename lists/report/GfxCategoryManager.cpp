/*
 * Groups the rows of a report list under category rows. The owner's classifier is handed the
 * manager and files items in categories through it; Rebuild then refills the list from the result,
 * Flatten puts the plain rows back, and Expand, Collapse and InsertItem edit rows in place. A
 * category row is told from an item row by its data, the address of the category's record, so a
 * record must not move while the list shows it.
 */
#include "lists/report/GfxCategoryManager.h"

#include <algorithm>
#include <cstring>

CGfxCategoryManager::CGfxCategoryManager(CWnd* userData, GfxItemClassifier item, GfxBulkClassifier bulk)
    : m_itemClassifier(item), m_bulkClassifier(bulk), m_userData(userData) {}

CString CGfxCategoryManager::RowText(const GfxCategory& category) {
    CString text;
    const int count = static_cast<int>(category.items.size());
    text.Format("Categoria: %s (%d element%c)", category.name.GetString(), count, count == 1 ? 'o' : 'i');
    return text;
}

int CGfxCategoryManager::AddTextCategory(const char* name, const char* key) {
    GfxCategory c;
    c.name = name ? name : "";
    c.key = key ? key : "";
    m_categories.push_back(c);
    return CategoryCount() - 1;
}

int CGfxCategoryManager::AddRangeCategory64(const char* name, DWORD lowLo, DWORD lowHi, DWORD highLo, DWORD highHi) {
    GfxCategory c;
    c.name = name ? name : "";
    c.kind = GfxCategory::kRange64;
    // Each bound arrives as two 32-bit halves: lowHi 1 with lowLo 0 makes 4294967296. The high
    // half is widened before the shift, because a DWORD cannot be shifted by 32.
    c.low64 = static_cast<int64_t>((static_cast<uint64_t>(lowHi) << 32) | lowLo);
    c.high64 = static_cast<int64_t>((static_cast<uint64_t>(highHi) << 32) | highLo);
    m_categories.push_back(c);
    return CategoryCount() - 1;
}

int CGfxCategoryManager::AddNumberCategory(const char* name, int low, int high) {
    GfxCategory c;
    c.name = name ? name : "";
    c.kind = GfxCategory::kNumberRange;
    c.low = low;
    c.high = high;
    m_categories.push_back(c);
    return CategoryCount() - 1;
}

int CGfxCategoryManager::FindTextCategory(const char* key) const {
    for (size_t i = 0; i < m_categories.size(); ++i)
        if (m_categories[i].kind == GfxCategory::kText && key && m_categories[i].key == key) return static_cast<int>(i);
    return -1;
}

int CGfxCategoryManager::FindRangeCategory64(int64_t value) const {
    for (size_t i = 0; i < m_categories.size(); ++i) {
        const GfxCategory& c = m_categories[i];
        // The upper bound is excluded so that adjoining ranges do not overlap: with 0 to 100 and
        // 100 to 200, the value 100 falls in the second. Where ranges do overlap, the one added
        // first wins.
        if (c.kind == GfxCategory::kRange64 && c.low64 <= value && value < c.high64) return static_cast<int>(i);
    }
    return -1;
}

int CGfxCategoryManager::FindNumberCategory(double value) const {
    for (size_t i = 0; i < m_categories.size(); ++i) {
        const GfxCategory& c = m_categories[i];
        if (c.kind == GfxCategory::kNumberRange && c.low <= value && value < c.high) return static_cast<int>(i);
    }
    return -1;
}

void CGfxCategoryManager::AddItem(int category, LPARAM itemData) {
    // The -1 of a Find method that found nothing may be passed on here; the item is then in no
    // category.
    if (category < 0 || category >= CategoryCount()) return;
    m_categories[static_cast<size_t>(category)].items.push_back(itemData);
}

LPARAM CGfxCategoryManager::RowData(int category) const {
    return reinterpret_cast<LPARAM>(&m_categories[static_cast<size_t>(category)]);
}

int CGfxCategoryManager::CategoryOf(LPARAM itemData) const {
    for (size_t i = 0; i < m_categories.size(); ++i)
        if (RowData(static_cast<int>(i)) == itemData) return static_cast<int>(i);
    return -1;
}

void CGfxCategoryManager::InsertRow(CGfxListCtrl* list, int at, const char* text, LPARAM data) {
    LVITEM item{LVIF_TEXT | LVIF_PARAM, at, 0, 0, 0, const_cast<LPSTR>(text ? text : LPSTR_TEXTCALLBACK), 0, -1, data, 0};
    list->InsertItem(&item);
}

void CGfxCategoryManager::Rebuild(CGfxListCtrl* list) {
    const int rows = list->GetItemCount();
    // Each row present is taken as an item, so the list must be flat at this point, without
    // category rows.
    m_items.assign(static_cast<size_t>(rows), 0);
    for (GfxCategory& c : m_categories) c.items.clear();
    if (m_itemClassifier) {
        for (int i = 0; i < rows; ++i) {
            m_items[static_cast<size_t>(i)] = static_cast<LPARAM>(list->GetItemData(i));
            m_itemClassifier(m_userData, this, m_items[static_cast<size_t>(i)]);
        }
    } else if (m_bulkClassifier) {
        // With a bulk classifier m_items holds row numbers instead of item data, 0, 1, 2 for three
        // rows, and the classifier is called once for the whole list.
        for (int i = 0; i < rows; ++i) m_items[static_cast<size_t>(i)] = i;
        m_bulkClassifier(m_userData, this);
    }
    list->SetRedraw(FALSE);
    list->ClearItems();
    int at = 0;
    for (size_t c = 0; c < m_categories.size(); ++c) {
        const GfxCategory& category = m_categories[c];
        InsertRow(list, at++, RowText(category), RowData(static_cast<int>(c)));
        if (category.expanded)
            for (LPARAM v : category.items) InsertRow(list, at++, nullptr, v);
    }
    list->SetRedraw(TRUE);
    list->Invalidate();
}

void CGfxCategoryManager::Flatten(CGfxListCtrl* list) {
    list->SetRedraw(FALSE);
    list->ClearItems();
    int at = 0;
    for (LPARAM v : m_items) InsertRow(list, at++, nullptr, v);
    for (GfxCategory& c : m_categories) c.items.clear();
    list->SetRedraw(TRUE);
    list->Invalidate();
}

// Changes rows only: the expanded flag, which Rebuild and InsertItem go by, is left to the caller.
// The category must be closed beforehand, or its items would be listed twice.
void CGfxCategoryManager::Expand(CGfxListCtrl* list, int category, int row) {
    if (category < 0 || category >= CategoryCount()) return;
    list->SetRedraw(FALSE);
    int at = row + 1;
    for (LPARAM v : m_categories[static_cast<size_t>(category)].items) InsertRow(list, at++, nullptr, v);
    list->SetRedraw(TRUE);
    list->Invalidate();
}

void CGfxCategoryManager::Collapse(CGfxListCtrl* list, int row) {
    list->SetRedraw(FALSE);
    // The rows below move up after each deletion, so the next one is again at row + 1; the next
    // category row or the end of the list stops the loop.
    while (row + 1 < list->GetItemCount() && CategoryOf(static_cast<LPARAM>(list->GetItemData(row + 1))) < 0)
        list->DeleteItem(row + 1);
    list->SetRedraw(TRUE);
    list->Invalidate();
}

int CGfxCategoryManager::InsertItem(CGfxListCtrl* list, LPARAM itemData) {
    m_items.push_back(itemData);
    // No answer is taken from the classifier, so the sizes before and after the call tell where
    // the item went: 2 and 3 turning into 2 and 4 point to the second category.
    std::vector<size_t> before;
    for (const GfxCategory& c : m_categories) before.push_back(c.items.size());
    const size_t known = m_categories.size();
    if (m_itemClassifier) m_itemClassifier(m_userData, this, m_items.back());
    int result = -1;
    for (size_t c = 0; c < m_categories.size(); ++c) {
        // A category added during the call has no entry in before, so this test must come first or
        // before[c] would be read past its end.
        const bool fresh = c >= known;
        if (!fresh && m_categories[c].items.size() == before[c]) continue;
        const GfxCategory& category = m_categories[c];
        const LPARAM data = RowData(static_cast<int>(c));
        LVFINDINFO find{LVFI_PARAM, nullptr, data};
        int row = list->FindItem(&find, -1);
        if (row < 0) {
            row = list->GetItemCount();
            InsertRow(list, row, RowText(category), data);
        } else {
            list->SetItemText(row, 0, RowText(category));
        }
        list->RedrawItems(row, row);
        if (category.expanded && !category.items.empty() && category.items.back() == itemData) {
            InsertRow(list, row + 1, nullptr, itemData);
            result = row + 1;
        }
    }
    // Still -1 if no expanded category took the item; if several did, this is the row inserted
    // last.
    return result;
}

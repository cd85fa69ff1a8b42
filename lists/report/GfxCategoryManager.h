// Category mode of the report list: the owner's classifier sorts the items
// into categories; the list shows one row per category ("Categoria: %s
// (%d element%c)", its item data the category's record) followed, while
// the category is expanded, by the rows of its items.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "lists/report/GfxListCtrl.h"

struct GfxCategory {
    enum Kind { kText = 0, kRange64 = 2, kNumberRange = 4 };
    CString name;
    std::vector<LPARAM> items;
    int kind = kText;
    bool expanded = true;
    CString key;
    int64_t low64 = 0, high64 = 0;
    double low = 0, high = 0;
};

class CGfxCategoryManager {
public:
    CGfxCategoryManager(CWnd* userData, GfxItemClassifier item, GfxBulkClassifier bulk);

    // For the classifier.
    int AddTextCategory(const char* name, const char* key);
    int AddRangeCategory64(const char* name, DWORD lowLo, DWORD lowHi, DWORD highLo, DWORD highHi);
    int AddNumberCategory(const char* name, int low, int high);
    int FindTextCategory(const char* key) const;
    int FindRangeCategory64(int64_t value) const;
    int FindNumberCategory(double value) const;
    void AddItem(int category, LPARAM itemData);

    // For the list.
    int CategoryOf(LPARAM itemData) const;
    LPARAM RowData(int category) const;
    void Rebuild(CGfxListCtrl* list);
    void Flatten(CGfxListCtrl* list);
    void Expand(CGfxListCtrl* list, int category, int row);
    void Collapse(CGfxListCtrl* list, int row);
    int InsertItem(CGfxListCtrl* list, LPARAM itemData);

    int CategoryCount() const { return static_cast<int>(m_categories.size()); }
    GfxCategory& Category(int index) { return m_categories[static_cast<size_t>(index)]; }
    const std::vector<LPARAM>& Items() const { return m_items; }
    static CString RowText(const GfxCategory& category);

private:
    void InsertRow(CGfxListCtrl* list, int at, const char* text, LPARAM data);

    GfxItemClassifier m_itemClassifier;
    GfxBulkClassifier m_bulkClassifier;
    std::vector<LPARAM> m_items;
    // Category rows carry their record's address: a deque keeps the records
    // in place while categories are added.
    std::deque<GfxCategory> m_categories;
    CWnd* m_userData;
};

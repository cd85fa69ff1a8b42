/*
 * Fills the list boxes and combos of the column dialogs and looks up or changes their entries. The
 * fill functions empty the target, add entries through Append, which stores the id as item data,
 * and finish by choosing a selection. FindColumnEntry then finds entries by that id, so the shown
 * text may carry a mark without breaking the match. FillColumnGroupCombo works on names alone and
 * sets no item data.
 */
#include "dialogs/layout/FieldLists.h"

#include <algorithm>
#include <cstdlib>

#include "app/ColorFontScheme.h"
#include "app/ColumnGroup.h"
#include "app/MainProfile.h"
#include "dialogs/layout/RankingItemCache.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "platform/Profile.h"
#include "platform/ui/Controls.h"

namespace {

// Key columns a star field's axes do not offer.
constexpr int kStarFieldLeftOut[] = {kCodeColumn, kNameColumn, 10068, kOrderColumn, kMineColumn, 10074, 10125};
// Compared with the catalogue names exactly, including case, unlike the exclusions in
// FillColumnGroupCombo.
constexpr const char* kStarFieldGroups[] = {"股票行情字段", "股票扩展行情", "股本数据", "财务数据"};

bool LeftOutOfStarField(int id) {
    return std::find(std::begin(kStarFieldLeftOut), std::end(kStarFieldLeftOut), id) != std::end(kStarFieldLeftOut);
}

// A field whose caption is only its id number (the ids without a text,
// unless the property file names them) is never offered: the trader would
// see a bare number.
bool BareIdCaption(const CString& text, int id) { return text.IsEmpty() || text == CString::Formatted("%d", id); }

void Append(CListBox& list, const CString& text, int id) {
    if (BareIdCaption(text, id)) return;
    // The index returned by AddString is used for the item data, since a sorted list box may place
    // the entry elsewhere than at the end; a negative index means the entry was not added.
    const int at = list.AddString(text);
    if (at >= 0) list.SetItemData(at, static_cast<DWORD_PTR>(id));
}

// When a non-empty select matches no entry, the selection is left alone, which after the callers'
// ResetContent means that nothing is selected.
void SelectByCaption(CListBox& list, const char* select) {
    if (list.GetCount() == 0) return;
    if (!select || !*select) {
        list.SetCurSel(0);
        return;
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        if (text == select) {
            list.SetCurSel(i);
            return;
        }
    }
}

void ListSavedGroup(CListBox& target, const char* name) {
    SchemeLines lines;
    if (!name || !*name || ApplyTemplScheme(name, kSchemeColumnGroups, &lines) <= 0) return;
    for (const auto& fields : lines) {
        if (fields.empty()) continue;
        // The first field of a line is the column id. Text that is not a number gives 0 and is
        // skipped, as is an id without a definition.
        const int id = std::atoi(fields.front());
        if (const CColumnDef* def = id > 0 ? FindColumnDef(id) : nullptr) Append(target, def->m_caption, id);
    }
}

void ListColumnGroup(CListBox& target, const char* name, CListBox* other, bool leaveOutStarFieldKeys) {
    const CColumnGroup* group = name && *name ? LookupColumnGroup(name) : nullptr;
    if (!group) return;
    for (uint16_t id : group->order) {
        // The order list sets the sequence, but an id counts only while the group still holds a
        // column for it.
        if (!group->columns.count(id)) continue;
        if (leaveOutStarFieldKeys && LeftOutOfStarField(id)) continue;
        const CColumnDef* def = FindColumnDef(id);
        // The bare caption has to be tested before the mark is added: "10200*" no longer equals
        // "10200", so the test in Append would let it through.
        if (!def || BareIdCaption(def->m_caption, id)) continue;
        CString text = def->m_caption;
        if (other && FindColumnEntry(*other, id) >= 0) text += kChosenMark;
        Append(target, text, id);
    }
}

void ListRankingItems(CListBox& target) {
    for (const CString& key : GetProfileKeyNames(kRankingMenuSection, GetMainProfilePath())) {
        RankingMenuRecord record;
        if (!ReadRankingRecord(key, record)) continue;
        const CColumnDef* def = FindColumnDef(record.columnId);
        if (!def) continue;
        Append(target, def->m_caption, record.columnId);
        // A record already cached is kept, not overwritten by the one read from the profile.
        // Caching does not depend on Append, so a record whose caption is a bare number is cached
        // although it gets no entry.
        if (!FindCachedRankingItem(record.columnId)) CachedRankingItem(record.columnId) = record;
    }
}

}  // namespace

// A source without a branch here, such as kFieldListLinkedPages, leaves the target empty and
// returns 0.
int FillFieldList(int source, CListBox& target, const char* name, CListBox* other, const char* select,
                  bool leaveOutStarFieldKeys) {
    target.ResetContent();
    if (source == kFieldListSavedGroup)
        ListSavedGroup(target, name);
    else if (source == kFieldListColumnGroup)
        ListColumnGroup(target, name, other, leaveOutStarFieldKeys);
    else if (source == kFieldListRankingItems)
        ListRankingItems(target);
    SelectByCaption(target, select);
    return target.GetCount();
}

int FillLinkedPageList(CListBox& target, const std::vector<LinkedPageEntry>& pages, CListBox* chosen) {
    target.ResetContent();
    if (chosen) chosen->ResetContent();
    int number = 0;
    for (const LinkedPageEntry& page : pages) {
        if (page.title.IsEmpty()) continue;
        // The number rises only for titled pages: titles "A", "" and "C" give "1、A" and "2、C". The
        // chosen list reuses the same text, so a page shows the same number in both lists.
        const CString text = CString::Formatted("%i、%s", ++number, page.title.GetString());
        Append(target, text, page.number);
        if (chosen && page.linked) Append(*chosen, text, page.number);
    }
    SelectByCaption(target, "");
    return target.GetCount();
}

int FillFieldListFromColumns(CListBox& target, const std::vector<CGridColumn*>& columns, const char* select) {
    target.ResetContent();
    for (CGridColumn* column : columns)
        if (column) Append(target, column->GetCaption(), column->m_id);
    SelectByCaption(target, select);
    return target.GetCount();
}

BOOL FillColumnGroupCombo(const char* select, CComboBox& combo, const std::vector<CString>& exclusions,
                          bool onlyStarFieldGroups) {
    combo.ResetContent();
    const ColumnCatalogue& catalogue = GetColumnCatalogue();
    // The combo has already been emptied at this point, so a FALSE result also leaves it without
    // entries.
    if (catalogue.empty()) return FALSE;
    for (const auto& [name, group] : catalogue) {
        if (!group || GetColumnGroupKind(*group) == kColumnGroupInternal) continue;
        const bool excluded = std::any_of(exclusions.begin(), exclusions.end(),
                                          [&](const CString& other) { return other.CompareNoCase(name) == 0; });
        if (excluded) continue;
        if (onlyStarFieldGroups && std::none_of(std::begin(kStarFieldGroups), std::end(kStarFieldGroups),
                                                [&](const char* kept) { return name == kept; }))
            continue;
        combo.AddString(name);
    }
    // A null select, or one that matches no entry, gives -1 and leaves the combo without a
    // selection.
    combo.SetCurSel(select ? FindComboText(combo, select, false) : -1);
    return TRUE;
}

int FindColumnEntry(const CListBox& list, int id) {
    for (int i = 0; i < list.GetCount(); ++i)
        if (static_cast<int>(list.GetItemData(i)) == id) return i;
    return -1;
}

CString EntryCaption(const CListBox& list, int index) {
    CString text;
    if (index < 0 || index >= list.GetCount()) return text;
    list.GetText(index, text);
    // Removes one mark at most: "ABC*" gives "ABC". The byte '*' lies below 0x40, where the second
    // bytes of GBK characters start, so this cannot cut a character in half.
    if (!text.IsEmpty() && text[text.GetLength() - 1] == kChosenMark) text = text.Left(text.GetLength() - 1);
    return text;
}

// A list box cannot change an entry's text, so the entry is deleted and inserted again. Its item
// data and selection are read first because the deletion loses both. InsertString keeps the given
// place even in a sorted list.
void ReplaceEntryText(CListBox& list, int index, const CString& text) {
    if (index < 0 || index >= list.GetCount()) return;
    const DWORD_PTR data = list.GetItemData(index);
    const bool selected = list.GetCurSel() == index;
    list.DeleteString(static_cast<UINT>(index));
    const int at = list.InsertString(index, text);
    list.SetItemData(at, data);
    if (selected) list.SetCurSel(at);
}

// Compares whole entries, so a text that is only the beginning of an entry does not match.
int FindComboText(const CComboBox& combo, const CString& text, bool ignoreCase) {
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString entry;
        combo.GetLBText(i, entry);
        if (ignoreCase ? entry.CompareNoCase(text) == 0 : entry == text) return i;
    }
    return -1;
}

// Empty when nothing is selected.
CString ComboSelectedText(const CComboBox& combo) {
    CString text;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    return text;
}

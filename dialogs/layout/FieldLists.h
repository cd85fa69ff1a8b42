// The list machinery the column dialogs share: the column-group combo and
// the field lists, whose entries show a column's caption and carry its
// column id as item data. An entry of the available list whose column is
// also in the chosen list shows the caption followed by '*'; the entries of
// the two lists are matched by column id, never by caption.
#pragma once

#include <vector>

#include "platform/CString.h"

class CComboBox;
class CListBox;
class CGridColumn;

enum FieldListSource : int {
    kFieldListSavedGroup = 1,  // a section of "TableColGroup.cfg"
    kFieldListColumnGroup = 2,  // a column group of the catalogue
    kFieldListRankingItems = 4,  // the ranking records of the main profile
    kFieldListLinkedPages = 5,   // the pages of a split page's frame
};

// A page of the frame that the linkage dialog offers: its title, the number
// the page registry links it by, and whether it is linked now.
struct LinkedPageEntry {
    CString title;
    int number = 0;
    bool linked = false;
};

inline constexpr char kChosenMark = '*';
inline constexpr int kCodeColumn = 10058;
inline constexpr int kNameColumn = 10047;
inline constexpr int kOrderColumn = 10073;
inline constexpr int kMineColumn = 10075;
inline constexpr const char* kQuoteFieldsGroup = "股票行情字段";

// Empties the target and lists the section (1), the column group (2) or the
// ranking records (4; each record read is cached unless one is); a column without a definition is skipped. In mode 2 with another
// list, the entries whose column is there carry the chosen mark; with
// leaveOutStarFieldKeys the key columns a star field cannot plot are left
// out. Selects the entry whose caption equals select (the first one for an
// empty select). The number of entries.
int FillFieldList(int source, CListBox& target, const char* name, CListBox* other, const char* select,
                  bool leaveOutStarFieldKeys = false);
// Empties the target and lists the titled pages as "%i、%s" (numbered from
// 1 in their order; a page without a title is left out), item data their
// numbers; with a chosen list, that list is emptied and gets the linked
// ones. The first entry is selected. The number of entries.
int FillLinkedPageList(CListBox& target, const std::vector<LinkedPageEntry>& pages, CListBox* chosen);
// Empties the target and lists a report grid's columns, captions from their
// definitions.
int FillFieldListFromColumns(CListBox& target, const std::vector<CGridColumn*>& columns, const char* select);

// Lists every column group of the catalogue but the internal ones and the
// excluded names (ignoring case); with onlyStarFieldGroups just the four
// groups a star field plots. Selects the entry equal to select. FALSE when
// the catalogue is empty.
BOOL FillColumnGroupCombo(const char* select, CComboBox& combo, const std::vector<CString>& exclusions,
                          bool onlyStarFieldGroups = false);

// The entry carrying the column id, or -1.
int FindColumnEntry(const CListBox& list, int id);
// The entry's text without a trailing chosen mark.
CString EntryCaption(const CListBox& list, int index);
// Replaces an entry's text at its place; its item data stays.
void ReplaceEntryText(CListBox& list, int index, const CString& text);
// The combo entry equal to the text (ignoring case when asked), or -1.
int FindComboText(const CComboBox& combo, const CString& text, bool ignoreCase);
CString ComboSelectedText(const CComboBox& combo);

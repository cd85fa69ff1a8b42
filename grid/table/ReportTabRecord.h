// One report tab of a quote-table window (or a child of a group tab, or a
// fixed strip item defined in a tab file): its name, the report description
// the tab shows, the column set its grid uses and the grid last shown for it.
#pragma once

#include <vector>

#include "app/StockParam.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

class CTableBaseWnd;
class CVqGridTable;

// Record flag: the definition makes a fixed strip item, not a report tab.
constexpr DWORD kReportTabFixedItem = 0x10000000;

class ReportTabRecord {
public:
    static constexpr int kTextSize = 32;

    ReportTabRecord();
    ~ReportTabRecord();
    ReportTabRecord(const ReportTabRecord&) = delete;
    ReportTabRecord& operator=(const ReportTabRecord&) = delete;

    // Texts are held in 32-byte fields: at most 31 bytes, cut on a whole
    // double-byte character.
    void SetName(const char* name);
    CString GetName() const;
    void SetColumnSetName(const char* name);
    CString GetColumnSetName() const;
    void DeleteChildren();

    LONG m_reserved = 0;
    DWORD m_flags = 0;
    char m_name[kTextSize] = {};
    CStockParam m_param;
    char m_columnSet[kTextSize] = {};
    CTableBaseWnd* m_owner = nullptr;
    CVqGridTable* m_grid = nullptr;
    std::vector<ReportTabRecord*> m_children;
    CString m_extra;
    // Where the tab's list was left: the first row on screen and the current
    // row, counted in the list (fixed rows first); -1 until it was left.
    int m_topRow = -1;
    int m_focusRow = -1;
    // The sort the tab's list was left with: its column's id (0: unsorted)
    // and whether it ran upwards.
    int m_sortColumnId = 0;
    BYTE m_sortAscending = 0;
};

// Copies text into a fixed field of size bytes: at most size - 1 bytes, never
// splitting a double-byte character, zero-filled after.
void CopyTextField(char* field, int size, const char* text);

// The column layout of a report list: the definition of every column the
// list can show and the ids of the shown ones in display order. It rebuilds
// the list's columns, takes widths and order back from the header, and is
// stored by name in Setting\Gfx-Column.ini, section "GfxLists\<name>":
// NumDef, "DefColId n", DefNum, then eight "ColDef_*_p" keys for every
// definition. An empty name is never loaded or saved.
#pragma once

#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CGfxListCtrl;
class IRecordSource;

// Kind flags of a column definition.
enum GfxColumnKind : DWORD {
    kGfxKindDropList = 0x1,
    kGfxKindDropDown = 0x2,
    kGfxKindEdit = 0x4,
    kGfxKindNumeric = 0x8,
    kGfxKindCurrency = 0x10,
    kGfxKindAscending = 0x20,
    kGfxKindImage = 0x40,
    kGfxKindNoArrow = 0x80,
    kGfxKindLockedWidth = 0x100,
    kGfxKindHeaderImage = 0x200,
};

struct GfxColumnDef {
    int id = 0;
    int alignment = 0;
    int width = 0;
    int image = -1;
    DWORD kind = 0;
    CString text;
    CString label2;
    CString description;
    IRecordSource* lookup = nullptr;  // not owned
    int lookupKeyField = -1;
    int lookupDisplayField = 0;
};

class CGfxColumnSet {
public:
    CGfxColumnSet();
    // A copy with the same definitions and shown list but no name.
    CGfxColumnSet(const CGfxColumnSet& other);
    CGfxColumnSet& operator=(const CGfxColumnSet&) = delete;

    int AddDefinition(int id, const char* text, const char* label2, int alignment, int width, DWORD kind, int image,
                      const char* description);
    int FindDefinition(int id) const;
    GfxColumnDef* Definition(int id);
    std::vector<GfxColumnDef>& Definitions() { return m_defs; }
    const std::vector<GfxColumnDef>& Definitions() const { return m_defs; }
    void SwapDefinitions(CGfxColumnSet& other) { m_defs.swap(other.m_defs); }

    int PositionOfShown(int id) const;
    bool IsShown(int id) const { return PositionOfShown(id) >= 0; }
    bool SetShownColumns(int count, const int* ids);
    const std::vector<int>& Shown() const { return m_shown; }

    bool SetLookup(int id, IRecordSource* source, int keyField, int displayField);

    bool ApplyToList(CGfxListCtrl* list);
    bool ReadBackFromList(CGfxListCtrl* list);
    void SaveFromList(CGfxListCtrl* list);
    void LoadColumns(const char* name);
    void SaveColumns(const char* name);
    void DeleteStoredSet();

    const CString& Name() const { return m_name; }
    void SetName(const char* name) { m_name = name ? name : ""; }
    const CString& FilePath() const { return m_file; }
    void SetFilePath(const char* path) { m_file = path ? path : ""; }

private:
    CString m_file;
    std::vector<GfxColumnDef> m_defs;
    std::vector<int> m_shown;
    CString m_name;
};

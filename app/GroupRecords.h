// The formula batch-task group records: CGroupItem (one formula with its
// period), CNamedGroup (a named list of items) and CGroupList (a named list
// of groups), with their archive forms. Containers own their elements.
#pragma once

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CArchive;

struct CGroupItemExtra {
    BYTE m_bFlag = 255;
    CString m_strFirst;
    CString m_strSecond;

    void Serialize(CArchive& ar);
};

class CGroupItem {
public:
    CGroupItem() = default;
    virtual ~CGroupItem() = default;

    // Copies every field; nothing for null.
    void Assign(const CGroupItem* source);
    // Only a real period code (neither -1 nor 0) replaces the marker and cycles.
    void SetPeriod(int code, const SHORT* cycles);
    virtual void Serialize(CArchive& ar);

    CString m_strName;
    LONG m_lValue = static_cast<LONG>(0x80000000);
    WORD m_wMarker = '@';  // holds a period code once one is set
    SHORT m_nCycle[2] = {0, 0};
    CString m_strName2;
    CGroupItemExtra m_extra;
};

class CNamedGroup {
public:
    CNamedGroup() = default;
    virtual ~CNamedGroup() = default;
    CNamedGroup(const CNamedGroup&) = delete;
    CNamedGroup& operator=(const CNamedGroup&) = delete;

    void FreeItems() { m_items.clear(); }
    // Name, the first two values and the byte; the third value and the
    // 32-bit value are not copied. Items are deep copies.
    void CopyFrom(const CNamedGroup& source);
    virtual void Serialize(CArchive& ar);

    CString m_strName;
    SHORT m_nValues[3] = {0, 0, 0};
    LONG m_lValue = 0;
    BYTE m_bFlag = 0;
    std::vector<std::unique_ptr<CGroupItem>> m_items;
};

class CGroupList {
public:
    CGroupList() = default;
    virtual ~CGroupList() = default;
    CGroupList(const CGroupList&) = delete;
    CGroupList& operator=(const CGroupList&) = delete;

    void FreeGroups() { m_groups.clear(); }
    void CopyFrom(const CGroupList& source);
    // The cycles of the last item of the last group that has items.
    BOOL GetLastCycle(SHORT cycles[2]) const;
    virtual void Serialize(CArchive& ar);

    CString m_strName;
    std::vector<std::unique_ptr<CNamedGroup>> m_groups;
};

/*
 * Copies group records deeply and moves them to and from an archive. A list writes its name, a
 * group count and then each group; a group likewise nests its items, and an item ends with its
 * extra part. Loading mirrors that order, so the store and load branches must change together.
 * Groups and lists build their elements in locals and take them over only once everything has been
 * read.
 */
#include "app/GroupRecords.h"

#include <algorithm>
#include <iterator>

#include "platform/Archive.h"

namespace {

// Smallest archived sizes (all strings empty), for bounding stored counts.
constexpr ULONGLONG kMinItemBytes = 1 + 4 + 2 + 1 + 2 + 2 + (1 + 1 + 1);
// The sums come to 15 bytes for an item and 16 for a group; if a record ever shrinks, its sum must
// shrink too, or valid archives are refused.
constexpr ULONGLONG kMinGroupBytes = 1 + 2 * 3 + 4 + 1 + 4;

// Refuses a negative count, or one whose smallest possible elements would not fit in the bytes
// left, before the caller reserves memory for it. With 30 bytes left, 2 items of 15 pass and 3 (45
// bytes) throw.
LONG ReadCount(CArchive& ar, ULONGLONG minBytesEach) {
    LONG count = 0;
    ar >> count;
    if (count < 0 || static_cast<ULONGLONG>(count) * minBytesEach > ar.BytesLeft())
        throw CArchiveException(CArchiveException::badIndex, "stored element count exceeds the archive");
    return count;
}

}  // namespace

void CGroupItemExtra::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_bFlag << m_strFirst << m_strSecond;
    else
        ar >> m_bFlag >> m_strFirst >> m_strSecond;
}

void CGroupItem::Assign(const CGroupItem* source) {
    if (!source || source == this) return;
    m_strName = source->m_strName;
    m_lValue = source->m_lValue;
    m_wMarker = source->m_wMarker;
    m_nCycle[0] = source->m_nCycle[0];
    m_nCycle[1] = source->m_nCycle[1];
    m_strName2 = source->m_strName2;
    m_extra = source->m_extra;
}

void CGroupItem::SetPeriod(int code, const SHORT* cycles) {
    if (code == -1 || code == 0) return;
    m_wMarker = static_cast<WORD>(code);
    if (cycles) {
        m_nCycle[0] = cycles[0];
        m_nCycle[1] = cycles[1];
    }
}

void CGroupItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The cycles come after the second name here, unlike in the class; the load below reads
        // the same order.
        ar << m_strName << m_lValue << m_wMarker << m_strName2 << static_cast<WORD>(m_nCycle[0])
           << static_cast<WORD>(m_nCycle[1]);
    } else {
        ar >> m_strName >> m_lValue >> m_wMarker >> m_strName2 >> m_nCycle[0] >> m_nCycle[1];
    }
    m_extra.Serialize(ar);
}

void CNamedGroup::CopyFrom(const CNamedGroup& source) {
    // Without this check FreeItems below would empty the source before its items are copied.
    if (&source == this) return;
    m_strName = source.m_strName;
    m_nValues[0] = source.m_nValues[0];
    m_nValues[1] = source.m_nValues[1];
    m_bFlag = source.m_bFlag;
    FreeItems();
    for (const auto& item : source.m_items) {
        auto copy = std::make_unique<CGroupItem>();
        copy->Assign(item.get());
        m_items.push_back(std::move(copy));
    }
}

void CNamedGroup::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName;
        for (SHORT v : m_nValues) ar << static_cast<WORD>(v);
        ar << m_lValue << m_bFlag << static_cast<LONG>(m_items.size());
        for (const auto& item : m_items) item->Serialize(ar);
        return;
    }
    // Read the whole group first: a short archive leaves it unchanged.
    CString name;
    SHORT values[3] = {0, 0, 0};
    LONG value = 0;
    BYTE flag = 0;
    ar >> name >> values[0] >> values[1] >> values[2] >> value >> flag;
    const LONG count = ReadCount(ar, kMinItemBytes);
    std::vector<std::unique_ptr<CGroupItem>> items;
    items.reserve(static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        auto item = std::make_unique<CGroupItem>();
        item->Serialize(ar);
        items.push_back(std::move(item));
    }
    m_strName = name;
    std::copy(std::begin(values), std::end(values), m_nValues);
    m_lValue = value;
    m_bFlag = flag;
    m_items = std::move(items);
}

void CGroupList::CopyFrom(const CGroupList& source) {
    if (&source == this) return;
    m_strName = source.m_strName;
    FreeGroups();
    for (const auto& group : source.m_groups) {
        auto copy = std::make_unique<CNamedGroup>();
        copy->CopyFrom(*group);
        m_groups.push_back(std::move(copy));
    }
}

BOOL CGroupList::GetLastCycle(SHORT cycles[2]) const {
    // cycles is written only on TRUE. If the last group is empty and the one before it has two
    // items, the second of those is taken.
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it) {
        if ((*it)->m_items.empty()) continue;
        const CGroupItem& last = *(*it)->m_items.back();
        cycles[0] = last.m_nCycle[0];
        cycles[1] = last.m_nCycle[1];
        return TRUE;
    }
    return FALSE;
}

void CGroupList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName << static_cast<LONG>(m_groups.size());
        for (const auto& group : m_groups) group->Serialize(ar);
        return;
    }
    CString name;
    ar >> name;
    const LONG count = ReadCount(ar, kMinGroupBytes);
    std::vector<std::unique_ptr<CNamedGroup>> groups;
    groups.reserve(static_cast<size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        auto group = std::make_unique<CNamedGroup>();
        // A throw here drops the groups read so far and leaves this list as it was.
        group->Serialize(ar);
        groups.push_back(std::move(group));
    }
    m_strName = name;
    m_groups = std::move(groups);
}

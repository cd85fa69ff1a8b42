/*
 * Moves text and groups in and out of fixed-size fields of a byte-exact record. Names pass through
 * CopyFixed on the way in and FixedText on the way out, and both work by the field's size.
 * Integers at unaligned places are read and written with memcpy instead of through a typed
 * pointer.
 */
#include "chart/pages/ChartLayoutBlock.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kEntrySize = sizeof(ChartLayoutEntry);

CString FixedText(const char* field, size_t size) {
    // The search stops at size because a full field has no terminator; strlen would run on into
    // the next member.
    const void* zero = std::memchr(field, 0, size);
    const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : size;
    return CString(std::string_view(field, n));
}

void CopyFixed(char* field, size_t size, const char* text) {
    std::memset(field, 0, size);
    if (text) std::memcpy(field, text, std::min(std::strlen(text), size));
}

}  // namespace

void ChartLayoutEntry::Set(int type, const char* name) {
    m_nType = type;
    CopyFixed(m_szName, sizeof m_szName, name);
}

CString ChartLayoutEntry::GetName() const { return FixedText(m_szName, sizeof m_szName); }

void ChartLayoutBlock::ClearGroups() { std::memset(m_groupTable, 0, sizeof m_groupTable); }

void ChartLayoutBlock::SetPeriodTitle(const char* title) { CopyFixed(m_szPeriodTitle, sizeof m_szPeriodTitle, title); }

CString ChartLayoutBlock::GetPeriodTitle() const { return FixedText(m_szPeriodTitle, sizeof m_szPeriodTitle); }

int ChartLayoutBlock::ReadGroups(std::vector<NamedStringList>& out) const {
    if (m_nGroupCount <= 0) return 0;
    size_t at = 0;
    for (int g = 0; g < m_nGroupCount; ++g) {
        if (at + 4 > sizeof m_groupTable) break;
        int32_t count = 0;
        std::memcpy(&count, m_groupTable + at, 4);
        // From here the space left no longer includes the count: for the first group it is 2,044
        // bytes, so 56 entries (2,016 bytes) fit and 57 end the reading.
        at += 4;
        // A count that does not fit what is left of the table ends the reading.
        if (count < 0 || static_cast<size_t>(count) > (sizeof m_groupTable - at) / kEntrySize) break;
        NamedStringList group;
        for (int i = 0; i < count; ++i) {
            ChartLayoutEntry entry;
            std::memcpy(&entry, m_groupTable + at, kEntrySize);
            at += kEntrySize;
            if (i == 0) group.name = entry.GetName();
            else group.items.push_back(entry.GetName());
        }
        // A group with a count of 0 still gives a list, with an empty name and no items.
        out.push_back(std::move(group));
    }
    return static_cast<int>(out.size());
}

void PaneContentRecord::Init() {
    std::memset(m_bytes, 0, sizeof m_bytes);
    const int32_t full = 255, none = 0;
    std::memcpy(m_bytes + 15359, &full, 4);
    std::memcpy(m_bytes + 15355, &none, 4);
}

int PaneContentRecord::SharesLinkEntry(const PaneContentRecord* other) const {
    for (int i = 0; i < 12; ++i) {
        int16_t mine = 0;
        std::memcpy(&mine, m_bytes + kLinkEntries + 2 * i, 2);
        if (!other) {
            if (mine != 0) return 1;
            continue;
        }
        int16_t theirs = 0;
        std::memcpy(&theirs, other->m_bytes + kLinkEntries + 2 * i, 2);
        // Entries are compared position by position and zeros do not match, so two freshly
        // initialised records share nothing.
        if (theirs != 0 && theirs == mine) return 1;
    }
    return 0;
}

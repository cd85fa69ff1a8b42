// The chart layout block: how a K-line pane of a split page is stored inside
// the pane's 16,379-byte content record (at byte 759, 2,221 bytes). Split
// pages keep the content records in their files byte for byte, so the layout
// below is a file format:
//
//   0   layout flag           u8
//   1   period code           i32
//   5   period title          32 bytes, zero-padded, no terminator at 32
//   37  zoom level            i32
//   41  (other pages' state)  128 bytes, never written here
//   169 group count           i32
//   173 group table           2,048 bytes: per group an i32 figure count,
//                             then that many 36-byte ChartLayoutEntry
//
// Reading trusts nothing: it stops at the table's end and at any count that
// does not fit what is left of it.
#pragma once

#include <cstdint>
#include <vector>

#include "app/FavoriteStore.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#pragma pack(push, 1)
struct ChartLayoutEntry {
    int32_t m_nType = 0;
    char m_szName[32] = {};

    // The type, and the name cut to 32 bytes (no terminator at 32).
    void Set(int type, const char* name);
    CString GetName() const;
};
static_assert(sizeof(ChartLayoutEntry) == 36);

struct ChartLayoutBlock {
    static constexpr int kTableSize = 2048;

    BYTE m_bLayoutFlag = 0;
    int32_t m_nPeriod = 0;
    char m_szPeriodTitle[32] = {};
    int32_t m_nZoomLevel = 0;
    BYTE m_otherState[128] = {};
    int32_t m_nGroupCount = 0;
    BYTE m_groupTable[kTableSize] = {};

    void ClearGroups();
    BYTE* GetGroupTable() { return m_groupTable; }
    void SetPeriodTitle(const char* title);
    CString GetPeriodTitle() const;
    // One list per stored group: the first entry's name, then the names of
    // the further entries. The number of lists; 0 for a count of 0 or less.
    int ReadGroups(std::vector<NamedStringList>& out) const;
};
static_assert(sizeof(ChartLayoutBlock) == 2221);

// A split pane's content record; only what the K-line page touches is
// spelled out, the rest stays bytes.
struct PaneContentRecord {
    static constexpr int kSize = 16379;
    static constexpr int kLinkEntries = 206;
    static constexpr int kLayoutBlock = 759;

    BYTE m_bytes[kSize] = {};

    // Clears the record, then 255 in the i32 at 15359 and 0 in the i32 at 15355.
    void Init();
    void Release() {}
    // Without other: 1 when any of the 12 i16 link entries is set. With
    // other: 1 when at some position other's entry is set and equal to ours.
    int SharesLinkEntry(const PaneContentRecord* other) const;
    ChartLayoutBlock* GetChartLayoutBlock() { return reinterpret_cast<ChartLayoutBlock*>(m_bytes + kLayoutBlock); }
    const ChartLayoutBlock* GetChartLayoutBlock() const {
        return reinterpret_cast<const ChartLayoutBlock*>(m_bytes + kLayoutBlock);
    }
};
static_assert(sizeof(PaneContentRecord) == 16379);
#pragma pack(pop)

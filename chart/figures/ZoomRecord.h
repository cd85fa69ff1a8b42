// The zoom record an indicator figure describes a wanted zoom change in; the
// page applies it to every figure of its column.
#pragma once

#include <cstdint>

// Kinds: 1 fit value1 bars ending at bar value2, 2 pitch value1 with the
// cursor at bar value2 (the restore record of 1), 3 widen the pitch by value1
// pixels over the bars in view ending at value2, 4 the restore record of 3
// (pitch value1), 5 forget the zoom history (messages 1024 and 1025); 1027
// and 1028 change the bars in view by value1 keeping the right end (1027,
// the view ending at bar value2) or the left end (1028), sent by the page's
// scroll strip. The last field is the handle of the record that undoes the
// zoom (0: none).
#pragma pack(push, 1)
struct ZoomRecord {
    int32_t m_nKind = 0;
    float m_fValue1 = 0;
    float m_fValue2 = 0;
    uint32_t m_dwRestore = 0;
};
#pragma pack(pop)
static_assert(sizeof(ZoomRecord) == 16);
// A figure's zoom request reaches the page as a key message (0x400, or
// 0x401 for an interval the page can undo) whose second parameter is the
// record's handle of this kind.
inline constexpr uint32_t kZoomRecordHandleKind = 0x5A4F4F4D;
inline constexpr int32_t kCountZoomKeepRight = 1027;
inline constexpr int32_t kCountZoomKeepLeft = 1028;

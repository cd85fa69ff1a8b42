// Small records of the chart code: the paint parameter block that a K-line
// indicator object keeps and hands to its painter, and an entry of the
// K-line figure's bar-position table.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

struct KLinePaintParams {
    int32_t flags = 0;   // drawing sets bits in it
    int32_t index = -1;
    double sum = 0.0;    // the visible-range pass resets it and adds each visible bar's value
    RECT rect{-1, -1, -1, 0};
    int32_t value1 = 0;
    float factor = 0.05f;
    int32_t value2 = 0;
};

#pragma pack(push, 1)
struct BarPositionEntry {
    float position;
    int32_t barIndex;
};
static_assert(sizeof(BarPositionEntry) == 8);
#pragma pack(pop)

// The entry's position widened to double (the figure's scale reads
// positions through it).
inline double GetBarPosValue(const BarPositionEntry& entry) { return static_cast<double>(entry.position); }

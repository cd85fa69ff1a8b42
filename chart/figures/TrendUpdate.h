// TrendUpdate: what the intraday page hands each of its figures after every
// answer or push. Built on the caller's stack; the series stay the page's.
#pragma once

#include <cstdint>

struct TrendUpdate {
    int32_t count = 0;        // filled slots; 0 clears the figure
    int32_t firstSlot = 0;    // first slot whose extremes are re-examined (0 = all)
    int32_t prevClose = 0;    // raw price units
    int32_t high = 0;         // 0 = not reported
    int32_t low = 0;          // 0 = not reported
    int32_t seriesCount = 0;  // 1 to 4
    // The price figure reads [0] price slots, [1] average, [2] line set,
    // [3] a non-null flag that puts the average into the scale; the volume
    // figure [0] volumes and, with exactly two series, [1] price slots.
    const void* const* series = nullptr;
};

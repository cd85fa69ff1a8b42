// The bar records of a K-line bar answer, read with every count checked
// against the packet: a count that names more records than the packet holds
// is clipped to the records that are there.
#pragma once

#include <cstdint>

#include "app/StockCode.h"
#include "platform/WinTypes.h"

// A bar record on the wire: the first 32 bytes of a BarRecord.
inline constexpr int kAnswerBarSize = 32;

struct AnswerBars {
    WORD type = 0;
    StockCode code{};
    const BYTE* records = nullptr;
    int count = 0;
    // The server's continuation start (0x0409, 0x040D, 0x0E07).
    bool hasStart = false;
    int32_t start = 0;
    // 0x0400 and 0x0402 move the start on by their count.
    bool addsToStart = false;
    // The last bar's time (0x040D, 0x0E07), 0 when not positive.
    int32_t lastTime = 0;
};

// Reads answer types 0x0400, 0x0402 (records at 20), 0x0409 (start at 20,
// records at 24), 0x040D and 0x0E07 (last time at 20, start at 24, records
// at 32); the count is the i32 at 16. False for another type or a packet
// shorter than its head; a negative count reads as 0.
bool ReadAnswerBars(const BYTE* answer, int length, AnswerBars& out);

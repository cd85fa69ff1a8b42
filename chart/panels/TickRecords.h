// Tick records as the tick answers (0x0601, 0x0603, 0x0604, 0x0B08, the
// ticks after a 0x0305 record) and the detail pushes (0x0A06, 0x0B09) carry
// them: 24 little-endian bytes each. The readers take the packet's length
// and refuse a count of ticks that the packet cannot hold.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

constexpr int kTickRecordSize = 24;

struct TickRecord {
    int16_t time = 0;     // minute index from the market open
    BYTE kind = 0;        // 0 to 3; kind 3 carries its own count in tail
    BYTE second = 0;      // second, or sequence number within the minute
    int32_t price = 0;    // scaled by the price unit
    uint32_t volume = 0;  // cumulative for the day; Hong Kong and foreign markets: the trade's own
    int32_t bid = 0;      // best bid at the trade
    int32_t ask = 0;      // best ask at the trade
    uint32_t tail = 0;    // open interest (futures), trade count (stocks), trade type (Hong Kong)
};

TickRecord ReadTick(const BYTE* at);
void WriteTick(BYTE* at, const TickRecord& tick);

// A run of tick records inside an answer.
struct TickSpan {
    const BYTE* first = nullptr;
    int count = 0;
    TickRecord At(int i) const { return ReadTick(first + static_cast<ptrdiff_t>(i) * kTickRecordSize); }
};

// The ticks of a list answer: an i32 count at countAt, the ticks right after
// it. False (an empty span) when the count is negative or the counted ticks
// do not fit the packet's length.
bool TickListOf(const BYTE* packet, int length, int countAt, TickSpan& out);
// The ticks of the detail block that starts entryOffset bytes after the
// 20-byte answer head: StockCode, i32 count, the ticks. False as above.
bool DetailTicksOf(const BYTE* packet, int length, int entryOffset, TickSpan& out);

/*
 * Copies tick records field by field to and from packet bytes, so they may start at any address.
 * The span finders check the length first and return a pointer into the packet, which must outlive
 * the span.
 */
#include "chart/panels/TickRecords.h"

#include "platform/ByteReader.h"

TickRecord ReadTick(const BYTE* at) {
    TickRecord t;
    t.time = LoadUnaligned<int16_t>(at);
    t.kind = at[2];
    t.second = at[3];
    t.price = LoadUnaligned<int32_t>(at + 4);
    t.volume = LoadUnaligned<uint32_t>(at + 8);
    t.bid = LoadUnaligned<int32_t>(at + 12);
    t.ask = LoadUnaligned<int32_t>(at + 16);
    t.tail = LoadUnaligned<uint32_t>(at + 20);
    return t;
}

void WriteTick(BYTE* at, const TickRecord& t) {
    StoreUnaligned<int16_t>(at, t.time);
    at[2] = t.kind;
    at[3] = t.second;
    StoreUnaligned<int32_t>(at + 4, t.price);
    StoreUnaligned<uint32_t>(at + 8, t.volume);
    StoreUnaligned<int32_t>(at + 12, t.bid);
    StoreUnaligned<int32_t>(at + 16, t.ask);
    StoreUnaligned<uint32_t>(at + 20, t.tail);
}

bool TickListOf(const BYTE* packet, int length, int countAt, TickSpan& out) {
    out = TickSpan{};
    if (!packet || countAt < 0 || length < countAt + 4) return false;
    const int32_t count = LoadUnaligned<int32_t>(packet + countAt);
    // Dividing the room left avoids an overflow from multiplying a huge count. With length 56 and
    // countAt 4, 48 bytes remain, so 2 ticks pass and 3 are refused.
    if (count < 0 || count > (length - countAt - 4) / kTickRecordSize) return false;
    out.first = packet + countAt + 4;
    out.count = count;
    return true;
}

bool DetailTicksOf(const BYTE* packet, int length, int entryOffset, TickSpan& out) {
    constexpr int kHeadSize = 20;
    constexpr int kCodeSize = 8;
    out = TickSpan{};
    if (entryOffset < 0 || length < kHeadSize || entryOffset > length - kHeadSize) return false;
    // For entryOffset 0 the count is read at byte 28 and the ticks start at byte 32.
    return TickListOf(packet, length, kHeadSize + entryOffset + kCodeSize, out);
}

// FenSlotHead: the 16-byte head of a stock's slot in its market's snapshot
// file, telling where the slot and the stock's data block lie. A market
// keeps one per stock in its snapshot index map (keyed by the code
// characters); the snapshot-file object fills the map, the market owns it.
//
// The record operations work on the snapshot file at the recorded offsets.
// Writes never leave their room: a payload write stays within the slot's
// 294 payload bytes, a block write within the block's room (up to the next
// block or the end of the file).
#pragma once

#include <cstdint>

class ByteBuffer;
class CFile;

#pragma pack(push, 1)
struct FenSlotHead {
    static constexpr int kPayloadSize = 294;
    static constexpr int kSlotSize = 310;
    static constexpr int kTickAreaSize = 432;

    uint32_t m_dwReserved = 0;   // written as 0
    int32_t m_lSlotOffset = 0;   // file offset of the slot's first byte
    int32_t m_lBlockOffset = 0;  // file offset of the data block; 0 = none yet
    int32_t m_lBlockLength = 0;  // valid bytes of the data block

    // The size of the head that payload offsets are counted after.
    static constexpr int GetSize() { return 16; }

    // Writes the 16 bytes at the slot offset; an unplaced record is refused
    // with onlyIfPlaced, else placed at the end (seekToEnd) or the current
    // position.
    bool WriteSelf(CFile& file, bool onlyIfPlaced, bool seekToEnd);
    bool ReadSelf(CFile& file);
    // len bytes at payload offset; refused beyond the payload.
    bool WriteAt(CFile& file, const void* data, int payloadOffset, int len);
    // The first len bytes (1 to 310) of the slot.
    bool ReadSlot(CFile& file, void* buffer, int len);
    // The first write appends a block of capacity bytes (capacity >= len,
    // data holds capacity bytes); later writes of more than 432 bytes write
    // the minute part (from 432) and set the length, shorter ones the tick
    // area. room: the bytes the block may use (next block or end of file);
    // longer writes are refused.
    bool WriteBlock(CFile& file, const void* data, int len, int capacity, int64_t room);
    // The block's valid bytes into out (null without a block or on a short
    // read); also the first len bytes of the slot into buffer when given.
    ByteBuffer* ReadBlock(CFile& file, ByteBuffer& out, void* buffer, int len);
};

// A whole slot: head and payload (24-byte common real-time record, then the
// market's real-time body).
struct FenSlot {
    FenSlotHead m_head;
    uint8_t m_payload[FenSlotHead::kPayloadSize] = {};

    bool WriteSelf(CFile& file, bool onlyIfPlaced, bool seekToEnd);
    bool ReadSelf(CFile& file);
};
#pragma pack(pop)
static_assert(sizeof(FenSlotHead) == 16);
static_assert(sizeof(FenSlot) == 310);

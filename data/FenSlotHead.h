// FenSlotHead: the 16-byte head of a stock's slot in its market's snapshot
// file, telling where the slot and the stock's data block lie. A market
// keeps one per stock in its snapshot index map (keyed by the code
// characters); the snapshot-file object fills the map, the market owns it.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct FenSlotHead {
    uint32_t m_dwReserved = 0;   // written as 0
    int32_t m_lSlotOffset = 0;   // file offset of the slot's first byte
    int32_t m_lBlockOffset = 0;  // file offset of the data block; 0 = none yet
    int32_t m_lBlockLength = 0;  // valid bytes of the data block
};
#pragma pack(pop)
static_assert(sizeof(FenSlotHead) == 16);

// GlobalMemoryBuffer: one owned, zero-filled block in which block code lists
// are handed around (a plain vector: there is no movable global memory here).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GlobalMemoryBuffer {
public:
    // Frees the old block; a positive size gives that many zero bytes
    // (returned), another size null.
    uint8_t* Alloc(int size);
    void Free();
    // The block's address (null when empty).
    uint8_t* Lock() { return m_block.empty() ? nullptr : m_block.data(); }
    int GetSize() const { return static_cast<int>(m_block.size()); }

private:
    std::vector<uint8_t> m_block;
};

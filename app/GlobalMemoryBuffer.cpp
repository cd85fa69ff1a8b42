/*
 * Holds one zero-filled block; each Alloc or Free invalidates pointers handed out earlier.
 */
#include "app/GlobalMemoryBuffer.h"

uint8_t* GlobalMemoryBuffer::Alloc(int size) {
    Free();
    if (size <= 0) return nullptr;
    m_block.assign(static_cast<size_t>(size), 0);
    return m_block.data();
}

void GlobalMemoryBuffer::Free() {
    m_block.clear();
    m_block.shrink_to_fit();
}

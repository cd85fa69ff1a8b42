/*
 * Gives a buffer one zeroed heap block, freeing the old one first, so a refused or failed request
 * leaves it empty.
 */
#include "data/DataBuffer.h"

#include <new>

uint8_t* DataBuffer::Alloc(int32_t length) {
    Free();
    if (length <= 0) return nullptr;
    m_pData.reset(new (std::nothrow) uint8_t[static_cast<size_t>(length)]());
    if (m_pData) m_nLength = length;
    return m_pData.get();
}

char* DataBuffer::AllocText(int32_t length) {
    Free();
    if (length <= 0 || length == INT32_MAX) return nullptr;
    // The extra byte is the closing zero and is not counted in m_nLength.
    m_pData.reset(new (std::nothrow) uint8_t[static_cast<size_t>(length) + 1]());
    if (m_pData) m_nLength = length;
    return reinterpret_cast<char*>(m_pData.get());
}

void DataBuffer::Free() {
    m_pData.reset();
    m_nLength = 0;
}

/*
 * Stores bytes in a vector whose length is the capacity, with the used part counted apart.
 */
#include "app/ByteVector.h"

#include <cstring>

void ByteVector::Init() {
    m_block.assign(10, 0);
    m_size = 0;
}

void ByteVector::Grow() { m_block.resize(m_block.size() * 2); }

void ByteVector::PushByte(BYTE value) {
    if (m_size >= m_block.size()) Grow();
    m_block[m_size++] = value;
}

ByteVector& ByteVector::Append(const void* data, size_t n) {
    if (!data || n == 0) return *this;
    while (m_size + n >= m_block.size()) Grow();
    // Ten bytes added to an empty block find it grown to 20.
    std::memcpy(m_block.data() + m_size, data, n);
    m_size += n;
    return *this;
}

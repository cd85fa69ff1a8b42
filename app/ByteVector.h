// ByteVector: a growable byte block for network reading. It starts with
// room for 10 bytes and doubles; Append always leaves at least one spare
// byte after the data.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/WinTypes.h"

class ByteVector {
public:
    ByteVector() { Init(); }

    // Capacity 10, no data.
    void Init();
    void Grow();
    void PushByte(BYTE value);
    ByteVector& Append(const void* data, size_t n);

    const BYTE* Data() const { return m_block.data(); }
    size_t Size() const { return m_size; }
    size_t Capacity() const { return m_block.size(); }

private:
    std::vector<BYTE> m_block;
    size_t m_size = 0;
};

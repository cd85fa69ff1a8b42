// DataBuffer: an owned byte block with a 32-bit length, in which answers,
// file images and packets travel through the store.
#pragma once

#include <cstdint>
#include <memory>


class DataBuffer {
public:
    DataBuffer() = default;
    DataBuffer(DataBuffer&&) noexcept = default;
    DataBuffer& operator=(DataBuffer&&) noexcept = default;

    uint8_t* GetData() { return m_pData.get(); }
    const uint8_t* GetData() const { return m_pData.get(); }
    int32_t GetLength() const { return m_nLength; }

    // Frees the old data; a positive length gives that many zero bytes
    // (returned), another length or a failed allocation null.
    uint8_t* Alloc(int32_t length);
    // Frees the old data; a positive length gives length + 1 zero bytes
    // (a terminated text of that length).
    char* AllocText(int32_t length);
    void Free();
    void Release() { Free(); }
    // A fresh buffer holds nothing; owned data is freed, never leaked.
    void Clear() { Free(); }

private:
    std::unique_ptr<uint8_t[]> m_pData;
    int32_t m_nLength = 0;
};

// ByteBuffer: an owned, growable block of bytes with a 32-bit size, in which
// answers and file images travel. Two process-wide hooks may replace the
// allocator (both unset by default); a block from the allocation hook is
// used as it comes, one from the program's allocator is zero-filled.
//
// Rules kept here:
// - Resize to the current size zero-fills the block; to another size it
//   frees and allocates anew (the old contents are gone).
// - Append keeps the old bytes and adds the new ones after them. When the
//   allocation fails (a hook answering null) it returns 0 and the buffer
//   keeps its old contents.
#pragma once

#include <cstdint>

class ByteBuffer {
public:
    using AllocHook = void* (*)(int size, int reserved);
    using ReleaseHook = void (*)(void* block, int reserved);

    ByteBuffer() = default;
    ~ByteBuffer() { Free(); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;

    uint8_t* GetData() { return m_pData; }
    const uint8_t* GetData() const { return m_pData; }
    int GetSize() const { return m_nSize; }
    bool IsEmpty() const { return !m_pData || m_nSize <= 0; }

    void Free();
    void Resize(int size);
    // 1 when appended; 0 for null data, a length of 0 or less, or a failed
    // allocation (contents unchanged).
    int Append(const void* data, int length);

    // Installs the hooks (null restores the program's allocator).
    static void SetHooks(AllocHook alloc, ReleaseHook release);

private:
    static uint8_t* Allocate(int size);
    static void Release(uint8_t* block);

    uint8_t* m_pData = nullptr;
    int32_t m_nSize = 0;
};

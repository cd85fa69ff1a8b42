/*
 * Manages an owned block through an allocator pair that process-wide hooks can replace. Resize,
 * Append, move assignment and destruction give up the old block through Free, which calls
 * whichever release hook is installed at that moment. The hooks must therefore suit blocks that
 * are already held when they are changed.
 */
#include "app/ByteBuffer.h"
#include "app/BufferHooks.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
std::atomic<ByteBuffer::AllocHook> g_allocHook{nullptr};
std::atomic<ByteBuffer::ReleaseHook> g_releaseHook{nullptr};
}  // namespace

void ByteBuffer::SetHooks(AllocHook alloc, ReleaseHook release) {
    g_allocHook = alloc;
    g_releaseHook = release;
}

ByteBuffer::ReleaseHook InstalledReleaseHook() { return g_releaseHook.load(); }

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)), m_nSize(std::exchange(other.m_nSize, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        Free();
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
    }
    return *this;
}

uint8_t* ByteBuffer::Allocate(int size) {
    if (AllocHook hook = g_allocHook.load()) return static_cast<uint8_t*>(hook(size, 0));
    return static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
}

void ByteBuffer::Release(uint8_t* block) {
    if (ReleaseHook hook = g_releaseHook.load()) {
        hook(block, 0);
        return;
    }
    std::free(block);
}

void ByteBuffer::Free() {
    // An installed release hook is called even for a null block, so it must accept null.
    if (m_pData || g_releaseHook.load()) Release(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
}

void ByteBuffer::Resize(int size) {
    if (size <= 0) {
        Free();
        return;
    }
    if (m_pData && size == m_nSize) {
        std::memset(m_pData, 0, static_cast<size_t>(size));
        return;
    }
    Free();
    m_pData = Allocate(size);
    // A failed allocation leaves an empty buffer, as the old block is already gone.
    m_nSize = m_pData ? size : 0;
}

int ByteBuffer::Append(const void* data, int length) {
    if (!data || length <= 0) return 0;
    const int old = IsEmpty() ? 0 : m_nSize;
    if (old > INT32_MAX - length) return 0;
    // The new block is filled before the old one is freed, so a failure changes nothing and data
    // may point into this buffer.
    uint8_t* block = Allocate(old + length);
    if (!block) return 0;
    if (old) std::memcpy(block, m_pData, static_cast<size_t>(old));
    std::memcpy(block + old, data, static_cast<size_t>(length));
    Free();
    m_pData = block;
    m_nSize = old + length;
    return 1;
}

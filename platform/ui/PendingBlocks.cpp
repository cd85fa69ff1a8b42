/*
 * Counts posted blocks and bytes under one mutex: Add raises the counts, Done lowers them and
 * wakes the waiters, and WaitForRoom sleeps until both are within their limits. The stop flag is
 * shared by all instances, the closed flag belongs to one.
 */
#include "platform/ui/PendingBlocks.h"

#include <atomic>

namespace {

std::atomic<bool> g_producersStopped{false};

}  // namespace

PendingBlocks::PendingBlocks(size_t maxBlocks, size_t maxBytes) : m_maxBlocks(maxBlocks), m_maxBytes(maxBytes) {}

std::shared_ptr<PendingBlocks> PendingBlocks::Create(size_t maxBlocks, size_t maxBytes) {
    return std::shared_ptr<PendingBlocks>(new PendingBlocks(maxBlocks, maxBytes));
}

void PendingBlocks::Add(size_t bytes) {
    std::lock_guard<std::mutex> g(m_lock);
    ++m_blocks;
    m_bytes += bytes;
}

void PendingBlocks::Done(size_t bytes) {
    {
        std::lock_guard<std::mutex> g(m_lock);
        if (m_blocks > 0) --m_blocks;
        // Held at zero because the unsigned count would wrap: Done(10) with 4 bytes counted leaves
        // 0.
        m_bytes = bytes > m_bytes ? 0 : m_bytes - bytes;
    }
    m_room.notify_all();
}

bool PendingBlocks::WaitForRoom(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> g(m_lock);
    // A stopped producer still waits out its timeout: its caller loops on
    // false until it is told to end, and must not spin meanwhile.
    return m_room.wait_for(g, timeout, [this] {
        return !g_producersStopped.load() && m_blocks <= m_maxBlocks && m_bytes <= m_maxBytes;
    });
}

void PendingBlocks::Close() {
    m_closed = true;
    m_room.notify_all();
}

// Needs no wake-up, as the flag can only make the waiters' condition false.
void PendingBlocks::StopAllProducers() { g_producersStopped = true; }

bool PendingBlocks::ProducersStopped() { return g_producersStopped.load(); }

void PendingBlocks::ResetProducersForTesting() { g_producersStopped = false; }

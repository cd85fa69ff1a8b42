#include "platform/ui/PendingBlocks.h"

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
        m_bytes = bytes > m_bytes ? 0 : m_bytes - bytes;
    }
    m_room.notify_all();
}

bool PendingBlocks::WaitForRoom(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> g(m_lock);
    return m_room.wait_for(g, timeout, [this] { return m_blocks <= m_maxBlocks && m_bytes <= m_maxBytes; });
}

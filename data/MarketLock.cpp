#include "data/MarketLock.h"

#include <atomic>
#include <thread>  // std::chrono; <chrono> itself does not build with the GBK execution charset
#include <shared_mutex>
#include <stdexcept>

namespace {

std::shared_mutex& Mutex() {
    static std::shared_mutex m;
    return m;
}

thread_local int t_readDepth = 0;
thread_local int t_writeDepth = 0;

std::atomic<int64_t> g_writeCount{0};
std::atomic<int64_t> g_writeTotalNs{0};
std::atomic<int64_t> g_writeMaxNs{0};

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

MarketReadLock::MarketReadLock() : m_owner(t_readDepth == 0 && t_writeDepth == 0) {
    if (m_owner) Mutex().lock_shared();
    ++t_readDepth;
}

MarketReadLock::~MarketReadLock() {
    --t_readDepth;
    if (m_owner) Mutex().unlock_shared();
}

MarketWriteLock::MarketWriteLock() : m_owner(t_writeDepth == 0) {
    if (m_owner) {
        // Upgrading a read lock would wait for ourselves forever.
        if (t_readDepth > 0) throw std::logic_error("market write lock requested under a read lock");
        Mutex().lock();
        m_startNs = NowNs();
    }
    ++t_writeDepth;
}

MarketWriteLock::~MarketWriteLock() {
    --t_writeDepth;
    if (!m_owner) return;
    int64_t held = NowNs() - m_startNs;
    Mutex().unlock();
    g_writeCount.fetch_add(1, std::memory_order_relaxed);
    g_writeTotalNs.fetch_add(held, std::memory_order_relaxed);
    int64_t prev = g_writeMaxNs.load(std::memory_order_relaxed);
    while (held > prev && !g_writeMaxNs.compare_exchange_weak(prev, held, std::memory_order_relaxed)) {
    }
}

MarketWriteLockStats GetMarketWriteLockStats() {
    return {g_writeCount.load(), g_writeTotalNs.load(), g_writeMaxNs.load()};
}

void ResetMarketWriteLockStats() {
    g_writeCount = 0;
    g_writeTotalNs = 0;
    g_writeMaxNs = 0;
}

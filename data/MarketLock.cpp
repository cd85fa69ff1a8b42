#include "data/MarketLock.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <thread>  // std::chrono; <chrono> itself does not build with the GBK execution charset
#include <vector>

#include "data/CodeDirectory.h"
#include "platform/ProcessBarrier.h"

namespace {

// A reader-writer lock light enough for look-ups that take it millions of
// times a second. Each reading thread has a slot of its own that says it
// is inside; a reader marks its slot, then checks the writer flag; a writer
// raises the flag, then waits until no slot is marked. Neither side writes
// a word the other side's threads write, so readers never contend with
// each other. The store-then-load order on both sides is what makes it
// safe; readers order theirs with a compiler barrier only and the writer,
// which is rare (a code-table package), makes it hold on every thread with
// a process-wide barrier; where the system has none, readers use a fence.
// Readers back off while a writer holds or waits for the lock, so writers
// are never starved. Writers take turns through a mutex of their own.
struct alignas(64) ReaderSlot {
    std::atomic<uint32_t> inside{0};
};

// The slots of every thread that has read. A slot is never freed nor
// given to another thread: a thread may still search while its own
// thread-local objects are destroyed, and the list only grows by the
// threads that ever searched (a writer skips an unmarked slot at once).
struct SlotList {
    std::mutex lock;
    std::vector<ReaderSlot*> slots;
};
SlotList& Slots() {
    static auto* list = new SlotList;
    return *list;
}

thread_local ReaderSlot* t_slot = nullptr;

ReaderSlot* MySlot() {
    if (!t_slot) {
        auto* slot = new ReaderSlot;
        std::lock_guard<std::mutex> g(Slots().lock);
        Slots().slots.push_back(slot);
        t_slot = slot;
    }
    return t_slot;
}

std::atomic<uint32_t> g_writer{0};

bool Asymmetric() {
    static const bool asymmetric = processbarrier::Available();
    return asymmetric;
}

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer cannot see the order the process-wide barrier
// gives; under it the lock is a plain shared mutex.
std::shared_mutex& SanitizedLock() {
    static std::shared_mutex m;
    return m;
}
void ReadLock() { SanitizedLock().lock_shared(); }
void ReadUnlock() { SanitizedLock().unlock_shared(); }
void WriteLock() { SanitizedLock().lock(); }
void WriteUnlock() { SanitizedLock().unlock(); }
#else
void ReadLock() {
    ReaderSlot* slot = MySlot();
    const bool asymmetric = Asymmetric();
    for (;;) {
        slot->inside.store(1, std::memory_order_relaxed);
        if (asymmetric) std::atomic_signal_fence(std::memory_order_seq_cst);
        else std::atomic_thread_fence(std::memory_order_seq_cst);
        if (!g_writer.load(std::memory_order_acquire)) return;
        slot->inside.store(0, std::memory_order_release);
        for (uint32_t w = g_writer.load(std::memory_order_acquire); w; w = g_writer.load(std::memory_order_acquire))
            g_writer.wait(w, std::memory_order_acquire);
    }
}

void ReadUnlock() { t_slot->inside.store(0, std::memory_order_release); }

std::mutex& WriterTurn() {
    static std::mutex m;
    return m;
}

void WriteLock() {
    WriterTurn().lock();
    g_writer.store(1, std::memory_order_relaxed);
    if (Asymmetric()) processbarrier::ProcessWideBarrier();
    else std::atomic_thread_fence(std::memory_order_seq_cst);
    std::lock_guard<std::mutex> g(Slots().lock);
    for (ReaderSlot* slot : Slots().slots)
        for (int spins = 0; slot->inside.load(std::memory_order_acquire); ++spins) {
            // Readers hold the lock for a look-up or two: spin a little,
            // then let them run.
            if (spins > 100) std::this_thread::yield();
        }
}

void WriteUnlock() {
    g_writer.store(0, std::memory_order_release);
    g_writer.notify_all();
    WriterTurn().unlock();
}
#endif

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
    if (m_owner) ReadLock();
    ++t_readDepth;
}

MarketReadLock::~MarketReadLock() {
    --t_readDepth;
    if (m_owner) ReadUnlock();
}

MarketWriteLock::MarketWriteLock() : m_owner(t_writeDepth == 0) {
    if (m_owner) {
        // Upgrading a read lock would wait for ourselves forever.
        if (t_readDepth > 0) throw std::logic_error("market write lock requested under a read lock");
        WriteLock();
        // No reader is inside: the cached code directory can go.
        DropCodeDirectories();
        m_startNs = NowNs();
    }
    ++t_writeDepth;
}

MarketWriteLock::~MarketWriteLock() {
    --t_writeDepth;
    if (!m_owner) return;
    int64_t held = NowNs() - m_startNs;
    WriteUnlock();
    g_writeCount.fetch_add(1, std::memory_order_relaxed);
    g_writeTotalNs.fetch_add(held, std::memory_order_relaxed);
    int64_t prev = g_writeMaxNs.load(std::memory_order_relaxed);
    while (held > prev && !g_writeMaxNs.compare_exchange_weak(prev, held, std::memory_order_relaxed)) {
    }
}

bool HoldsMarketWriteLock() { return t_writeDepth > 0; }

MarketWriteLockStats GetMarketWriteLockStats() {
    return {g_writeCount.load(), g_writeTotalNs.load(), g_writeMaxNs.load()};
}

void ResetMarketWriteLockStats() {
    g_writeCount = 0;
    g_writeTotalNs = 0;
    g_writeMaxNs = 0;
}

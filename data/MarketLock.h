// The one reader-writer lock over the market registry, the markets' stock
// tables and their text indexes. The code-table worker writes while the GUI
// and formula workers search.
//
// Every public operation of the market code takes the lock it needs itself;
// the locks nest per thread (an inner read or write lock inside a lock the
// thread already holds does nothing), so public operations can call each
// other. A thread holding only a read lock must not ask for a write lock.
// MarketInfo's member operations do not lock: whoever calls them directly
// holds a MarketReadLock or MarketWriteLock around the calls.
#pragma once

#include <cstdint>

class MarketReadLock {
public:
    MarketReadLock();
    ~MarketReadLock();
    MarketReadLock(const MarketReadLock&) = delete;
    MarketReadLock& operator=(const MarketReadLock&) = delete;

private:
    bool m_owner;
};

class MarketWriteLock {
public:
    MarketWriteLock();
    ~MarketWriteLock();
    MarketWriteLock(const MarketWriteLock&) = delete;
    MarketWriteLock& operator=(const MarketWriteLock&) = delete;

private:
    bool m_owner;
    int64_t m_startNs = 0;
};

// Whether the calling thread holds the market write lock.
bool HoldsMarketWriteLock();

// How long writers held the lock (outermost write locks only), for
// measurements.
struct MarketWriteLockStats {
    int64_t count = 0;
    int64_t totalNs = 0;
    int64_t maxNs = 0;
};
MarketWriteLockStats GetMarketWriteLockStats();
void ResetMarketWriteLockStats();

#include "formula/DllFunctionCache.h"

DllCacheMap& GetDllFunctionCache() {
    static DllCacheMap cache;
    return cache;
}

std::mutex& GetDllFunctionCacheLock() {
    static std::mutex lock;
    return lock;
}

void ClearDllCache() {
    DllCacheMap entries;
    {
        std::lock_guard<std::mutex> guard(GetDllFunctionCacheLock());
        entries.swap(GetDllFunctionCache());
    }
    // Entries are deleted outside the lock: a library's clean-up may itself
    // reach the cache.
}

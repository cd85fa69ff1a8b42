// The process-wide cache of the user-library call: one entry per
// lower-cased library file name, each an object that owns what it loaded.
// Formula evaluations on the GUI thread and on task threads share it, so
// every use holds its lock.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/Object.h"

using DllCacheMap = std::unordered_map<std::string, std::unique_ptr<CObject>>;

// The cache and its lock (made on first use, destroyed at exit).
DllCacheMap& GetDllFunctionCache();
std::mutex& GetDllFunctionCacheLock();

// Deletes every entry (each releases its library) and empties the cache.
void ClearDllCache();

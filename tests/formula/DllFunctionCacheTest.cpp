/*
 * Checks that ClearDllCache destroys the entries the shared DLL cache owns and leaves the map
 * empty, by having each entry count its own destruction.
 */
#include "formula/DllFunctionCache.h"

#include <gtest/gtest.h>

namespace {

struct Entry : CObject {
    explicit Entry(int* deaths) : deaths(deaths) {}
    ~Entry() override { ++*deaths; }
    int* deaths;
};

}  // namespace

TEST(DllFunctionCache, ClearDeletesEveryEntryAndEmptiesTheCache) {
    int deaths = 0;
    {
        std::lock_guard<std::mutex> guard(GetDllFunctionCacheLock());
        GetDllFunctionCache()["user.dll"] = std::make_unique<Entry>(&deaths);
        GetDllFunctionCache()["other.dll"] = std::make_unique<Entry>(&deaths);
    }
    // Called after the guard's block has ended, so this thread no longer holds the lock.
    ClearDllCache();
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(GetDllFunctionCache().empty());
    ClearDllCache();  // an empty cache stays empty
    EXPECT_EQ(deaths, 2);
}

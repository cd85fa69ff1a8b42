/*
 * Checks when a TaskValueRecord gives up its attached object: on destruction, if a release hook is
 * installed, but not on Init. The hook belongs to ByteBuffer and is shared, so ReleaseHookScope
 * installs it for one test and removes it afterwards. RecordRelease just notes its calls in
 * g_released and frees nothing, which lets a local int stand in for the object.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/ByteBuffer.h"
#include "app/TaskValueRecord.h"

namespace {
std::vector<std::pair<void*, int>> g_released;
void RecordRelease(void* block, int kind) { g_released.emplace_back(block, kind); }

struct ReleaseHookScope {
    explicit ReleaseHookScope(ByteBuffer::ReleaseHook hook) {
        g_released.clear();
        ByteBuffer::SetHooks(nullptr, hook);
    }
    // Runs on an early return from a failed assertion too, so no later test calls into this log.
    ~ReleaseHookScope() { ByteBuffer::SetHooks(nullptr, nullptr); }
};
}  // namespace

TEST(TaskValueRecordTest, DestructionReleasesOnlyAnAttachedObjectAndOnlyThroughAnInstalledHook) {
    int object = 0;
    struct Case {
        bool attach;
        bool hook;
        size_t releases;
    };
    // A release needs both an attached object and a hook, so one of the four combinations counts
    // 1.
    for (const Case& c : {Case{false, true, 0}, Case{true, true, 1}, Case{true, false, 0}, Case{false, false, 0}}) {
        SCOPED_TRACE(testing::Message() << "attach " << c.attach << " hook " << c.hook);
        ReleaseHookScope scope(c.hook ? RecordRelease : nullptr);
        {
            // The inner block destroys the record while the hook is still installed and before the
            // log is read.
            TaskValueRecord record;
            if (c.attach) record.m_pAttached = &object;
        }
        // Stops the test on a wrong count, since the checks below read entry 0.
        ASSERT_EQ(g_released.size(), c.releases);
        if (c.releases) {
            EXPECT_EQ(g_released[0].first, &object);
            EXPECT_EQ(g_released[0].second, TaskValueRecord::kReleaseKind);
        }
    }
}

TEST(TaskValueRecordTest, InitClearsEveryFieldWithoutReleasing) {
    ReleaseHookScope scope(RecordRelease);
    int object = 0;
    std::vector<StockInfo*> stocks;
    TaskValueRecord record;
    record.m_dValue = 4096.0;
    record.m_pAttached = &object;
    record.m_nKind = 29903;
    record.m_pStocks = &stocks;
    record.m_pszBarTime = "10:30";
    // Init returns the record itself, so a call can be chained.
    EXPECT_EQ(&record.Init(), &record);
    EXPECT_EQ(record.m_dValue, 0.0);
    EXPECT_EQ(record.m_pAttached, nullptr);
    EXPECT_EQ(record.m_nKind, 0);
    EXPECT_EQ(record.m_pStocks, nullptr);
    EXPECT_EQ(record.m_pPeriods, nullptr);
    EXPECT_EQ(record.m_pszBarTime, nullptr);
    // Init just forgets the pointer. Whoever attached the object still has to release it.
    EXPECT_TRUE(g_released.empty());
}

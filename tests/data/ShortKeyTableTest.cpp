/*
 * Runs a ShortKeyTable and a std::unordered_map through one repeatable sequence of inserts and
 * erases, comparing the results of each call and, at intervals, the whole contents.
 */
#include "data/ShortKeyTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>

namespace {

// Random inserts and erases (keys from a small range, so runs collide and
// erases shift entries back) agree with std::unordered_map at every step.
TEST(ShortKeyTableTest, AgreesWithAStandardMapThroughInsertsAndErases) {
    ShortKeyTable table;
    std::unordered_map<uint64_t, int32_t> reference;
    uint32_t seed = 12345;
    auto next = [&seed] {
        // The fixed seed and wrapping 32-bit unsigned arithmetic give the same steps on each run,
        // so a failing step can be reproduced.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int step = 0; step < 20000; ++step) {
        // The remainder is taken before the product, which leaves 600 possible keys.
        const uint64_t key = next() % 600 * 0x0101010101ull;  // key 0 included
        if (next() % 3 == 0) {
            EXPECT_EQ(table.Erase(key), reference.erase(key) == 1);
        } else {
            const int32_t value = static_cast<int32_t>(step);
            // emplace keeps the old value for a key already present, so a duplicate Insert must
            // return false and leave the stored value alone.
            EXPECT_EQ(table.Insert(key, value), reference.emplace(key, value).second);
        }
        if (step % 97 == 0) {
            ASSERT_EQ(table.Size(), reference.size());
            for (uint64_t k = 0; k < 600; ++k) {
                const uint64_t probe = k * 0x0101010101ull;
                const auto it = reference.find(probe);
                const int32_t* found = table.Find(probe);
                // Stops the test on a mismatch, so it is not end() when it->second is read below.
                ASSERT_EQ(found != nullptr, it != reference.end()) << step << " " << k;
                if (found) {
                    EXPECT_EQ(*found, it->second);
                }
            }
        }
    }
    table.Clear();
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_FALSE(table.Erase(0));
}

}  // namespace

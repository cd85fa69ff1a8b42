// ValueSlot: set and compare, and the block's way in and out through the
// host's value allocator.
#include <gtest/gtest.h>

#include <vector>

#include "app/FormulaNumber.h"
#include "app/ValueSlot.h"

namespace {

// The counting hooks are free functions, so their records live at file scope. The test that uses
// them clears them first.
std::vector<void*> g_given, g_returned;

void* CountingAlloc(intptr_t size, int kind) {
    // Passes the request on to the real allocator, so the slot works on a genuine block while its
    // address is noted.
    void* block = FormulaValueAlloc(size, kind);
    g_given.push_back(block);
    return block;
}
void CountingFree(void* block, int kind) {
    // Only the address is kept; the block is gone after the next line and must not be read through
    // this list.
    g_returned.push_back(block);
    FormulaValueFree(block, kind);
}

TEST(ValueSlotTest, SetThenCompare) {
    // With both allocators null the slot must still be able to store and compare.
    SetValueAllocators(nullptr, nullptr);
    ValueSlot slot;
    // A slot that has not been set matches nothing.
    EXPECT_FALSE(slot.Compare(2, "abc"));
    slot.Set(1, 2, "abc");
    EXPECT_TRUE(slot.Compare(2, "abc"));
    EXPECT_FALSE(slot.Compare(3, "abc"));
    EXPECT_FALSE(slot.Compare(2, "abd"));
    slot.Set(1, 2, "a text longer than the thirty-one bytes the block keeps");
    // The expected text is the first 31 characters of the one set; the rest is cut off.
    EXPECT_TRUE(slot.Compare(2, "a text longer than the thirty-o"));
    // Released before the allocators are put back, so the block does not end up with a different
    // pair from the one it was made under.
    slot.Release();
    EXPECT_FALSE(slot.HasBlock());
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
}

TEST(ValueSlotTest, TheBlockComesFromTheAllocatorAndGoesBack) {
    g_given.clear(), g_returned.clear();
    SetValueAllocators(&CountingAlloc, &CountingFree);
    {
        // The inner scope ends the slot's life while the counting pair is still installed, so its
        // destructor's return of the block is recorded.
        ValueSlot slot;
        slot.Set(1, 2, "abc");
        ASSERT_EQ(g_given.size(), 1u);
        EXPECT_EQ(slot.Block(), g_given[0]);
        slot.Set(4, 5, "x");  // the same block again
        EXPECT_EQ(g_given.size(), 1u);
    }
    ASSERT_EQ(g_returned.size(), 1u);
    EXPECT_EQ(g_returned[0], g_given[0]);
    // The pair is shared by the whole process, so the normal one has to be back before another
    // test runs.
    SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
}

}  // namespace

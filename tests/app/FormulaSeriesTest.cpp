/*
 * Checks where a FormulaSeries gets its values: from a shared pool entry, from an array of its
 * own, or from items borrowed from the caller. Several tests remember an array's address and
 * expect the next series to receive the same one, to show that nothing of the previous user
 * remains on it. The pool is shared by all series, so a test on its use compares busy counts
 * before and after.
 */
#include "app/FormulaSeries.h"

#include "app/OutputLine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

class FormulaSeriesTest : public ::testing::Test {
protected:
    // Installs the allocators before each test, ahead of any series that needs an array of its
    // own.
    void SetUp() override { SetValueAllocators(FormulaValueAlloc, FormulaValueFree); }
};

// True for an empty series as well, so it says nothing about the count. Exact comparison works
// because the values are stored and not computed.
bool AllEqual(const FormulaSeries& s, double v) {
    for (int i = 0; i < s.GetCount(); ++i)
        if (s.GetValues()[i].m_dValue != v) return false;
    return true;
}

TEST_F(FormulaSeriesTest, LargeRequestsSkipThePoolSmallOnesUseIt) {
    FormulaSeries large;
    // 2000 items get an array of their own and 1800 below still fit a pool entry, so the switch
    // lies between them.
    large.Alloc(2000, InvalidFormulaValue);
    EXPECT_FALSE(large.IsPoolBacked());
    ASSERT_EQ(large.GetCount(), 2000);
    EXPECT_TRUE(AllEqual(large, InvalidFormulaValue));

    FormulaSeries small;
    small.Alloc(1800, 5.0);
    EXPECT_TRUE(small.IsPoolBacked());
    EXPECT_EQ(small.GetCount(), 1800);
    EXPECT_TRUE(AllEqual(small, 5.0));
    EXPECT_EQ(FormulaSeries::PoolSize(), 300);
}

TEST_F(FormulaSeriesTest, WithEveryEntryBorrowedThePlainPathServes) {
    // Held by pointer, so the series stay where they are while the vector grows.
    std::vector<std::unique_ptr<FormulaSeries>> holders;
    while (FormulaSeries::PoolBusyCount() < FormulaSeries::kPoolEntries) {
        holders.push_back(std::make_unique<FormulaSeries>());
        holders.back()->Alloc(10, 0.0);
        // Also ends the loop: if a series fell back to the plain path, the busy count would stop
        // rising and the loop would never finish.
        ASSERT_TRUE(holders.back()->IsPoolBacked());
    }
    FormulaSeries extra;
    extra.Alloc(100, 3.0);
    EXPECT_FALSE(extra.IsPoolBacked());
    ASSERT_EQ(extra.GetCount(), 100);
    EXPECT_TRUE(AllEqual(extra, 3.0));

    holders.pop_back();  // returning one entry makes it available again
    FormulaSeries again;
    again.Alloc(100, 0.0);
    EXPECT_TRUE(again.IsPoolBacked());
}

TEST_F(FormulaSeriesTest, ASeriesHoldsAtMostOneEntry) {
    const int busyBefore = FormulaSeries::PoolBusyCount();
    FormulaSeries s;
    // 500 rounds are more than the 300 entries, so keeping one per call would use up the pool.
    for (int i = 0; i < 500; ++i) s.Alloc(100, i);
    EXPECT_EQ(FormulaSeries::PoolBusyCount(), busyBefore + 1);
    // Gives the entry back at once, without waiting for the destructor.
    s.Free();
    EXPECT_EQ(FormulaSeries::PoolBusyCount(), busyBefore);
    EXPECT_EQ(s.GetValues(), nullptr);
}

TEST_F(FormulaSeriesTest, PoolPathDropsTheAttachmentsOfThePreviousBorrower) {
    FormulaNumber* array = nullptr;
    {
        FormulaSeries first;
        // With false as the last argument each item carries the text, so the last one, 19, has it
        // too.
        first.AllocText(20, "abc", false);
        ASSERT_TRUE(first.HasTextAt(19));
        array = first.GetValues();
    }
    FormulaSeries second;
    second.Alloc(20, InvalidFormulaValue);
    ASSERT_EQ(second.GetValues(), array);  // the same (first free) entry
    for (int i = 0; i < 20; ++i) {
        EXPECT_FALSE(second.HasTextAt(i));
        EXPECT_EQ(second.GetValues()[i].m_dValue, InvalidFormulaValue);
    }
}

TEST_F(FormulaSeriesTest, PoolPathDropsAttachmentsPastTheNewCountToo) {
    FormulaNumber* array = nullptr;
    {
        FormulaSeries first;
        first.AllocText(20, "abc", false);
        array = first.GetValues();
    }
    FormulaSeries second;
    second.Alloc(10, 1.0);
    ASSERT_EQ(second.GetValues(), array);
    // Reads through the array because the count is now 10 and HasTextAt refuses indexes past it.
    // The entry is still held by the second series here.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(array[i].m_pAttached, nullptr) << i;
}

TEST_F(FormulaSeriesTest, ReusedLargeArraysComeBackWithoutAttachments) {
    // An array given back by a series or an output line is the next one of
    // its size on this thread; a drawing or text on it must not come along.
    FormulaNumber* first = nullptr;
    {
        FormulaSeries drawn;
        drawn.Alloc(2000, 1.0);
        first = drawn.GetValues();
        drawn.SetTextAt("old", 1999);
        ASSERT_TRUE(drawn.HasTextAt(1999));
    }
    FormulaSeries overwritten;
    // AllocForOverwrite takes no fill value, so only the attachment is checked.
    ASSERT_EQ(overwritten.AllocForOverwrite(2000), first);
    EXPECT_EQ(overwritten.GetValues()[1999].m_pAttached, nullptr);

    COutputLine line;
    int count = 0;
    // Ownership moves to the caller and the series is left empty; Adopt then passes it on to the
    // output line, so the array has one owner at a time.
    FormulaNumber* owned = overwritten.DetachValues(&count);
    ASSERT_EQ(owned, first);
    EXPECT_EQ(overwritten.GetValues(), nullptr);
    line.Adopt(owned, count);
    EXPECT_EQ(line.GetCapacity(), 2000);
    line.GetValues()[5].Attach(nullptr);
    // Returns the array for reuse, which is why the next series of 2000 items gets the same
    // address.
    line.FreeValues();
    FormulaSeries again;
    again.Alloc(2000, InvalidFormulaValue);
    EXPECT_EQ(again.GetValues(), first);
    EXPECT_EQ(again.GetValues()[5].m_pAttached, nullptr);
    EXPECT_TRUE(AllEqual(again, InvalidFormulaValue));
}

TEST_F(FormulaSeriesTest, OnlyOwnArraysAreDetached) {
    // The -1 shows at the end that a refused detach does not touch the count.
    int count = -1;
    FormulaSeries pooled;
    pooled.Alloc(100, 0.0);
    ASSERT_TRUE(pooled.IsPoolBacked());
    EXPECT_EQ(pooled.DetachValues(&count), nullptr);
    // Declared before the series that borrows it, so it is destroyed after it.
    FormulaNumber outside[3];
    FormulaSeries borrowed;
    borrowed.Borrow(outside, 3);
    EXPECT_EQ(borrowed.DetachValues(&count), nullptr);
    EXPECT_EQ(borrowed.GetValues(), outside);
    EXPECT_EQ(count, -1);
}

TEST_F(FormulaSeriesTest, BorrowedItemsAreNeverFreedNorOverwritten) {
    std::vector<FormulaNumber> external(2000, FormulaNumber(1.5));
    {
        FormulaSeries s;
        s.Borrow(external.data(), 2000);
        EXPECT_TRUE(s.TestFlags(FormulaSeries::kBorrowedItems));
        // Same count on the plain path: the series takes storage of its own.
        s.Alloc(2000, 7.0);
        EXPECT_NE(s.GetValues(), external.data());
        EXPECT_TRUE(AllEqual(s, 7.0));
        EXPECT_FALSE(s.TestFlags(FormulaSeries::kBorrowedItems));
        // Borrowed again so that the destructor runs on outside items; the loop below checks that
        // they are intact.
        s.Borrow(external.data(), 2000);
    }
    for (const FormulaNumber& n : external) ASSERT_EQ(n.m_dValue, 1.5);
}

TEST_F(FormulaSeriesTest, TextsOnItems) {
    FormulaSeries s;
    // With true as the last argument only the first item gets the text.
    s.AllocText(5, "涨停", true);
    EXPECT_EQ(s.GetTextAt(0), "涨停");
    EXPECT_EQ(s.GetTextAt(1), "");
    EXPECT_FALSE(s.HasTextAt(-1));
    EXPECT_FALSE(s.HasTextAt(5));
    s.SetTextAt("B", 3);
    EXPECT_EQ(s.JoinTexts(), "涨停B");

    FormulaSeries copy;
    copy.CopyFrom(&s);
    EXPECT_EQ(copy.GetCount(), 5);
    // The copy takes the count but leaves the texts behind.
    EXPECT_FALSE(copy.HasTextAt(0));
}

TEST_F(FormulaSeriesTest, CopyOntoItselfKeepsTheValues) {
    for (int count : {100, 2000}) {  // pool entry and plain array
        FormulaSeries s;
        s.Alloc(count, 5.0);
        // Releasing or refilling the target first would destroy the source, since both are the
        // same series.
        s.CopyFrom(&s);
        ASSERT_EQ(s.GetCount(), count);
        EXPECT_TRUE(AllEqual(s, 5.0)) << count;
    }
}

TEST_F(FormulaSeriesTest, InitTakesTheContextOnly) {
    // Everything here differs from a fresh series, so the checks below show which parts Init takes
    // over: first, end and host, but not flags, index or values.
    FormulaSeries from(FormulaSeries::kOneBarRequest);
    from.m_nFirst = 3;
    from.m_nEnd = 400;
    from.m_pHost = &from;
    from.m_nIndex = 7;
    from.Alloc(10, 1.0);
    FormulaSeries s;
    s.Init(&from);
    EXPECT_EQ(s.m_nFirst, 3);
    EXPECT_EQ(s.m_nEnd, 400);
    EXPECT_EQ(s.m_pHost, &from);
    EXPECT_EQ(s.m_dwFlags, 0u);
    EXPECT_EQ(s.m_nIndex, 0);
    EXPECT_EQ(s.GetValues(), nullptr);
    EXPECT_EQ(s.m_Scalar.m_dValue, 0.0);
}

TEST_F(FormulaSeriesTest, ConcurrentBorrowersNeverShareAnEntry) {
    // The threads only count mismatches; the one check is made after they have finished.
    std::atomic<int> clashes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &clashes] {
            for (int round = 0; round < 300; ++round) {
                FormulaSeries s;
                // Each thread fills with its own number, so a different number in the array means
                // that two threads hold the same entry. The yield gives the others a chance to
                // write in between.
                s.Alloc(64, t);
                std::this_thread::yield();
                for (int i = 0; i < s.GetCount(); ++i)
                    if (s.GetValues()[i].m_dValue != t) ++clashes;
            }
        });
    }
    // Must come before the counter is read, and before it goes out of scope while threads still
    // refer to it.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(clashes.load(), 0);
}

}  // namespace

/*
 * Checks when the two buffer types keep their memory and when they replace it. Both take a size
 * plus a reserve, keep block and bytes while the request fits the capacity, and otherwise move to
 * a new zeroed block. Marker bytes written between calls tell a kept block from a new one.
 */
#include "app/RawBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool AllZero(const uint8_t* data, int n) { return std::all_of(data, data + n, [](uint8_t b) { return b == 0; }); }

TEST(RawBufferTest, SizingKeepsTheBlockUntilItIsTooSmall) {
    CRawBuffer buffer;
    ASSERT_EQ(buffer.SetSize(100, 0), 1);
    EXPECT_EQ(buffer.GetCapacity(), 100);
    EXPECT_TRUE(AllZero(buffer.GetData(), 100));
    buffer.GetData()[10] = 7;
    const uint8_t* first = buffer.GetData();

    ASSERT_EQ(buffer.SetSize(50, 0), 1);  // fits: same block, bytes kept
    EXPECT_EQ(buffer.GetData(), first);
    EXPECT_EQ(buffer.GetSize(), 50);
    EXPECT_EQ(buffer.GetData()[10], 7);

    // The capacity is size plus reserve, 200 + 56 = 256, and the reserve is zeroed too. The marker
    // 7 is not carried over.
    ASSERT_EQ(buffer.SetSize(200, 56), 1);  // too small: a new zeroed block
    EXPECT_EQ(buffer.GetCapacity(), 256);
    EXPECT_EQ(buffer.GetSize(), 200);
    EXPECT_TRUE(AllZero(buffer.GetData(), 256));

    for (int size : {0, -5}) {
        // Allocates again in each round so that there is a block for the zero or negative size to
        // release.
        ASSERT_EQ(buffer.SetSize(100, 0), 1);
        EXPECT_EQ(buffer.SetSize(size, 20), 0);
        EXPECT_EQ(buffer.GetData(), nullptr);
        EXPECT_EQ(buffer.GetSize(), 0);
        EXPECT_EQ(buffer.GetCapacity(), 0);
    }
}

TEST(RawBufferTest, BlocksCountBytesOrBarRecords) {
    ZeroBlock block;
    ASSERT_NE(block.Reserve(10, 6), nullptr);
    EXPECT_EQ(block.GetCapacity(), 16);
    block.GetData()[0] = 1;
    EXPECT_EQ(block.Reserve(16, 0)[0], 1);  // fits: kept
    // The same capacity in bar records is a larger block, zeroed anew.
    uint8_t* bars = block.ReserveBars(16, 360);
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(block.GetCapacity(), 376);
    EXPECT_TRUE(AllZero(bars, 376 * kBarRecordBytes));
    // A count of 0 releases the block even though 10 spare records are asked for.
    EXPECT_EQ(block.ReserveBars(0, 10), nullptr);
    EXPECT_EQ(block.GetCapacity(), 0);

    CRawBuffer buffer;
    ASSERT_EQ(buffer.SetSize(8, 0), 1);
    ASSERT_NE(buffer.Aux().Reserve(4, 0), nullptr);
    // Destroying the buffer releases its auxiliary block as well.
    buffer.Destroy();
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.Aux().GetData(), nullptr);
}

}  // namespace

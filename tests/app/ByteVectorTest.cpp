/*
 * Checks that ByteVector keeps single pushed bytes and appended blocks in order, with capacity to
 * spare after an append.
 */
#include "app/ByteVector.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Contents(const ByteVector& v) { return std::string(reinterpret_cast<const char*>(v.Data()), v.Size()); }

TEST(ByteVectorTest, BytesAndBlocksKeepTheirOrder) {
    ByteVector v;
    for (char c : std::string("0123456789A")) v.PushByte(static_cast<BYTE>(c));
    EXPECT_EQ(Contents(v), "0123456789A");
    v.Append("bcdefghijklmnopqrstuvwxyz", 25);
    EXPECT_EQ(Contents(v), "0123456789Abcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(v.Capacity(), v.Size());  // Append leaves a spare byte

    ByteVector fresh;
    fresh.Append("0123456789", 10);
    EXPECT_EQ(Contents(fresh), "0123456789");
    EXPECT_GT(fresh.Capacity(), 10u);
    // A null block is ignored whatever length comes with it, so the size stays 10.
    fresh.Append(nullptr, 5);
    EXPECT_EQ(fresh.Size(), 10u);
}

}  // namespace

/*
 * Checks that ByteBuffer grows by appending, zero-fills on Resize and keeps its old bytes when an
 * allocation is refused. The refusal comes from allocation hooks that HookScope installs for the
 * length of one scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "app/ByteBuffer.h"

namespace {
int g_refuseAbove = 1 << 30;
void* LimitedAlloc(int size, int) { return size > g_refuseAbove ? nullptr : std::malloc(static_cast<size_t>(size)); }
void PlainRelease(void* block, int) { std::free(block); }

struct HookScope {
    explicit HookScope(int limit) {
        g_refuseAbove = limit;
        ByteBuffer::SetHooks(LimitedAlloc, PlainRelease);
    }
    // The hooks are set on the class and not on one buffer, so leaving them in place would carry
    // the limit into later tests.
    ~HookScope() { ByteBuffer::SetHooks(nullptr, nullptr); }
};
}  // namespace

TEST(ByteBufferTest, AppendKeepsOrderAndARefusedAppendKeepsTheOldBytes) {
    ByteBuffer buffer;
    EXPECT_EQ(buffer.Append("abc", 3), 1);
    EXPECT_EQ(buffer.Append("de", 2), 1);
    ASSERT_EQ(buffer.GetSize(), 5);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "abcde", 5), 0);
    EXPECT_EQ(buffer.Append(nullptr, 2), 0);
    EXPECT_EQ(buffer.Append("x", 0), 0);

    ByteBuffer hooked;
    HookScope hooks(4);
    EXPECT_EQ(hooked.Append("abc", 3), 1);
    // The joined 5 bytes pass the limit of 4, so the allocator returns null and the append reports
    // 0.
    EXPECT_EQ(hooked.Append("de", 2), 0);
    ASSERT_EQ(hooked.GetSize(), 3);
    EXPECT_EQ(std::memcmp(hooked.GetData(), "abc", 3), 0);
}

TEST(ByteBufferTest, ResizeZeroFillsAndFrees) {
    ByteBuffer buffer;
    buffer.Append("abcd", 4);
    // Even an unchanged size wipes the contents.
    buffer.Resize(4);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "\0\0\0\0", 4), 0);
    buffer.Resize(16);
    EXPECT_EQ(buffer.GetSize(), 16);
    buffer.Resize(0);
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.GetData(), nullptr);
}

#include "platform/LargeBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Blocks on both sides of the large size hold every byte asked for and go
// back the way they came; a large one starts on a huge-page boundary.
TEST(LargeBuffer, BlocksOfEverySizeHoldTheirBytes) {
    for (const size_t bytes : {size_t{1}, size_t{4096}, largebuffer::kLargeBytes - 1, largebuffer::kLargeBytes,
                               largebuffer::kLargeBytes + 12345}) {
        void* block = largebuffer::Allocate(bytes);
        ASSERT_NE(block, nullptr);
        if (bytes >= largebuffer::kLargeBytes) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (size_t{2} << 20), 0u);
        }
        std::memset(block, 0x5a, bytes);
        EXPECT_EQ(static_cast<unsigned char*>(block)[bytes - 1], 0x5a);
        largebuffer::Free(block, bytes);
    }
}

TEST(LargeBuffer, AVectorGrowsAcrossTheLargeSizeKeepingItsBytes) {
    std::vector<uint8_t, LargeBufferAllocator<uint8_t>> bytes(1000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
    bytes.resize(largebuffer::kLargeBytes + 1);
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(bytes[i], static_cast<uint8_t>(i));
    bytes.assign(10, 7);
    EXPECT_EQ(bytes[9], 7);
}

/*
 * Checks that Init wipes a request before storing its command, that TestCommand masks only the low
 * half of the operation, and that Clear leaves all bytes zero.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/ui/PluginRecords.h"

TEST(ExpressRequest, InitClearsThenStoresTheCommandZeroExtended) {
    ExpressRequest r;
    // Filled with a non-zero pattern so that a field Init forgets would show.
    std::memset(&r, 0xAB, sizeof(r));
    r.Init(0xE00);
    EXPECT_EQ(r.operation, 0xE00u);
    EXPECT_EQ(r.input, 0u);
    EXPECT_EQ(r.output, 0u);
    for (uint8_t b : r.data) EXPECT_EQ(b, 0);

    EXPECT_EQ(r.TestCommand(0x0F00), 0xE00);
    EXPECT_EQ(r.TestCommand(0x00FF), 0);
    r.operation = 0x12345801;  // only the low 16 bits are tested
    EXPECT_EQ(r.TestCommand(0xFFFF), 0x5801);

    r.Clear();
    const ExpressRequest zero{};
    EXPECT_EQ(0, std::memcmp(&r, &zero, sizeof(r)));
}

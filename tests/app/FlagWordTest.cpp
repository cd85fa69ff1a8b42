/*
 * Checks mask tests that look at a whole 32-bit flag word or only at its low 3, low 28 or top 4
 * bits, and the flag word stored in a task record.
 */
#include "app/FlagWord.h"

#include <gtest/gtest.h>

namespace {

TEST(FlagWordTest, EachTestSeesOnlyItsPartOfTheWord) {
    // For example, 0x8 against 0xF meets in bit 3, which is outside the low three bits but inside
    // the low 28.
    struct Case {
        uint32_t word, mask;
        bool plain, low3, low28, top4;
    } cases[] = {{0x1, 0x1, true, true, true, false},
                 {0x8, 0xF, true, false, true, false},
                 {0x10000000, 0xFFFFFFFF, true, false, false, true},
                 {0x0FFFFFFF, 0xF0000000, false, false, false, false},
                 {0x80000004, 0x80000004, true, true, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.plain, TestFlagMask(c.word, c.mask)) << std::hex << c.word;
        EXPECT_EQ(c.low3, TestLow3FlagMask(c.word, c.mask)) << std::hex << c.word;
        EXPECT_EQ(c.low28, TestLow28FlagMask(c.word, c.mask)) << std::hex << c.word;
        EXPECT_EQ(c.top4, TestTop4FlagMask(c.word, c.mask)) << std::hex << c.word;
    }
    // The name fills bytes 0 to 15 without a terminator in between, so byte 15 would show a flag
    // write that starts too early.
    BYTE record[24] = "sixteen-char-nam";
    SetTaskRecordFlags(record, 0x12345678);
    EXPECT_TRUE(IsFlagWord(GetTaskRecordFlags(record), 0x12345678));
    EXPECT_EQ('m', record[15]);  // the name stays
    ClearTaskRecordFlags(record);
    EXPECT_EQ(0u, GetTaskRecordFlags(record));
}

}  // namespace

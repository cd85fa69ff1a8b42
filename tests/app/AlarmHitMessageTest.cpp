/*
 * Checks the fixed 144-byte encoding of AlarmHitMessage: field order, cutting of long texts, and
 * refusal of short input.
 */
#include "app/AlarmHitMessage.h"

#include <gtest/gtest.h>

TEST(AlarmHitMessage, FullFieldsCarryNoTerminator) {
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    const std::string condition(64, 'c'), time(32, 't'), price(40, 'p');
    const WORD values[2] = {0x1234, 0xABCD};
    AlarmHitMessage msg;
    msg.Fill(code, condition, time, price, -7, values);

    // The sizes add up to 8 + 64 + 32 + 32 + 4 + 4 = 144, with the 40-character price cut to 32
    // and numbers in little-endian order. The literals are split so that the hex escape does not
    // swallow the digits of the code.
    const std::string golden = std::string("\x01\x11" "600000", 8) + condition + time + std::string(32, 'p') +
                               std::string("\xF9\xFF\xFF\xFF" "\x34\x12\xCD\xAB", 8);
    ASSERT_EQ(msg.Encode(), golden);

    AlarmHitMessage back;
    ASSERT_TRUE(AlarmHitMessage::Decode(golden.data(), golden.size(), back));
    EXPECT_EQ(back.Encode(), golden);
    // One byte short of a full message is refused.
    EXPECT_FALSE(AlarmHitMessage::Decode(golden.data(), 143, back));
}

TEST(AlarmHitMessage, TextsAreCutAtWholeCharacters) {
    AlarmHitMessage msg;
    EXPECT_EQ(msg.Encode(), std::string(144, '\0'));
    StockCode code{};
    // 63 ASCII bytes then a double-byte character: only the ASCII part fits.
    const std::string condition = std::string(63, 'a') + "价";
    msg.Fill(code, condition, "09:30:05", "10.50", 1, nullptr);
    EXPECT_EQ(std::string(msg.m_szCondition, 64), std::string(63, 'a') + '\0');
    EXPECT_EQ(std::string(msg.m_szTime, 9), std::string("09:30:05\0", 9));
    // Null values leave both words zero.
    EXPECT_EQ(msg.m_wValues[0], 0);
}

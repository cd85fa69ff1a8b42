/*
 * Checks two fixed-size login records: a buffer for a server address and a request body. They
 * treat long text differently: the address is refused whole, while the body text is cut to its
 * field.
 */
#include "app/LoginRecords.h"

#include <gtest/gtest.h>

#include <string>

TEST(LoginRecordsTest, AddressBufferHoldsAWholeAddressOrNone) {
    LoginServerAddressBuffer buffer;
    EXPECT_EQ(buffer.GetAddress(), "");
    EXPECT_TRUE(buffer.SetAddress("quote.example.net"));
    EXPECT_EQ(buffer.GetAddress(), "quote.example.net");
    // 287 characters and the terminator fill the buffer exactly.
    const std::string longest(287, 'a');
    EXPECT_TRUE(buffer.SetAddress(longest));
    EXPECT_EQ(buffer.GetAddress(), longest);
    EXPECT_EQ(buffer.m_szText[287], '\0');
    // One more would lose the terminator: refused, buffer left empty.
    EXPECT_FALSE(buffer.SetAddress(std::string(288, 'b')));
    EXPECT_EQ(buffer.GetAddress(), "");
}

TEST(LoginRecordsTest, RequestBodyTextIsCutAtItsFieldAndLeavesTheRestZero) {
    LoginDialogRequestBody body;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&body);
    for (size_t i = 0; i < sizeof body; ++i) ASSERT_EQ(bytes[i], 0) << i;

    body.SetText(std::string(80, 'x'));
    // The text field covers bytes 2 to 65, so 64 of the 80 characters are kept, with no terminator
    // inside the field.
    for (size_t i = 2; i < 66; ++i) EXPECT_EQ(bytes[i], 'x') << i;
    for (size_t i : {0, 1, 66, 67, 68, 69}) EXPECT_EQ(bytes[i], 0) << i;

    body.SetText("0123456789");  // a shorter text clears what the long one left
    // The length is given explicitly because a full field has no terminator of its own.
    EXPECT_EQ(std::string(body.m_szText, 10), "0123456789");
    for (size_t i = 12; i < sizeof body; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

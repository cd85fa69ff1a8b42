/*
 * Checks the zlib wrappers by round trip, by failure kind and by checksum. Deflated text goes back
 * through Inflate under a cap on the output size, and the result tells a stream that exceeds the
 * cap from one that is cut short or damaged.
 */
#include "platform/Zlib.h"

#include <gtest/gtest.h>

TEST(Zlib, RoundTripsWrappedAndRaw) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "quote " + std::to_string(i % 97) + ";";
    for (bool raw : {false, true}) {
        std::string packed, back;
        ASSERT_TRUE(zlib::Deflate(text, packed, 9, raw));
        EXPECT_LT(packed.size(), text.size() / 4);
        EXPECT_EQ(zlib::Inflate(packed, back, text.size(), raw), zlib::InflateResult::Ok);
        EXPECT_EQ(back, text);
        // The other framing is not accepted.
        EXPECT_NE(zlib::Inflate(packed, back, text.size(), !raw), zlib::InflateResult::Ok);
    }
    std::string empty, back = "x";
    // Even empty text packs to a stream that inflates within a cap of 0. The "x" already in back
    // shows that old output is replaced.
    ASSERT_TRUE(zlib::Deflate("", empty));
    EXPECT_EQ(zlib::Inflate(empty, back, 0), zlib::InflateResult::Ok);
    EXPECT_EQ(back, "");
}

TEST(Zlib, CapTruncationAndCorruptionAreReported) {
    std::string big(1 << 20, 'a');  // a small stream that inflates to 1 MB
    std::string packed, out;
    ASSERT_TRUE(zlib::Deflate(big, packed));
    EXPECT_EQ(zlib::Inflate(packed, out, big.size() - 1), zlib::InflateResult::TooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(zlib::Inflate(packed.substr(0, packed.size() / 2), out, big.size()), zlib::InflateResult::Truncated);
    EXPECT_EQ(zlib::Inflate("", out, 10), zlib::InflateResult::Truncated);
    std::string bad = packed;
    // The low four bits of a zlib stream's first byte must be 8, for deflate; here they are 2.
    bad[0] = 0x12;  // not a zlib header
    EXPECT_EQ(zlib::Inflate(bad, out, big.size()), zlib::InflateResult::Corrupt);
    // Trailing bytes after the stream are ignored.
    EXPECT_EQ(zlib::Inflate(packed + "junk", out, big.size()), zlib::InflateResult::Ok);
    EXPECT_EQ(out.size(), big.size());
}

TEST(Zlib, Crc32MatchesTheStandardCheckValue) {
    EXPECT_EQ(zlib::Crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(zlib::Crc32(""), 0u);
    // The second argument continues an earlier checksum, so two pieces give the value of the
    // whole.
    EXPECT_EQ(zlib::Crc32("6789", zlib::Crc32("12345")), 0xCBF43926u);
}

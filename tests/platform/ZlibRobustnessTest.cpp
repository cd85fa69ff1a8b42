// Inflating damaged streams: the result is Ok with at most the cap of
// output, or a failure with no output; damage never passes for a longer
// stream than the cap allows.
#include <gtest/gtest.h>

#include <string>

#include "platform/Zlib.h"
#include "tests/support/DamagedInputs.h"

TEST(ZlibRobustness, DamagedStreamsFailCleanlyWithinTheCap) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i * 7919 % 1000) + " of the sample\n";
    for (bool raw : {false, true}) {
        std::string packed;
        ASSERT_TRUE(zlib::Deflate(text, packed, 6, raw));
        std::string out;
        ASSERT_EQ(zlib::InflateResult::Ok, zlib::Inflate(packed, out, text.size(), raw));
        ASSERT_EQ(zlib::InflateResult::TooLarge, zlib::Inflate(packed, out, text.size() - 1, raw));
        EXPECT_TRUE(out.empty());

        int failed = 0;
        for (const std::string& input : testsupport::DamagedVariants(packed, raw ? 41 : 42, 100)) {
            for (size_t cap : {size_t{0}, size_t{100}, text.size() + 64}) {
                const zlib::InflateResult r = zlib::Inflate(input, out, cap, raw);
                if (r == zlib::InflateResult::Ok) {
                    ASSERT_LE(out.size(), cap);
                } else {
                    ASSERT_TRUE(out.empty());
                    ++failed;
                }
            }
        }
        EXPECT_GT(failed, 0);
    }
}

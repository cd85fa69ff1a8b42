// The screen-picture PNG encoder, read back through the platform's decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PngEncoder.h"
#include "platform/ui/PictureReader.h"

namespace {

struct PngCase {
    const char* name;
    int width;
    int height;
    int padPixels;  // unused pixels at the end of each row
    bool translucent;
};

// Rows repeated as a screen's flat grounds are (two in every five), a
// row of alternating black and white, and noise.
uint32_t PixelAt(int x, int y, bool translucent) {
    const uint32_t alpha = translucent && (x + y) % 3 == 0 ? (x * 37u + y) & 0xffu : 0xffu;
    if (y % 5 <= 1) return (translucent ? (alpha << 24) : 0xff000000u) | 0x00203040u;
    if (y % 5 == 2) return (alpha << 24) | ((x % 2) ? 0x00ffffffu : 0x00000000u);
    const uint32_t noise = static_cast<uint32_t>(x * 2654435761u ^ y * 40503u);
    return (alpha << 24) | (noise & 0x00ffffffu);
}

class PngEncoderTest : public ::testing::TestWithParam<PngCase> {};

}  // namespace

TEST_P(PngEncoderTest, DecodesToTheSamePixels) {
    const PngCase& c = GetParam();
    const int stride = c.width + c.padPixels;
    std::vector<uint32_t> pixels(static_cast<size_t>(stride) * c.height, 0x12345678u);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) pixels[static_cast<size_t>(y) * stride + x] = PixelAt(x, y, c.translucent);
    const std::string bytes = png::EncodeArgb(pixels.data(), c.width, c.height, static_cast<size_t>(stride) * 4);
    ASSERT_FALSE(bytes.empty());
    // An opaque picture is written without its alpha channel (colour type 2).
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[25], c.translucent ? 6 : 2);

    ImageData decoded;
    ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), decoded, int64_t{1} << 24));
    ASSERT_EQ(decoded.width, c.width);
    ASSERT_EQ(decoded.height, c.height);
    int wrong = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (decoded.Pixel(x, y) != PixelAt(x, y, c.translucent) && wrong++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << decoded.Pixel(x, y) << " for "
                              << PixelAt(x, y, c.translucent);
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngEncoderTest,
                         ::testing::Values(PngCase{"OnePixel", 1, 1, 0, false},
                                           PngCase{"OpaqueWithRowPadding", 257, 67, 3, false},
                                           PngCase{"Translucent", 130, 41, 0, true},
                                           // More rows than one deflate output block holds.
                                           PngCase{"TallOpaque", 640, 480, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngEncoder, RefusesWhatItCannotWrite) {
    const uint32_t pixel = 0xff000000u;
    EXPECT_TRUE(png::EncodeArgb(nullptr, 1, 1, 4).empty());
    EXPECT_TRUE(png::EncodeArgb(&pixel, 0, 1, 4).empty());
    EXPECT_TRUE(png::EncodeArgb(&pixel, 1, -1, 4).empty());
    EXPECT_TRUE(png::EncodeArgb(&pixel, 2, 1, 4).empty());  // stride shorter than a row
}

// Bands of two rows: the repeated rows (two in every five) fall across a
// band's edge as often as inside one.
TEST(PngEncoder, BandsDecodeToTheSamePixels) {
    const int width = 97;
    const int height = 23;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = PixelAt(x, y, false);
    png::RowEncoder encoder(width, height, false);
    for (int y = 0; y < height; y += 2)
        ASSERT_TRUE(encoder.AddRows(&pixels[static_cast<size_t>(y) * width], std::min(2, height - y), width * 4u));
    const std::string bytes = encoder.Finish();
    ImageData decoded;
    ASSERT_TRUE(DecodePicture(bytes.data(), bytes.size(), decoded, int64_t{1} << 24));
    ASSERT_EQ(decoded.width, width);
    ASSERT_EQ(decoded.height, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) ASSERT_EQ(decoded.Pixel(x, y), PixelAt(x, y, false)) << x << "," << y;
}

// What the encoder or the library under it refuses ends in false and an
// empty file, never in an abort.
TEST(PngEncoder, BandsReportWhatCannotBeWritten) {
    const std::vector<uint32_t> row(4, 0xff000000u);
    {
        // Wider than the library writes a row.
        png::RowEncoder encoder(2'000'000, 1, false);
        EXPECT_FALSE(encoder.AddRows(row.data(), 0, 8'000'000));
        EXPECT_TRUE(encoder.Finish().empty());
    }
    {
        png::RowEncoder encoder(4, 2, true);
        EXPECT_TRUE(encoder.AddRows(row.data(), 1, 16));
        EXPECT_FALSE(encoder.AddRows(row.data(), 2, 16));  // past the height
        EXPECT_TRUE(encoder.Finish().empty());
    }
    {
        png::RowEncoder encoder(4, 2, false);
        EXPECT_TRUE(encoder.AddRows(row.data(), 1, 16));
        EXPECT_TRUE(encoder.Finish().empty());  // a row short
    }
}

// The BMP writer at the depths a display picture is saved with: sizes,
// headers, colour tables and pixels as the reader and the bytes show them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/BmpFormat.h"

namespace {

// Joins count bytes, the lowest first. A 24-bit pixel lies in the file as blue, green, red, so red
// (00 00 FF) reads as 0xFF0000. The cast to uint8_t keeps bytes from 0x80 up from being
// sign-extended into the higher bits.
uint32_t ReadLE(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

TEST(BmpWriter, TheDisplaysDepthGivesTheFilesBits) {
    // The depth is rounded up to the next of 1, 4, 8 and 24 bits, and anything above 24 is saved
    // as 24.
    const struct {
        int display, saved;
    } cases[] = {{0, 1}, {1, 1}, {2, 4}, {4, 4}, {5, 8}, {8, 8}, {15, 24}, {16, 24}, {24, 24}, {32, 24}};
    for (const auto& c : cases) EXPECT_EQ(c.saved, bmp::SaveBitCountForDisplay(c.display)) << c.display;
}

TEST(BmpWriter, HeadersSizesAndColourTablesFollowTheBits) {
    // 201 x 151 of two colours: red on the top row, the rest white.
    const int width = 201, height = 151;
    // The pixels run from the top row down, so the first width entries set to red are the top row.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(x)] = 0xFFFF0000u;
    // Rows are padded to a multiple of four bytes: 201 pixels need 603, 201, 101 and 26 bytes,
    // which gives 604, 204, 104 and 28. The palette has four bytes for each of its 256, 16 or 2
    // entries.
    const struct {
        int bits;
        size_t palette;
        size_t row;
    } cases[] = {{24, 0, 604}, {8, 1024, 204}, {4, 64, 104}, {1, 8, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        const std::string file = bmp::WriteBmpFile(width, height, pixels.data(), c.bits);
        // The headers take 14 + 40 = 54 bytes. A wrong size ends the test here, before the offsets
        // below are used to index the file.
        ASSERT_EQ(file.size(), 54 + c.palette + c.row * height);
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(ReadLE(file, 2, 4), file.size());
        EXPECT_EQ(ReadLE(file, 6, 4), 0u);
        EXPECT_EQ(ReadLE(file, 10, 4), 54 + c.palette);
        bmp::Image image;
        ASSERT_TRUE(bmp::Parse(file, image));
        EXPECT_EQ(image.info.biSize, 40u);
        EXPECT_EQ(image.info.biWidth, width);
        EXPECT_EQ(image.info.biHeight, height) << "bottom-up";
        EXPECT_EQ(image.info.biPlanes, 1);
        EXPECT_EQ(image.info.biBitCount, c.bits);
        EXPECT_EQ(image.info.biCompression, 0u);
        EXPECT_EQ(image.info.biSizeImage, 0u);
        EXPECT_EQ(image.colors.size(), c.palette / 4);
        // The top row is the file's last; its first pixel is red.
        const size_t top = 54 + c.palette + c.row * (height - 1);
        const size_t bottom = 54 + c.palette;
        if (c.bits == 24) {
            EXPECT_EQ(ReadLE(file, top, 3), 0xFF0000u);
            EXPECT_EQ(ReadLE(file, bottom, 3), 0xFFFFFFu);
            continue;
        }
        // Gives the colour table index of a pixel in the row that starts at at; the leftmost pixel
        // is in the highest bits. For pixel 1 at 4 bits the byte is 0 and the shift 8 - 4 - 4 = 0,
        // the low half; at 1 bit the shift is 6.
        auto entryAt = [&](size_t at, int pixel) {
            const uint8_t byte = static_cast<uint8_t>(file[at + static_cast<size_t>(pixel * c.bits / 8)]);
            const int shift = 8 - c.bits - (pixel * c.bits) % 8;
            return (byte >> shift) & ((1 << c.bits) - 1);
        };
        const RGBQUAD topColour = image.colors[static_cast<size_t>(entryAt(top, 0))];
        const RGBQUAD bottomColour = image.colors[static_cast<size_t>(entryAt(bottom, 1))];
        EXPECT_EQ(bottomColour.rgbRed + bottomColour.rgbGreen + bottomColour.rgbBlue, 3 * 255);
        if (c.bits == 1) {
            // Red differs from black in one channel and from white in two, so a two-colour table
            // turns it black.
            EXPECT_EQ(topColour.rgbRed + topColour.rgbGreen + topColour.rgbBlue, 0) << "red is nearest to black";
        } else {
            EXPECT_EQ(topColour.rgbRed, 255);
            EXPECT_EQ(topColour.rgbGreen + topColour.rgbBlue, 0);
        }
    }
}

TEST(BmpWriter, RefusesWhatItCannotWrite) {
    const uint32_t pixel = 0xFF000000u;
    EXPECT_TRUE(bmp::WriteBmpFile(1, 1, &pixel, 32).empty());
    EXPECT_TRUE(bmp::WriteBmpFile(0, 1, &pixel, 24).empty());
    EXPECT_TRUE(bmp::WriteBmpFile(1, 1, nullptr, 24).empty());
    // The pointer covers a single pixel, so the size has to be refused before any pixels are read;
    // 60000 x 60000 at three bytes each is 10.8 billion bytes.
    EXPECT_TRUE(bmp::WriteBmpFile(60000, 60000, &pixel, 24).empty()) << "over 2 GiB";
    EXPECT_EQ(bmp::DefaultPalette(8).size(), 256u);
    EXPECT_EQ(bmp::DefaultPalette(4).size(), 16u);
    EXPECT_TRUE(bmp::DefaultPalette(24).empty());
}

}  // namespace

// The BMP reader on damaged files: a file it accepts has its colour table
// and pixels inside the file; any other file is refused with a reason.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/BmpFormat.h"
#include "tests/support/DamagedInputs.h"

namespace {

// An 8-bit file with a 4-entry colour table, and a 32-bit file from the writer.
std::vector<std::string> ValidFiles() {
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = 3;
    info.biHeight = -2;
    info.biPlanes = 1;
    info.biBitCount = 8;
    info.biClrUsed = 4;
    std::string dib(sizeof info, '\0');
    std::memcpy(dib.data(), &info, sizeof info);
    dib += std::string(16, '\x7F');    // colours
    dib += std::string(2 * 4, '\x01');  // two rows of 3 pixels, padded to 4
    BITMAPFILEHEADER fh{};
    fh.bfType = bmp::kBmSignature;
    fh.bfSize = static_cast<DWORD>(14 + dib.size());
    fh.bfOffBits = 14 + 40 + 16;
    std::string indexed(sizeof fh, '\0');
    std::memcpy(indexed.data(), &fh, sizeof fh);

    const uint32_t pixels[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::string dib32 = bmp::MakeDib32(2, 2, pixels);
    return {indexed + dib, bmp::FileHeaderFor(dib32) + dib32};
}

}  // namespace

TEST(BmpFormatRobustness, DamagedFilesAreRefusedOrFitTheFile) {
    uint32_t seed = 31;
    for (const std::string& valid : ValidFiles()) {
        bmp::Image image;
        ASSERT_TRUE(bmp::Parse(valid, image));
        int refused = 0;
        for (const std::string& input : testsupport::DamagedVariants(valid, seed++, 100)) {
            std::string error;
            if (!bmp::Parse(input, image, &error)) {
                EXPECT_FALSE(error.empty());
                ++refused;
                continue;
            }
            ASSERT_LE(image.pixelOffset, input.size());
            ASSERT_LE(image.pixelBytes, input.size() - image.pixelOffset);
            ASSERT_LE(14 + image.info.biSize + 4 * image.colors.size(), input.size());
        }
        EXPECT_GT(refused, 0);
    }
}

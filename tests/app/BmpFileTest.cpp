/*
 * Tests how bitmaps go to disk and come back: MakeDib32 builds info header, colour entry and
 * pixels in one string, SaveDIBToFile puts a file header before it, and ReadBitmapFile loads the
 * result. Parse is then run on hand-built files whose declared sizes and offsets agree or clash
 * with the bytes present. Files on disk live in scratch folders.
 */
#include "app/BmpFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

// A BMP file: headers, colour entries and pixel bytes as given.
std::string BuildBmp(int width, int height, int bits, DWORD clrUsed, int colorEntries, size_t pixelBytes,
                     DWORD offBitsDelta = 0) {
    BITMAPINFOHEADER info{};
    info.biSize = 40;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bits);
    // clrUsed is what the header claims and colorEntries is what the file holds, so the two can be
    // made to disagree.
    info.biClrUsed = clrUsed;
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    // The delta moves only the declared offset, not the bytes. Cast from -8 it wraps in unsigned
    // arithmetic and so subtracts: 54 + 4 * 256 - 8 = 1070, while the pixels start at 1078.
    fh.bfOffBits = static_cast<DWORD>(14 + 40 + 4 * colorEntries) + offBitsDelta;
    std::string out(14 + 40, '\0');
    std::memcpy(out.data(), &fh, 14);
    std::memcpy(out.data() + 14, &info, 40);
    out.append(4 * static_cast<size_t>(colorEntries), '\x11');
    out.append(pixelBytes, '\x22');
    return out;
}

}  // namespace

TEST(BmpFile, WindowBitmapOfTenByTenIsFiftyEightPlusFourHundredBytes) {
    std::vector<uint32_t> pixels(100, 0xFF102030);
    pixels[0] = 0xFFAABBCC;  // top-left
    std::string dib = bmp::MakeDib32(10, 10, pixels.data());
    std::string dir = testsupport::MakeScratchDir("bmp");
    ASSERT_TRUE(SaveDIBToFile((dir + "w.bmp").c_str(), dib));
    std::string file = testsupport::ReadFileBytes(dir + "w.bmp");
    // 14 bytes of file header, 40 of info header and one 4-byte colour entry, then 10 rows of 10
    // four-byte pixels.
    ASSERT_EQ(file.size(), 58u + 400u);
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, file.data(), 14);
    EXPECT_EQ(WORD{fh.bfType}, 0x4D42);  // copies: the packed fields are not aligned
    EXPECT_EQ(DWORD{fh.bfSize}, 458u);
    EXPECT_EQ(DWORD{fh.bfOffBits}, 58u);
    EXPECT_EQ(std::string(file.data() + 54, 4), std::string(4, '\0'));  // the zero colour entry
    // Bottom-up: the top-left pixel is the first of the last row.
    EXPECT_EQ(file.substr(58 + 9 * 40, 4), std::string("\xCC\xBB\xAA\x00", 4));

    bmp::Image image;
    std::string bytes;
    ASSERT_TRUE(ReadBitmapFile((dir + "w.bmp").c_str(), image, bytes));
    EXPECT_EQ(image.info.biWidth, 10);
    EXPECT_EQ(image.pixelOffset, 58u);
    EXPECT_EQ(image.pixelBytes, 400u);

    // An empty string, fewer bytes than the 40-byte info header, and a folder that does not exist
    // are each refused.
    EXPECT_FALSE(SaveDIBToFile((dir + "x.bmp").c_str(), ""));
    EXPECT_FALSE(SaveDIBToFile((dir + "x.bmp").c_str(), std::string(20, '\0')));
    EXPECT_FALSE(SaveDIBToFile((dir + "no/such/folder.bmp").c_str(), dib));
}

TEST(BmpFile, ReaderChecksSizesAndOffsetsAgainstTheFile) {
    // At 8 bits a used count of 0 stands for the full 256 entries (1024 bytes), so 16 entries and
    // 108 more bytes are too few. Rows are padded to 4 bytes: three 24-bit pixels take 12 bytes,
    // not 9. A used count of 0x40000000 times 4 is 2^32, which wraps to 0 in 32 bits, so a size
    // check in that width would let it pass.
    struct Case {
        const char* name;
        std::string file;
        bool ok;
    } cases[] = {
        {"8 bpp with full table", BuildBmp(4, 2, 8, 0, 256, 8), true},
        {"8 bpp table cut short", BuildBmp(4, 2, 8, 0, 16, 8 + 100), false},
        {"8 bpp used count", BuildBmp(4, 2, 8, 16, 16, 8), true},
        {"8 bpp used count above 256", BuildBmp(4, 2, 8, 300, 300, 8), false},
        // No default table for deeper images: 1 << 24 entries would not fit.
        {"24 bpp without table", BuildBmp(3, 2, 24, 0, 0, 24), true},
        {"24 bpp huge used count", BuildBmp(3, 2, 24, 0x40000000, 0, 24), false},
        {"pixels short", BuildBmp(4, 4, 32, 0, 1, 63), false},
        {"offset past the end", BuildBmp(4, 1, 32, 0, 1, 16, 1000), false},
        {"offset inside the table", BuildBmp(4, 1, 8, 0, 256, 4 + 8, static_cast<DWORD>(-8)), false},
        {"top-down", BuildBmp(4, -2, 32, 0, 1, 32), true},
        {"zero width", BuildBmp(0, 2, 32, 0, 1, 32), false},
        {"bad bit count", BuildBmp(4, 2, 7, 0, 0, 64), false},
        {"header only", std::string("BM", 2) + std::string(20, '\0'), false},
    };
    for (const auto& c : cases) {
        bmp::Image image;
        std::string why;
        EXPECT_EQ(bmp::Parse(c.file, image, &why), c.ok) << c.name << ": " << why;
    }
    std::string notBm = BuildBmp(4, 2, 32, 0, 1, 32);
    notBm[0] = 'X';
    bmp::Image image;
    EXPECT_FALSE(bmp::Parse(notBm, image));
    std::string dir = testsupport::MakeScratchDir("bmpread");
    std::string bytes;
    EXPECT_FALSE(ReadBitmapFile((dir + "missing.bmp").c_str(), image, bytes));
}

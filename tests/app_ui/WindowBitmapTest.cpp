/*
 * Checks saving a window's picture as a BMP file, turning a bitmap into a device-independent block
 * in memory, and loading BMP files with their palette. Windows painted in plain colours give known
 * pixels, and hand-built files give known headers, so bytes can be compared at fixed offsets. The
 * code under test gets its paths through SystemPath, while the test's own file access uses dir
 * directly. A load that is refused must leave the target bitmap and palette as they were.
 */
#include "app/ui/WindowBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "platform/BmpFormat.h"
#include "platform/Palette.h"
#include "platform/Path.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Red on the left half, green on the right.
class HalvesWnd : public CWnd {
public:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(0, 0, rc.Width() / 2, rc.Height(), kRed);
        // The right part takes the remainder, so an odd width leaves no unpainted column: a width
        // of 11 splits into 5 and 6.
        dc.FillSolidRect(rc.Width() / 2, 0, rc.Width() - rc.Width() / 2, rc.Height(), kGreen);
    }
};

// Used as a child in a third colour, so that its pixels can be told from the parent's.
class SolidWnd : public CWnd {
public:
    void OnPaint() override {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, kBlue);
    }
};

template <typename T>
T Read(const std::string& bytes, size_t offset) {
    // Copied instead of cast, because file offsets such as 14 need not be aligned for T. There is
    // no range check: the caller must make sure that offset plus the size of T lies within bytes.
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// A BMP file: headers, the colour table and the pixel rows as given.
std::string MakeBmp(int width, int height, int bits, const std::vector<RGBQUAD>& colors, const std::string& pixels) {
    // Zeroed first, so fields not set below stay 0; for biCompression that means BI_RGB.
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bits);
    info.biClrUsed = static_cast<DWORD>(colors.size());
    BITMAPFILEHEADER file{};
    file.bfType = bmp::kBmSignature;
    // The pixels follow both headers and the colour table. With two colours they start at 14 + 40
    // + 8 = 62, and 8 pixel bytes make a file of 70.
    file.bfOffBits = static_cast<DWORD>(sizeof file + sizeof info + 4 * colors.size());
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size());
    std::string out(reinterpret_cast<const char*>(&file), sizeof file);
    out.append(reinterpret_cast<const char*>(&info), sizeof info);
    for (const RGBQUAD& c : colors) out.append(reinterpret_cast<const char*>(&c), sizeof c);
    return out + pixels;
}

// 2 x 2, 8 bits per pixel, two colours (0 red, 1 blue); rows bottom-up and
// padded to 4 bytes: bottom row red blue, top row blue red.
std::string TwoColourBmp() {
    // RGBQUAD stores blue, green, red, reserved, so {0, 0, 255, 0} is red. The explicit length 8
    // keeps the zero bytes of the pixel text.
    return MakeBmp(2, 2, 8, {{0, 0, 255, 0}, {255, 0, 0, 0}}, std::string("\0\1\0\0\1\0\0\0", 8));
}

class WindowBitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(AfxEnsureUiRuntime());
        dir = testsupport::MakeScratchDir("winbmp");
    }
    std::string SystemPath(const std::string& name) const { return path::FromNative(dir + name); }
    std::string dir;
};

}  // namespace

TEST_F(WindowBitmapTest, SavedWindowIsA32BitBottomUpFileWithItsChildren) {
    HalvesWnd w;
    // A popup with no caption or border, so the painted 10 x 10 client area is the whole picture.
    ASSERT_TRUE(w.CreateEx(0, nullptr, "shot", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    SolidWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 2, 2), &w, 1));
    w.ShowWindow(SW_SHOW);
    ASSERT_TRUE(SaveWindowAsBitmap(SystemPath("w.bmp").c_str(), &w));

    std::string file = testsupport::ReadFileBytes(dir + "w.bmp");
    // 14 + 40 bytes of headers and one 4-byte colour entry make 58; 10 x 10 pixels of 4 bytes make
    // 400.
    ASSERT_EQ(file.size(), 58u + 400u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(Read<DWORD>(file, 2), 458u);
    // Offset 10 holds the position of the pixels, offset 2 the file size, and the info header
    // starts at 14.
    EXPECT_EQ(Read<DWORD>(file, 10), 58u);
    auto info = Read<BITMAPINFOHEADER>(file, 14);
    EXPECT_EQ(info.biSize, 40u);
    EXPECT_EQ(info.biWidth, 10);
    EXPECT_EQ(info.biHeight, 10);  // bottom-up
    EXPECT_EQ(info.biBitCount, 32);
    EXPECT_EQ(info.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(Read<DWORD>(file, 54), 0u);  // the one zero colour entry
    auto pixel = [&](int x, int y) {      // top-down coordinates, as BGRX bytes
        // The rows are stored bottom-up, so y is flipped. Pixel (0, 9) is the first one, at 58;
        // pixel (1, 1) is at 58 + (8 * 10 + 1) * 4 = 382.
        return file.substr(58 + static_cast<size_t>((9 - y) * 10 + x) * 4, 4);
    };
    EXPECT_EQ(pixel(0, 9), std::string("\0\0\xFF\0", 4));   // red, bottom left
    EXPECT_EQ(pixel(9, 9), std::string("\0\xFF\0\0", 4));   // green, bottom right
    EXPECT_EQ(pixel(1, 1), std::string("\xFF\0\0\0", 4));   // the blue child, top left
    // The first pixel diagonally outside the 2 x 2 child shows the parent's red again.
    EXPECT_EQ(pixel(2, 2), std::string("\0\0\xFF\0", 4));

    // Read back, the file gives the window's picture.
    CBitmap loaded;
    ASSERT_TRUE(LoadBitmapFile(&loaded, SystemPath("w.bmp").c_str(), nullptr));
    ImageData back = loaded.GetImageData();
    ImageData shown = RenderWindowToImage(&w);
    ASSERT_EQ(back.width, 10);
    ASSERT_EQ(back.height, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(back.ColorAt(x, y), shown.ColorAt(x, y)) << x << "," << y;
}

TEST_F(WindowBitmapTest, NothingIsWrittenWithoutAWindowOrAFolder) {
    EXPECT_FALSE(SaveWindowAsBitmap(SystemPath("none.bmp").c_str(), nullptr));
    HalvesWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // A missing folder makes the save fail; it is not created.
    EXPECT_FALSE(SaveWindowAsBitmap(SystemPath("no-folder/w.bmp").c_str(), &w));
    // The object lives on but its window is gone, which counts the same as passing no window.
    w.DestroyWindow();
    EXPECT_FALSE(SaveWindowAsBitmap(SystemPath("gone.bmp").c_str(), &w));
    EXPECT_FALSE(std::filesystem::exists(dir + "none.bmp") || std::filesystem::exists(dir + "gone.bmp"));
}

TEST_F(WindowBitmapTest, OnlyUncompressedBlocksAreMade) {
    CBitmap bitmap;
    EXPECT_TRUE(BitmapToDIB(&bitmap, BI_RGB, nullptr).empty());  // no picture
    const uint32_t pixels[2] = {0xFF112233, 0xFF445566};
    ASSERT_TRUE(bitmap.FromImageData(ImageData{2, 1, {pixels[0], pixels[1]}}));
    std::string dib = BitmapToDIB(&bitmap, BI_RGB, nullptr);
    // A 40-byte header, one 4-byte colour entry and two 4-byte pixels; the pixels therefore start
    // at 44.
    ASSERT_EQ(dib.size(), 40u + 4u + 8u);
    // Each pixel is stored lowest byte first with its top byte cleared: 0xFF112233 becomes 33 22
    // 11 00.
    EXPECT_EQ(dib.substr(44), std::string("\x33\x22\x11\0\x66\x55\x44\0", 8));
    // Other compressions give an empty result instead of falling back to an uncompressed block.
    for (DWORD compression : {DWORD{BI_RLE8}, DWORD{BI_RLE4}, DWORD{BI_BITFIELDS}})
        EXPECT_TRUE(BitmapToDIB(&bitmap, compression, nullptr).empty()) << compression;
    EXPECT_TRUE(BitmapToDIB(nullptr, BI_RGB, nullptr).empty());
}

TEST_F(WindowBitmapTest, PaletteFileGivesItsColoursAndItsPalette) {
    testsupport::WriteFileBytes(dir + "two.bmp", TwoColourBmp());
    CBitmap bitmap;
    CPalette palette;
    ASSERT_TRUE(LoadBitmapFile(&bitmap, SystemPath("two.bmp").c_str(), &palette));
    ImageData image = bitmap.GetImageData();
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 2);
    // ImageData counts rows from the top, so row 0 comes from the second row in the file, whose
    // indices 1 0 mean blue and red.
    EXPECT_EQ(image.ColorAt(0, 0), kBlue);
    EXPECT_EQ(image.ColorAt(1, 0), kRed);
    EXPECT_EQ(image.ColorAt(0, 1), kRed);
    EXPECT_EQ(image.ColorAt(1, 1), kBlue);
    ASSERT_EQ(palette.GetEntryCount(), 2);
    PALETTEENTRY entries[2] = {};
    EXPECT_EQ(palette.GetPaletteEntries(0, 2, entries), 2u);
    // The palette keeps the file's index order, with the blue-first bytes put into the right
    // members.
    EXPECT_EQ(entries[0].peRed, 255);
    EXPECT_EQ(entries[1].peBlue, 255);
    EXPECT_EQ(entries[1].peRed, 0);

    // A 24-bit file has no colour table: no palette is made.
    std::string bgr("\xFF\0\0\x00\xFF\0\0\0", 8);  // blue, green, padding
    // Two pixels of 3 bytes make 6, padded to 8 because rows end on a 4-byte boundary.
    testsupport::WriteFileBytes(dir + "deep.bmp", MakeBmp(2, 1, 24, {}, bgr));
    CPalette none;
    // The bitmap still holds the first file's picture here, so this also shows that a load
    // replaces an earlier one.
    ASSERT_TRUE(LoadBitmapFile(&bitmap, SystemPath("deep.bmp").c_str(), &none));
    EXPECT_EQ(bitmap.GetImageData().ColorAt(1, 0), kGreen);
    EXPECT_FALSE(none.IsCreated());
}

TEST_F(WindowBitmapTest, BadFilesLeaveTheBitmapAndPaletteAlone) {
    std::string good = TwoColourBmp();
    std::string wrongSignature = good;
    wrongSignature[0] = 'X';
    std::string tableBeyondEnd = MakeBmp(2, 2, 8, {}, std::string(8, '\0'));
    BITMAPINFOHEADER info = Read<BITMAPINFOHEADER>(tableBeyondEnd, 14);
    // The file has only 62 bytes, but 200 colours of 4 bytes starting at 54 would reach to 854.
    info.biClrUsed = 200;
    std::memcpy(tableBeyondEnd.data() + 14, &info, sizeof info);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"only-signature", "BM"},
        {"wrong-signature", wrongSignature},
        {"short-pixels", good.substr(0, good.size() - 3)},
        {"table-beyond-end", tableBeyondEnd},
    };
    // The short file loses its last 3 bytes, which leaves 5 of the 8 pixel bytes that the header
    // calls for.
    for (const Case& c : cases) {
        testsupport::WriteFileBytes(dir + c.name, c.bytes);
        CBitmap bitmap;
        // A 1 x 1 picture is put in first; the width still being 1 afterwards shows that the
        // failed load did not touch it.
        ASSERT_TRUE(bitmap.FromImageData(ImageData{1, 1, {0xFF00FF00}}));
        CPalette palette;
        EXPECT_FALSE(LoadBitmapFile(&bitmap, SystemPath(c.name).c_str(), &palette)) << c.name;
        EXPECT_EQ(bitmap.GetImageData().width, 1) << c.name;
        EXPECT_FALSE(palette.IsCreated()) << c.name;
    }
    CBitmap bitmap;
    EXPECT_FALSE(LoadBitmapFile(&bitmap, SystemPath("missing.bmp").c_str(), nullptr));
    EXPECT_FALSE(LoadBitmapFile(nullptr, SystemPath("short-pixels").c_str(), nullptr));
}

/*
 * Paints small generated bitmaps onto an off-screen canvas and reads the pixels back, to check how
 * skin images are found, decoded, placed and cached. A test writes its files into the Face folder
 * of a scratch program folder, draws them by name and face number, and then looks at single pixels
 * or at the box around everything painted. The bitmap cache is shared by the drawing calls, so the
 * tests that count its entries or misses clear it first.
 */
#include "controls/SkinImages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DirectoryTable.h"
#include "controls/SkinBitmapCache.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Time.h"
#include "platform/ui/Dc.h"
#include "tests/bars/SkinBitmapFiles.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// White stands for "not painted" here, so a bitmap measured with Painted must not contain white
// pixels of its own.
struct Canvas {
    CDC dc;
    CBitmap bitmap;
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
    // The smallest rectangle around every pixel that is not white.
    CRect Painted(int w, int h) const {
        // The box starts inside out, so the first painted pixel sets all four sides. Right and
        // bottom are exclusive: a single pixel at (3,4) gives (3,4,4,5). With nothing painted the
        // starting value (w, h, -1, -1) comes back.
        CRect box(w, h, -1, -1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (At(x, y) != kWhite) box = CRect(std::min<int>(box.left, x), std::min<int>(box.top, y),
                                                    std::max<int>(box.right, x + 1), std::max<int>(box.bottom, y + 1));
        return box;
    }
};

class SkinImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = testsupport::MakeScratchDir("skin-images");
        SetProgramFolder(home.c_str());
    }
    void TearDown() override { ResetDirectoryCachesForTesting(); }
    // Writes a bitmap into Face\<face>\images and returns its system path.
    std::string WriteFaceFile(int face, const std::string& name, const std::string& bytes) {
        const std::string folder = home + "Face/" + std::to_string(face) + "/images/";
        std::filesystem::create_directories(folder);
        testsupport::WriteFileBytes(folder + name, bytes);
        // The file is written through the native path, while the drawing functions take the system
        // form that is returned here.
        return path::FromNativeToSystem(folder + name);
    }
    std::string home;
};

std::string SolidBmp(int w, int h, COLORREF color) {
    return skinfiles::Bmp24(w, h, [color](int, int) { return color; });
}

}  // namespace

TEST_F(SkinImagesTest, FolderTexts) {
    const CString root = GetProgramFolder();
    // A second argument of 0 adds no level below the face folder; 10 adds the level "10\".
    EXPECT_EQ(GetFaceFolder(2, 0), root + "Face\\2\\");
    EXPECT_EQ(GetFaceFolder(1, 10), root + "Face\\1\\10\\");
    EXPECT_EQ(GetSkinImagePath("menu.bmp", 3), root + "Face\\3\\images\\menu.bmp");
}

TEST_F(SkinImagesTest, PaletteTrueColourAndBitFieldFilesGiveTheirPixels) {
    const COLORREF green = RGB(0, 255, 0);
    // Rows of 3 bytes here and of 15 bytes in the 24-bit file are not multiples of four, so both
    // files need the row padding of the BMP format. A decoder that ignored it would shift every
    // row after the first.
    WriteFaceFile(2, "p8.bmp", skinfiles::Bmp8(3, 2, {kRed, green, kBlue}, [](int x, int y) { return (x + y) % 3; }));
    WriteFaceFile(2, "p24.bmp", skinfiles::Bmp24(5, 3, [](int x, int y) { return RGB(x * 40, y * 80, 7); }));
    // These are 5-6-5 words for full red, green, blue and white.
    const uint16_t words[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    WriteFaceFile(2, "p16.bmp", skinfiles::Bmp16BitFields(4, 2, [&words](int x, int y) {
                      return words[(x + y) % 4];
                  }));
    // The decoder widens the 5- and 6-bit channels by a shift.
    const COLORREF fromWords[4] = {RGB(0xF8, 0, 0), RGB(0, 0xFC, 0), RGB(0, 0, 0xF8), RGB(0xF8, 0xFC, 0xF8)};

    // The three bitmaps go to columns 0-2, 5-9 and 12-15, so none covers the pixels of another.
    Canvas canvas(20, 10);
    ASSERT_TRUE(DrawSkinBitmap(&canvas.dc, 0, 0, "p8.bmp", 2, 0));
    const COLORREF palette[3] = {kRed, green, kBlue};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(canvas.At(x, y), palette[(x + y) % 3]) << x << "," << y;
    ASSERT_TRUE(DrawSkinBitmap(&canvas.dc, 5, 0, "p24.bmp", 2, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(canvas.At(5 + x, y), RGB(x * 40, y * 80, 7)) << x << "," << y;
    ASSERT_TRUE(DrawSkinBitmap(&canvas.dc, 12, 5, "p16.bmp", 2, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.At(12 + x, 5 + y), fromWords[(x + y) % 4]) << x << "," << y;
    BITMAP size{};
    EXPECT_NE(GetSkinBitmapSize(&size, "p24.bmp", 2), 0);
    EXPECT_EQ(size.bmWidth, 5);
    EXPECT_EQ(size.bmHeight, 3);
}

TEST_F(SkinImagesTest, DrawModesPlaceTheBitmap) {
    WriteFaceFile(2, "solid.bmp", SolidBmp(4, 6, kBlue));
    WriteFaceFile(2, "narrow.bmp", SolidBmp(5, 3, kBlue));
    struct Case {
        const char* file;
        DWORD mode;
        CRect expected;  // at the point (100, 50)
    } cases[] = {
        {"solid.bmp", MakeSkinDrawMode(0, 0), CRect(100, 50, 104, 56)},
        {"solid.bmp", MakeSkinDrawMode(9, 7), CRect(100, 50, 104, 56)},
        {"narrow.bmp", MakeSkinDrawMode(1, 4), CRect(96, 50, 105, 53)},  // 96 to 104
        {"solid.bmp", MakeSkinDrawMode(1, 0), CRect(98, 50, 102, 56)},
        {"solid.bmp", MakeSkinDrawMode(2, 0), CRect(100, 47, 104, 53)},
        {"solid.bmp", MakeSkinDrawMode(2, 5), CRect(100, 52, 104, 58)},
        {"solid.bmp", MakeSkinDrawMode(3, 0), CRect(98, 51, 102, 57)},
        {"solid.bmp", MakeSkinDrawMode(4, 0), CRect(98, 44, 102, 50)},
    };
    // Each case gets a fresh canvas, as paint left from an earlier one would widen the box. Mode 2
    // centres the height on y, 50 - 3 = 47, and its second value moves the result down, 47 + 5 =
    // 52. Mode 4 puts the bitmap above the point, 50 - 6 = 44. The unknown mode 9 draws like mode
    // 0 and ignores its 7.
    for (const Case& c : cases) {
        Canvas canvas(160, 100);
        ASSERT_TRUE(DrawSkinBitmap(&canvas.dc, 100, 50, c.file, 2, c.mode)) << c.mode;
        EXPECT_EQ(canvas.Painted(160, 100), c.expected) << std::hex << c.mode;
    }
}

TEST_F(SkinImagesTest, TwoStateModeShowsOnlyTheLowerHalf) {
    // Rows count from the top, so the upper three are red and the lower three blue, and the colour
    // on the canvas tells which half was drawn.
    WriteFaceFile(2, "state.bmp", skinfiles::Bmp24(4, 6, [](int, int y) { return y < 3 ? kRed : kBlue; }));
    Canvas canvas(30, 30);
    ASSERT_TRUE(DrawSkinBitmap(&canvas.dc, 10, 10, "state.bmp", 2, 0x20002));
    EXPECT_EQ(canvas.Painted(30, 30), CRect(10, 10, 14, 13));
    for (int y = 10; y < 13; ++y) EXPECT_EQ(canvas.At(11, y), kBlue);
}

TEST_F(SkinImagesTest, FaceZeroAndNegativeFacesResolveNamesDifferently) {
    const std::string full = WriteFaceFile(0, "zero.bmp", SolidBmp(2, 2, kRed));
    Canvas canvas(10, 10);
    EXPECT_TRUE(StretchSkinBitmap(&canvas.dc, 0, 0, 6, 4, "zero.bmp", 0));  // the images folder of face 0
    EXPECT_EQ(canvas.Painted(10, 10), CRect(0, 0, 6, 4));
    EXPECT_FALSE(DrawSkinBitmap(&canvas.dc, 0, 0, "zero.bmp", 0, 0));  // a path, which does not exist
    // With face 0 the drawing call takes the name as a path, so only the full path finds the file.
    // The stretching call looks into the images folder for face 0 and takes a path for a negative
    // face.
    EXPECT_TRUE(DrawSkinBitmap(&canvas.dc, 0, 0, full.c_str(), 0, 0));
    EXPECT_TRUE(StretchSkinBitmap(&canvas.dc, 0, 0, 1, 1, full.c_str(), -1));
    BITMAP size{};
    // The size lookup treats face 0 as the drawing call does, and gives 0 for the bare name.
    EXPECT_EQ(GetSkinBitmapSize(&size, "zero.bmp", 0), 0);
}

TEST_F(SkinImagesTest, FilesThatAreNotBitmapsAreNotDrawn) {
    // A PNG signature under a .bmp name: the content decides, not the extension.
    const std::string png = WriteFaceFile(2, "fake.bmp", "\x89PNG\r\n\x1a\n" + std::string(60, '\0'));
    const std::string bmp = SolidBmp(4, 4, kRed);
    // Thirty bytes end inside the headers, since the BMP file header takes 14 and the usual info
    // header another 40.
    WriteFaceFile(2, "short.bmp", bmp.substr(0, 30));
    // The headers stay whole, but the pixel data is 5 bytes short of its four rows of 12.
    WriteFaceFile(2, "cut.bmp", bmp.substr(0, bmp.size() - 5));
    Canvas canvas(10, 10);
    for (const char* name : {"fake.bmp", "short.bmp", "cut.bmp", "missing.bmp"}) {
        EXPECT_FALSE(DrawSkinBitmap(&canvas.dc, 0, 0, name, 2, 0)) << name;
        EXPECT_FALSE(StretchSkinBitmap(&canvas.dc, 0, 0, 5, 5, name, 2)) << name;
    }
    // The untouched starting box proves that none of the refused calls painted even part of a
    // bitmap.
    EXPECT_EQ(canvas.Painted(10, 10), CRect(10, 10, -1, -1));
    CBitmap bitmap;
    EXPECT_FALSE(LoadBmpFile(&bitmap, png.c_str()));
}

TEST_F(SkinImagesTest, AReplacedFileShowsAtTheNextPaint) {
    ClearSkinBitmapCache();
    WriteFaceFile(2, "hover.bmp", SolidBmp(4, 4, kRed));
    Canvas canvas(10, 10);
    ASSERT_TRUE(DrawSkinBitmap(&canvas.dc, 0, 0, "hover.bmp", 2, 0));
    EXPECT_EQ(canvas.At(1, 1), kRed);
    ASSERT_TRUE(DrawSkinBitmap(&canvas.dc, 0, 0, "hover.bmp", 2, 0));
    // The second draw reused the entry of the first instead of adding one.
    EXPECT_EQ(GetSkinBitmapCacheCount(), 1u);
    // Same size, written in place at once, then replaced by renaming.
    const std::string native = home + "Face/2/images/hover.bmp";
    testsupport::WriteFileBytes(native, SolidBmp(4, 4, kBlue));
    ASSERT_TRUE(DrawSkinBitmap(&canvas.dc, 0, 0, "hover.bmp", 2, 0));
    EXPECT_EQ(canvas.At(1, 1), kBlue);
    testsupport::WriteFileBytes(native + ".new", SolidBmp(4, 4, kRed));
    std::filesystem::rename(native + ".new", native);
    // The stretching call has to notice the replaced file as well, so it takes its turn here.
    ASSERT_TRUE(StretchSkinBitmap(&canvas.dc, 0, 0, 4, 4, "hover.bmp", 2));
    EXPECT_EQ(canvas.At(1, 1), kRed);
    std::filesystem::remove(native);
    // Pixels still held from earlier draws must not stand in for a file that is gone.
    EXPECT_FALSE(DrawSkinBitmap(&canvas.dc, 0, 0, "hover.bmp", 2, 0));
}

// A missing file is looked for again only once its folder changed: the
// folder, last changed a while ago, vouches for it; a file written into it
// shows at the next paint.
TEST_F(SkinImagesTest, AMissingFileShowsOnceItsFolderGainsIt) {
    ClearSkinBitmapCache();
    const std::string folder = path::Folder(WriteFaceFile(2, "other.bmp", SolidBmp(4, 4, kBlue)));
    // Milliseconds times 1,000,000 give the nanoseconds that the file time is set in.
    const int64_t aMinuteAgo = (timeutil::NowMilliseconds() - 60'000) * 1'000'000;
    ASSERT_TRUE(files::SetModifiedTimeNs(folder, aMinuteAgo));
    Canvas canvas(10, 10);
    EXPECT_FALSE(DrawSkinBitmap(&canvas.dc, 0, 0, "late.bmp", 2, 0));
    EXPECT_EQ(GetSkinBitmapMissCount(), 1u);
    EXPECT_FALSE(DrawSkinBitmap(&canvas.dc, 0, 0, "late.bmp", 2, 0));
    bool missing = false;
    // The flag starts false, so a true value can only come from the remembered miss.
    EXPECT_EQ(GetCachedSkinBitmap((folder + "late.bmp").c_str(), &missing), nullptr);
    EXPECT_TRUE(missing);
    WriteFaceFile(2, "late.bmp", SolidBmp(4, 4, kRed));
    ASSERT_TRUE(DrawSkinBitmap(&canvas.dc, 0, 0, "late.bmp", 2, 0));
    EXPECT_EQ(canvas.At(1, 1), kRed);
    // Finding the file also drops its entry among the misses.
    EXPECT_EQ(GetSkinBitmapMissCount(), 0u);
    // A folder changed less than a second ago is not trusted: a file made in
    // the same tick of its clock would leave its time as it was. The stamp
    // is set ahead of the clock rather than left to the write, so that a
    // slow machine cannot let the second pass between the write and the look.
    ASSERT_TRUE(files::SetModifiedTimeNs(folder, (timeutil::NowMilliseconds() + 60'000) * 1'000'000));
    EXPECT_FALSE(DrawSkinBitmap(&canvas.dc, 0, 0, "later.bmp", 2, 0));
    EXPECT_EQ(GetSkinBitmapMissCount(), 0u);
    // Once its stamp is a second old it vouches for the file again.
    ASSERT_TRUE(files::SetModifiedTimeNs(folder, aMinuteAgo));
    EXPECT_FALSE(DrawSkinBitmap(&canvas.dc, 0, 0, "later.bmp", 2, 0));
    EXPECT_EQ(GetSkinBitmapMissCount(), 1u);
}

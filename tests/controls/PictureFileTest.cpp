// Pictures named by file: placement, the cache, wrapped files and files that
// are not pictures.
#include <gtest/gtest.h>

#include <string>

#include "app/DirectoryTable.h"
#include "app/RunLog.h"
#include "controls/PictureFile.h"
#include "platform/Path.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/TestSupport.h"

namespace {

// A w x h picture: the left half black, the right half the given colour.
std::string TwoToneBmp(int w, int h, COLORREF right = RGB(255, 0, 0)) {
    return testsupport::Bmp24Bytes(w, h, [w, right](int x, int) { return x < w / 2 ? RGB(0, 0, 0) : right; });
}

// Builds a wrapped picture file: the marker at byte 0, the picture's length as four bytes at 64,
// and the picture itself from byte 71. The length is passed apart from the bytes so that a test
// can state one that does not match what follows.
std::string Wrapped(const std::string& bmp, uint32_t length) {
    std::string file(71, '\0');
    std::memcpy(file.data(), kWrappedPictureMarker, sizeof(kWrappedPictureMarker));
    file[30] = 'x';  // the rest of the marker field is not looked at
    std::memcpy(file.data() + 64, &length, 4);
    return file + bmp;
}

// Overwrites four bytes in place in the machine's own byte order, which has to be little-endian to
// match BMP header fields. Nothing checks the range, so at + 4 must not pass the end of the
// string.
void Put32(std::string& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

class PictureFile : public ::testing::Test {
protected:
    // The scratch folder becomes the program folder, and the run log is closed so that no log left
    // open by an earlier test takes this test's lines. The last test reads the log back from under
    // home.
    void SetUp() override {
        home = testsupport::MakeScratchDir("pictures");
        SetProgramFolder(home.c_str());
        CloseRunLog();
    }
    void TearDown() override {
        CloseRunLog();
        ResetDirectoryCachesForTesting();
    }
    // Writes the file and returns its path as callers pass it.
    std::string Put(const std::string& name, const std::string& bytes) const {
        // Name is appended without a separator, so home has to end in one.
        testsupport::WriteFileBytes(home + name, bytes);
        return path::FromNativeToSystem(home + name);
    }
    // White occurs in none of the test pictures, so a white pixel afterwards means that nothing
    // was drawn there.
    static void White(CRecordingDC& dc) {
        const ImageData img = dc.GetImageData();
        RECT all{0, 0, img.width, img.height};
        dc.FillSolidRect(&all, RGB(255, 255, 255));
    }
    std::string home;
};

}  // namespace

TEST_F(PictureFile, PlacementLeavesTheTransparentColourOut) {
    const std::string bmp = Put("wide.bmp", TwoToneBmp(60, 4));
    CRecordingDC centred(200, 20), left(200, 20);
    White(centred), White(left);
    // The return value is the height drawn, here 4; the bad files further down give 0.
    EXPECT_EQ(4, DrawPictureCentered(bmp.c_str(), &centred, 100, 5, RGB(0, 0, 0), kPictureCentred));
    EXPECT_EQ(4, DrawPictureCentered(bmp.c_str(), &left, 100, 5, RGB(0, 0, 0), kPictureAtLeft));
    // Centred: left edge 100 - 30 - 10 + 1 = 61, so the red half starts at 91;
    // the black half is left out. The top is y.
    const ImageData c = centred.GetImageData(), l = left.GetImageData();
    EXPECT_EQ(RGB(255, 255, 255), c.ColorAt(90, 5));
    EXPECT_EQ(RGB(255, 0, 0), c.ColorAt(91, 5));
    EXPECT_EQ(RGB(255, 0, 0), c.ColorAt(120, 8));
    EXPECT_EQ(RGB(255, 255, 255), c.ColorAt(121, 5));
    EXPECT_EQ(RGB(255, 255, 255), c.ColorAt(100, 4));
    // With kPictureAtLeft x is the left edge itself: the picture covers 100 to 159, its black half
    // 100 to 129 stays white, and red runs from 130 to 159.
    EXPECT_EQ(RGB(255, 255, 255), l.ColorAt(129, 5));
    EXPECT_EQ(RGB(255, 0, 0), l.ColorAt(130, 5));
    EXPECT_EQ(RGB(255, 0, 0), l.ColorAt(159, 5));
}

TEST_F(PictureFile, WrappedAndBareDrawTheSamePixelsAndPngsAreCachedAlike) {
    const std::string bare = TwoToneBmp(8, 6, RGB(0, 128, 255));
    const std::string plain = Put("plain.bmp", bare), wrapped = Put("wrapped.pic", Wrapped(bare, bare.size()));
    ImageData two;
    two.width = 2, two.height = 1, two.argb = {0xFF000000, 0xFF00FF00};
    const std::string png = path::FromNativeToSystem(home + "two.png");
    ASSERT_TRUE(SaveImageDataToPng(two, png.c_str()));
    CRecordingDC a(30, 30), b(30, 30);
    White(a), White(b);
    EXPECT_EQ(6, DrawPictureCentered(plain.c_str(), &a, 10, 3, RGB(0, 0, 0), kPictureAtLeft));
    EXPECT_EQ(6, DrawPictureCentered(wrapped.c_str(), &b, 10, 3, RGB(0, 0, 0), kPictureAtLeft));
    // The whole canvases are compared, so a wrapper that shifted the picture by even one pixel
    // would show. The sample at (15, 4) then proves that something was drawn: the coloured half
    // covers x 14 to 17.
    EXPECT_EQ(a.GetImageData().argb, b.GetImageData().argb);
    EXPECT_EQ(RGB(0, 128, 255), a.GetImageData().ColorAt(15, 4));
    // Equal pointers show that the second load hands back the entry made by the first instead of
    // building another.
    const PictureCacheEntry* entry = LoadCachedPicture(png.c_str(), RGB(0, 0, 0));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ(entry, LoadCachedPicture(png.c_str(), RGB(0, 0, 0)));
}

TEST_F(PictureFile, TheFirstTransparentColourSticksAndACachedPictureKeepsItsSize) {
    // Red left, green right: red transparent at the first load stays so.
    const std::string path = Put("rg.bmp", testsupport::Bmp24Bytes(4, 2, [](int x, int) {
                                     return x < 2 ? RGB(255, 0, 0) : RGB(0, 255, 0);
                                 }));
    CRecordingDC dc(40, 20);
    White(dc);
    EXPECT_EQ(2, DrawPictureCentered(path.c_str(), &dc, 0, 0, RGB(255, 0, 0), kPictureAtLeft));
    // This second draw asks for green, but the picture was cached with red left out. Drawn at x
    // 10, its red columns 10 and 11 therefore stay white and its green columns 12 and 13 appear.
    EXPECT_EQ(2, DrawPictureCentered(path.c_str(), &dc, 10, 0, RGB(0, 255, 0), kPictureAtLeft));
    const ImageData img = dc.GetImageData();
    EXPECT_EQ(RGB(255, 255, 255), img.ColorAt(10, 0));
    EXPECT_EQ(RGB(0, 255, 0), img.ColorAt(12, 0));
    // The requested size is not used for a cached picture.
    EXPECT_EQ(2, DrawPictureScaled(path.c_str(), &dc, 20, 10, 16, 8, RGB(0, 0, 255)));
    // The request was 16 x 8 at (20, 10), but the cached picture is 4 x 2, so it ends at (23, 11).
    // The pixels just right of and just below that corner must still be white.
    const ImageData scaled = dc.GetImageData();
    EXPECT_EQ(RGB(0, 255, 0), scaled.ColorAt(23, 11));
    EXPECT_EQ(RGB(255, 255, 255), scaled.ColorAt(24, 11));
    EXPECT_EQ(RGB(255, 255, 255), scaled.ColorAt(23, 12));
}

TEST_F(PictureFile, BadFilesDrawNothingAreNotCachedAndAreLoggedOncePerPath) {
    const std::string good = TwoToneBmp(4, 2);
    // Each call damages a fresh copy of the good picture in one field, so a case fails for that
    // reason alone.
    auto patched = [&good](size_t at, uint32_t v) {
        std::string b = good;
        Put32(b, at, v);
        return b;
    };
    std::string bits7 = good;
    // Byte 28 is the low byte of the bits-per-pixel field; 7 is not a depth that BMP knows.
    bits7[28] = 7;
    std::string huge = good;
    // 40000 x 40000 pixels at 24 bits need 4,800,000,000 bytes, more than 32 bits can count, while
    // the file holds 1024. A size computed in 32 bits would wrap to a smaller number.
    huge.resize(1024);
    Put32(huge, 18, 40000);
    Put32(huge, 22, 40000);
    std::string colours = good;
    // At 8 bits a pixel can name at most 256 colours, yet the header claims a table of 1000.
    colours[28] = 8;
    Put32(colours, 46, 1000);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"ten.bmp", std::string(10, 'B')},
        {"text.png", "this is no picture at all"},
        {"offset.bmp", patched(10, static_cast<uint32_t>(good.size() + 10))},
        {"colours.bmp", colours},
        {"huge.bmp", huge},
        {"height0.bmp", patched(22, 0)},
        {"bits7.bmp", bits7},
        {"wrap0.pic", Wrapped(good, 0)},
        {"wrappast.pic", Wrapped(good, static_cast<uint32_t>(good.size() + 1))},
    };
    // Each path is tried three times through three entry points. All must fail, and together they
    // may leave only one log line, which is counted below.
    for (const auto& c : cases) {
        const std::string path = Put(c.name, c.bytes);
        CRecordingDC dc(20, 20);
        White(dc);
        EXPECT_EQ(0, DrawPictureCentered(path.c_str(), &dc, 10, 0, RGB(0, 0, 0), kPictureCentred)) << c.name;
        EXPECT_EQ(0, DrawPictureScaled(path.c_str(), &dc, 0, 0, 5, 5, RGB(0, 0, 0))) << c.name;
        EXPECT_EQ(nullptr, LoadCachedPicture(path.c_str(), RGB(0, 0, 0))) << c.name;
    }
    const std::string log = testsupport::ReadFileBytes(home + "Setting/runlog.dat");
    for (const auto& c : cases) {
        size_t count = 0;
        // The colon after the name ties a match to a log entry for that file; the search resumes
        // one character on, so a repeated line would be counted too.
        for (size_t at = log.find(std::string(c.name) + ":"); at != std::string::npos;
             at = log.find(std::string(c.name) + ":", at + 1))
            ++count;
        EXPECT_EQ(1u, count) << c.name;
    }
    // Not cached: once the file is mended it loads.
    const std::string mended = Put("ten.bmp", good);
    // The path is the one that failed before, now with good bytes. A failure may silence further
    // log lines for a path, but it must not block a later load.
    EXPECT_NE(nullptr, LoadCachedPicture(mended.c_str(), RGB(0, 0, 0)));
    EXPECT_EQ(nullptr, LoadCachedPicture((mended + ".missing").c_str(), RGB(0, 0, 0)));
}

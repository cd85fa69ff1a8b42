// Pictures named by file, with their transparent colour left out.
#include <gtest/gtest.h>

#include <string>

#include "controls/PictureFile.h"
#include "platform/Path.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "tests/support/BmpBytes.h"
#include "tests/support/TestSupport.h"

namespace {

// A 4 x 2 picture: the left half black (the transparent colour), the right red.
ImageData TwoTone() {
    ImageData img;
    img.width = 4;
    img.height = 2;
    img.argb = {0xFF000000, 0xFF000000, 0xFFFF0000, 0xFFFF0000, 0xFF000000, 0xFF000000, 0xFFFF0000, 0xFFFF0000};
    return img;
}

std::string Bmp24(const ImageData& img) {
    return testsupport::Bmp24Bytes(img.width, img.height, [&img](int x, int y) { return img.ColorAt(x, y); });
}

}  // namespace

TEST(PictureFile, BmpAndPngDrawWithoutTheirTransparentColour) {
    const std::string home = testsupport::MakeScratchDir("pictures");
    testsupport::WriteFileBytes(home + "two.bmp", Bmp24(TwoTone()));
    const std::string bmp = path::FromNativeToSystem(home + "two.bmp");
    const std::string png = path::FromNativeToSystem(home + "two.png");
    ASSERT_TRUE(SaveImageDataToPng(TwoTone(), png.c_str()));
    CRecordingDC dc(40, 20);
    RECT all{0, 0, 40, 20};
    dc.FillSolidRect(&all, RGB(255, 255, 255));
    EXPECT_TRUE(DrawPictureFile(&dc, bmp.c_str(), 10, 10, RGB(0, 0, 0), TRUE));
    EXPECT_TRUE(DrawPictureFileStretched(&dc, png.c_str(), RECT{20, 0, 28, 4}, RGB(0, 0, 0)));
    const ImageData img = dc.GetImageData();
    EXPECT_EQ(RGB(255, 255, 255), img.ColorAt(8, 9));  // left half left out
    EXPECT_EQ(RGB(255, 0, 0), img.ColorAt(10, 9));      // centred: x 8..11, y 9..10
    EXPECT_EQ(RGB(255, 255, 255), img.ColorAt(21, 2));
    EXPECT_EQ(RGB(255, 0, 0), img.ColorAt(26, 2));  // stretched twice as wide and high
    EXPECT_FALSE(DrawPictureFile(&dc, (png + ".missing").c_str(), 0, 0, 0, FALSE));
}

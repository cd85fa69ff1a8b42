// The status bar's home picture (Setting/home.gif) through the real window:
// a GIF of two frames whose second one no decoder takes still shows its
// first frame in the bar's left corner, not an empty box.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/ui/Dc.h"
#include "tests/e2e/E2ESession.h"
#include "tests/support/GifBytes.h"

namespace {

std::string OneGoodFrameOfTwo() {
    const std::vector<COLORREF> palette = {RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 0, 0), RGB(9, 9, 9)};
    testsupport::GifFrameSpec blue, red;
    blue.width = red.width = 40;
    blue.height = red.height = 16;
    blue.delay = red.delay = 50;
    blue.indexes.assign(40 * 16, 0);
    red.indexes.assign(40 * 16, 1);
    std::string gif = testsupport::GifBytes(40, 16, palette, {blue, red});
    // The second frame starts where the file of the first alone has its
    // trailer; its code size (after its 8-byte control extension and
    // 10-byte descriptor) is one no decoder takes.
    const size_t second = testsupport::GifBytes(40, 16, palette, {blue}).size() - 1;
    gif[second + 18] = '\x0F';
    return gif;
}

TEST(HomePictureScenario, AGifWithOneGoodFrameShowsItInTheStatusBar) {
    E2E_SKIP_UNLESS_AVAILABLE();
    e2e::SessionOptions options;
    options.prepareHome = [](const std::string& home) {
        std::ofstream(home + "/Setting/home.gif", std::ios::binary) << OneGoodFrameOfTwo();
    };
    e2e::Session session;
    ASSERT_TRUE(session.Start(options)) << session.Error();
    // The picture sits at the bar's left end, in the bottom rows.
    auto bluePixels = [&] {
        const ImageData shot = session.Screenshot("home-picture");
        int blue = 0;
        for (int y = shot.height - 40; y >= 0 && y < shot.height; ++y)
            for (int x = 0; x < 60 && x < shot.width; ++x) blue += shot.ColorAt(x, y) == RGB(0, 0, 255) ? 1 : 0;
        return blue;
    };
    EXPECT_TRUE(session.WaitUntil([&] { return bluePixels() >= 300; })) << bluePixels() << " blue pixels";
}

}  // namespace

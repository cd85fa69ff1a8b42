// The animated picture: frames cut out of a GIF, their waits and disposal,
// still pictures, bad GIFs and the player thread's end.
#include "controls/AnimatedPicture.h"

#include <gtest/gtest.h>

#include <thread>

#include "controls/GifFrames.h"
#include "platform/SysColors.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"
#include "tests/support/GifBytes.h"
#include "tests/support/TestSupport.h"

using testsupport::GifBytes;
using testsupport::GifFrameSpec;

namespace {

// GifFrameSpec pixels are indexes into this table: 0 red, 1 green, 2 blue. The last colour is not
// drawn by these tests and fills the table to four entries, a power of two as GIF colour tables
// need.
const std::vector<COLORREF> kPalette = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(9, 9, 9)};

// Builds a frame whose pixels all share one palette index. The delay is in the GIF's own unit of
// 1/100 second, so 50 means 500 ms.
GifFrameSpec Frame(int left, int top, int w, int h, uint8_t index, int delay, int disposal = 0) {
    GifFrameSpec f;
    f.left = left, f.top = top, f.width = w, f.height = h, f.delay = delay, f.disposal = disposal;
    // The cast widens before the multiplication, so the product is worked out in size_t and not in
    // int.
    f.indexes.assign(static_cast<size_t>(w) * h, index);
    return f;
}

COLORREF At(const ImageData& img, int x, int y) { return img.ColorAt(x, y); }

// Red everywhere, then green at (1, 1) 2 x 2 put away by background, then
// blue at (0, 0) 2 x 2 whose area is restored.
std::string ThreeFrames() {
    return GifBytes(4, 4, kPalette,
                    {Frame(0, 0, 4, 4, 0, 0), Frame(1, 1, 2, 2, 1, 4, 2), Frame(0, 0, 2, 2, 2, 50, 3)});
}

}  // namespace

TEST(AnimatedPicture, FramesCarryTheirWaitsAndDisposalRestoresOrClears) {
    const std::string gif = ThreeFrames();
    CAnimatedPicture picture;
    // No window is created here: loading, drawing and stepping work on the picture's own surface,
    // so the test can drive the frames by hand.
    ASSERT_TRUE(picture.LoadFromMemory(gif.data(), gif.size()));
    ASSERT_EQ(3, picture.GetFrameCount());
    EXPECT_EQ(CSize(4, 4), picture.GetPictureSize());
    // The frames carry delays of 0, 4 and 50. A plain conversion would give 0, 40 and 500 ms, but
    // the first two come out as 100 ms; the -1 below gets the same 100 ms.
    const int waits[] = {100, 100, 500};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(waits[i], CAnimatedPicture::FrameWaitMs(picture.GetFrame(i).delay)) << i;
    EXPECT_EQ(100, CAnimatedPicture::FrameWaitMs(-1));
    EXPECT_EQ(2, picture.GetFrame(1).width);
    EXPECT_EQ(1, picture.GetFrame(1).left);

    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    const COLORREF back = picture.GetBackgroundColor();
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), back);
    // RenderCurrentFrame draws the current frame on the surface, and AdvanceFrame carries out that
    // frame's disposal before stepping on. The calls therefore have to alternate, and a disposal
    // shows only after the AdvanceFrame.
    picture.RenderCurrentFrame();
    EXPECT_EQ(red, At(picture.CopySurface(), 3, 3));
    picture.AdvanceFrame();
    picture.RenderCurrentFrame();
    // The green frame covers x and y from 1 to 2, so (2, 2) is its last pixel.
    EXPECT_EQ(green, At(picture.CopySurface(), 2, 2));
    picture.AdvanceFrame();  // disposal 2: background where the frame was
    ImageData s = picture.CopySurface();
    EXPECT_EQ(back, At(s, 1, 1));
    // (3, 3) lies outside the green frame, so the first frame's red shows that only the frame's
    // own area was cleared.
    EXPECT_EQ(red, At(s, 3, 3));
    picture.RenderCurrentFrame();
    EXPECT_EQ(blue, At(picture.CopySurface(), 1, 1));
    // Disposal 3 puts back what was under the frame; after the last frame
    // the surface is cleared and the first frame follows.
    s = picture.CopySurface();
    // This step leaves the last frame, so the index wraps to 0 and the whole surface is cleared.
    // (3, 3) proves the clear: the blue frame did not touch it, and disposal 3 alone would have
    // left it red.
    picture.AdvanceFrame();
    EXPECT_EQ(0, picture.GetCurrentFrame());
    s = picture.CopySurface();
    EXPECT_EQ(back, At(s, 0, 0));
    EXPECT_EQ(back, At(s, 3, 3));
}

TEST(AnimatedPicture, DisposalThreeRestoresTheAreaBeforeTheNextFrame) {
    // The restore happens at the frame's disposal, before the wrap-around clear.
    const std::string gif = GifBytes(4, 4, kPalette,
                                     {Frame(0, 0, 4, 4, 0, 0), Frame(0, 0, 2, 2, 2, 0, 3), Frame(3, 3, 1, 1, 1, 0)});
    CAnimatedPicture picture;
    ASSERT_TRUE(picture.LoadFromMemory(gif.data(), gif.size()));
    picture.RenderCurrentFrame();
    picture.AdvanceFrame();
    picture.RenderCurrentFrame();
    EXPECT_EQ(RGB(0, 0, 255), At(picture.CopySurface(), 0, 0));
    // Moves from frame 1 to frame 2. The third frame exists only so that this step does not wrap;
    // otherwise the clear would hide the restored red. It is not drawn here.
    picture.AdvanceFrame();
    EXPECT_EQ(RGB(255, 0, 0), At(picture.CopySurface(), 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), At(picture.CopySurface(), 1, 1));
}

TEST(AnimatedPicture, OneImageIsAStillPictureWithoutAThread) {
    const std::string gif = GifBytes(3, 2, kPalette, {Frame(0, 0, 3, 2, 2, 10)});
    CAnimatedPicture picture;
    ASSERT_TRUE(picture.LoadFromMemory(gif.data(), gif.size()));
    EXPECT_TRUE(picture.IsGif());
    // Start returns TRUE for a still picture and makes no thread. With several frames in a window,
    // as in the last test of this group, it returns FALSE and a thread runs.
    EXPECT_TRUE(picture.Start());
    EXPECT_FALSE(picture.HasThread());
    // The test never calls RenderCurrentFrame, so loading or starting must have put the single
    // frame on the surface already.
    EXPECT_EQ(RGB(0, 0, 255), At(picture.CopySurface(), 2, 1));
}

TEST(AnimatedPicture, AGifWithOneFrameLeftOfSeveralIsDrawnAsAStill) {
    // Two frames, the second with a code size no decoder takes (after its
    // 8-byte control extension and 10-byte descriptor): only the first
    // decodes, and it is shown.
    std::string gif = GifBytes(3, 2, kPalette, {Frame(0, 0, 3, 2, 2, 10), Frame(0, 0, 1, 1, 1, 10)});
    GifLayout layout;
    // The layout gives each frame's byte range in the file. It is taken from the intact GIF, so
    // that the offset patched below is certain to lie in the second frame.
    ASSERT_TRUE(ScanGif(gif, layout));
    ASSERT_EQ(2u, layout.frames.size());
    // 8 + 10 = 18 bytes into the frame stands the LZW minimum code size, as the frame has no local
    // colour table in between. 15 is too large because GIF codes end at 12 bits.
    gif[layout.frames[1].start + 18] = '\x0F';
    CAnimatedPicture picture;
    ASSERT_TRUE(picture.LoadFromMemory(gif.data(), gif.size()));
    ASSERT_EQ(1, picture.GetFrameCount());
    EXPECT_TRUE(picture.Start());
    EXPECT_FALSE(picture.HasThread());
    EXPECT_EQ(RGB(0, 0, 255), At(picture.CopySurface(), 2, 1));
}

TEST(AnimatedPicture, BadGifsKeepWhatCameBeforeTheFault) {
    const std::string good = ThreeFrames();
    GifLayout layout;
    ASSERT_TRUE(ScanGif(good, layout));
    ASSERT_EQ(3u, layout.frames.size());
    const size_t thirdEnd = layout.frames[2].end;
    // The frame's end is one past the 0 that closes its data chain, so taking one byte less drops
    // just that 0 and everything after it.
    std::string noChainEnd = good.substr(0, thirdEnd - 1);  // the third frame's data chain loses its 0
    std::string tablePastEnd = good.substr(0, layout.frames[2].start);
    // An image descriptor for 2 x 2 pixels at (0, 0). Flags 0x87 announce a local table of 2^(7+1)
    // = 256 colours, 768 bytes, while only 20 bytes follow. The length 10 is passed because the
    // literal holds zero bytes, which would otherwise end it.
    tablePastEnd += std::string("\x2C\0\0\0\0\x02\0\x02\0\x87", 10) + std::string(20, '\0');
    std::string hugeScreen = good;
    // The screen's width and height are two little-endian 16-bit numbers right after the 6-byte
    // signature, so four 0xFF bytes make both 65535.
    hugeScreen[6] = hugeScreen[7] = hugeScreen[8] = hugeScreen[9] = '\xFF';
    std::string other87b = GifBytes(4, 4, kPalette, {Frame(0, 0, 4, 4, 0, 0), Frame(0, 0, 1, 1, 1, 0)}, "87b");
    const struct {
        const char* name;
        std::string bytes;
        bool loads;
        int frames;
    } cases[] = {
        {"cut after the screen descriptor", good.substr(0, 13), false, 0},
        {"chain without its 0", noChainEnd, true, 2},
        {"local colour table past the end", tablePastEnd, true, 2},
        {"screen 65535 x 65535", hugeScreen, false, 0},
    };
    for (const auto& c : cases) {
        // A new picture for each case, so the frame count cannot come from the case before.
        CAnimatedPicture picture;
        EXPECT_EQ(c.loads, picture.LoadFromMemory(c.bytes.data(), c.bytes.size()) != FALSE) << c.name;
        EXPECT_EQ(c.frames, picture.GetFrameCount()) << c.name;
    }
    // Another version goes to the reader whole, never through the frame scan.
    CAnimatedPicture picture;
    // The result is left unchecked; what counts is that this version yields no GIF frames,
    // although its frames are well formed.
    picture.LoadFromMemory(other87b.data(), other87b.size());
    EXPECT_FALSE(picture.IsGif());
    EXPECT_EQ(0, picture.GetFrameCount());
}

TEST(AnimatedPicture, DestroyingAPlayingControlEndsItsThread) {
    ASSERT_TRUE(AfxEnsureUiRuntime());
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    CAnimatedPicture picture;
    // The control starts 45 pixels wide (5 to 50), so the width of 4 checked after loading can
    // only come from the picture.
    ASSERT_TRUE(picture.Create("", WS_CHILD | WS_VISIBLE | 7, RECT{5, 5, 50, 50}, &host, 0xFFFF));
    const std::string gif = ThreeFrames();
    ASSERT_TRUE(picture.LoadFromMemory(gif.data(), gif.size()));
    CRect rect;
    picture.GetWindowRect(&rect);
    EXPECT_EQ(4, rect.Width());  // the control takes the picture's size
    EXPECT_FALSE(picture.Start());
    EXPECT_TRUE(picture.HasThread());
    // The player thread draws in its own time, so the test polls for at most 200 x 5 ms, one
    // second. (3, 3) is a good pixel to wait for: the first frame paints it red and the two later
    // frames leave it alone.
    for (int i = 0; i < 200 && At(picture.CopySurface(), 3, 3) != RGB(255, 0, 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(RGB(255, 0, 0), At(picture.CopySurface(), 3, 3));
    // Compares the painted window as well as the surface, so the paint path is covered too.
    EXPECT_EQ(RGB(255, 0, 0), At(RenderWindowToImage(&picture), 3, 3));
    // The thread must be gone once the window is destroyed, while the C++ object is still alive to
    // be asked.
    picture.DestroyWindow();
    EXPECT_FALSE(picture.HasThread());
    EXPECT_FALSE(picture.IsPlaying());
    host.DestroyWindow();
}

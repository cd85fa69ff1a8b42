// The animated picture control's loading and playing, without a window: any
// bytes load as a picture or not at all; a loaded picture's frames are drawn,
// disposed of and advanced through twice (as its player does), and the
// surface keeps the picture's size throughout.
//
// Input: the picture file.
#include "controls/AnimatedPicture.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CAnimatedPicture picture;
    if (!picture.LoadFromMemory(data, size)) {
        FUZZ_CHECK(picture.GetFrameCount() == 0);
        FUZZ_CHECK(picture.CopySurface().IsNull());
        return 0;
    }
    const CSize picSize = picture.GetPictureSize();
    FUZZ_CHECK(picSize.cx > 0 && picSize.cy > 0);
    if (picture.IsGif() && picture.GetFrameCount() > 1) {
        const int steps = 2 * picture.GetFrameCount();
        for (int i = 0; i < steps && i < 256; ++i) {
            FUZZ_CHECK(picture.RenderCurrentFrame());
            picture.AdvanceFrame();
            FUZZ_CHECK(picture.GetCurrentFrame() >= 0 && picture.GetCurrentFrame() < picture.GetFrameCount());
        }
    } else {
        FUZZ_CHECK(picture.Start());
    }
    const ImageData surface = picture.CopySurface();
    FUZZ_CHECK(surface.width == picSize.cx && surface.height == picSize.cy);
    FUZZ_CHECK(surface.argb.size() == static_cast<size_t>(surface.width) * surface.height);
    return 0;
}

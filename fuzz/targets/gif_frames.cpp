// The GIF block scan of the animated picture: any bytes give a layout whose
// frames lie inside the data, in order and without overlap; each frame cut
// out as a GIF of its own scans again to that one frame, placed and timed
// alike.
#include <string>
#include <string_view>

#include "controls/GifFrames.h"
#include "fuzz/FuzzTarget.h"

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::Text(data, size);
    GifLayout layout;
    if (!ScanGif(bytes, layout)) {
        FUZZ_CHECK(layout.frames.empty());
        return 0;
    }
    FUZZ_CHECK(IsGifData(bytes));
    FUZZ_CHECK(layout.width <= kMaxGifScreenSide && layout.height <= kMaxGifScreenSide);
    FUZZ_CHECK(layout.headerBytes <= size && layout.colorTableBytes < layout.headerBytes);
    size_t last = layout.headerBytes;
    for (const GifGraphicBlock& frame : layout.frames) {
        FUZZ_CHECK(frame.start >= last && frame.start < frame.end && frame.end <= size);
        last = frame.end;
        const std::string stream = ExtractFrameStream(bytes, layout, frame);
        FUZZ_CHECK(stream.size() == layout.headerBytes + (frame.end - frame.start) + 1);
        GifLayout one;
        FUZZ_CHECK(ScanGif(stream, one));
        FUZZ_CHECK(one.frames.size() == 1);
        const GifGraphicBlock& again = one.frames[0];
        FUZZ_CHECK(again.start == layout.headerBytes && again.end == stream.size() - 1);
        FUZZ_CHECK(again.left == frame.left && again.top == frame.top && again.width == frame.width &&
                   again.height == frame.height && again.delay == frame.delay && again.disposal == frame.disposal);
    }
    return 0;
}

// Pictures through the platform's picture reader (BMP, PNG, JPEG, GIF and
// whatever else its libraries read): any bytes decode to at most the pixels
// allowed, every pixel in the buffer, or are refused with nothing decoded.
#include "fuzz/FuzzTarget.h"
#include "platform/ui/PictureReader.h"

int FuzzOne(const uint8_t* data, size_t size) {
    constexpr int64_t kMaxPixels = 1 << 20;
    ImageData image;
    if (!DecodePicture(data, size, image, kMaxPixels)) {
        FUZZ_CHECK(image.IsNull() && image.argb.empty());
        return 0;
    }
    FUZZ_CHECK(!image.IsNull());
    FUZZ_CHECK(static_cast<int64_t>(image.width) * image.height <= kMaxPixels);
    FUZZ_CHECK(image.argb.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    (void)image.ColorAt(image.width - 1, image.height - 1);
    return 0;
}

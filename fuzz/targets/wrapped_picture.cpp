// Wrapped picture files: the embedded picture lies inside the file, after
// the marker, length and padding; a BMP inside is checked by the BMP reader
// before anything decodes it, as the picture cache does.
#include <string>
#include <string_view>

#include "controls/WrappedPicture.h"
#include "fuzz/FuzzTarget.h"
#include "platform/BmpFormat.h"

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view file = fuzz::Text(data, size);
    if (!IsWrappedPicture(file)) return 0;
    std::string_view picture;
    if (!UnwrapPicture(file, picture)) return 0;
    FUZZ_CHECK(!picture.empty());
    FUZZ_CHECK(picture.data() >= file.data() + sizeof(kWrappedPictureMarker));
    FUZZ_CHECK(picture.data() + picture.size() <= file.data() + file.size());
    if (picture.size() >= 2 && picture[0] == 'B' && picture[1] == 'M') {
        bmp::Image image;
        if (bmp::Parse(picture, image))
            FUZZ_CHECK(image.pixelOffset <= picture.size() && image.pixelBytes <= picture.size() - image.pixelOffset);
    }
    return 0;
}

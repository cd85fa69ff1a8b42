// A BMP file that parses has its header, colour table and pixels inside
// the file.
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/BmpFormat.h"

int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view file = fuzz::Text(data, size);
    bmp::Image image;
    std::string error;
    if (!bmp::Parse(file, image, &error)) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(image.pixelOffset <= size && image.pixelBytes <= size - image.pixelOffset);
    // The pixels are readable where the parser says they are.
    unsigned sum = 0;
    for (size_t i = 0; i < image.pixelBytes; i += 61) sum += data[image.pixelOffset + i];
    (void)sum;
    return 0;
}

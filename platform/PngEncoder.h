// A PNG encoder for screen pictures: 8-bit RGB (RGBA when a pixel is not
// opaque), every row through the "Sub" filter, deflated at level 1. Flat
// screen colours become runs of zeros that pack about as small as the
// general encoders' adaptive filters manage, in a fraction of their time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace png {

// pixels: height rows of width 0xAARRGGBB values, strideBytes apart (at
// least width * 4). The whole file's bytes; empty when the size is not
// positive, the stride too short, or deflate fails.
std::string EncodeArgb(const uint32_t* pixels, int width, int height, size_t strideBytes);

}  // namespace png

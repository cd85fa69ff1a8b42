// Decoding an encoded picture (BMP, PNG, JPEG, GIF ...) into pixels that
// keep their alpha, for code that composes pictures itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ui/Dc.h"

// The first picture of the data, non-premultiplied ARGB (a GIF's transparent
// pixels have alpha 0). False when the reader refuses the data or the
// picture would hold more than maxPixels pixels; nothing is decoded then.
bool DecodePicture(const void* data, size_t size, ImageData& out, int64_t maxPixels);

// Decoding an encoded picture (BMP, PNG, JPEG, GIF ...) into pixels that
// keep their alpha, for code that composes pictures itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/Dc.h"

// What one decoded picture may take: 128 MiB of 32-bit pixels.
constexpr int64_t kMaxPictureBytes = int64_t{128} << 20;
// The most pixels any supported format packs into one byte of its file
// (deflate's 1,032 to 1 over 1-bit rows, with room to spare); a claim
// beyond it cannot be filled by the bytes that come with it.
constexpr int64_t kMaxPixelsPerFileByte = 16384;

// The rule every picture loader of the platform applies before it decodes:
// the size the picture's header claims must fit kMaxPictureBytes and be one
// its bytes can fill (an uncompressed BMP must hold every row; any other
// picture at most kMaxPixelsPerFileByte pixels a byte). False, with the
// reason, when the claim is refused; true when it fits or the header names
// no size (the decoder then refuses the data itself).
bool PictureClaimFits(const void* data, size_t size, std::string* why = nullptr);

// The first picture of the data, non-premultiplied ARGB (a GIF's transparent
// pixels have alpha 0). False when the reader refuses the data, the claim
// does not fit (PictureClaimFits) or the picture would hold more than
// maxPixels pixels; nothing is decoded then.
bool DecodePicture(const void* data, size_t size, ImageData& out, int64_t maxPixels);

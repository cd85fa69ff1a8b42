// zlib wrappers: inflate with a cap on the output size (zlib-wrapped or
// raw deflate data), deflate, and crc32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zlib {

enum class InflateResult {
    Ok,
    TooLarge,   // the output would exceed the cap
    Corrupt,    // not valid compressed data
    Truncated,  // the data ends before the stream does
};

// Inflates data into out (replaced). raw: a bare deflate stream without the
// zlib header and checksum. Bytes after the end of the stream are ignored.
InflateResult Inflate(std::string_view data, std::string& out, size_t maxOutput, bool raw = false);

// Deflates data (level 0..9, -1 for zlib's default); false on failure.
bool Deflate(std::string_view data, std::string& out, int level = -1, bool raw = false);

// CRC-32 as zlib computes it; pass the previous value to continue.
uint32_t Crc32(std::string_view data, uint32_t crc = 0);

}  // namespace zlib

// A 24-bit bottom-up BMP file as bytes, its pixels given top row first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/WinTypes.h"

namespace testsupport {

inline std::string Bmp24Bytes(int width, int height, const std::function<COLORREF(int x, int y)>& pixel) {
    // Each row is padded to a multiple of four bytes, as BMP requires: width 3 has 9 pixel bytes
    // and a row of 12. The padding keeps the string's zero fill. Pixels start at 54, after the
    // 14-byte file header and the 40-byte info header.
    const int row = (width * 3 + 3) & ~3, size = 54 + row * height;
    std::string b(static_cast<size_t>(size), '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, static_cast<uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    b[26] = 1, b[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The file's first row is the bottom one, so y = 0 asks for row height - 1.
            const COLORREF c = pixel(x, height - 1 - y);
            const size_t at = static_cast<size_t>(54 + y * row + x * 3);
            b[at] = static_cast<char>(GetBValue(c)), b[at + 1] = static_cast<char>(GetGValue(c));
            b[at + 2] = static_cast<char>(GetRValue(c));
        }
    return b;
}

}  // namespace testsupport

// Builders of small BMP files for the skin tests and the skin benchmark:
// 24-bit, 8-bit with a palette and 16-bit with 5-6-5 bit fields, each from a
// function giving the colour (or palette index) of a pixel (top-down).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/BmpFormat.h"
#include "platform/WinTypes.h"

namespace skinfiles {

inline void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// File header, information header and the table (palette or masks).
inline std::string Headers(int width, int height, int bits, uint32_t compression, const std::string& table,
                           size_t pixelBytes) {
    std::string s = "BM";
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(table.size());
    Put32(s, offset + static_cast<uint32_t>(pixelBytes));
    Put32(s, 0);
    Put32(s, offset);
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(width));
    Put32(s, static_cast<uint32_t>(height));  // bottom-up
    Put16(s, 1);
    Put16(s, static_cast<uint32_t>(bits));
    Put32(s, compression);
    Put32(s, static_cast<uint32_t>(pixelBytes));
    Put32(s, 2835);
    Put32(s, 2835);
    Put32(s, bits <= 8 ? static_cast<uint32_t>(table.size() / 4) : 0);
    Put32(s, 0);
    return s + table;
}

inline std::string Rows(int width, int height, int bytesPerPixel, const std::function<uint32_t(int, int)>& pixel) {
    const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel) + 3) & ~size_t{3};
    std::string rows;
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            for (int b = 0; b < bytesPerPixel; ++b) row += static_cast<char>((v >> (8 * b)) & 0xFF);
        }
        row.resize(stride, '\0');
        rows += row;
    }
    return rows;
}

// color(x, y) is a COLORREF.
inline std::string Bmp24(int width, int height, const std::function<COLORREF(int, int)>& color) {
    const std::string rows = Rows(width, height, 3, [&](int x, int y) {
        const COLORREF c = color(x, y);
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);  // stored blue, green, red
    });
    return Headers(width, height, 24, BI_RGB, "", rows.size()) + rows;
}

inline std::string Bmp8(int width, int height, const std::vector<COLORREF>& palette,
                        const std::function<int(int, int)>& index) {
    std::string table;
    for (COLORREF c : palette) Put32(table, ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
    const std::string rows = Rows(width, height, 1, [&](int x, int y) { return static_cast<uint32_t>(index(x, y)); });
    return Headers(width, height, 8, BI_RGB, table, rows.size()) + rows;
}

// value(x, y) is the 5-6-5 word (red in the top five bits).
inline std::string Bmp16BitFields(int width, int height, const std::function<uint16_t(int, int)>& value) {
    std::string masks;
    Put32(masks, 0xF800);
    Put32(masks, 0x07E0);
    Put32(masks, 0x001F);
    const std::string rows = Rows(width, height, 2, [&](int x, int y) { return static_cast<uint32_t>(value(x, y)); });
    return Headers(width, height, 16, BI_BITFIELDS, masks, rows.size()) + rows;
}

}  // namespace skinfiles

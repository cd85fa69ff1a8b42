// GIF files built in memory: a global colour table and frames of colour
// indexes, with their graphic control extensions. The image data is stored
// without compression gains (a clear code before the code table would widen
// the codes), which every decoder reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace testsupport {

struct GifFrameSpec {
    int left = 0, top = 0, width = 0, height = 0;
    int delay = -1;  // -1: no graphic control extension
    int disposal = 0;
    int transparentIndex = -1;
    std::vector<uint8_t> indexes;  // width x height, top row first
};

inline void PutWord(std::string& b, int v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// LZW data of 8-bit indexes: nine-bit codes, a clear code every 250 codes.
inline std::string GifImageData(const std::vector<uint8_t>& indexes) {
    std::string packed;
    uint32_t acc = 0;
    int bits = 0;
    auto emit = [&](int code) {
        acc |= static_cast<uint32_t>(code) << bits;
        bits += 9;
        while (bits >= 8) {
            packed.push_back(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    };
    emit(256);
    int run = 0;
    for (uint8_t i : indexes) {
        if (run == 250) emit(256), run = 0;
        emit(i), ++run;
    }
    emit(257);
    if (bits > 0) packed.push_back(static_cast<char>(acc & 0xFF));
    std::string out(1, '\x08');  // code size
    for (size_t at = 0; at < packed.size(); at += 255) {
        const size_t n = std::min<size_t>(255, packed.size() - at);
        out.push_back(static_cast<char>(n));
        out.append(packed, at, n);
    }
    out.push_back('\0');
    return out;
}

inline std::string GifBytes(int width, int height, const std::vector<COLORREF>& palette,
                            const std::vector<GifFrameSpec>& frames, const char* version = "89a") {
    std::string b = std::string("GIF") + version;
    PutWord(b, width);
    PutWord(b, height);
    b.push_back(static_cast<char>(0xF7));  // global table of 256 entries
    b.push_back('\0');
    b.push_back('\0');
    for (int i = 0; i < 256; ++i) {
        const COLORREF c = i < static_cast<int>(palette.size()) ? palette[static_cast<size_t>(i)] : 0;
        b.push_back(static_cast<char>(GetRValue(c)));
        b.push_back(static_cast<char>(GetGValue(c)));
        b.push_back(static_cast<char>(GetBValue(c)));
    }
    for (const GifFrameSpec& f : frames) {
        if (f.delay >= 0) {
            b += "\x21\xF9\x04";
            b.push_back(static_cast<char>((f.disposal << 2) | (f.transparentIndex >= 0 ? 1 : 0)));
            PutWord(b, f.delay);
            b.push_back(static_cast<char>(f.transparentIndex >= 0 ? f.transparentIndex : 0));
            b.push_back('\0');
        }
        b.push_back('\x2C');
        PutWord(b, f.left);
        PutWord(b, f.top);
        PutWord(b, f.width);
        PutWord(b, f.height);
        b.push_back('\0');
        b += GifImageData(f.indexes);
    }
    b.push_back('\x3B');
    return b;
}

}  // namespace testsupport

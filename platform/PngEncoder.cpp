#include "platform/PngEncoder.h"

#include <cstring>
#include <vector>
#include <zlib.h>

namespace png {

namespace {

void PutBigEndian(std::string& out, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    out.append(bytes, 4);
}

// A chunk: length, type, data and the CRC of type and data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.append(type, 4);
    out += data;
    const auto* crcFrom = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    PutBigEndian(out, static_cast<uint32_t>(crc32(0L, crcFrom, static_cast<uInt>(out.size() - typeAt))));
}

bool AllOpaque(const uint32_t* pixels, int width, int height, size_t strideBytes) {
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(pixels) + y * strideBytes);
        uint32_t all = 0xff000000u;
        for (int x = 0; x < width; ++x) all &= row[x];
        if ((all & 0xff000000u) != 0xff000000u) return false;
    }
    return true;
}

// One row as the filter type byte 1 ("Sub") and each byte minus the same
// byte of the pixel before.
void FilterRow(const uint32_t* row, int width, bool alpha, std::vector<uint8_t>& out) {
    uint8_t* o = out.data();
    *o++ = 1;
    uint8_t pr = 0, pg = 0, pb = 0, pa = 0;
    for (int x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        const auto r = static_cast<uint8_t>(p >> 16), g = static_cast<uint8_t>(p >> 8), b = static_cast<uint8_t>(p);
        *o++ = static_cast<uint8_t>(r - pr);
        *o++ = static_cast<uint8_t>(g - pg);
        *o++ = static_cast<uint8_t>(b - pb);
        pr = r;
        pg = g;
        pb = b;
        if (alpha) {
            const auto a = static_cast<uint8_t>(p >> 24);
            *o++ = static_cast<uint8_t>(a - pa);
            pa = a;
        }
    }
}

}  // namespace

std::string EncodeArgb(const uint32_t* pixels, int width, int height, size_t strideBytes) {
    if (!pixels || width <= 0 || height <= 0 || strideBytes < static_cast<size_t>(width) * 4) return {};
    const bool alpha = !AllOpaque(pixels, width, height, strideBytes);
    const size_t rowBytes = 1 + static_cast<size_t>(width) * (alpha ? 4 : 3);

    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header += '\x08';                    // bits a channel
    header += alpha ? '\x06' : '\x02';  // RGBA or RGB
    header.append(3, '\0');              // deflate, filter method 0, no interlace

    z_stream zs{};
    if (deflateInit(&zs, 1) != Z_OK) return {};
    std::string packed;
    std::vector<uint8_t> row(rowBytes);
    char buf[65536];
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        FilterRow(reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(pixels) + y * strideBytes), width,
                  alpha, row);
        zs.next_in = row.data();
        zs.avail_in = static_cast<uInt>(rowBytes);
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buf);
            zs.avail_out = sizeof buf;
            rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            packed.append(buf, sizeof buf - zs.avail_out);
        } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    deflateEnd(&zs);
    if (!ok) return {};

    std::string out("\x89PNG\r\n\x1a\n", 8);
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", std::string());
    return out;
}

}  // namespace png

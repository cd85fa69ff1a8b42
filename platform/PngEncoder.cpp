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

const uint32_t* RowAt(const uint32_t* pixels, int y, size_t strideBytes) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(pixels) + y * strideBytes);
}

bool AllOpaque(const uint32_t* pixels, int width, int height, size_t strideBytes) {
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = RowAt(pixels, y, strideBytes);
        uint32_t all = 0xff000000u;
        for (int x = 0; x < width; ++x) all &= row[x];
        if ((all & 0xff000000u) != 0xff000000u) return false;
    }
    return true;
}

// One row as PNG filter bytes: a row equal to the one above as "Up" (all
// zeros), any other unfiltered. Screen pictures repeat whole rows (flat
// grounds) and pack smaller unfiltered than through "Sub" or "Up", and
// deflate runs over them faster.
void FilterRow(const uint32_t* row, const uint32_t* above, int width, bool alpha, std::vector<uint8_t>& out) {
    uint8_t* o = out.data();
    if (above && std::memcmp(row, above, static_cast<size_t>(width) * sizeof(uint32_t)) == 0) {
        *o = 2;
        std::memset(o + 1, 0, out.size() - 1);
        return;
    }
    *o++ = 0;
    for (int x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        *o++ = static_cast<uint8_t>(p >> 16);
        *o++ = static_cast<uint8_t>(p >> 8);
        *o++ = static_cast<uint8_t>(p);
        if (alpha) *o++ = static_cast<uint8_t>(p >> 24);
    }
}

}  // namespace

struct RowEncoder::State {
    int width = 0;
    int height = 0;
    bool alpha = false;
    int rowsDone = 0;
    bool inited = false;
    bool ok = false;
    z_stream zs{};
    std::vector<uint8_t> row;
    std::vector<uint32_t> above;  // the last row handed over
    std::string packed;

    // Deflates what is in zs's input; flush: Z_NO_FLUSH or Z_FINISH.
    bool Pack(int flush) {
        char buf[65536];
        int rc = Z_OK;
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buf);
            zs.avail_out = sizeof buf;
            rc = deflate(&zs, flush);
            if (rc == Z_STREAM_ERROR) return false;
            packed.append(buf, sizeof buf - zs.avail_out);
        } while (zs.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        return true;
    }
};

RowEncoder::RowEncoder(int width, int height, bool alpha) : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.width = width;
    s.height = height;
    s.alpha = alpha;
    if (width <= 0 || height <= 0) return;
    s.row.resize(1 + static_cast<size_t>(width) * (alpha ? 4 : 3));
    s.inited = deflateInit(&s.zs, 1) == Z_OK;
    s.ok = s.inited;
}

RowEncoder::~RowEncoder() {
    if (m_state->inited) deflateEnd(&m_state->zs);
}

bool RowEncoder::AddRows(const uint32_t* pixels, int rows, size_t strideBytes) {
    State& s = *m_state;
    if (!s.ok || !pixels || rows < 0 || rows > s.height - s.rowsDone ||
        strideBytes < static_cast<size_t>(s.width) * 4) {
        s.ok = false;
        return false;
    }
    for (int y = 0; y < rows && s.ok; ++y) {
        const uint32_t* row = RowAt(pixels, y, strideBytes);
        FilterRow(row, s.rowsDone > 0 ? s.above.data() : nullptr, s.width, s.alpha, s.row);
        s.above.assign(row, row + s.width);
        s.zs.next_in = s.row.data();
        s.zs.avail_in = static_cast<uInt>(s.row.size());
        s.ok = s.Pack(Z_NO_FLUSH);
        ++s.rowsDone;
    }
    return s.ok;
}

std::string RowEncoder::Finish() {
    State& s = *m_state;
    if (!s.ok || s.rowsDone != s.height || !s.Pack(Z_FINISH)) {
        s.ok = false;
        return {};
    }
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(s.width));
    PutBigEndian(header, static_cast<uint32_t>(s.height));
    header += '\x08';                      // bits a channel
    header += s.alpha ? '\x06' : '\x02';  // RGBA or RGB
    header.append(3, '\0');                // deflate, filter method 0, no interlace
    std::string out("\x89PNG\r\n\x1a\n", 8);
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", s.packed);
    PutChunk(out, "IEND", std::string());
    s.ok = false;  // one file per encoder
    return out;
}

std::string EncodeArgb(const uint32_t* pixels, int width, int height, size_t strideBytes) {
    if (!pixels || width <= 0 || height <= 0 || strideBytes < static_cast<size_t>(width) * 4) return {};
    RowEncoder encoder(width, height, !AllOpaque(pixels, width, height, strideBytes));
    if (!encoder.AddRows(pixels, height, strideBytes)) return {};
    return encoder.Finish();
}

}  // namespace png

#include "platform/PngEncoder.h"

#include <bit>
#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>
#include <utility>
#include <vector>
#include <zlib.h>

namespace png {

namespace {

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

// libpng's errors end in a longjmp back to the setjmp of the call that is
// under way; the handler only jumps (libpng's own would print first).
void OnError(png_structp p, png_const_charp) { png_longjmp(p, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Output into the std::string behind the io pointer. An allocation failure
// becomes libpng's error, raised after the exception is done with.
void OnWrite(png_structp p, png_bytep data, size_t size) {
    bool full = false;
    try {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full) png_error(p, "out of memory");
}
void OnFlush(png_structp) {}

// The calls into libpng, each under its own setjmp: they hold no C++
// object a longjmp could skip the destructor of. Each answers false once
// libpng raised an error.

bool StartFile(png_structp p, png_infop info, std::string* out, int width, int height, bool alpha) {
    if (setjmp(png_jmpbuf(p))) return false;
    png_set_write_fn(p, out, OnWrite, OnFlush);
    png_set_IHDR(p, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Screen pictures: deflate's fastest level, and only the two filters a
    // row is written with (picked per row by the caller).
    png_set_compression_level(p, 1);
    png_set_compression_strategy(p, Z_DEFAULT_STRATEGY);
    png_set_compression_buffer_size(p, 1u << 16);
    png_set_filter(p, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_UP);
    png_write_info(p, info);
    // Rows come as 0xAARRGGBB words: in memory B, G, R, A on a little-endian
    // machine and A, R, G, B on a big-endian one.
    if constexpr (std::endian::native == std::endian::little) png_set_bgr(p);
    if (!alpha)
        png_set_filler(p, 0, std::endian::native == std::endian::little ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    else if constexpr (std::endian::native == std::endian::big)
        png_set_swap_alpha(p);
    return true;
}

// filter: the one filter for this row, or 0 to leave libpng's choice. The
// first row must leave it, so that libpng keeps the row above from the
// start and "Up" can be asked for later.
bool WriteRow(png_structp p, const uint32_t* row, int filter) {
    if (setjmp(png_jmpbuf(p))) return false;
    if (filter) png_set_filter(p, PNG_FILTER_TYPE_BASE, filter);
    png_write_row(p, reinterpret_cast<png_const_bytep>(row));
    return true;
}

bool EndFile(png_structp p, png_infop info) {
    if (setjmp(png_jmpbuf(p))) return false;
    png_write_end(p, info);
    return true;
}

}  // namespace

struct RowEncoder::State {
    int width = 0;
    int height = 0;
    int rowsDone = 0;
    bool ok = false;
    png_structp write = nullptr;
    png_infop info = nullptr;
    std::vector<uint32_t> above;  // the last row handed over
    std::string out;
};

RowEncoder::RowEncoder(int width, int height, bool alpha) : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.width = width;
    s.height = height;
    if (width <= 0 || height <= 0) return;
    s.write = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!s.write) return;
    s.info = png_create_info_struct(s.write);
    if (!s.info) return;
    s.above.resize(static_cast<size_t>(width));
    s.ok = StartFile(s.write, s.info, &s.out, width, height, alpha);
}

RowEncoder::~RowEncoder() {
    if (m_state->write) png_destroy_write_struct(&m_state->write, &m_state->info);
}

bool RowEncoder::AddRows(const uint32_t* pixels, int rows, size_t strideBytes) {
    State& s = *m_state;
    if (!s.ok || !pixels || rows < 0 || rows > s.height - s.rowsDone ||
        strideBytes < static_cast<size_t>(s.width) * 4) {
        s.ok = false;
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(s.width) * sizeof(uint32_t);
    for (int y = 0; y < rows && s.ok; ++y) {
        const uint32_t* row = RowAt(pixels, y, strideBytes);
        // A row equal to the one above goes as "Up" (all zeros), any other
        // unfiltered: screen pictures repeat whole rows (flat grounds), and
        // their other rows pack smaller and deflate faster unfiltered than
        // through "Sub", "Up" or libpng's choice among filters.
        const bool first = s.rowsDone == 0;
        const bool repeat = !first && std::memcmp(row, s.above.data(), rowBytes) == 0;
        s.ok = WriteRow(s.write, row, first ? 0 : repeat ? PNG_FILTER_UP : PNG_FILTER_NONE);
        if (!repeat) std::memcpy(s.above.data(), row, rowBytes);
        ++s.rowsDone;
    }
    return s.ok;
}

std::string RowEncoder::Finish() {
    State& s = *m_state;
    const bool done = s.ok && s.rowsDone == s.height && EndFile(s.write, s.info);
    s.ok = false;  // one file per encoder
    return done ? std::move(s.out) : std::string();
}

std::string EncodeArgb(const uint32_t* pixels, int width, int height, size_t strideBytes) {
    if (!pixels || width <= 0 || height <= 0 || strideBytes < static_cast<size_t>(width) * 4) return {};
    RowEncoder encoder(width, height, !AllOpaque(pixels, width, height, strideBytes));
    if (!encoder.AddRows(pixels, height, strideBytes)) return {};
    return encoder.Finish();
}

}  // namespace png

// A PNG encoder for screen pictures, on libpng: 8-bit RGB (RGBA when asked
// for or when a pixel is not opaque), rows unfiltered unless equal to the
// row above, deflated at level 1. Screen pictures pack about as small that
// way as through the general encoders' adaptive filters, in a fraction of
// their time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace png {

// pixels: height rows of width 0xAARRGGBB values, strideBytes apart (at
// least width * 4). The whole file's bytes; empty when the size is not
// positive, the stride too short, or deflate fails.
std::string EncodeArgb(const uint32_t* pixels, int width, int height, size_t strideBytes);

// The same picture handed over a band of rows at a time, so that no whole
// picture need exist at once; the channels are fixed at the start.
class RowEncoder {
public:
    RowEncoder(int width, int height, bool alpha);
    ~RowEncoder();
    RowEncoder(const RowEncoder&) = delete;
    RowEncoder& operator=(const RowEncoder&) = delete;

    // The next rows (0xAARRGGBB, strideBytes apart); false once the encoder
    // failed, the rows overrun the height or the stride is too short.
    bool AddRows(const uint32_t* pixels, int rows, size_t strideBytes);
    // The file's bytes once every row came; empty otherwise.
    std::string Finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace png

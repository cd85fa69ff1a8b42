/*
 * Finds the frames of a GIF by stepping from block to block, using only the lengths stored in the
 * data. ScanGif checks the header, then asks ExtensionLength or ImageLength for each block's size;
 * both rely on ChainLength for the variable part. A block's fields are read only after its length
 * has been found to fit in the data. ExtractFrameStream later cuts a frame out by the offsets
 * recorded here, so it needs the same data that was scanned.
 */
#include "controls/GifFrames.h"

#include <cstdint>
#include <optional>

namespace {

// 6 signature bytes and 7 bytes of logical screen descriptor.
constexpr size_t kScreenDescriptorEnd = 13;

// Low byte first: 0x2C 0x01 gives 44 + 256 = 300. The casts keep bytes above 0x7F from turning
// negative; the caller makes sure that at + 1 is inside the data.
int Word(std::string_view d, size_t at) {
    return static_cast<uint8_t>(d[at]) | (static_cast<uint8_t>(d[at + 1]) << 8);
}

// Bit 7 says that a table follows, and the low three bits n give 2^(n+1) entries of 3 bytes: 0x80
// gives 6 bytes, 0x87 gives 768.
size_t ColorTableBytes(uint8_t packed) { return (packed & 0x80) ? 3u << ((packed & 7) + 1) : 0; }

// Length of the sub-block chain at `at`, its final 0 included; none when it
// runs past the end of the data.
std::optional<size_t> ChainLength(std::string_view d, size_t at) {
    size_t pos = at;
    while (pos < d.size()) {
        const size_t n = static_cast<uint8_t>(d[pos]);
        // Steps over the size byte and its n bytes: 02 AA BB 00 moves pos to 3, then to 4, so the
        // length is 4. A size reaching past the end stops the loop and yields none.
        pos += 1 + n;
        if (n == 0) return pos - at;
    }
    return std::nullopt;
}

// Length of the extension at `pos` (label at pos + 1); none for an unknown
// label or one running past the end.
std::optional<size_t> ExtensionLength(std::string_view d, size_t pos) {
    if (pos + 1 >= d.size()) return std::nullopt;
    // Bytes before the sub-block chain, introducer and label included. The graphic control
    // extension has a fixed size with its terminator among the 8 bytes, so no chain is followed.
    size_t fixed = 0;
    bool chained = true;
    switch (static_cast<uint8_t>(d[pos + 1])) {
        case 0xFF: fixed = 14; break;
        case 0xFE: fixed = 2; break;
        case 0xF9: fixed = 8, chained = false; break;
        case 0x01: fixed = 15; break;
        default: return std::nullopt;
    }
    if (pos + fixed > d.size()) return std::nullopt;
    if (!chained) return fixed;
    const std::optional<size_t> chain = ChainLength(d, pos + fixed);
    if (!chain) return std::nullopt;
    return fixed + *chain;
}

// Length of the image block at `pos`: descriptor, local colour table, code
// size byte and data chain.
std::optional<size_t> ImageLength(std::string_view d, size_t pos) {
    if (pos + 10 > d.size()) return std::nullopt;
    const size_t table = ColorTableBytes(static_cast<uint8_t>(d[pos + 9]));
    // The 10 descriptor bytes include the separator; the last 1 is the code size byte. Without a
    // local table the chain starts at pos + 11.
    const size_t data = pos + 10 + table + 1;
    if (data > d.size()) return std::nullopt;
    const std::optional<size_t> chain = ChainLength(d, data);
    if (!chain) return std::nullopt;
    return data + *chain - pos;
}

}  // namespace

bool IsGifData(std::string_view data) {
    return data.size() >= 6 && data.substr(0, 3) == "GIF" && (data.substr(3, 3) == "87a" || data.substr(3, 3) == "89a");
}

bool ScanGif(std::string_view d, GifLayout& out) {
    // Cleared first, but a refused GIF may still leave its width and height here, so the layout
    // counts only when the result is true.
    out = GifLayout{};
    if (!IsGifData(d) || d.size() < kScreenDescriptorEnd) return false;
    out.width = Word(d, 6);
    out.height = Word(d, 8);
    if (out.width > kMaxGifScreenSide || out.height > kMaxGifScreenSide) return false;
    out.colorTableBytes = ColorTableBytes(static_cast<uint8_t>(d[10]));
    out.headerBytes = kScreenDescriptorEnd + out.colorTableBytes;
    if (out.headerBytes > d.size()) return false;
    // A graphic control extension applies to the next image or plain-text block; it waits here
    // until that block arrives, and a second one replaces it.
    GifGraphicBlock pending;
    bool hasControl = false;
    size_t pos = out.headerBytes;
    while (pos < d.size()) {
        const uint8_t kind = static_cast<uint8_t>(d[pos]);
        if (kind == 0x3B) break;
        std::optional<size_t> length;
        if (kind == 0x21) length = ExtensionLength(d, pos);
        else if (kind == 0x2C) length = ImageLength(d, pos);
        // Also reached for an unknown block kind, whose length stays empty.
        if (!length) break;
        const uint8_t label = kind == 0x21 ? static_cast<uint8_t>(d[pos + 1]) : 0;
        if (label == 0xF9) {
            pending = GifGraphicBlock{};
            pending.start = pos;
            // Disposal is bits 2 to 4 of the packed byte: 0x09 gives 2.
            pending.disposal = (static_cast<uint8_t>(d[pos + 3]) >> 2) & 7;
            pending.delay = Word(d, pos + 4);
            hasControl = true;
        } else if (kind == 0x2C || label == 0x01) {
            // With a control extension the frame starts there, so comment or application
            // extensions in between are cut out along with it. Without one the delay stays -1.
            GifGraphicBlock frame = hasControl ? pending : GifGraphicBlock{};
            if (!hasControl) frame.start = pos;
            frame.end = pos + *length;
            // The image descriptor, or the plain-text grid, places the frame.
            const size_t place = kind == 0x2C ? pos + 1 : pos + 3;
            frame.left = Word(d, place);
            frame.top = Word(d, place + 2);
            frame.width = Word(d, place + 4);
            frame.height = Word(d, place + 6);
            out.frames.push_back(frame);
            hasControl = false;
        }
        // A length found is at least 3 bytes, so the loop always advances.
        pos += *length;
    }
    return true;
}

std::string ExtractFrameStream(std::string_view data, const GifLayout& layout, const GifGraphicBlock& frame) {
    std::string stream;
    // The 1 is for the trailer byte.
    stream.reserve(layout.headerBytes + (frame.end - frame.start) + 1);
    stream.append(data.substr(0, layout.headerBytes));
    stream.append(data.substr(frame.start, frame.end - frame.start));
    stream.push_back('\x3B');
    return stream;
}

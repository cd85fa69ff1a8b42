// The block layout of a GIF stream (versions 87a and 89a), found without
// decoding any image data: the logical screen, the global colour table and
// the graphic blocks (an optional graphic control extension, then an image
// or plain-text block), each of which can be cut out as a GIF of its own.
// Every block is checked against the end of the data; an unknown block or
// one running past the end ends the scan, keeping the frames before it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Larger logical screens are refused: the player keeps a surface of that
// size.
constexpr int kMaxGifScreenSide = 4096;

struct GifGraphicBlock {
    size_t start = 0;  // the graphic control extension, or the image block without one
    size_t end = 0;    // one past the image or plain-text block
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int delay = -1;  // hundredths of a second; -1 without a graphic control extension
    int disposal = 0;
};

struct GifLayout {
    int width = 0;  // logical screen
    int height = 0;
    size_t headerBytes = 0;  // signature, screen descriptor and global colour table
    size_t colorTableBytes = 0;
    std::vector<GifGraphicBlock> frames;
};

// "GIF87a" or "GIF89a".
bool IsGifData(std::string_view data);

// False when the data is no GIF, is cut inside its header or colour table,
// or has a screen beyond kMaxGifScreenSide; the frame list may be empty.
bool ScanGif(std::string_view data, GifLayout& out);

// One frame as a complete GIF: the header with the global colour table, the
// graphic block with the extensions inside it, and a trailer.
std::string ExtractFrameStream(std::string_view data, const GifLayout& layout, const GifGraphicBlock& frame);

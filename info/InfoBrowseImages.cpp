/*
 * Turns pictures written as rows of characters into two bitmap strips, one for the tool bar and
 * one for the title list, and registers each under the id its caller passes. Register lays a
 * table's images side by side and asks ColourOf for the colour of each character. Each strip has
 * its own background colour, which must differ from the colours drawn in it. Code that shows an
 * image picks it by its position in the table, so the order of the pictures is part of the
 * contract.
 */
#include "info/InfoBrowseImages.h"

#include <cstdint>
#include <vector>

#include "platform/ui/Resources.h"

namespace {

// Rows of characters: '.' the transparent colour, 'k' black, 'g' grey,
// 'w' white, 'r' red, 'y' yellow, 'b' blue, 'c' cyan.
const char* const kToolImages[4][15] = {
    // add to favourites: a star
    {"................", ".......k........", "......kyk.......", "......kyk.......", ".....kyyyk......", "kkkkkkyyykkkkkk.",
     ".kyyyyyyyyyyyk..", "..kyyyyyyyyyk...", "...kyyyyyyyk....", "...kyyyyyyyk....", "..kyyyykyyyyk...",
     "..kyyk...kyyk...", ".kyk.......kyk..", ".kk.........kk..", "................"},
    // save as: a disk
    {"................", ".kkkkkkkkkkkkk..", ".kbkwwwwwwwkbk..", ".kbkwwwwwwwkbk..", ".kbkwwwwwwwkbk..", ".kbkwwwwwwwkbk..",
     ".kbbkkkkkkkbbk..", ".kbbbbbbbbbbbk..", ".kbbkkkkkkkbbk..", ".kbbkggkwwkbbk..", ".kbbkggkwwkbbk..",
     ".kbbkggkwwkbbk..", "..kkkkkkkkkkkk..", "................", "................"},
    // clear: a red cross over a page
    {"................", "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....", "..kwrwwwrwkkk...", "..kwwrwrwwwwk...",
     "..kwwwrwwwwwk...", "..kwwrwrwwwwk...", "..kwrwwwrwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
     "..kwwwwwwwwwk...", "..kkkkkkkkkkk...", "................", "................"},
    // find: a magnifier
    {"................", "....kkkk........", "...kccwck.......", "..kccwccck......", "..kcwccccck.....", "..kccccccck.....",
     "..kccccccck.....", "...kccccck......", "....kkkkkkk.....", "..........kk....", "...........kk...",
     "............kk..", ".............kk.", "................", "................"},
};

// SortTitleList computes image numbers 2 to 5 for service rows, so the four balls and dots must
// stay at these positions. A new picture belongs at the end.
const char* const kRowImages[6][16] = {
    // plain entry: a page
    {"................", "...kkkkkkk......", "...kwwwwwkk.....", "...kwwwwwkwk....", "...kwkkkwkkkk...", "...kwwwwwwwwk...",
     "...kwkkkkkkwk...", "...kwwwwwwwwk...", "...kwkkkkkkwk...", "...kwwwwwwwwk...", "...kwkkkkkkwk...",
     "...kwwwwwwwwk...", "...kkkkkkkkkk...", "................", "................", "................"},
    // record: a star
    {"................", "................", ".......k........", "......kyk.......", ".....kyyyk......", "kkkkkyyyyykkkkk.",
     ".kyyyyyyyyyyyk..", "..kyyyyyyyyyk...", "...kyyyyyyyk....", "..kyyyykyyyyk...", "..kyyk...kyyk...",
     ".kyk.......kyk..", ".kk.........kk..", "................", "................", "................"},
    // today, unread: a red ball
    {"................", "................", "......kkkk......", "....kkrrrrkk....", "...krrrwwrrrk...", "...krrwwrrrrk...",
     "..krrrrrrrrrrk..", "..krrrrrrrrrrk..", "..krrrrrrrrrrk..", "...krrrrrrrrk...", "...krrrrrrrrk...",
     "....kkrrrrkk....", "......kkkk......", "................", "................", "................"},
    // today, read: a grey ring
    {"................", "................", "......gggg......", "....gg....gg....", "...g........g...", "...g........g...",
     "..g..........g..", "..g..........g..", "..g..........g..", "...g........g...", "...g........g...",
     "....gg....gg....", "......gggg......", "................", "................", "................"},
    // older, unread: a blue ball
    {"................", "................", "......kkkk......", "....kkbbbbkk....", "...kbbbwwbbbk...", "...kbbwwbbbbk...",
     "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..", "..kbbbbbbbbbbk..", "...kbbbbbbbbk...", "...kbbbbbbbbk...",
     "....kkbbbbkk....", "......kkkk......", "................", "................", "................"},
    // older, read: a small grey dot
    {"................", "................", "................", "................", "......gggg......", ".....gggggg.....",
     ".....gggggg.....", ".....gggggg.....", ".....gggggg.....", "......gggg......", "................",
     "................", "................", "................", "................", "................"},
};

// Values are 0xAARRGGBB with full alpha. A dot, like any character without a case here, takes the
// strip's background colour, so a mistyped letter shows up as a hole in the picture.
uint32_t ColourOf(char c, uint32_t transparent) {
    switch (c) {
        case 'k': return 0xFF000000u;
        case 'g': return 0xFF909090u;
        case 'w': return 0xFFFFFFFFu;
        case 'r': return 0xFFE02020u;
        case 'y': return 0xFFF0C000u;
        case 'b': return 0xFF2050D0u;
        case 'c': return 0xFF60C0E0u;
        default: return transparent;
    }
}

// N and H come from the table's type, so adding a picture widens the strip without any change
// here.
template <size_t N, size_t H>
void Register(UINT id, const char* const (&images)[N][H], uint32_t transparent) {
    // Each picture row should hold 16 characters. A shorter one stops at its terminating zero and
    // leaves the rest as background, while characters past the 16th are ignored.
    constexpr int kWidth = 16;
    const int width = kWidth * static_cast<int>(N);
    std::vector<uint32_t> argb(static_cast<size_t>(width) * H, transparent);
    // Pixels are stored row by row across the whole strip, not image by image. In the tool bar
    // strip, 64 wide, image 2 at x 5, y 3 lands at 3 * 64 + 2 * 16 + 5 = 229.
    for (size_t i = 0; i < N; ++i)
        for (size_t y = 0; y < H; ++y)
            for (int x = 0; x < kWidth && images[i][y][x]; ++x)
                argb[y * static_cast<size_t>(width) + i * kWidth + static_cast<size_t>(x)] = ColourOf(images[i][y][x], transparent);
    RegisterBitmapPixels(id, width, static_cast<int>(H), std::move(argb));
}

}  // namespace

// The strip is 4 * 16 = 64 wide and 15 high. Magenta is not among the colours of ColourOf, so no
// drawn pixel can be mistaken for background.
void RegisterBrowseToolBarImages(UINT bitmapId) { Register(bitmapId, kToolImages, 0xFFFF00FFu); }
// The strip is 6 * 16 = 96 wide and 16 high, with teal as the background colour.
void RegisterBrowseRowImages(UINT bitmapId) { Register(bitmapId, kRowImages, 0xFF008080u); }

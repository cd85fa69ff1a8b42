// Bitmap 10319: six 12 x 12 glyphs on light grey (the mask colour), left to
// right an exclamation mark, spectacles, a paper clip, a flag, an upward and
// a downward triangle. The extended lists mark a sorted column with the
// triangles when the header has no sort arrows of its own.
#include <cstdint>
#include <vector>

#include "lists/ext/ListCtrlExImpl.h"
#include "platform/ui/Resources.h"

namespace {

constexpr int kSize = 12;
constexpr int kCount = 6;

// One row of text per pixel row; '#' dark, anything else the mask colour.
constexpr const char* kGlyphs[kCount][kSize] = {
    {"............", ".....##.....", ".....##.....", ".....##.....", ".....##.....", ".....##.....",
     ".....##.....", "............", ".....##.....", ".....##.....", "............", "............"},
    {"............", "............", "............", "#..........#", "############", "###..##..###",
     "#.#..##..#.#", "#.#.#..#.#.#", "###......###", "............", "............", "............"},
    {"............", "....####....", "...#....#...", "...#.##.#...", "...#.#..#...", "...#.#..#...",
     "...#.#..#...", "...#.#..#...", "...#.#..#...", "...#....#...", "....####....", "............"},
    {"............", "..#.........", "..######....", "..#######...", "..########..", "..#######...",
     "..######....", "..#.........", "..#.........", "..#.........", ".###........", "............"},
    {"............", "............", "............", ".....##.....", "....####....", "...######...",
     "..########..", ".##########.", "............", "............", "............", "............"},
    {"............", "............", "............", ".##########.", "..########..", "...######...",
     "....####....", ".....##.....", "............", "............", "............", "............"},
};

}  // namespace

void EnsureListSortImagesBitmap() {
    if (HasBitmapResource(kListSortImagesBitmap)) return;
    constexpr uint32_t kMask = 0xFFC0C0C0u;
    constexpr uint32_t kInk = 0xFF404040u;
    std::vector<uint32_t> argb(static_cast<size_t>(kSize * kSize * kCount), kMask);
    for (int image = 0; image < kCount; ++image)
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (kGlyphs[image][y][x] == '#') argb[static_cast<size_t>(y * kSize * kCount + image * kSize + x)] = kInk;
    RegisterBitmapPixels(kListSortImagesBitmap, kSize * kCount, kSize, std::move(argb));
}

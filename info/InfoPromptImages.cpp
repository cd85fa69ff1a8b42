// The information pop-up's pictures, drawn in code: the background with its
// caption band, the close button and the star in two states.
#include "info/DlgAutoInfoPrompt.h"

#include <cstdint>
#include <vector>

#include "platform/ui/Resources.h"

namespace {

// Background size, caption band height and icon side, in pixels. The icon side also fixes the size
// of the star's pattern.
constexpr int kWidth = 250, kHeight = 150, kBand = 22, kIcon = 16;

// Mixes the three colour channels separately and sets the alpha to opaque. Step 0 gives the first
// colour, step equal to steps the second. A channel going from 111 to 61 at step 11 of 22 becomes
// 111 - 25 = 86; the difference can be negative, hence the signed arithmetic.
uint32_t Blend(uint32_t from, uint32_t to, int step, int steps) {
    auto channel = [&](int shift) {
        const int a = static_cast<int>((from >> shift) & 0xFF), b = static_cast<int>((to >> shift) & 0xFF);
        return static_cast<uint32_t>(a + (b - a) * step / (steps > 0 ? steps : 1)) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

std::vector<uint32_t> Background() {
    std::vector<uint32_t> argb(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Two gradients: rows 0 to 21 form the caption band, and the body starts again at step
            // 0 in row 22 with 128 steps.
            uint32_t colour = y < kBand ? Blend(0xFF6F9FD8u, 0xFF3D6DB5u, y, kBand)
                                        : Blend(0xFFF4F8FFu, 0xFFD8E6FAu, y - kBand, kHeight - kBand);
            // The one-pixel frame replaces the gradient colour, across the band too.
            if (x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1) colour = 0xFF2A4F8Au;
            argb[static_cast<size_t>(y) * kWidth + x] = colour;
        }
    return argb;
}

std::vector<uint32_t> CloseButton() {
    std::vector<uint32_t> argb(kIcon * kIcon, 0xFF5383C6u);
    // Draws the two diagonals two pixels wide with a margin around them. Row 3 sets columns 3 and
    // 4 for one stroke and 12 and 11 for the other.
    for (int i = 3; i < kIcon - 3; ++i) {
        argb[static_cast<size_t>(i) * kIcon + i] = 0xFFFFFFFFu;
        argb[static_cast<size_t>(i) * kIcon + i + 1] = 0xFFFFFFFFu;
        argb[static_cast<size_t>(i) * kIcon + (kIcon - 1 - i)] = 0xFFFFFFFFu;
        argb[static_cast<size_t>(i) * kIcon + (kIcon - 2 - i)] = 0xFFFFFFFFu;
    }
    return argb;
}

std::vector<uint32_t> Star(uint32_t fill) {
    // Must stay 16 strings of 16 characters: the loop below reads rows[y][x] without checking a
    // length.
    static const char* const rows[kIcon] = {
        "................", ".......**.......", ".......**.......", "......****......", "......****......",
        "****************", ".**************.", "..************..", "...**********...", "...**********...",
        "..************..", "..*****..*****..", ".*****....*****.", ".***........***.", "**............**",
        "................"};
    std::vector<uint32_t> argb(kIcon * kIcon, 0xFF5383C6u);
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x)
            if (rows[y][x] == '*') argb[static_cast<size_t>(y) * kIcon + x] = fill;
    return argb;
}

}  // namespace

void RegisterInfoPromptImages() {
    static bool registered = false;
    // Later calls return here, so the pictures are built and registered once.
    if (registered) return;
    registered = true;
    RegisterBitmapPixels(CDlgAutoInfoPrompt::kBackgroundBitmap, kWidth, kHeight, Background());
    RegisterBitmapPixels(CDlgAutoInfoPrompt::kCloseBitmap, kIcon, kIcon, CloseButton());
    // Both star states share one shape and differ in the fill colour alone.
    RegisterBitmapPixels(CDlgAutoInfoPrompt::kStarBitmap, kIcon, kIcon, Star(0xFFFFD040u));
    RegisterBitmapPixels(CDlgAutoInfoPrompt::kStarHotBitmap, kIcon, kIcon, Star(0xFFFFF0A0u));
}

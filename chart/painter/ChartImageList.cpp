#include "chart/painter/ChartImageList.h"

#include <cstdlib>

#include "platform/ui/ImageList.h"

namespace {

constexpr COLORREF kMaskColor = RGB(255, 0, 255);

// The star field's stars: 91 up (red), 92 down (green), 93 unchanged
// (white); 94 to 96 the same inside a white ring (the selected star).
constexpr int kFirstStar = 91, kLastStar = 96;
bool IsStar(int index) { return index >= kFirstStar && index <= kLastStar; }

// A colour per index that is never the mask colour.
uint32_t MarkColor(int index) {
    if (IsStar(index)) {
        static const uint32_t kStarColours[] = {0xFFFF3C3Cu, 0xFF00E600u, 0xFFFFFFFFu};
        return kStarColours[(index - kFirstStar) % 3];
    }
    const uint32_t r = 64 + (index * 53) % 192, g = 64 + (index * 97) % 192, b = 64 + (index * 29) % 128;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Shapes cycle through a filled square, a diamond, a triangle and a ring.
bool InMark(int shape, int x, int y) {
    const int cx = x - 7, cy = y - 7;
    switch (shape) {
        case 0: return x >= 3 && x <= 12 && y >= 3 && y <= 12;
        case 1: return std::abs(cx) + std::abs(cy) <= 6;
        case 2: return y >= 3 && y <= 12 && std::abs(cx) <= (y - 3) / 2 + 1;
        default: {
            const int d = cx * cx + cy * cy;
            return d <= 36 && d >= 9;
        }
    }
}

// A four-pointed star around (7, 7).
bool InStar(int x, int y) {
    const int cx = std::abs(x - 7), cy = std::abs(y - 7);
    return (cx <= 1 && cy <= 6) || (cy <= 1 && cx <= 6) || cx + cy <= 3;
}

// The selected star's ring, with short ticks outside it.
bool InRing(int x, int y) {
    const int cx = x - 7, cy = y - 7;
    const int d = cx * cx + cy * cy;
    return (d >= 42 && d <= 56) || (cx == 0 && std::abs(cy) == 8) || (cy == 0 && std::abs(cx) == 8);
}

ImageData BuildStrip() {
    ImageData strip;
    strip.width = kChartImageSize * kChartImageCount;
    strip.height = kChartImageSize;
    const uint32_t mask = 0xFF000000u | (GetRValue(kMaskColor) << 16) | (GetGValue(kMaskColor) << 8) |
                          GetBValue(kMaskColor);
    strip.argb.assign(static_cast<size_t>(strip.width) * strip.height, mask);
    for (int i = 0; i < kChartImageCount; ++i) {
        const uint32_t color = MarkColor(i);
        for (int y = 0; y < kChartImageSize; ++y)
            for (int x = 0; x < kChartImageSize; ++x) {
                uint32_t& pixel = strip.argb[static_cast<size_t>(y) * strip.width + i * kChartImageSize + x];
                if (!IsStar(i)) {
                    if (InMark(i % 4, x, y)) pixel = color;
                } else if (InStar(x, y)) {
                    pixel = (x == 6 && y == 6) ? 0xFFFFFFFFu : color;  // a small highlight
                } else if (i >= kFirstStar + 3 && InRing(x, y)) {
                    pixel = 0xFFFFFFFFu;
                }
            }
    }
    return strip;
}

}  // namespace

unsigned long ChartImageMarkColor(int index) {
    const uint32_t c = MarkColor(index);
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

CImageList& ChartImageList() {
    static CImageList list;
    static const bool built = [] {
        list.Create(kChartImageSize, kChartImageSize, ILC_COLOR32 | ILC_MASK, kChartImageCount, 0);
        list.Add(BuildStrip(), kMaskColor);
        return true;
    }();
    (void)built;
    return list;
}

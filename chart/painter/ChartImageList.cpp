#include "chart/painter/ChartImageList.h"

#include <cstdlib>

#include "platform/ui/ImageList.h"

namespace {

constexpr COLORREF kMaskColor = RGB(255, 0, 255);

// A colour per index that is never the mask colour.
uint32_t MarkColor(int index) {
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
            for (int x = 0; x < kChartImageSize; ++x)
                if (InMark(i % 4, x, y)) strip.argb[static_cast<size_t>(y) * strip.width + i * kChartImageSize + x] = color;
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

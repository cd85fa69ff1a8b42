#include "controls/ListBitmaps.h"

#include <vector>

#include "platform/ui/Resources.h"

namespace {

struct Canvas {
    int w, h;
    std::vector<uint32_t> argb;
    Canvas(int width, int height, uint32_t ground) : w(width), h(height), argb(static_cast<size_t>(width) * height, ground) {}
    void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) argb[static_cast<size_t>(y) * w + x] = c;
    }
    void Frame(int x0, int y0, int x1, int y1, uint32_t c) {
        Fill(x0, y0, x1, y0 + 1, c);
        Fill(x0, y1 - 1, x1, y1, c);
        Fill(x0, y0, x0 + 1, y1, c);
        Fill(x1 - 1, y0, x1, y1, c);
    }
};

constexpr uint32_t kInk = 0xFF202020u;

const ResourceRegistrar s_bitmaps([] {
    Canvas check(32, 16, 0xFFFFFFFFu);
    for (int i = 0; i < 2; ++i) {
        const int x = i * 16;
        check.Fill(x + 2, 2, x + 14, 14, 0xFFF8F8F8u);
        check.Frame(x + 2, 2, x + 14, 14, 0xFF404040u);
    }
    for (int k = 0; k < 3; ++k) check.Fill(16 + 4 + k, 7 + k, 16 + 5 + k, 9 + k, kInk);      // the tick's short arm
    for (int k = 0; k < 5; ++k) check.Fill(16 + 7 + k, 9 - k, 16 + 8 + k, 11 - k, kInk);      // and its long arm
    RegisterBitmapPixels(kCheckImagesBitmap, check.w, check.h, check.argb);

    const uint32_t colours[8] = {0xFFD03030u, 0xFF3060C0u, 0xFF30A040u, 0xFFE0B030u,
                                 0xFF808080u, 0xFF8040A0u, 0xFFE06020u, 0xFFF0D000u};
    Canvas images(16 * 8, 16, 0xFF008080u);
    for (int i = 0; i < 8; ++i) {
        const int x = i * 16;
        images.Fill(x + 3, 3, x + 13, 13, colours[i]);
        images.Frame(x + 3, 3, x + 13, 13, kInk);
    }
    RegisterBitmapPixels(kListImagesBitmap, images.w, images.h, images.argb);
});

}  // namespace

BOOL CreateImageListFromBitmap(CImageList& list, unsigned bitmapId, COLORREF mask) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId)) return FALSE;
    const CSize size = bitmap.GetBitmapDimension();
    list.DeleteImageList();
    if (!list.Create(16, size.cy, ILC_MASK | ILC_COLOR24, 0, 4)) return FALSE;
    return list.Add(&bitmap, mask) >= 0;
}

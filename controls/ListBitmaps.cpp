/*
 * Draws the two check images pixel by pixel and registers them under a bitmap ID, together with
 * the shared list images, so that CreateImageListFromBitmap can load them like other bitmap
 * resources. The registration hangs on a namespace-scope object and needs no explicit call.
 */
#include "controls/ListBitmaps.h"

#include <vector>

#include "platform/ui/Resources.h"

namespace {

struct Canvas {
    int w, h;
    std::vector<uint32_t> argb;
    Canvas(int width, int height, uint32_t ground) : w(width), h(height), argb(static_cast<size_t>(width) * height, ground) {}
    // The right and bottom edges are exclusive. Nothing is clipped, so callers must stay inside
    // the canvas.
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
        // The inside is slightly off white, so a pure white mask leaves it opaque.
        check.Fill(x + 2, 2, x + 14, 14, 0xFFF8F8F8u);
        check.Frame(x + 2, 2, x + 14, 14, 0xFF404040u);
    }
    // The arms meet at the bottom: this one ends in column 22 on rows 9 and 10, the next starts in
    // column 23 on the same rows.
    for (int k = 0; k < 3; ++k) check.Fill(16 + 4 + k, 7 + k, 16 + 5 + k, 9 + k, kInk);      // the tick's short arm
    for (int k = 0; k < 5; ++k) check.Fill(16 + 7 + k, 9 - k, 16 + 8 + k, 11 - k, kInk);      // and its long arm
    RegisterBitmapPixels(kCheckImagesBitmap, check.w, check.h, check.argb);

    RegisterListImages();
});

}  // namespace

BOOL CreateImageListFromBitmap(CImageList& list, unsigned bitmapId, COLORREF mask) {
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId)) return FALSE;
    const CSize size = bitmap.GetBitmapDimension();
    // The old list is dropped only once the bitmap has loaded, so a missing bitmap leaves it
    // untouched.
    list.DeleteImageList();
    if (!list.Create(16, size.cy, ILC_MASK | ILC_COLOR24, 0, 4)) return FALSE;
    return list.Add(&bitmap, mask) >= 0;
}

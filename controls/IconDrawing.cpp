/*
 * Reads an icon into pixel data and draws it as it is, or in two embossing passes for the disabled
 * look.
 */
#include "controls/IconDrawing.h"

#include "platform/SysColors.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Resources.h"

namespace {

constexpr uint32_t kOpaqueFrom = 0x80000000u;  // alpha of at least half counts as drawn

bool IsDarkOpaque(const ImageData& image, int x, int y) {
    const uint32_t p = image.Pixel(x, y);
    // Alpha is the top byte, so comparing the whole pixel value tests it alone.
    if (p < kOpaqueFrom) return false;
    const COLORREF c = image.ColorAt(x, y);
    // Dark means a channel average below 128: a grey of 127 passes, 128 does not.
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128;
}

}  // namespace

CSize GetIconSize(HICON icon) {
    ImageData image;
    if (!icon || !GetIconPixels(icon, image) || image.IsNull()) return CSize(0, 0);
    return CSize(image.width, image.height);
}

BOOL DrawIconState(CDC* pDC, HICON icon, int x, int y, bool disabled) {
    ImageData image;
    if (!pDC || !icon || !GetIconPixels(icon, image) || image.IsNull()) return FALSE;
    if (!disabled) return DrawImageData(pDC, x, y, image);
    for (int pass = 0; pass < 2; ++pass) {
        // The highlight goes first, one pixel down and right, so the shadow covers it where they
        // overlap.
        const COLORREF ink = GetSysColor(pass == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
        const int d = pass == 0 ? 1 : 0;
        for (int j = 0; j < image.height; ++j)
            for (int i = 0; i < image.width; ++i)
                if (IsDarkOpaque(image, i, j)) pDC->SetPixelV(x + i + d, y + j + d, ink);
    }
    return TRUE;
}

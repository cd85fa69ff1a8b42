/*
 * Draws the one supported system bitmap pixel by pixel in memory, on the current button face
 * colour, and hands the image to the caller's bitmap.
 */
#include "platform/ui/OemBitmaps.h"

#include "platform/SysColors.h"

BOOL LoadOEMBitmap(CBitmap& bitmap, UINT id) {
    if (id != OBM_COMBO) return FALSE;
    ImageData image;
    image.width = image.height = 12;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const uint32_t back = 0xFF000000u | (static_cast<uint32_t>(GetRValue(face)) << 16) |
                          (static_cast<uint32_t>(GetGValue(face)) << 8) | GetBValue(face);
    image.argb.assign(144, back);
    // Each row loses a pixel at both ends: row 0 covers x 2 to 8, row 3 only x 5.
    for (int row = 0; row < 4; ++row)
        for (int x = 2 + row; x <= 8 - row; ++x) image.argb[static_cast<size_t>(4 + row) * 12 + static_cast<size_t>(x)] = 0xFF000000u;
    bitmap.DeleteObject();
    return bitmap.FromImageData(image);
}

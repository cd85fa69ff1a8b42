/*
 * Draws skin bitmaps for the chart painter by file path or number, and stretches bitmaps already
 * loaded.
 */
#include "chart/painter/BitmapFile.h"

#include "controls/SkinImages.h"
#include "chart/painter/ChartPainterEx.h"
#include "platform/ui/Dc.h"

CString GetFaceImagePath(const char* name, int face) { return GetSkinImagePath(name, face); }

void StretchBitmap(CDC* dc, int x, int y, int width, int height, CBitmap* bitmap, SIZE size, DWORD rop) {
    if (!dc || !bitmap) return;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return;
    CBitmap* old = mem.SelectObject(bitmap);
    dc->StretchBlt(x, y, width, height, &mem, 0, 0, size.cx, size.cy, rop);
    // The caller's bitmap must be out of the memory DC before that DC is destroyed.
    mem.SelectObject(old);
}

POINT DrawBitmapFile(CDC* dc, int x, int y, const char* path, int face, DWORD alignment) {
    const POINT none{x, y};
    // The size is fetched first because the returned point depends on it. A 40 by 20 picture at
    // (100, 50) returns (80, 71) for alignment 3 and (80, 30) for 4.
    BITMAP size{};
    if (!dc || !path || !GetSkinBitmapSize(&size, path, face)) return none;
    if (!DrawSkinBitmap(dc, x, y, path, face, alignment)) return none;
    const int w = size.bmWidth, h = size.bmHeight;
    switch (alignment & 0xFFFF) {
        case 3: return POINT{x - w / 2, y + 1 + h};
        case 4: return POINT{x - w / 2, y - h};
        default: return none;
    }
}

BOOL DrawNumberedBitmap(CDC* dc, int x, int y, int number, int extraWidth) {
    if (!dc) return FALSE;
    CString name;
    name.Format("%i.bmp", number);
    return DrawSkinBitmap(dc, x, y, name.GetString(), 3, MakeSkinDrawMode(1, extraWidth));
}

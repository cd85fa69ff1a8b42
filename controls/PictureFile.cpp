#include "controls/PictureFile.h"

#include <cstring>

#include "app/ui/WindowBitmap.h"
#include "platform/ui/Dc.h"

namespace {

bool IsBmpName(const char* path) {
    const size_t n = std::strlen(path);
    return n >= 4 && (path[n - 4] == '.') && (path[n - 3] | 0x20) == 'b' && (path[n - 2] | 0x20) == 'm' &&
           (path[n - 1] | 0x20) == 'p';
}

bool LoadPicture(CBitmap& bitmap, const char* path) {
    if (!path || !*path) return false;
    if (IsBmpName(path)) return LoadBitmapFile(&bitmap, path, nullptr) != FALSE;
    return bitmap.LoadFromFile(path) != FALSE;
}

BOOL Blit(CDC* dc, CBitmap& bitmap, const RECT& to, COLORREF transparent) {
    CDC mem;
    if (!mem.CreateCompatibleDC(dc)) return FALSE;
    CBitmap* old = mem.SelectObject(&bitmap);
    const CSize size = bitmap.GetBitmapDimension();
    const BOOL ok = dc->TransparentBlt(to.left, to.top, to.right - to.left, to.bottom - to.top, &mem, 0, 0, size.cx,
                                       size.cy, transparent);
    mem.SelectObject(old);
    return ok;
}

}  // namespace

BOOL DrawPictureFile(CDC* dc, const char* path, int x, int y, COLORREF transparent, BOOL centred, int) {
    CBitmap bitmap;
    if (!dc || !LoadPicture(bitmap, path)) return FALSE;
    const CSize size = bitmap.GetBitmapDimension();
    const int left = centred ? x - size.cx / 2 : x, top = centred ? y - size.cy / 2 : y;
    return Blit(dc, bitmap, RECT{left, top, left + size.cx, top + size.cy}, transparent);
}

BOOL DrawPictureFileStretched(CDC* dc, const char* path, const RECT& rect, COLORREF transparent, int) {
    CBitmap bitmap;
    if (!dc || !LoadPicture(bitmap, path)) return FALSE;
    return Blit(dc, bitmap, rect, transparent);
}

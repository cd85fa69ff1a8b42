/*
 * Turns a file name and a face number into a path, gets the decoded bitmap for it from the cache
 * and copies it to a device context. The draw helpers and the size query share ResolvePath and the
 * cache, and both draws end in CopyBitmap. LoadBmpFile stands apart: it reads the file itself into
 * the caller's bitmap.
 */
#include "controls/SkinImages.h"

#include <string>

#include "app/BmpFile.h"
#include "app/DirectoryTable.h"
#include "controls/SkinBitmapCache.h"
#include "platform/ui/Dc.h"

namespace {

CString ResolvePath(const char* fileName, int face, bool nameIsPath) {
    return nameIsPath ? CString(fileName ? fileName : "") : GetSkinImagePath(fileName, face);
}

// Copies the bitmap's source rectangle onto the destination through a
// memory DC.
BOOL CopyBitmap(CDC* dc, CBitmap& bitmap, int x, int y, int width, int height, int sourceX, int sourceY,
                int sourceWidth, int sourceHeight, bool stretch) {
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) return FALSE;
    CBitmap* old = memory.SelectObject(&bitmap);
    if (stretch)
        dc->StretchBlt(x, y, width, height, &memory, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY);
    else
        dc->BitBlt(x, y, width, height, &memory, sourceX, sourceY, SRCCOPY);
    memory.SelectObject(old);
    // TRUE means that the memory DC could be made; the result of the copy itself is not looked at.
    return TRUE;
}

}  // namespace

CString GetFaceFolder(int face, int subFace) {
    CString folder;
    // Both forms end in a backslash, so callers append a name directly.
    if (subFace == 0)
        folder.Format("%sFace\\%i\\", GetProgramFolder().GetString(), face);
    else
        folder.Format("%sFace\\%i\\%i\\", GetProgramFolder().GetString(), face, subFace);
    return folder;
}

CString GetSkinImagePath(const char* fileName, int face) {
    CString path;
    path.Format("%simages\\%s", GetFaceFolder(face, 0).GetString(), fileName ? fileName : "");
    return path;
}

BOOL LoadBmpFile(CBitmap* bitmap, const char* path) {
    if (!bitmap) return FALSE;
    bmp::Image image;
    std::string bytes;
    if (!ReadBitmapFile(path, image, bytes)) return FALSE;
    return bitmap->LoadFromMemory(bytes.data(), bytes.size());
}

BOOL StretchSkinBitmap(CDC* dc, int x, int y, int width, int height, const char* fileName, int face) {
    if (!dc) return FALSE;
    // Face 0 is a real face folder here, while DrawSkinBitmap and GetSkinBitmapSize take 0 to mean
    // a full path.
    const std::shared_ptr<CBitmap> bitmap = GetCachedSkinBitmap(ResolvePath(fileName, face, face < 0));
    if (!bitmap) return FALSE;
    BITMAP info{};
    bitmap->GetBitmap(&info);
    return CopyBitmap(dc, *bitmap, x, y, width, height, 0, 0, info.bmWidth, info.bmHeight, true);
}

BOOL DrawSkinBitmap(CDC* dc, int x, int y, const char* fileName, int face, DWORD mode) {
    if (!dc) return FALSE;
    // Holding the shared pointer keeps the bitmap alive for the whole draw; the reference below
    // depends on it.
    const std::shared_ptr<CBitmap> cached = GetCachedSkinBitmap(ResolvePath(fileName, face, face <= 0));
    if (!cached) return FALSE;
    CBitmap& bitmap = *cached;
    BITMAP info{};
    bitmap.GetBitmap(&info);
    const int w = info.bmWidth;
    const int h = info.bmHeight;
    const int kind = static_cast<int>(mode & 0xFFFF);
    const int e = static_cast<int>(mode >> 16);
    switch (kind) {
    case 1:
        // With w = 100, e = 10 and x = 200 the left edge is 200 - 50 - 5 = 145 and the width 110,
        // so the middle stays at 200.
        return CopyBitmap(dc, bitmap, x - w / 2 - e / 2, y, w + e, h, 0, 0, w, h, true);
    case 2:
        // Only the lower half exists below h / 2: nothing past the bitmap's
        // bottom is copied.
        if (e == 2) return CopyBitmap(dc, bitmap, x, y, w, h - h / 2, 0, h / 2, w, h - h / 2, false);
        // Centres the bitmap vertically on y + e: y = 50, e = 4 and h = 20 give a top of 44.
        return CopyBitmap(dc, bitmap, x, y + e - h / 2, w, h, 0, 0, w, h, false);
    case 3:
        return CopyBitmap(dc, bitmap, x - w / 2, y + 1, w, h, 0, 0, w, h, false);
    case 4:
        return CopyBitmap(dc, bitmap, x - w / 2, y - h, w, h, 0, 0, w, h, false);
    default:
        return CopyBitmap(dc, bitmap, x, y, w, h, 0, 0, w, h, false);
    }
}

int GetSkinBitmapSize(BITMAP* size, const char* fileName, int face) {
    if (!size) return 0;
    const std::shared_ptr<CBitmap> bitmap = GetCachedSkinBitmap(ResolvePath(fileName, face, face <= 0));
    // A missing bitmap gives 0 and leaves the record untouched.
    return bitmap ? bitmap->GetBitmap(size) : 0;
}

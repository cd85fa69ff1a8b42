// The skin bitmaps of the frame bars: where a face's files lie, loading a
// .bmp file into a bitmap and drawing it stretched over a rectangle or at a
// point with an alignment rule. A missing or unreadable file is never an
// error: the helpers give FALSE and the caller paints its plain face.
//
// Faces lie below the program folder: "Face\<n>\" (or "Face\<n>\<m>\" for
// a sub-face), their bitmaps in its "images\" folder. The draw helpers take
// decoded bitmaps from SkinBitmapCache.h, which checks the file at every
// draw, so a replaced file shows at the next paint.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CBitmap;
class CDC;
struct BITMAP;

CString GetFaceFolder(int face, int subFace);
CString GetSkinImagePath(const char* fileName, int face);

// TRUE when the file is a BMP that decodes; the bitmap then holds it.
BOOL LoadBmpFile(CBitmap* bitmap, const char* path);

// Copies the whole bitmap onto the rectangle. The name is a full path when
// face is negative, else a file of the face's images folder.
BOOL StretchSkinBitmap(CDC* dc, int x, int y, int width, int height, const char* fileName, int face);

// Draw modes: the low 16 bits are the kind, the high 16 bits a parameter e.
//   1  stretched onto x - w/2 - e/2, y, width w + e (centred on x, widened by e)
//   2  e = 2: the lower half of a two-state bitmap at x, y;
//      else the whole bitmap at x, y + e - h/2
//   3  centred on x, top at y + 1
//   4  centred on x, bottom at y
//   other: top-left at x, y
// The name is a full path when face is 0 or less, else a file of the
// face's images folder.
BOOL DrawSkinBitmap(CDC* dc, int x, int y, const char* fileName, int face, DWORD mode);
inline constexpr DWORD MakeSkinDrawMode(int kind, int parameter) {
    return (static_cast<DWORD>(parameter) << 16) | static_cast<DWORD>(kind & 0xFFFF);
}

// Non-zero when the file loads; the record then holds its size.
int GetSkinBitmapSize(BITMAP* size, const char* fileName, int face);

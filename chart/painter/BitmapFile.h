// Bitmap files drawn by the chart painter: the trading-signal pictures, the
// pictures of a face and numbered pictures of the formula drawings. They are
// thin names over the skin bitmaps of the frame bars (bars/SkinImages.h): a
// missing or malformed file draws nothing.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDC;
class CBitmap;

// "<face folder>images\<name>".
CString GetFaceImagePath(const char* name, int face);

// Draws the file (a full path for face 0 or less, else a file of the face's
// images folder) at (x, y) by the low word of alignment, as DrawSkinBitmap
// places it (the high word is its extra value). Returns where a following
// picture would stack: below the picture for alignment 3, its top for 4,
// (x, y) for the others and when nothing was drawn.
POINT DrawBitmapFile(CDC* dc, int x, int y, const char* path, int face, DWORD alignment);

// Stretches the whole bitmap into (x, y, width, height).
void StretchBitmap(CDC* dc, int x, int y, int width, int height, CBitmap* bitmap, SIZE size, DWORD rop);

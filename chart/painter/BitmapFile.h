// Bitmap files drawn by the chart painter: the trading-signal pictures, the
// pictures of a face (a numbered picture set under the program folder) and
// numbered pictures of the formula drawings. Files go through the checked
// BMP loader: a missing or malformed file draws nothing.
#pragma once

#include "platform/CString.h"
#include "platform/WinTypes.h"

class CDC;
class CBitmap;

// "<program folder>Face\<face>\" (or "...\<face>\<subFace>\").
CString GetFaceFolder(int face, int subFace = 0);
// "<face folder>images\<name>".
CString GetFaceImagePath(const char* name, int face);

// Loads the file (from the face's image folder when face > 0) and copies it
// onto the dc anchored at (x, y) by the low word of alignment (the high
// word is an extra value):
//   1  stretched by the extra width, centred on x, top at y;
//   2  with extra 2 the lower half at (x, y), else at (x, y + extra - h/2);
//   3  centred on x below y (top at y + 1): returns (x - w/2, y + 1 + h);
//   4  centred on x above y (bottom at y): returns (x - w/2, y - h);
//   other: top left at (x, y).
// Returns where a following picture would stack; (x, y) when nothing was drawn.
POINT DrawBitmapFile(CDC* dc, int x, int y, const char* path, int face, DWORD alignment);

// Stretches the whole bitmap into (x, y, width, height).
void StretchBitmap(CDC* dc, int x, int y, int width, int height, CBitmap* bitmap, SIZE size, DWORD rop);

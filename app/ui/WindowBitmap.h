// Window pictures as BMP files, and BMP files as device bitmaps. The block
// that BitmapToDIB returns is the device-independent bitmap (information
// header, colour table, pixels) that SaveDIBToFile writes behind its file
// header; an empty block stands for "none".
#pragma once

#include <string>

#include "platform/WinTypes.h"

class CWnd;
class CBitmap;
class CPalette;

// Copies the window's client area (its children included) into a bitmap and
// writes it as a 32-bit BMP file (58-byte headers, then the pixels). FALSE
// for a missing window or a file that cannot be written.
BOOL SaveWindowAsBitmap(const char* path, CWnd* pWnd);

// A 32-bit bottom-up block of the bitmap: 40-byte information header, one
// zero colour entry, the pixels. Only BI_RGB can hold 32-bit pixels, so any
// other compression (bit fields among them) gives an empty block, as does an
// empty bitmap. The display has no palette, so the palette (may be null)
// changes nothing.
std::string BitmapToDIB(CBitmap* pBitmap, DWORD dwCompression, CPalette* pPalette);

// Reads a BMP file whose headers, colour table and pixels are checked
// against its length and makes it the bitmap's picture. When a palette
// object is given and the file's colour table has at most 256 entries, a
// logical palette (version 0x300) of those colours is created in it. FALSE,
// leaving both objects as they were, for a missing, unreadable or malformed
// file.
BOOL LoadBitmapFile(CBitmap* pBitmap, const char* path, CPalette* pPalette);

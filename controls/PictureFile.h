// Pictures named by file: BMP files through the checked BMP loader, other
// formats (PNG, JPEG ...) through the platform's picture reader. Pixels of
// the transparent colour are left out.
#pragma once

#include "platform/WinTypes.h"

class CDC;

// Draws the picture at (x, y), its centre there when centred. FALSE when the
// file cannot be read. arg is accepted for the callers' sake and not used.
BOOL DrawPictureFile(CDC* dc, const char* path, int x, int y, COLORREF transparent, BOOL centred, int arg = 0);
// Draws the picture stretched over the rectangle.
BOOL DrawPictureFileStretched(CDC* dc, const char* path, const RECT& rect, COLORREF transparent, int arg = 0);

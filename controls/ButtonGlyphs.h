// The program-wide sheet of 9 x 9 button glyphs (bitmap 16129, magenta
// transparent, standard button colours mapped to the current system
// colours) that the owner-drawn buttons draw their small images from.
#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;
class CImageStrip;

constexpr unsigned kButtonGlyphBitmap = 16129;
constexpr int kButtonGlyphSize = 9;

// Glyphs of the generated sheet, by index.
enum ButtonGlyph {
    kGlyphArrowDown = 0,
    kGlyphArrowUp,
    kGlyphArrowLeft,
    kGlyphArrowRight,
    kGlyphClose,
    kGlyphCheck,
    kGlyphPlus,
    kGlyphMinus,
    // 8 to 17 are empty; the tool bars' chevron arrows follow.
    kGlyphChevronDown = 18,
    kGlyphChevronMore = 19,
    kButtonGlyphCount
};

// Loads the sheet once; whether it is available.
bool EnsureButtonGlyphs();
// Draws glyph index at pt in the normal state; false when it cannot.
bool DrawButtonGlyph(CDC* pDC, int index, CPoint pt);
// The loaded sheet (null before EnsureButtonGlyphs succeeds).
CImageStrip* ButtonGlyphStrip();

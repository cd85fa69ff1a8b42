// Small painting routines that panels, grids, tab strips and charts share:
// colour gradients, a shaded bar in three styles, buy and sell signal marks,
// a change value in its up, down or unchanged colour, a filled triangle and
// the underlined font for the fraction of a number.
//
// Two colour arguments are 32-bit floats holding the colour value (exact for
// every 24-bit colour); they are turned back into colours by truncation.
#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;
class CFont;
class CBrush;

// One 1-pixel line per step across the rectangle: direction 0 horizontal
// lines from the top down, 1 vertical lines from the left rightwards, any
// other direction nothing. The first line has colour `second`, the colour
// approaching `first` at the far edge; a sub-range limits the lines drawn,
// the colours still reckoned over the whole rectangle.
void DrawGradient(CDC* dc, const RECT& rect, int direction, float first, COLORREF second, const RECT* band);

// Strips from start to end colour, one pixel wide from the left (horizontal)
// or one pixel high from the top; an empty rectangle draws nothing.
void FillGradientRect(CDC* dc, const RECT& rect, COLORREF start, COLORREF end, BOOL horizontal);

// Style 1: a box, a horizontal gradient from the colour to black with a top
// and a right face a quarter of the width deep in the colour & 0xF0F0F0;
// style 2: a round bar (colour/2 to colour and back); any other style the
// vertical gradient of DrawGradient from `second` at the top to `colour`.
void DrawShadedBar(CDC* dc, const RECT& rect, int style, float colour, COLORREF second);

// The grid's bar: DrawShadedBar style 1.
inline void DrawSolidBar(CDC* dc, const RECT& rect, int kind, float colour, COLORREF second) {
    DrawShadedBar(dc, rect, kind, colour, second);
}

// A small mark with its origin at the rectangle's left and top in the colour;
// kind's low 16 bits: 0 sell (down), else buy (up); high 16 bits: shape 0-5.
// The DC's pen is restored.
void DrawSignalMark(CDC* dc, const RECT& rect, COLORREF colour, DWORD kind);

// A filled triangle of the given size round (x, y), apex up or down.
BOOL DrawTriangle(CDC* dc, int x, int y, int size, BOOL upward);

// A signed change value ("+0.25") drawn at (x, y): colour -1 takes the colour
// of its sign; without keepSign the sign is dropped; mark draws the sign
// triangle 10 px left of the text; with draw and a format the text goes into
// (x, y, x + width, bottom) over the background colour (-1: none) up to
// rightLimit. Returns the text width; an empty text draws nothing.
int DrawChangeText(CDC* dc, const char* text, int x, int y, COLORREF colour, BOOL mark, BOOL draw, BOOL keepSign,
                   BOOL rightAlign, int rightLimit, int bottom, UINT format, COLORREF background);

// The shared link font, rebuilt from the base font on every call: 2 units
// smaller in magnitude and underlined; a font without a face or named
// "System" becomes "宋体". Owned by the environment; null when the base font
// gives no description.
CFont* CreateLinkFont(CFont* base);
// The decimal font of grids and panels: the link font of the cell font.
inline CFont* MakeDecimalFont(CFont* base) { return CreateLinkFont(base); }

// The environment's shared solid brush, replaced by one of the colour.
CBrush* SetSharedBrushColor(COLORREF colour);

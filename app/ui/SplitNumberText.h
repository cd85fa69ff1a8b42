// Drawing of a number whose fraction is shown in a smaller font ("12" then
// "34" small, then "%"), as quote panels and tables show prices. The
// environment forwards its GetTextSize and DrawSplitNumberText here.
#pragma once

#include "platform/Geometry.h"
#include "platform/WinTypes.h"

class CDC;
class CFont;

// Extent of length bytes of text in the DC's current font.
CSize GetNumberTextSize(CDC* dc, const char* text, int length);

// Draws text (length -1: up to the terminator) in rect with the DrawText
// format bits. The fraction after the first "." is drawn in smallFont when
// one is given and the format is single-line; otherwise the text is drawn
// as it is. With textOut each piece is drawn with TextOut at its position,
// else with DrawText. Returns the x position where the text starts.
int DrawSplitNumberText(CDC* dc, const char* text, int length, const RECT& rect, UINT format, CFont* smallFont,
                        BOOL textOut);

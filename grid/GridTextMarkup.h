// Cell texts with subscripts: parts between "<sub>" and "</sub>" are drawn
// two thirds as high and lower, the marks themselves never.
#pragma once

#include "platform/CString.h"
#include "platform/Geometry.h"

class CDC;

// Draws the text in the rectangle with the DrawText format; the alignment
// bits place the whole text as the plain text (marks removed) would stand.
// A text wider than the rectangle stops after the piece that passes its
// right edge; an opening mark without a closing one is dropped.
void DrawSubscriptText(CDC* dc, const CString& text, const RECT& rect, UINT format);

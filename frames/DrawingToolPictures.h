// The pictures of the drawing tool bar's buttons (commands 30082-30109),
// drawn by the program itself: each shows its tool's shape (a segment,
// parallel lines, a rectangle, an arc, an arrow ...) or, for the commands
// on the drawings, a small sign of what they do.
#pragma once

#include "platform/ui/Dc.h"

class CToolBar;

// One picture of that size per button of the bar's commands, in the bar's
// order; a command without a picture of its own gets an empty one.
ImageData DrawDrawingToolPictures(const UINT* commands, int count);
// Gives every button of the drawing tool bar its picture and no text.
void SetDrawingToolPictures(CToolBar& bar);

inline constexpr int kDrawingToolPictureSize = 16;

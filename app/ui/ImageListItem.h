// Drawing of an image-list icon with a dotted focus frame, as the tab and
// panel code shows a selected icon.
#pragma once

#include "platform/WinTypes.h"

class CDC;
class CImageList;

// Style bit 0x2 asks for the frame: it is cleared, and a dotted frame in the
// inverse of the background colour is drawn around frame (an empty frame
// becomes (x - 1, y, x + 10, y + 13)); then the image is drawn at (x, y)
// with the remaining style.
void DrawImageListItem(CImageList* imageList, CDC* dc, int image, int x, int y, UINT style, RECT frame);

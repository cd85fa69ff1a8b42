// The small-image bitmaps of the program's lists: 28604 the check images
// (0 an empty box, 1 a ticked box, white transparent), generated here, and
// 28601 the shared list images (app/ui/ListImages.h). Both are 16 pixels per
// image.
#pragma once

#include "app/ui/ListImages.h"
#include "platform/ui/ImageList.h"

constexpr unsigned kCheckImagesBitmap = 28604;

// Creates list as an image list of 16-pixel images cut from a bitmap
// resource, mask the transparent colour; FALSE when the bitmap is missing.
BOOL CreateImageListFromBitmap(CImageList& list, unsigned bitmapId, COLORREF mask);

// The small-image bitmaps of the program's lists, generated here: 28604
// the check images (0 an empty box, 1 a ticked box, white transparent) and
// 28601 the list images (stock, block, formula, folder, file, index, warning,
// star; RGB(0,128,128) transparent). Both are 16 pixels per image.
#pragma once

#include "platform/ui/ImageList.h"

constexpr unsigned kCheckImagesBitmap = 28604;
constexpr unsigned kListImagesBitmap = 28601;

// Creates list as an image list of 16-pixel images cut from a bitmap
// resource, mask the transparent colour; FALSE when the bitmap is missing.
BOOL CreateImageListFromBitmap(CImageList& list, unsigned bitmapId, COLORREF mask);

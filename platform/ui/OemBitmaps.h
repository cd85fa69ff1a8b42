// The system's own small bitmaps.
#pragma once

#include "platform/ui/Dc.h"

#define OBM_COMBO 32738

// Loads a system bitmap into bitmap: OBM_COMBO is the drop-down arrow, a
// black downward triangle of 7 x 4 pixels centred on a 12 x 12 face.
BOOL LoadOEMBitmap(CBitmap& bitmap, UINT id);

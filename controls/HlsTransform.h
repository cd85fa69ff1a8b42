// Colour shading in the HLS space: each percentage moves its component
// towards its top (positive) or towards 0 (negative) by that share of the
// distance; 0 keeps it.
#pragma once

#include "platform/WinTypes.h"

COLORREF HLSTransform(COLORREF colour, int luminancePercent, int saturationPercent);

// The images of the main tool bar's buttons, generated: one 16 x 15 image
// per button in bar order, magenta (transparent) around the drawing.
#pragma once

#include "platform/WinTypes.h"

void RegisterMainToolBarImages(UINT bitmapId);

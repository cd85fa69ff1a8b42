// Handing the tip style (fonts and colours of the environment's tip items)
// to the data-tip window. The window lives in the control library, which
// installs the handler once its data tip exists; until then the style is
// not passed on.
#pragma once

#include "platform/GdiObjects.h"
#include "platform/WinTypes.h"

using DataTipStyleHandler = void (*)(CFont* textFont, CFont* titleFont, COLORREF& textBack, COLORREF& textFore,
                                     COLORREF& titleBack, COLORREF& titleFore);

// Hands the style to the installed handler; nothing when none is installed.
void UpdateDataTip(CFont* textFont, CFont* titleFont, COLORREF& textBack, COLORREF& textFore, COLORREF& titleBack,
                   COLORREF& titleFore);
void SetDataTipStyleHandler(DataTipStyleHandler handler);

// The tip follows the handed colours by reference; an owner that goes away
// (the environment's destructor) hands each of its colours back here so the
// tip stops reading them and returns to its default for that colour.
using DataTipColorRelease = void (*)(const COLORREF* colour);
void ReleaseDataTipColor(const COLORREF* colour);
void SetDataTipColorRelease(DataTipColorRelease release);

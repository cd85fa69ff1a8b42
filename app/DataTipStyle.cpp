// The environment hands the tip style through here: the data tip lives in
// the control library, which installs its handler once the tip exists.
#include "app/DataTipStyle.h"

namespace {
DataTipStyleHandler g_handler = nullptr;
DataTipColorRelease g_release = nullptr;
}

void UpdateDataTip(CFont* textFont, CFont* titleFont, COLORREF& textBack, COLORREF& textFore, COLORREF& titleBack,
                   COLORREF& titleFore) {
    if (g_handler) g_handler(textFont, titleFont, textBack, textFore, titleBack, titleFore);
}

void SetDataTipStyleHandler(DataTipStyleHandler handler) { g_handler = handler; }

void ReleaseDataTipColor(const COLORREF* colour) {
    if (g_release && colour) g_release(colour);
}

void SetDataTipColorRelease(DataTipColorRelease release) { g_release = release; }

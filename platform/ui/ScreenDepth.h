// The colour depth a window DC reports (GetDeviceCaps(BITSPIXEL)): 32
// unless replaced, so that code meant for paletted displays can be tried.
#pragma once

void SetScreenColorDepth(int bitsPerPixel);
int GetScreenColorDepth();

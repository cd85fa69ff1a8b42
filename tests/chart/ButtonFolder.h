// Button pictures in the chart button folder for tests: solid BMP files of
// a chosen size, so a layout's rectangles and drawn pixels can be checked.
#pragma once

#include <string>

#include "app/DirectoryTable.h"
#include "platform/AtomicFile.h"
#include "platform/WinTypes.h"
#include "tests/support/BmpBytes.h"

namespace charttest {

inline void WriteButtonBitmap(const char* name, int width, int height, COLORREF colour = RGB(0, 128, 255)) {
    const CString path = GetDirectory(31) + name;
    CreateDirectoryForFile(path, TRUE);
    atomicfile::WriteFile(path.view(), testsupport::Bmp24Bytes(width, height, [&](int, int) { return colour; }));
}

// The pictures of the buttons the chart pages and figures make, 16 x 16.
inline void WriteChartButtonBitmaps() {
    for (const char* name : {"Right.bmp", "Left.bmp", "techAdd.bmp", "techMax.bmp", "techMin.bmp", "techSub.bmp",
                             "gggl.bmp"})
        WriteButtonBitmap(name, 16, 16);
}

}  // namespace charttest

// The program-wide print settings the preview window edits and every page
// prints with: margins in logical units and the header text (empty: the
// page title). The print font is none until one is set (the DC's font
// prints then).
#pragma once

#include "platform/CString.h"
#include "platform/Geometry.h"

class CDC;
class CFont;

struct PrintSettings {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    CString header;
    CFont* font = nullptr;  // not owned
};

PrintSettings& GetPrintSettings();

// The two texts of a printed page's footer line, on one line without
// clipping: "第 n 页,共 m 页" at the left and the local time at the right.
void DrawPrintFooterTexts(CDC* dc, const CRect& rect, int page, int pages);

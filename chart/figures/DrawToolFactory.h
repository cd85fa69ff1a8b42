// The registry of drawing tools: each tool class joins it under its type
// code (the drawing command's id) with a creator; the figures create their
// drawings through it. The table of the figure side gives, per code, the
// name a new drawing gets, the part its placing drag moves and the start
// rectangle of a click. GUI thread only.
#pragma once

#include <functional>

#include "chart/figures/UserDrawing.h"
#include "platform/Geometry.h"

class CVqMinuteFigure;

// Makes a tool with its rectangle and owner figure (which may be null).
using DrawToolCreator = std::function<CUserDrawing*(int code, const CRect& rect, CVqMinuteFigure* figure)>;

// Registers (or, with an empty creator, removes) the creator of a code.
void RegisterDrawTool(int code, DrawToolCreator creator);
// A new tool of a registered code (30102 included), else null.
CUserDrawing* CreateDrawTool(int code, const CRect& rect, CVqMinuteFigure* figure);

struct DrawToolInfo {
    int code;
    const char* name;  // the display name a new drawing gets
    int part;          // the part the drag after the click moves
    int width;         // start rectangle (x, y, x + width, y + height)
    int height;
};
// The entry of a drawing command 30082-30102, else null.
const DrawToolInfo* FindDrawToolInfo(int code);

// Keeps a creator registered while it lives (tests).
class ScopedDrawTool {
public:
    ScopedDrawTool(int code, DrawToolCreator creator);
    ~ScopedDrawTool();
    ScopedDrawTool(const ScopedDrawTool&) = delete;
    ScopedDrawTool& operator=(const ScopedDrawTool&) = delete;

private:
    int m_nCode;
    DrawToolCreator m_previous;
};

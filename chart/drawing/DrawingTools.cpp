#include "chart/drawing/DrawingTools.h"

#include "chart/drawing/DrawStraightLines.h"
#include "chart/figures/DrawToolFactory.h"

namespace {

template <typename Tool>
CUserDrawing* Make(int, const CRect& rect, CVqMinuteFigure* figure) {
    return new Tool(rect, figure);
}

}  // namespace

void InstallDrawingTools() {
    RegisterDrawTool(30084, Make<CDrawTrendLine>);
    RegisterDrawTool(30085, Make<CDrawLongLine>);
    RegisterDrawTool(30101, Make<CDrawLevelLine>);
}

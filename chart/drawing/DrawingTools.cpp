/*
 * Connects each drawing command from 30082 to 30102 with a function that creates its tool. Tools
 * built from a rectangle and a figure share the Make template, while the arrow class also needs to
 * know the command it was created for.
 */
#include "chart/drawing/DrawingTools.h"

#include "chart/drawing/DrawArrow.h"
#include "chart/drawing/DrawExchangeLine.h"
#include "chart/drawing/DrawFanLines.h"
#include "chart/drawing/DrawParallelLine.h"
#include "chart/drawing/DrawRatioLines.h"
#include "chart/drawing/DrawRegression.h"
#include "chart/drawing/DrawShapes.h"
#include "chart/drawing/DrawStraightLines.h"
#include "chart/drawing/DrawText.h"
#include "chart/figures/DrawToolFactory.h"

namespace {

// The command code is accepted only to fit the registered signature. The new object is returned as
// a raw pointer and nothing here keeps hold of it.
template <typename Tool>
CUserDrawing* Make(int, const CRect& rect, CVqMinuteFigure* figure) {
    return new Tool(rect, figure);
}

}  // namespace

void InstallDrawingTools() {
    RegisterDrawTool(30082, Make<CDrawSpeedLine>);
    RegisterDrawTool(30083, Make<CDrawUpDownLine>);
    RegisterDrawTool(30084, Make<CDrawTrendLine>);
    RegisterDrawTool(30085, Make<CDrawLongLine>);
    RegisterDrawTool(30086, Make<CDrawParallelLine>);
    RegisterDrawTool(30087, Make<CDrawGoldenLine>);
    RegisterDrawTool(30088, Make<CDrawBandLine>);
    RegisterDrawTool(30089, Make<CDrawPercentLine>);
    RegisterDrawTool(30090, Make<CDrawRegressionLine>);
    RegisterDrawTool(30091, Make<CDrawRegressionBand>);
    RegisterDrawTool(30092, Make<CDrawRegressionChannel>);
    RegisterDrawTool(30093, Make<CDrawCycleLine>);
    RegisterDrawTool(30094, Make<CDrawFibonacciLine>);
    RegisterDrawTool(30095, Make<CDrawRectangle>);
    RegisterDrawTool(30096, Make<CDrawArc>);
    RegisterDrawTool(30097, Make<CDrawHalfArc>);
    // Both commands create the same class, so the code is passed on as the third argument to tell
    // them apart. The explicit return type gives the lambda the same result type as Make.
    for (int code : {30099, 30100})
        RegisterDrawTool(code, [](int c, const CRect& rect, CVqMinuteFigure* figure) -> CUserDrawing* {
            return new CDrawArrow(rect, figure, c);
        });
    RegisterDrawTool(30098, Make<CDrawText>);
    RegisterDrawTool(30101, Make<CDrawLevelLine>);
    RegisterDrawTool(30102, Make<CDrawExchangeLine>);
}

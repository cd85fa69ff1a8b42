/*
 * Keeps one process-wide point, (-1, -1) until the first set.
 */
#include "chart/figures/ContextPoint.h"

namespace {
CPoint g_contextPoint{-1, -1};
}  // namespace

CPoint GetFigureContextPoint() { return g_contextPoint; }
void SetFigureContextPoint(CPoint point) { g_contextPoint = point; }

// The point at which a figure's context menu was last opened (logical
// coordinates of the host). Commands that act on "the figure under the
// menu" look the figure up there. GUI thread only.
#pragma once

#include "platform/Geometry.h"

CPoint GetFigureContextPoint();
void SetFigureContextPoint(CPoint point);

// Opens the interval statistics window for a chart region of a page: the
// bar form over the K-line figure a trader marked, the tick form over an
// intraday chart's span (the whole day when nothing is marked).
#pragma once

#include "platform/WinTypes.h"

class CVqBase;
class CWnd;

// command: 28716 (阶段统计) or 30065 (区间统计, which takes the figure's
// first shown bars). 1 when a window was shown, 0 when the region holds no
// chart that can be summed.
int OpenIntervalStatistics(CVqBase* region, UINT command, CWnd* owner);

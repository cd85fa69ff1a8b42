// 多股票组合 (29856) and 多周期组合 (29857) from the frame's menu: the
// page's stock and stock list in the multi-chart page, opened or activated
// and divided for the command.
#pragma once

#include "platform/WinTypes.h"

class CViewCutPage;

// The multi-chart page, or null without a page or when it cannot be opened.
CViewCutPage* OpenMultiChart(UINT id, CViewCutPage* page);

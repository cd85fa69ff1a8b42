// What the order detail page asks of its table for the page's menu: sent
// to the table's grid, a grid that shows trading days answers 1 while a
// later day than the one it shows can still be shown, 2 on the last day;
// other grids leave it unanswered (0).
#pragma once

#include "platform/ui/Messages.h"

constexpr UINT kOrderDayQueryMessage = WM_APP + 0x151;

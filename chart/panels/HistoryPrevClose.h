// The previous close of the day a panel last took from a day's trend answer:
// one value for the whole program (GUI thread).
#pragma once

#include "platform/WinTypes.h"

LONG GetHistoryPrevClose();
void SetHistoryPrevClose(LONG value);

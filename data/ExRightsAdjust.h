// Adjusting day bars for ex-rights events in place (forward or backward by
// mode). Bars are ascending by date.
#pragma once

#include "app/StockCode.h"
#include "data/BarRecord.h"

void AdjustBarsForExRights(BarRecord* bars, int count, const StockCode* code, int mode);

// Stand-in until the ex-rights adjustment is built with the finance and
// ex-rights tables: the bars are left as they are.
#include "data/ExRightsAdjust.h"

void AdjustBarsForExRights(BarRecord*, int, const StockCode*, int) {}

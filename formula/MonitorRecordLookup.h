// The per-stock record that the formula monitors keep for a stock code,
// reached through a finder the monitors install (one per process). Without
// a finder there is no record.
#pragma once

#include "app/StockCode.h"

using MonitorRecordFinder = void* (*)(const StockCode& code);

void SetMonitorRecordFinder(MonitorRecordFinder finder);
// The monitors' record for the code, or null.
void* FindMonitorRecord(const StockCode& code);

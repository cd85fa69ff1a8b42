// How the store tells the formula monitors that new data arrived: event 1
// quotes or bars stored, 2 a bar series stored, 3 a block-index answer. The
// monitors install their notifier; without one nothing happens.
#pragma once

#include <cstdint>

using FormulaMonitorNotifier = int (*)(int event, const uint8_t* answer);
void SetFormulaMonitorNotifier(FormulaMonitorNotifier notifier);
// 0 for no answer or no notifier; else the notifier's result.
int NotifyFormulaMonitors(int event, const uint8_t* answer);

// The signal map: for each stock code, the signals the last selection or
// calculation kept for that stock. Workers fill it while the GUI reads it,
// so every access goes through one lock and readers receive copies.
#pragma once

#include <functional>
#include <optional>

#include "tasks/TaskSignal.h"

// Stores `signals` under `code`; a code already present keeps its first list.
void AddStockSignals(const char* code, TaskSignalList signals);
// A copy of the list kept for `code`, or nothing.
std::optional<TaskSignalList> FindStockSignals(const char* code);
// The map's list, else what the selection monitor holds for the stock.
std::optional<TaskSignalList> FindSelectionSignals(const char* code);
// Forgets every list. The map itself lives until process exit, so `destroy`
// only matters to callers that mean the end of the engine.
void ClearSignalMap(bool destroy);
// Number of stocks with a list.
int SignalMapCount();

// Where FindSelectionSignals looks when the map has nothing (the selection
// monitor registers itself here); null: nowhere.
using SelectionSignalSource = std::function<std::optional<TaskSignalList>(const char* code)>;
void SetSelectionSignalSource(SelectionSignalSource source);

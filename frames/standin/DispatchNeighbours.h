// Stand-ins for the windows the answer dispatcher hands program-wide answers
// to that are not built yet: the formula plug-in's result lists. Each
// records what it is given; the windows' own code replaces them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"

namespace standin {


// The alarm list windows' results from the formula plug-in, by list kind
// (40036 alerts, 40037 selections): (value, entry) as the plug-in passed them.
struct AlarmResult {
    int kind = 0;
    int value = 0;
    uintptr_t entry = 0;
};
int AddToAlertResultLists(int value, void* entry);
int AddToSelectionResultLists(int value, void* entry);
std::vector<AlarmResult>& AlarmResults();

// Empties the records and drops the windows.
void ResetDispatchNeighbours();

}  // namespace standin

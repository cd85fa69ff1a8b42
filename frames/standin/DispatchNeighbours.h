// Stand-ins for the windows the answer dispatcher hands program-wide answers
// to that are not built yet: the information pop-up and the formula
// plug-in's result lists. Each records what it is given; the windows' own
// code replaces them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Messages.h"

namespace standin {

// The information pop-up of the pop-up map: the answer types it was sent
// as "NUV Comm Data".
struct InfoPrompt {
    std::vector<WORD> answers;
    // The pop-up poll's display: the texts kept, each showing counted.
    std::string description, url;
    int shows = 0;
};
// The first pop-up of the map; with create, a new one when there is none.
InfoPrompt* FindOrCreateInfoPrompt(bool create);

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

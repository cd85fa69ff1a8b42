// Stand-ins for the steps of the page frames' one-time wiring whose
// services are not built yet (block-index table and former names, column
// catalogue, negative index list, self-selected map, scrolling ticker). Each step is recorded
// by name in the order it ran; the services replace them.
#pragma once

#include <string>
#include <vector>

namespace standin {
void RecordWiringStep(const char* name);
std::vector<std::string>& WiringSteps();
}  // namespace standin

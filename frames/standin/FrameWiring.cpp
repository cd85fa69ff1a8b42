/*
 * Appends each step's name to one process-wide list, repeats included.
 */
#include "frames/standin/FrameWiring.h"

namespace standin {

std::vector<std::string>& WiringSteps() {
    static std::vector<std::string> steps;
    return steps;
}

void RecordWiringStep(const char* name) { WiringSteps().push_back(name); }

}  // namespace standin

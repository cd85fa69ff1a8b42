/*
 * Appends results of both kinds to one shared list, which keeps their order of arrival across
 * kinds.
 */
#include "frames/standin/DispatchNeighbours.h"

#include "platform/ByteReader.h"

namespace standin {

std::vector<AlarmResult>& AlarmResults() {
    static std::vector<AlarmResult> results;
    return results;
}
int AddToAlertResultLists(int value, void* entry) {
    // The entry is stored as a number, so nothing here reads or frees it.
    AlarmResults().push_back({40036, value, reinterpret_cast<uintptr_t>(entry)});
    return 0;
}
int AddToSelectionResultLists(int value, void* entry) {
    AlarmResults().push_back({40037, value, reinterpret_cast<uintptr_t>(entry)});
    return 0;
}

void ResetDispatchNeighbours() {
    AlarmResults().clear();
}

}  // namespace standin

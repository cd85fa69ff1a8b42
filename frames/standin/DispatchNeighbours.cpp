#include "frames/standin/DispatchNeighbours.h"

#include "platform/ByteReader.h"

namespace standin {

namespace {
std::unique_ptr<InfoPrompt>& PromptSlot() {
    static std::unique_ptr<InfoPrompt> prompt;
    return prompt;
}
}  // namespace

InfoPrompt* FindOrCreateInfoPrompt(bool create) {
    if (!PromptSlot() && create) PromptSlot() = std::make_unique<InfoPrompt>();
    return PromptSlot().get();
}

std::vector<AlarmResult>& AlarmResults() {
    static std::vector<AlarmResult> results;
    return results;
}
int AddToAlertResultLists(int value, void* entry) {
    AlarmResults().push_back({40036, value, reinterpret_cast<uintptr_t>(entry)});
    return 0;
}
int AddToSelectionResultLists(int value, void* entry) {
    AlarmResults().push_back({40037, value, reinterpret_cast<uintptr_t>(entry)});
    return 0;
}

void ResetDispatchNeighbours() {
    PromptSlot().reset();
    AlarmResults().clear();
}

}  // namespace standin

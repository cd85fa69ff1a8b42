#include "frames/standin/DispatchNeighbours.h"

#include "platform/ByteReader.h"

namespace standin {

namespace {
std::unique_ptr<InfoPrompt>& PromptSlot() {
    static std::unique_ptr<InfoPrompt> prompt;
    return prompt;
}
std::unique_ptr<CommentaryWindow>& CommentarySlot() {
    static std::unique_ptr<CommentaryWindow> window;
    return window;
}
}  // namespace

InfoPrompt* FindOrCreateInfoPrompt(bool create) {
    if (!PromptSlot() && create) PromptSlot() = std::make_unique<InfoPrompt>();
    return PromptSlot().get();
}

int CommentaryWindow::OnCommentaryAnswer(const BYTE* answer, int length) {
    ++answers;
    if (!answer || length < 20) return 0;
    if (LoadUnaligned<WORD>(answer) != 2568) return 1;
    return LoadUnaligned<int16_t>(answer + 18) > 0 ? 1 : 0;
}
CommentaryWindow* CurrentCommentaryWindow() { return CommentarySlot().get(); }
CommentaryWindow* CreateCommentaryWindow(HWND parent) {
    if (CommentaryCreationFails()) return nullptr;
    CommentarySlot() = std::make_unique<CommentaryWindow>();
    CommentarySlot()->parent = parent;
    return CommentarySlot().get();
}
void CloseCommentaryWindow() {
    CommentarySlot().reset();
    ++CommentaryCloses();
}
bool& CommentaryCreationFails() {
    static bool fails = false;
    return fails;
}
int& CommentaryCloses() {
    static int closes = 0;
    return closes;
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
    CommentarySlot().reset();
    CommentaryCreationFails() = false;
    CommentaryCloses() = 0;
    AlarmResults().clear();
}

}  // namespace standin

/*
 * Holds one replaceable callback for the close prompt, calls it, and gives a fixed answer while
 * none is installed.
 */
#include "frames/ClosePromptRunner.h"

#include "platform/ui/Messages.h"

namespace {
ClosePromptRunner& Runner() {
    static ClosePromptRunner runner;
    return runner;
}
}  // namespace

void SetClosePromptRunner(ClosePromptRunner runner) { Runner() = std::move(runner); }

int RunClosePrompt(const char* text, int waitMs, BOOL* ticked) {
    if (Runner()) return Runner()(text, waitMs, ticked);
    if (ticked) *ticked = FALSE;
    return IDCANCEL;
}

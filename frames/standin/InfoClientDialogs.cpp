#include "frames/standin/InfoClientDialogs.h"

#include "frames/standin/PendingWindows.h"

namespace standin {

InfoClientCalls& InfoClient() {
    static InfoClientCalls calls;
    return calls;
}

void ResetInfoClient() { InfoClient() = InfoClientCalls{}; }

void ShowUserGradeModal() { ++InfoClient().userGradeShows; }

int RunClosePrompt(const char* text, int, BOOL* ticked) {
    InfoClient().closePromptTexts.emplace_back(text ? text : "");
    if (ticked) *ticked = InfoClient().closePromptTicked;
    return InfoClient().closePromptAnswer;
}

}  // namespace standin

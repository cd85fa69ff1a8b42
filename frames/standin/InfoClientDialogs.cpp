#include "frames/standin/InfoClientDialogs.h"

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

void OpenFavouritesList(const char* file) { InfoClient().favouriteLists.emplace_back(file ? file : ""); }

}  // namespace standin

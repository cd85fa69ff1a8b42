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

void OpenFavouritesList(const char* file) {
    InfoClient().favouriteLists.emplace_back(file ? file : "");
    ShowPendingWindow(nullptr, "资讯收藏夹");
}

void OpenInfoList(CWnd* owner, const char* title, int kind, int count, int recordSize) {
    InfoClient().infoLists.push_back({title ? title : "", kind, count, recordSize});
    ShowPendingWindow(owner, title);
}

}  // namespace standin

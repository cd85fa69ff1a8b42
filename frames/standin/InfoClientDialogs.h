// The information client's dialogs that the frame opens (user-grade
// application, the close prompt with its "下次不再提示。" box): until the
// information client is built, each call is recorded here, and the close
// prompt answers as a test scripts it (Cancel, box clear, by default).
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CWnd;

namespace standin {
struct InfoClientCalls {
    int userGradeShows = 0;
    std::vector<std::string> closePromptTexts;
    int closePromptAnswer = 2;  // IDCANCEL
    BOOL closePromptTicked = FALSE;
    std::vector<std::string> favouriteLists;  // the files opened
    struct InfoList {
        std::string title;
        int kind, count, recordSize;
    };
    std::vector<InfoList> infoLists;
};
InfoClientCalls& InfoClient();
void ResetInfoClient();
// The user-grade application dialog, modal (mode 0, no context).
void ShowUserGradeModal();
// The close prompt, modal over the main window: its answer, and the box's
// state in *ticked.
int RunClosePrompt(const char* text, int countdown, BOOL* ticked);
// The information favourites list of a favourites file; the trader is told
// that the window is not there yet.
void OpenFavouritesList(const char* file);
// The information list of 520-byte records (title, kind, count, record
// size), recorded; the trader is told that the window is not there yet.
void OpenInfoList(CWnd* owner, const char* title, int kind, int count, int recordSize);
}  // namespace standin

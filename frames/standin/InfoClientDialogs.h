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
};
InfoClientCalls& InfoClient();
void ResetInfoClient();
// The user-grade application dialog, modal (mode 0, no context).
void ShowUserGradeModal();
// The close prompt, modal over the main window: its answer, and the box's
// state in *ticked.
int RunClosePrompt(const char* text, int countdown, BOOL* ticked);
}  // namespace standin

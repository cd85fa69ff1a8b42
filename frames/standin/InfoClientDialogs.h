// The information client's user-grade application dialog that the frame
// opens: until the information client is built, each call is recorded here.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CWnd;

namespace standin {
struct InfoClientCalls {
    int userGradeShows = 0;
};
InfoClientCalls& InfoClient();
void ResetInfoClient();
// The user-grade application dialog, modal (mode 0, no context).
void ShowUserGradeModal();
}  // namespace standin

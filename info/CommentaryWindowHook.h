// The real-time commentary window as the answer road reaches it: the
// information client installs it at start-up.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

class CWnd;

struct CommentaryWindowHook {
    // The live window, null when none.
    std::function<CWnd*()> current;
    // Makes and creates the window; null when that fails.
    std::function<CWnd*(CWnd* parent)> create;
    // Hands a push to the window: 1 when taken.
    std::function<int(CWnd* window, const BYTE* answer, int length)> addAnswer;
};
CommentaryWindowHook& CommentaryWindowHooks();

// The close prompt the frame shows when the update service asks to close
// the program: the prompt lives above the frames, so the program installs
// the runner at start-up. Without one the prompt answers Cancel with its
// "no more" box clear.
#pragma once

#include <functional>

#include "platform/WinTypes.h"

// (message, wait in milliseconds, box state out) -> IDOK or IDCANCEL.
using ClosePromptRunner = std::function<int(const char* text, int waitMs, BOOL* ticked)>;

void SetClosePromptRunner(ClosePromptRunner runner);
int RunClosePrompt(const char* text, int waitMs, BOOL* ticked);

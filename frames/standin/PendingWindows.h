// The windows of other subsystems that the main menu opens and that are not
// built yet (settings sheets, calculators, block dialogs, analysis
// dialogs ...). Each request is recorded, and the trader is told in Chinese
// that the window is not available yet, so that no menu item silently does
// nothing. The windows' own code replaces the calls one by one.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CWnd;

namespace standin {

struct PendingWindowCall {
    std::string title;  // the window's title as the menu names it (GBK)
    int argument = 0;   // its mode or start page, 0 when it has none
};

// Records the request and shows "“title”窗口尚未提供。" owned by owner (the
// main window when null).
void ShowPendingWindow(CWnd* owner, const char* title, int argument = 0);
std::vector<PendingWindowCall>& PendingWindowCalls();

}  // namespace standin

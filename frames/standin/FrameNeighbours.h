// Stand-ins for what the frame's login road talks to that is not built
// yet: the bars the main frame updates after a user-server login and its
// posts to the main window. Each records what it is given so that the road
// can be checked; the real code replaces them.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "data/StockInfo.h"
#include "platform/ui/Messages.h"

namespace standin {

// Empties every record and closes the login and download wait windows, the
// opening prompts and the account reminder.
void ResetFrameNeighbours();

// Bars updated by the main frame after a user-server login.
int& MainFrameLoginUpdates();
// Posts to the main window: (message, wParam, lParam).
struct PostedMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
std::vector<PostedMessage>& MainWindowPosts();
}  // namespace standin

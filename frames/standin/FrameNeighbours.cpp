/*
 * Holds a login-update count and a list of posts, both handed out by reference for callers to
 * write directly.
 */
#include "frames/standin/FrameNeighbours.h"

#include "frames/AccountReminder.h"
#include "frames/TrayActivity.h"

#include <atomic>
#include <memory>

#include "bars/IndexStatusBar.h"
#include "controls/DlgWaitProgress.h"
#include "controls/OpenPrompt.h"

namespace standin {

int& MainFrameLoginUpdates() {
    static int count = 0;
    return count;
}

std::vector<PostedMessage>& MainWindowPosts() {
    static std::vector<PostedMessage> posts;
    return posts;
}

// Goes beyond the two records here: tray activity, wait windows, prompts and the reminder are
// reset too.
void ResetFrameNeighbours() {
    ResetTrayActivity();
    CloseWaitDialog(LoginWaitDialog());
    CloseWaitDialog(DownloadWaitDialog());
    CloseOpenPrompts();
    CloseAccountReminder();
    MainFrameLoginUpdates() = 0;
    MainWindowPosts().clear();
}

}  // namespace standin

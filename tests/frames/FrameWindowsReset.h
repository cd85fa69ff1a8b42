// Puts back what the login road leaves behind between tests: the tray
// activity, the login and download wait windows, the opening prompts and
// the account reminder.
#pragma once

#include "controls/DlgWaitProgress.h"
#include "controls/OpenPrompt.h"
#include "frames/AccountReminder.h"
#include "frames/TrayActivity.h"

namespace frametest {

inline void ResetFrameWindows() {
    ResetTrayActivity();
    CloseWaitDialog(LoginWaitDialog());
    CloseWaitDialog(DownloadWaitDialog());
    CloseOpenPrompts();
    CloseAccountReminder();
}

}  // namespace frametest

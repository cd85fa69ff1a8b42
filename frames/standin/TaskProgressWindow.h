// Stand-in for the batch tasks' progress window (the shared wait-progress
// dialog is not built yet): it records its caption, position, state value,
// stop flags and whether it was cancelled, so that the frame's task codes
// can be checked. The dialog's own code replaces it.
#pragma once

#include <string>

namespace standin {

struct TaskProgressWindow {
    std::string caption;
    double position = 0;
    int state = 0;
    bool stopFlags[2] = {false, false};
    bool cancelled = false;  // WM_COMMAND IDCANCEL was sent
    int showCommand = 0;     // the last show command (5: shown)
    void* owner = nullptr;   // the owner window's handle
};

// The open window, or null.
TaskProgressWindow* CurrentTaskProgressWindow();
// Opens the window when none is open (owned by the frame, centred on the
// main frame); the open one.
TaskProgressWindow* OpenTaskProgressWindow();
void CloseTaskProgressWindow();

// The second window, for block statistics and imports; the same calls.
TaskProgressWindow* CurrentBlockProgressWindow();
TaskProgressWindow* OpenBlockProgressWindow();
void CloseBlockProgressWindow();

}  // namespace standin

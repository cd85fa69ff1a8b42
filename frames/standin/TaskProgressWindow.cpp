/*
 * Keeps two independent progress windows, each in its own slot that owns it and is empty while the
 * window is closed.
 */
#include "frames/standin/TaskProgressWindow.h"

#include <memory>

namespace standin {

namespace {
std::unique_ptr<TaskProgressWindow>& Slot() {
    static std::unique_ptr<TaskProgressWindow> window;
    return window;
}
std::unique_ptr<TaskProgressWindow>& BlockSlot() {
    static std::unique_ptr<TaskProgressWindow> window;
    return window;
}
}  // namespace

TaskProgressWindow* CurrentTaskProgressWindow() { return Slot().get(); }

TaskProgressWindow* OpenTaskProgressWindow() {
    // Opening again returns the same window with its fields kept; only a close and a new open
    // restore the defaults.
    if (!Slot()) Slot() = std::make_unique<TaskProgressWindow>();
    return Slot().get();
}

// Destroys the window, so pointers got from the open or current call must not be used afterwards.
void CloseTaskProgressWindow() { Slot().reset(); }

TaskProgressWindow* CurrentBlockProgressWindow() { return BlockSlot().get(); }

TaskProgressWindow* OpenBlockProgressWindow() {
    if (!BlockSlot()) BlockSlot() = std::make_unique<TaskProgressWindow>();
    return BlockSlot().get();
}

void CloseBlockProgressWindow() { BlockSlot().reset(); }

}  // namespace standin

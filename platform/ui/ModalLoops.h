// The modal loops running on the GUI thread: the program's dialogs and
// modal windows, message boxes, the system's choosers and pop-up menus.
// An orderly exit asked for from outside (the session ends, a newer copy
// asks this one to close) must not destroy the main window under a command
// that waits in such a loop: the command would go on with its windows gone.
// So the exit first ends the loops, as if each were cancelled, lets each
// caller's stack unwind, and closes only then.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CDialog;
class CWnd;
class QTimer;

// True while any modal loop runs.
bool AnyModalLoopRunning();

// Asks every running modal loop to end as if cancelled. Each returns once
// the event loop gets back to it.
void EndModalLoops();

// Ends the modal loops and runs `then` once none is left (a loop's caller
// may open the next one: that is ended too), or after about five seconds
// in any case.
void AfterEndingModalLoops(std::function<void()> then);

namespace uidetail {
// A dialog's own modal loop, counted while it runs.
void EnterDialogLoop(CDialog* dialog);
void LeaveDialogLoop(CDialog* dialog);

// Watches one modal wait while it lives, when a bound is set
// (platform/ModalWaitBound.h): past the bound the wait is reported with the
// text `describe` gives and every modal loop is ended as if cancelled.
// `describe` runs at once, and only when a bound is set.
class ModalWaitWatch {
public:
    explicit ModalWaitWatch(const std::function<std::string()>& describe);
    ~ModalWaitWatch();
    ModalWaitWatch(const ModalWaitWatch&) = delete;
    ModalWaitWatch& operator=(const ModalWaitWatch&) = delete;

private:
    std::unique_ptr<QTimer> m_timer;
};

// `kind "title" (class)` for a window a modal wait is about, in UTF-8.
std::string DescribeModalWindow(const char* kind, const CWnd* window);
}  // namespace uidetail

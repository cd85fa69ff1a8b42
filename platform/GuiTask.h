// Running work on the GUI thread from any thread.
//
// RunOnGuiAndWait(fn) runs fn on the GUI thread and returns when it has run.
// Called on the GUI thread it runs fn at once. From a worker it hands fn over
// and blocks; while the GUI thread itself waits for workers (WaitServingGui),
// it keeps running such hand-overs, so a worker that "sends" to a window
// while the GUI waits for that worker cannot deadlock.
//
// The window half installs the executor that wakes the GUI event loop; with
// none installed, hand-overs are queued and run by ServePendingGuiTasks().
#pragma once

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <functional>

namespace guitask {

// Marks the calling thread as the GUI thread (done once at start-up).
void SetGuiThread();
bool IsGuiThread();
// True on the GUI thread, and on any thread while no GUI thread is marked
// (programs and tests without windows).
bool IsGuiThreadOrNone();

// Runs fn on the GUI thread and waits for it.
void RunOnGuiAndWait(const std::function<void()>& fn);
// Queues fn for the GUI thread and returns at once.
void Post(std::function<void()> fn);

// Runs every hand-over waiting for the GUI thread; returns how many ran.
// Called by the GUI event loop when woken, and by GUI-side waits.
int ServePendingGuiTasks();

// How many hand-overs wait for the GUI thread now.
size_t PendingCount();

// Waits on the GUI thread until done() is true or the timeout passes,
// serving hand-overs meanwhile. Returns done().
bool WaitServingGui(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// The window half installs a function that wakes the GUI event loop so that
// it calls ServePendingGuiTasks() soon.
void SetWakeFunction(std::function<void()> wake);

// An exception that has no one to go to (it left a posted task or a window's
// message handler) is reported here and goes no further, so that it cannot
// unwind the event loop. The program installs a reporter that writes its run
// log; without one the text goes to standard error.
void SetUnhandledErrorReporter(std::function<void(const char* text)> reporter);
// Reports the exception being handled (call inside a catch block); where
// names the place it left ("WM_CLOSE", "posted task").
void ReportUnhandledError(const char* where);

}  // namespace guitask

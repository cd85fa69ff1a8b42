/*
 * Runs worker threads whose progress lives in one shared atomic word. StartTaskThread sets the
 * word and hands it to the procedure, which calls BeginTaskWorker first; a stop request swaps in
 * its own value. Both use compare-and-exchange, so neither overwrites a change the other has just
 * made.
 */
#include "tasks/TaskEngineState.h"

#include <utility>

#include "platform/Sync.h"
#include "platform/Thread.h"

namespace {

TaskThreadStarter& Starter() {
    static TaskThreadStarter starter;
    return starter;
}

std::function<void(DWORD)>& StopWait() {
    static std::function<void(DWORD)> wait;
    return wait;
}

// The worker runs on unjoined, like a thread whose handle was closed.
bool StartDetached(std::function<void()> fn) {
    CWorkerThread thread;
    if (!thread.Start(std::move(fn))) return false;
    thread.Detach();
    return true;
}

}  // namespace

TaskStateWord& FormulaTaskState() {
    static TaskStateWord state{kTaskIdle};
    return state;
}

int StartTaskThread(TaskProcedure procedure, TaskStateWord* state) {
    TaskStateWord* word = state ? state : &FormulaTaskState();
    // Set before the thread exists: a worker that got in first would find 0 in BeginTaskWorker and
    // give up.
    word->store(kTaskStarting);
    auto run = [procedure = std::move(procedure), word] { procedure(word); };
    const bool started = Starter() ? Starter()(run) : StartDetached(run);
    if (started) return 1;
    word->store(kTaskIdle);
    return 0;
}

bool RequestTaskStop(TaskStateWord& state) {
    for (int seen : {kTaskRunning, kTaskStarting}) {
        // A failed exchange writes the value it found into expected, so each try needs a fresh
        // copy.
        int expected = seen;
        if (state.compare_exchange_strong(expected, kTaskStopRequested)) return true;
    }
    return false;
}

void StopFormulaTask() {
    if (!RequestTaskStop(FormulaTaskState())) return;
    if (StopWait())
        StopWait()(100);
    else
        Sleep(100);
}

bool BeginTaskWorker(TaskStateWord& state) {
    int expected = kTaskStarting;
    return state.compare_exchange_strong(expected, kTaskRunning);
}

void SetTaskThreadStarter(TaskThreadStarter starter) { Starter() = std::move(starter); }
void SetTaskStopWait(std::function<void(DWORD)> wait) { StopWait() = std::move(wait); }

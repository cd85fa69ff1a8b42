// The run state of a formula batch worker and how workers are started and
// stopped. A state word is shared by the GUI thread and one worker:
//
//   0 idle --StartTaskThread--> 1 starting --worker begins--> -2 running
//   -2 or 1 --StopFormulaTask--> 2 stop requested --worker ends--> 0
//
// A stop that arrives before the worker runs is kept: the worker finds 2 at
// its start and ends at once. A thread that cannot be created leaves the
// word at 0, so later starts are not blocked.
#pragma once

#include <atomic>
#include <functional>

#include "platform/WinTypes.h"

enum TaskState : int {
    kTaskIdle = 0,
    kTaskStarting = 1,
    kTaskRunning = -2,
    kTaskStopRequested = 2,
};

using TaskStateWord = std::atomic<int>;
using TaskProcedure = std::function<void(TaskStateWord*)>;
// Runs a procedure on a new thread; false when no thread can be created.
using TaskThreadStarter = std::function<bool(std::function<void()>)>;

// The batch engine's own state word.
TaskStateWord& FormulaTaskState();

// Sets `state` (null: the engine's) to 1 and runs `procedure` on a new thread
// with the word's address. 1 when started; 0, with the word back at 0, when
// the thread cannot be created.
int StartTaskThread(TaskProcedure procedure, TaskStateWord* state);

// Asks the engine's worker to stop: a running or starting word becomes 2 and
// the caller waits 100 ms for the worker to notice; otherwise nothing.
void StopFormulaTask();
// The same for any state word; true when a stop was requested.
bool RequestTaskStop(TaskStateWord& state);

// Called first by a worker: 1 becomes -2. False when a stop came first.
bool BeginTaskWorker(TaskStateWord& state);
// Whether the worker should go on with the next stock.
inline bool TaskKeepsRunning(const TaskStateWord& state) { return state.load() == kTaskRunning; }
// Called last by a worker, after its end message: the word returns to 0.
inline void EndTaskWorker(TaskStateWord& state) { state.store(kTaskIdle); }

// Replace how threads are made and how the stop waits (null: the real
// ones); tests drive workers on their own terms with these.
void SetTaskThreadStarter(TaskThreadStarter starter);
void SetTaskStopWait(std::function<void(DWORD)> wait);

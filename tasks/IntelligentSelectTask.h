// The intelligent selection: the engine's second slot watches several
// selection tasks pass after pass until it is stopped, and reports every
// stock that meets a task's conditions to its notify window (code 27). The
// window's answer 0 switches that task off for the following passes.
//
// The slot has its own state word, notify window, bar loader and groups, so
// it runs beside a batch task. Its items read day bars in the selection's
// window (the n bars before the end date, n at the descriptor's start date
// field). After each stock the worker waits as many milliseconds as the
// task has stocks (50 to 500); after a pass shorter than the first task's
// interval it waits the rest. A stop ends every wait at once. The run ends
// with code 27 and a null lParam, then state 0.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/StockCode.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "tasks/TaskEngineState.h"
#include "tasks/TaskRun.h"

class CLargeSettings;
class CWnd;
struct StockInfo;

// One watched task; the list and its descriptors are the starter's and
// must outlive the run. The worker writes the enabled flag, the pass count
// and the group indices.
struct IntelligentTask {
    CLargeSettings* m_pDescriptor = nullptr;  // single item or group list; end date; bar count
    std::vector<const StockInfo*> m_stocks;
    int32_t m_nEnabled = 1;     // 0: skipped
    int32_t m_nPasses = 0;      // counted in the first task only
    int32_t m_nFirstGroup = 0;  // the task's groups in the slot's group array
    int32_t m_nEndGroup = 0;
    int32_t m_nInterval = 0;    // seconds per pass (the first task's counts)
};

using IntelligentTaskList = std::vector<IntelligentTask*>;

// lParam of code 27; valid during the call only.
struct IntelligentHit {
    int32_t m_nStamp = 0;  // month * 1000000 + day * 10000 + hour * 100 + minute, local time
    StockCode m_code{};
    CString m_strText;     // the single item's description (empty for group lists)
    CString m_strText2;
    std::vector<double> m_values;
    int32_t m_nTaskIndex = 0;
    WORD m_wKind = 1;
    IntelligentTask* m_pTask = nullptr;
};

constexpr int kIntelligentHitCode = 27;

TaskStateWord& IntelligentTaskState();
void SetIntelligentTaskList(IntelligentTaskList* list);
void SetIntelligentNotifyWindow(CWnd* window);
void SetIntelligentNotifyTarget(TaskNotifyTarget target);

// 0 when the worker was started, 1 when the slot is not idle (nothing is
// started), -1 when no thread could be made.
int StartIntelligentTask();
// A running (or starting) slot is asked to stop; its waits end at once.
void StopIntelligentTask();
// The slot's bar loader (the engine's kind of loader, its own copy). 1.
int EnsureIntelligentEngine();
// At the program's end: stops a running selection and waits for its worker
// (serving the GUI's hand-overs, at most a few seconds).
void ReleaseIntelligentEngine();
void ClearIntelligentGroups();
// The slot's groups for the task list: 1, or 0 when a task entry or its
// conditions are missing.
int BuildIntelligentGroups();

// How the worker waits; null: a wait that a stop ends at once. Tests and
// benchmarks replace it.
enum class IntelligentWait { kAfterStock, kAfterPass };
using IntelligentWaiter = std::function<void(IntelligentWait kind, int milliseconds, TaskStateWord& state)>;
void SetIntelligentWaiter(IntelligentWaiter waiter);

// The stamp of a hit made at `seconds` (since 1970, local time).
int32_t IntelligentHitStamp(int64_t seconds);

// CFormulaMonitor: keeps saved formula tasks watching lists of stocks. Four
// process-wide monitors exist, one per kind, each made by its getter on
// first use and never destroyed:
//
//   kind   getter                       file ext      key  worker       log
//   29903  GetIndicatorMonitor          .Indicate     1    general      yes
//   29904  GetSelectionMonitor          .SelectStock  2    general      no
//   27198  GetIntelligentTradeMonitor   .Intelligent  4    intelligent  yes
//   27199  GetIntelligentSignalMonitor  .Intelligent  6    intelligent  yes
//
// A worker evaluates every enabled task over its stocks each time an answer
// for the monitor's key arrives (Trigger) and reports each stock with hits
// to the main window with "Compile Data" 100 (MonitorHitReport).
//
// Threads and lifetimes:
// - Start, StopAll, HasTasks, AddTask, RemoveTask, ClearTasks and Trigger run
//   on the GUI thread; each worker on a thread of its own.
// - A worker owns its context: the tasks loaded from files, its evaluators
//   (data sources, groups, formula copies taken when it started) and shared
//   references to the list tasks, so a task removed from a list lives until
//   the pass that uses it is over. List tasks' schedule flags are changed
//   atomically.
// - Start stops the running workers and waits (serving hand-overs to the
//   GUI thread, at most a few seconds) until they have left their loops.
// - Every wait of a worker ends at once when its stop is requested.
// - The monitor's lock guards the hit store and the thread-record list;
//   readers of the hit store get copies.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "app/BlockExportHead.h"
#include "app/LargeSettings.h"
#include "app/TaskValueRecord.h"
#include "platform/CString.h"
#include "platform/File.h"
#include "tasks/MonitorHitStore.h"
#include "tasks/TaskEngineState.h"
#include "tasks/TaskRun.h"

struct StockInfo;
struct StockInfoRecord;
struct MonitorContext;

// The task file's 307-byte head: the name (32 bytes), the flags word
// (m_lValues[0]) and, in the first two bytes of the text block, the signal
// list number.
using MonitorSchedule = CBlockExportHead;

enum MonitorKind : int {
    kIndicatorMonitor = 29903,
    kSelectionMonitor = 29904,
    kIntelligentTradeMonitor = 27198,
    kIntelligentSignalMonitor = 27199,
};

// Schedule flag bits read by the monitor.
enum MonitorScheduleFlag : uint32_t {
    kScheduleEnabled = 0x1,
    kScheduleEvaluated = 0x2,
    kScheduleQuickAlarm = 0x4,
    kScheduleTradeSignals = 0x8,
    kScheduleSideBuy = 0x20,
    kScheduleSideSell = 0x40,
};

// "Compile Data" codes the workers send to the main window.
enum MonitorMessageCode : int {
    kMonitorHit = 100,
    kMonitorBarRequests = 102,
    kMonitorQuoteRequests = 103,
    kMonitorReset = 104,
};

// One task of list 0 (quick alarms) or list 1. The schedule is aligned so
// its flags word can be changed atomically while a worker reads it.
struct MonitorTask {
    CString name;
    CLargeSettings descriptor;
    alignas(8) MonitorSchedule schedule;

    uint32_t Flags() const;
    void SetFlags(uint32_t bits);
    void ClearFlags(uint32_t bits);
    uint16_t SignalListNumber() const;
    void SetSignalListNumber(uint16_t number);
};

// The monitor settings a task keeps in its descriptor's stock set.
struct MonitorTaskSettings {
    BOOL playSound = FALSE;
    CString soundPath;
    LONG addToAlarmList = 1;
    LONG keepMonitoring = 1;
    LONG passOn = 0;
    LONG windowEnabled = 0;
    LONG windowStart = 0;  // seconds since 1970; only the local time of day counts
    LONG windowEnd = 0;
    int32_t barsToRequest = 65;
    BYTE historyOption = 0;

    static MonitorTaskSettings Of(const CLargeSettings& descriptor);
    static void SetBarsToRequest(CLargeSettings& descriptor, int32_t bars);
};
// The title the task file gives a task (the block its hits go into).
CString MonitorTaskTitle(const CLargeSettings& descriptor);

// One started worker.
struct MonitorThreadRecord {
    enum : int { kCreated = 1, kRunning = -2, kStopRequested = 3 };
    TaskStateWord state{0};
    std::atomic<const CLargeSettings*> descriptor{nullptr};
    std::atomic<const MonitorSchedule*> schedule{nullptr};
    class CFormulaMonitor* monitor = nullptr;
};

// lParam of codes 102, 103 and 104 is a TaskValueRecord; the hit of code
// 100 reaches one through the RelayRecord's data pointer.

// What code 100 carries beside the RelayRecord's counts.
inline const TaskValueRecord* MonitorHitValues(const RelayRecord& record) {
    return reinterpret_cast<const TaskValueRecord*>(record.m_pData);
}

class CFormulaMonitor {
public:
    // How long a worker waits: the wait ends early when stop() turns true.
    using WaitFunction = std::function<void(int milliseconds, const std::function<bool()>& stop)>;

    CFormulaMonitor(int kind, const char* extension);
    ~CFormulaMonitor();
    CFormulaMonitor(const CFormulaMonitor&) = delete;
    CFormulaMonitor& operator=(const CFormulaMonitor&) = delete;

    int Kind() const { return m_nKind; }
    const CString& Extension() const { return m_strExtension; }
    // The quote cache kind and request key of the monitor (1, 2, 4, 6).
    int RequestKey() const;

    // Stops the running workers, waits for them to leave and starts a new
    // one. FALSE when no thread could be made.
    BOOL Start();
    // Clears the hit store and asks every worker to stop.
    void StopAll();
    BOOL HasTasks() const;
    // Asks for an evaluation pass; a reason of 2 or more is remembered.
    void Trigger(int reason);
    // Waits until no worker is left (serving hand-overs on the GUI thread).
    bool WaitForWorkers(int milliseconds);

    // Adds the task file `name` as a task of list 0 or 1 for the stocks (a
    // quick alarm for one stock chosen again is removed instead: 1). The new
    // list size, or 0 on failure.
    int AddTask(const CString& name, const std::vector<const StockInfo*>& stocks, int periodCode,
                const SHORT periodParams[2], int listIndex, MonitorTask** outTask = nullptr, uint32_t extraFlags = 0,
                uint16_t signalListNumber = 0, int barsToRequest = -1);
    MonitorTask* FindTask(const CString& name, int periodCode, const SHORT periodParams[2], const StockInfo* stock,
                          int listIndex) const;
    // Removes a task of list 0.
    void RemoveTask(MonitorTask* task);
    void ClearTasks(int listIndex);
    // List 0, for display.
    std::vector<MonitorTask*> GetQuickAlarms() const;
    std::vector<std::shared_ptr<MonitorTask>> ListTasks(int listIndex) const;

    MonitorHitStore& HitStore() { return m_hits; }
    std::optional<TaskSignalList> GetStoredHits(const char* code, const CycleRecord* period, uint32_t kindBits,
                                                uint32_t sideBits, uint16_t listNumber,
                                                MonitorHitStore::Inner* outInner = nullptr) const;

    // Appends the hit's line to the monitor's log (kinds other than 29904).
    void WriteLog(const RelayRecord& hit);
    CString LogPath() const;

    // Where the messages go (the main window by default) and how workers
    // wait (tests replace both).
    void SetNotifyTarget(TaskNotifyTarget target);
    void SetWaitFunction(WaitFunction wait);
    // How a worker reads a stock's data-field values (null: the batch
    // engine's reader).
    void SetFieldReader(TaskFieldReader reader);

    // Worker-side state, read by the workers and by tests.
    std::atomic<int> m_nPassRequest{0};
    std::atomic<int> m_nTriggerReason{0};
    std::atomic<int> m_nEvaluationCount{0};

private:
    friend struct MonitorWorker;

    void RunWorker(MonitorThreadRecord* record, std::shared_ptr<MonitorContext> context);
    std::shared_ptr<MonitorContext> BuildContext();
    void Wait(MonitorThreadRecord& record, int milliseconds, bool wakeOnTrigger);
    void RemoveRecord(MonitorThreadRecord* record);
    std::vector<std::shared_ptr<MonitorTask>>* List(int listIndex);
    const std::vector<std::shared_ptr<MonitorTask>>* List(int listIndex) const;

    const int m_nKind;
    const CString m_strExtension;
    mutable std::mutex m_lock;  // thread records and hit store
    std::vector<std::unique_ptr<MonitorThreadRecord>> m_records;
    MonitorHitStore m_hits;
    std::vector<std::shared_ptr<MonitorTask>> m_quickAlarms;
    std::vector<std::shared_ptr<MonitorTask>> m_list1;
    TaskNotifyTarget m_notify;
    WaitFunction m_wait;
    TaskFieldReader m_readField;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::mutex m_logLock;
    CFile m_log;
};

// The getters: with onlyIfExists 1 the monitor or null; otherwise the
// monitor, made on first use.
CFormulaMonitor* GetIndicatorMonitor(int onlyIfExists);
CFormulaMonitor* GetSelectionMonitor(int onlyIfExists);
CFormulaMonitor* GetIntelligentTradeMonitor(int onlyIfExists);
CFormulaMonitor* GetIntelligentSignalMonitor(int onlyIfExists);
// The monitor of a kind (29903, 29904, 27198, 27199), else null.
CFormulaMonitor* GetFormulaMonitor(int kind, int onlyIfExists);
// The monitor that reads the quote cache of a request key (1, 2, 4, 6).
CFormulaMonitor* GetMonitorOfKey(int key, int onlyIfExists);
// The request key of a kind; 0 for other kinds.
int MonitorRequestKey(int kind);

// Installs the store's hook: answers with a monitor's key trigger it.
void InstallFormulaMonitorHook();
// Stops every monitor's workers and waits for them (a few seconds at most);
// called when the program ends.
void ReleaseFormulaMonitors();
// ReleaseFormulaMonitors, then the monitors are deleted: the next getter
// makes a new one (a process starts monitors afresh only in tests).
void ResetFormulaMonitorsForTesting();

/*
 * Keeps up to four monitors, one per kind, made on first request, whose tasks are worked on by
 * background threads. The data store's notifier enters through RouteFromStore, RouteMonitorUpdate
 * finds the monitor by the answer's key, and Trigger wakes its waiting worker. Start retires the
 * old workers before it registers and launches a new one; StopAll only requests the stop, and
 * WaitForWorkers waits until the worker records are gone. m_lock guards these records, while
 * m_wakeLock pairs with m_wake so that no wake-up is lost. AddTask fills the task lists from saved
 * tasks.
 */
#include "tasks/FormulaMonitor.h"

#include <algorithm>
#include <cstring>
#include <thread>  // std::chrono (<chrono> does not build with the GBK execution charset)

#include "app/DirectoryTable.h"
#include "data/FormulaMonitorHook.h"
#include "data/MonitorTaskFiles.h"
#include "data/StockInfo.h"
#include "platform/ByteReader.h"
#include "platform/GuiTask.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tasks/ConditionKinds.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskItems.h"
#include "tasks/TaskSignalMap.h"

namespace {

// How long Start waits for the old workers to leave their loops.
constexpr int kStopWaitMilliseconds = 5000;

UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

// Flags needs this from a const task, hence the cast. Callers wrap the word in atomic_ref, so that
// setting one bit never loses a change another thread makes to a different bit.
LONG& FlagsWord(const MonitorSchedule& schedule) {
    return const_cast<LONG&>(schedule.m_lValues[0]);
}

// The application's main window, looked up on the GUI thread at each send,
// so that a monitor made before the main window still reaches it; without
// one the message is skipped.
TaskNotifyTarget MainWindowTarget() {
    TaskNotifyTarget target;
    target.send = [](WPARAM code, LPARAM parameter) {
        LRESULT result = 0;
        guitask::RunOnGuiAndWait([&] {
            CWnd* main = AfxGetMainWnd();
            if (main && ::IsWindow(main->GetSafeHwnd()))
                result = main->SendMessage(CompileDataMessage(), code, parameter);
        });
        return result;
    };
    return target;
}

struct MonitorSlot {
    int kind;
    const char* extension;
    std::atomic<CFormulaMonitor*> monitor{nullptr};
};

MonitorSlot g_slots[] = {
    {kIndicatorMonitor, ".Indicate", {}},
    {kSelectionMonitor, ".SelectStock", {}},
    {kIntelligentTradeMonitor, ".Intelligent", {}},
    {kIntelligentSignalMonitor, ".Intelligent", {}},
};

// The event number travels inside the pointer argument itself; RouteMonitorUpdate casts it back
// and never dereferences it.
int RouteFromStore(int event, const uint8_t* answer) {
    return RouteMonitorUpdate(reinterpret_cast<void*>(static_cast<intptr_t>(event)), answer);
}

CFormulaMonitor* SlotMonitor(MonitorSlot& slot, int onlyIfExists) {
    if (CFormulaMonitor* existing = slot.monitor.load()) return existing;
    if (onlyIfExists == 1) return nullptr;
    auto* monitor = new CFormulaMonitor(slot.kind, slot.extension);
    CFormulaMonitor* expected = nullptr;
    // Two threads may both get here; the one that loses deletes its own monitor and returns the
    // winner's, which the failed exchange put into expected.
    if (!slot.monitor.compare_exchange_strong(expected, monitor)) {
        delete monitor;
        return expected;
    }
    InstallFormulaMonitorHook();
    // The source holds a raw pointer to the monitor, so it must be cleared before that monitor is
    // deleted.
    if (slot.kind == kSelectionMonitor)
        SetSelectionSignalSource([monitor](const char* code) {
            return monitor->GetStoredHits(code, nullptr, 0, 0, 0, nullptr);
        });
    return monitor;
}

}  // namespace

// ---- tasks and their settings ----

uint32_t MonitorTask::Flags() const {
    return static_cast<uint32_t>(std::atomic_ref<LONG>(FlagsWord(schedule)).load());
}
void MonitorTask::SetFlags(uint32_t bits) {
    std::atomic_ref<LONG>(FlagsWord(schedule)).fetch_or(static_cast<LONG>(bits));
}
void MonitorTask::ClearFlags(uint32_t bits) {
    std::atomic_ref<LONG>(FlagsWord(schedule)).fetch_and(static_cast<LONG>(~bits));
}
// The list number occupies the first two bytes of the schedule's text field, so that field cannot
// be read as text.
uint16_t MonitorTask::SignalListNumber() const { return LoadUnaligned<uint16_t>(schedule.m_szText); }
void MonitorTask::SetSignalListNumber(uint16_t number) { StoreUnaligned<uint16_t>(schedule.m_szText, number); }

MonitorTaskSettings MonitorTaskSettings::Of(const CLargeSettings& descriptor) {
    const TaskStockSetData& data = descriptor.m_stockSet.m_data;
    MonitorTaskSettings s;
    s.playSound = data.m_lHead;
    // strnlen bounds the read, since a path that fills the whole field has no terminating zero.
    s.soundPath = CString(std::string_view(data.m_szText, strnlen(data.m_szText, sizeof data.m_szText)));
    s.addToAlarmList = data.m_lParams[0];
    s.keepMonitoring = data.m_lParams[1];
    s.passOn = data.m_lParams[2];
    s.windowEnabled = data.m_lParams[3];
    s.windowStart = data.m_lParams[4];
    s.windowEnd = data.m_lParams[5];
    // SetBarsToRequest writes the same four bytes, so the two must change together.
    s.barsToRequest = LoadUnaligned<int32_t>(data.m_bytes);
    s.historyOption = data.m_bytes[262];
    return s;
}

void MonitorTaskSettings::SetBarsToRequest(CLargeSettings& descriptor, int32_t bars) {
    StoreUnaligned<int32_t>(descriptor.m_stockSet.m_data.m_bytes, bars);
}

CString MonitorTaskTitle(const CLargeSettings& descriptor) {
    const auto* name = dynamic_cast<const CTaskNameString*>(descriptor.m_pObject.get());
    return name ? name->m_strName : descriptor.m_strTitle;
}

// ---- the getters and the store's hook ----

CFormulaMonitor* GetFormulaMonitor(int kind, int onlyIfExists) {
    for (MonitorSlot& slot : g_slots)
        if (slot.kind == kind) return SlotMonitor(slot, onlyIfExists);
    return nullptr;
}

CFormulaMonitor* GetIndicatorMonitor(int onlyIfExists) { return GetFormulaMonitor(kIndicatorMonitor, onlyIfExists); }
CFormulaMonitor* GetSelectionMonitor(int onlyIfExists) { return GetFormulaMonitor(kSelectionMonitor, onlyIfExists); }
CFormulaMonitor* GetIntelligentTradeMonitor(int onlyIfExists) {
    return GetFormulaMonitor(kIntelligentTradeMonitor, onlyIfExists);
}
CFormulaMonitor* GetIntelligentSignalMonitor(int onlyIfExists) {
    return GetFormulaMonitor(kIntelligentSignalMonitor, onlyIfExists);
}

// RouteMonitorUpdate compares these keys with the one in an answer's header. 0 stands for an
// unknown kind; no slot has it, so GetMonitorOfKey finds nothing for it.
int MonitorRequestKey(int kind) {
    switch (kind) {
    case kIndicatorMonitor: return 1;
    case kSelectionMonitor: return 2;
    case kIntelligentTradeMonitor: return 4;
    case kIntelligentSignalMonitor: return 6;
    default: return 0;
    }
}

CFormulaMonitor* GetMonitorOfKey(int key, int onlyIfExists) {
    for (MonitorSlot& slot : g_slots)
        if (MonitorRequestKey(slot.kind) == key) return SlotMonitor(slot, onlyIfExists);
    return nullptr;
}

void InstallFormulaMonitorHook() { SetFormulaMonitorNotifier(&RouteFromStore); }

void ReleaseFormulaMonitors() {
    // All are told to stop before the first wait, so they wind down together instead of one after
    // another. The monitors themselves stay allocated.
    for (MonitorSlot& slot : g_slots)
        if (CFormulaMonitor* monitor = slot.monitor.load()) monitor->StopAll();
    for (MonitorSlot& slot : g_slots)
        if (CFormulaMonitor* monitor = slot.monitor.load()) monitor->WaitForWorkers(kStopWaitMilliseconds);
}

void ResetFormulaMonitorsForTesting() {
    // Workers are stopped and the source is cleared before the monitors they point to are deleted.
    ReleaseFormulaMonitors();
    SetSelectionSignalSource(nullptr);  // it asks the selection monitor
    for (MonitorSlot& slot : g_slots) delete slot.monitor.exchange(nullptr);
}

// The context is the reason (1 quotes, 2 bars, 3 a block-index answer), the
// record the answer, whose header key names the monitor.
int RouteMonitorUpdate(void* context, const void* record) {
    if (!record) return 0;
    const int32_t key = LoadUnaligned<int32_t>(static_cast<const uint8_t*>(record) + 4);
    // Passing 1 keeps an answer from creating a monitor that nobody asked for.
    CFormulaMonitor* monitor = GetMonitorOfKey(key, 1);
    if (!monitor) return 0;
    monitor->Trigger(static_cast<int>(reinterpret_cast<intptr_t>(context)));
    return 1;
}

// ---- the monitor ----

CFormulaMonitor::CFormulaMonitor(int kind, const char* extension)
    : m_nKind(kind), m_strExtension(extension), m_hits(m_lock), m_notify(MainWindowTarget()) {}

CFormulaMonitor::~CFormulaMonitor() {
    StopAll();
    WaitForWorkers(kStopWaitMilliseconds);
}

int CFormulaMonitor::RequestKey() const { return MonitorRequestKey(m_nKind); }

void CFormulaMonitor::SetNotifyTarget(TaskNotifyTarget target) { m_notify = std::move(target); }
void CFormulaMonitor::SetWaitFunction(WaitFunction wait) { m_wait = std::move(wait); }
void CFormulaMonitor::SetFieldReader(TaskFieldReader reader) { m_readField = std::move(reader); }

BOOL CFormulaMonitor::Start() {
    StopAll();
    WaitForWorkers(kStopWaitMilliseconds);
    // Built after the wait for the old workers. The thread's lambda shares ownership, so the
    // context lives as long as the worker uses it.
    std::shared_ptr<MonitorContext> context = BuildContext();
    auto owned = std::make_unique<MonitorThreadRecord>();
    MonitorThreadRecord* record = owned.get();
    record->monitor = this;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Registered before the thread starts, so StopAll and WaitForWorkers already see it. The
        // raw pointer stays valid when the vector grows, because only the owning pointers move.
        m_records.push_back(std::move(owned));
    }
    const int started = StartTaskThread(
        [this, record, context](TaskStateWord*) { RunWorker(record, context); }, &record->state);
    if (started) return TRUE;
    // A worker that never ran must not count as running.
    RemoveRecord(record);
    return FALSE;
}

void CFormulaMonitor::StopAll() {
    m_hits.Clear();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto& record : m_records) record->state.store(MonitorThreadRecord::kStopRequested);
    }
    // Taken after the states changed: a worker is then either before its check and sees the stop,
    // or already waiting and gets the notification.
    std::lock_guard<std::mutex> wake(m_wakeLock);
    m_wake.notify_all();
}

// Tells whether worker records exist, not whether the task lists hold anything.
BOOL CFormulaMonitor::HasTasks() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records.empty() ? FALSE : TRUE;
}

void CFormulaMonitor::Trigger(int reason) {
    // Set to 1, not counted up, so several triggers in a row leave a single request.
    m_nPassRequest.store(1);
    // Reason 1 leaves an earlier 2 or 3 in place.
    if (reason >= 2) m_nTriggerReason.store(reason);
    std::lock_guard<std::mutex> wake(m_wakeLock);
    m_wake.notify_all();
}

bool CFormulaMonitor::WaitForWorkers(int milliseconds) {
    auto none = [this] { return !HasTasks(); };
    // A worker may itself be waiting for the GUI thread, as the send in MainWindowTarget does, so
    // this thread must keep serving such calls; plain sleeping would hold up both until the time
    // limit.
    if (guitask::IsGuiThread()) return guitask::WaitServingGui(none, std::chrono::milliseconds(milliseconds));
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!none() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return none();
}

void CFormulaMonitor::Wait(MonitorThreadRecord& record, int milliseconds, bool wakeOnTrigger) {
    auto stop = [&record] { return record.state.load() != MonitorThreadRecord::kRunning; };
    // An installed wait function replaces the condition variable: it gets the stop test but not
    // wakeOnTrigger.
    if (m_wait) {
        m_wait(milliseconds, stop);
        return;
    }
    std::unique_lock<std::mutex> lock(m_wakeLock);
    // Ends on a stop, on the time limit or, if wakeOnTrigger is set, on a pass request. The
    // request is not cleared here, so one that is already pending ends the wait at once.
    m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                    [&] { return stop() || (wakeOnTrigger && m_nPassRequest.load() > 0); });
}

void CFormulaMonitor::RemoveRecord(MonitorThreadRecord* record) {
    // Declared before the guard and so destroyed after it: the record is freed once the lock is
    // released.
    std::unique_ptr<MonitorThreadRecord> removed;
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto it = m_records.begin(); it != m_records.end(); ++it)
        if (it->get() == record) {
            removed = std::move(*it);
            m_records.erase(it);
            break;
        }
}

std::vector<std::shared_ptr<MonitorTask>>* CFormulaMonitor::List(int listIndex) {
    return listIndex == 0 ? &m_quickAlarms : listIndex == 1 ? &m_list1 : nullptr;
}
const std::vector<std::shared_ptr<MonitorTask>>* CFormulaMonitor::List(int listIndex) const {
    return listIndex == 0 ? &m_quickAlarms : listIndex == 1 ? &m_list1 : nullptr;
}

// A match needs the same name, period code, both period parameters and first stock; further stocks
// are not compared. Null periodParams matches nothing.
MonitorTask* CFormulaMonitor::FindTask(const CString& name, int periodCode, const SHORT periodParams[2],
                                       const StockInfo* stock, int listIndex) const {
    const auto* list = List(listIndex);
    if (!list || !stock) return nullptr;
    for (const auto& task : *list) {
        const CGroupItem* item = task->descriptor.m_pItem.get();
        const auto* stocks = task->descriptor.m_stockSet.GetStocks();
        if (task->name != name || !item || !stocks || stocks->empty()) continue;
        if (item->m_wMarker != periodCode || !periodParams || item->m_nCycle[0] != periodParams[0] ||
            item->m_nCycle[1] != periodParams[1])
            continue;
        const StockCode& first = stocks->front().m_code;
        if (first.m_wMarket == stock->m_code.m_wMarket &&
            std::memcmp(first.m_szCode, stock->m_code.m_szCode, sizeof first.m_szCode) == 0)
            return task.get();
    }
    return nullptr;
}

// Works as a switch for a single stock outside list 1: if the same task exists, it is removed and
// 1 is returned. Otherwise the saved task is loaded, its period and stocks are replaced by the
// caller's, and the new list length is returned, or 0 when the list index is unknown or loading
// fails.
int CFormulaMonitor::AddTask(const CString& name, const std::vector<const StockInfo*>& stocks, int periodCode,
                             const SHORT periodParams[2], int listIndex, MonitorTask** outTask, uint32_t extraFlags,
                             uint16_t signalListNumber, int barsToRequest) {
    if (stocks.size() == 1 && listIndex != 1) {
        if (MonitorTask* found = FindTask(name, periodCode, periodParams, stocks.front(), listIndex)) {
            RemoveTask(found);
            return 1;
        }
    }
    auto* list = List(listIndex);
    if (!list) return 0;
    auto task = std::make_shared<MonitorTask>();
    if (!LoadMonitorTask(name, m_strExtension, &task->schedule, &task->descriptor)) return 0;
    task->name = name;
    if (task->descriptor.m_pItem) {
        task->descriptor.m_pItem->SetPeriod(periodCode, periodParams);
        // Trading-system items read their default lines; set them now so
        // that workers never write the shared descriptor.
        if (task->descriptor.m_pItem->m_extra.m_bFlag == kKindTradeSignal && !IsDataFieldItem(*task->descriptor.m_pItem))
            ApplyTradingLineDefaults(*task->descriptor.m_pItem);
    }
    task->descriptor.m_stockSet.FreeStocks();
    std::map<CString, int> codes;
    for (const StockInfo* stock : stocks) {
        if (!stock) continue;
        const StockInfoRecord record = stock->ToRecord();
        task->descriptor.m_stockSet.AddStock(&record, codes);
    }
    if (barsToRequest != -1) MonitorTaskSettings::SetBarsToRequest(task->descriptor, barsToRequest);
    task->SetFlags(kScheduleEnabled | extraFlags);
    task->SetSignalListNumber(signalListNumber);
    // Taken before the move below empties task. The list owns the object, so the pointer holds
    // only while the task stays there or a shared copy exists.
    if (outTask) *outTask = task.get();
    list->push_back(std::move(task));
    return static_cast<int>(list->size());
}

// Searches the quick alarms only. A copy obtained from ListTasks keeps the removed task alive
// until that copy is dropped.
void CFormulaMonitor::RemoveTask(MonitorTask* task) {
    std::erase_if(m_quickAlarms, [task](const std::shared_ptr<MonitorTask>& t) { return t.get() == task; });
}

void CFormulaMonitor::ClearTasks(int listIndex) {
    if (auto* list = List(listIndex)) {
        while (!list->empty()) list->pop_back();
    }
}

std::vector<MonitorTask*> CFormulaMonitor::GetQuickAlarms() const {
    std::vector<MonitorTask*> tasks;
    for (const auto& task : m_quickAlarms) tasks.push_back(task.get());
    return tasks;
}

// The copy shares ownership, so a caller can go through it while tasks are removed from the list;
// an unknown index gives an empty one.
std::vector<std::shared_ptr<MonitorTask>> CFormulaMonitor::ListTasks(int listIndex) const {
    const auto* list = List(listIndex);
    return list ? *list : std::vector<std::shared_ptr<MonitorTask>>{};
}

// Code, period, kind bits and side bits form the lookup key; listNumber is passed beside it and is
// no part of it.
std::optional<TaskSignalList> CFormulaMonitor::GetStoredHits(const char* code, const CycleRecord* period,
                                                              uint32_t kindBits, uint32_t sideBits,
                                                              uint16_t listNumber,
                                                              MonitorHitStore::Inner* outInner) const {
    return m_hits.Get(MakeHitKey(code, period, kindBits, sideBits), listNumber, outInner);
}

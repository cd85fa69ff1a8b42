/*
 * Holds the process-wide task settings and starts the worker that fits the descriptor's flags.
 * Callers set the descriptor, notify target, library maps and stock list first; StartFormulaTask
 * then snapshots them into a TaskRun, adds the hooks for bars, fields and capital, and hands it to
 * StartWorker. The worker runs its procedure on that run, reports the end where asked, and returns
 * the state word to idle, which ReleaseTaskEngine waits for before it drops the hooks.
 */
#include "tasks/TaskEngine.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "app/DataRequest.h"
#include "app/Environment.h"
#include "data/CVqDisk.h"
#include "data/PriceRules.h"
#include "data/StockDataRecord.h"
#include "data/StockInfo.h"
#include "formula/CVqDataSource.h"
#include "formula/FormulaValues.h"
#include "platform/GuiTask.h"
#include "platform/Sync.h"
#include "platform/ui/Wnd.h"
#include "tasks/ConditionText.h"
#include "tasks/TaskSignalMap.h"
#include "tasks/TaskWorkers.h"

namespace {

// textLock covers conditionText only, and columnCounter is atomic. The other members have no lock;
// a run gets its own copies of the notify target and the hooks.
struct Engine {
    CLargeSettings* descriptor = nullptr;
    TaskNotifyTarget notify;
    CExpressionMap* maps[4] = {};
    std::vector<StockInfo*> stocks;
    TaskBarLoader loader;
    TaskFieldReader reader;
    TaskCapitalReader capital;
    const TaskBlockList* blocks = nullptr;
    int evaluators = 0;
    std::mutex textLock;
    CString conditionText;
    std::atomic<int> columnCounter{kInitialColumnCounter};
};

Engine& TheEngine() {
    static Engine engine;
    return engine;
}

// Registering the same text yields the same id throughout the session, so sender and receiver need
// no shared constant.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

bool LoadLocalBars(const StockInfo& stock, const CycleRecord& cycle, bool exRights, std::vector<BarRecord>& bars) {
    struct {
        RequestHeader header;
        BarRequest body;
    } request{};
    request.header.m_wType = 0x0402;
    request.header.m_nCount = 3;
    request.body.m_nPeriod = static_cast<int16_t>(cycle.m_wCount);
    request.body.m_nKind = static_cast<int16_t>(cycle.m_wUnit);
    request.body.m_code = stock.m_code;
    const BarArray* loaded = CVqDisk::LoadBarFile(&request.header, &request.body, CVqDisk::kLoadConverted,
                                                  exRights ? 1 : 0);
    // On failure bars keeps its previous content; on success it receives its own copy of the
    // loaded records.
    if (!loaded || loaded->m_nCount <= 0 || !loaded->m_pBars) return false;
    bars.assign(loaded->m_pBars, loaded->m_pBars + loaded->m_nCount);
    return true;
}

}  // namespace

// Finance columns need no quote; quote columns read the stock's latest
// snapshot quote and have no value without one.
bool ReadTaskStockField(const StockInfo& stock, int field, double& value) {
    CEnvironment* environment = GetEnvironment();
    if (!environment) return false;
    const int unit = GetPriceUnitOfCode(&stock.m_code);
    // Both ends belong to the range: field 11221 is still read without a quote, while 11222 goes
    // through the snapshot record.
    if (field >= 11151 && field <= 11221) {
        value = environment->GetColumnValue(nullptr, nullptr, &stock, unit, 0, field);
        return HasValue(value);
    }
    const StockDataRecord* record = GetStockDataRecord(&stock.m_code);
    if (!record) return false;
    int32_t quote[28];
    // Copies 28 four-byte values, 112 bytes, into a properly aligned local array.
    std::memcpy(quote, record->body, sizeof quote);
    const int32_t extra[4] = {};
    value = environment->GetColumnValue(quote, extra, &stock, unit, 0, field);
    return HasValue(value);
}

namespace {

// The capital through the evaluator's data source, its finance record
// fetched for this stock.
double ReadStockCapital(const StockInfo& stock, CVqDataSource& source) {
    DataRequest request;
    request.m_header.m_wType = 0x0402;
    request.m_code = stock.m_code;
    source.SetStock(&request, 6, -1, -1);
    source.RefreshFinance(&stock.m_code);
    return source.GetCapital().m_dValue;
}

using Procedure = void (*)(TaskRun&, TaskStateWord&);

// Who gets code 5 at the end of a run.
enum class EndMessage { kAnyWindow, kLiveWindow, kNone };

// The skeleton every worker shares: begin (a stop that came first ends it
// at once), run, and always end with code 5 (where the task sends one)
// and the idle state.
int StartWorker(std::unique_ptr<TaskRun> run, Procedure procedure, EndMessage end) {
    // Capturing the unique_ptr would make the lambda move-only; with shared ownership it can be
    // copied, and the run lives as long as the lambda does.
    std::shared_ptr<TaskRun> shared(std::move(run));
    return StartTaskThread(
        [shared, procedure, end](TaskStateWord* state) {
            if (BeginTaskWorker(*state)) {
                try {
                    procedure(*shared, *state);
                } catch (...) {
                    // The run is abandoned; what was sent stays with the receiver.
                }
            }
            // A separate try, so that an exception from the final send cannot skip EndTaskWorker.
            try {
                // kLiveWindow asks IsLive just before sending, kAnyWindow needs only a target that
                // is set, and kNone makes both branches false.
                if (end == EndMessage::kLiveWindow ? shared->notify.IsLive()
                                                   : end == EndMessage::kAnyWindow && shared->notify)
                    shared->notify.Send(kTaskEnded, shared->flags);
            } catch (...) {
            }
            EndTaskWorker(*state);
        },
        nullptr);
}

}  // namespace

void SetTaskDescriptor(CLargeSettings* descriptor) { TheEngine().descriptor = descriptor; }
CLargeSettings* GetTaskDescriptor() { return TheEngine().descriptor; }

void SetTaskNotifyWindow(CWnd* window) { TheEngine().notify = MakeWindowNotifyTarget(window); }

TaskNotifyTarget MakeWindowNotifyTarget(CWnd* window) {
    if (!window) return TaskNotifyTarget{};
    // By handle: a window destroyed during the run is no longer sent to.
    const HWND handle = window->GetSafeHwnd();
    TaskNotifyTarget target;
    target.send = [handle](WPARAM code, LPARAM parameter) {
        // SendMessage returns only after the window has handled the message, which lets senders
        // pass addresses of their own locals.
        return ::SendMessage(handle, CompileDataMessage(), code, parameter);
    };
    target.isLive = [handle] { return ::IsWindow(handle) != FALSE; };
    // Windows live on the GUI thread: a batch of sends is one hand-over.
    target.handOver = [](const std::function<void()>& batch) { guitask::RunOnGuiAndWait(batch); };
    return target;
}

void SetTaskNotifyTarget(TaskNotifyTarget target) { TheEngine().notify = std::move(target); }

void SetTaskLibraryMaps(CExpressionMap* const maps[4]) {
    // A null argument clears the four maps.
    for (int i = 0; i < 4; ++i) TheEngine().maps[i] = maps ? maps[i] : nullptr;
}

const CExpressionMap* GetTaskLibrary() { return TheEngine().maps[0]; }

void RefreshTaskLibraryMaps() {
    // The environment supplies three maps, so index 3 stays null after a refresh.
    CExpressionMap* maps[4] = {};
    if (CEnvironment* environment = GetEnvironment()) {
        maps[0] = environment->m_pFormulaMap1;
        maps[1] = environment->m_pFormulaMap2;
        maps[2] = environment->m_pFormulaMap3;
    }
    SetTaskLibraryMaps(maps);
}

std::vector<StockInfo*>& RangeStockList() { return TheEngine().stocks; }

int EnsureTaskEngine() {
    Engine& engine = TheEngine();
    // Only empty hooks get a default, so one installed earlier is kept, and setting an empty
    // function brings the default back here.
    if (!engine.loader) engine.loader = LoadLocalBars;
    if (!engine.reader) engine.reader = ReadTaskStockField;
    if (!engine.capital) engine.capital = ReadStockCapital;
    return 1;
}

void ClearTaskGroups() {}

// Returns -1 when a run is still active, or the descriptor or a calculation's range entries are
// missing, -2 when a calculation has no stocks, and otherwise what StartWorker gives.
int StartFormulaTask() {
    Engine& engine = TheEngine();
    StopFormulaTask();
    if (FormulaTaskState().load() > 0 || !engine.descriptor) return -1;
    CLargeSettings& descriptor = *engine.descriptor;
    const WORD flags = descriptor.m_wKind;
    // Calculation is the case where none of the four task flags is set; the other tasks skip the
    // range and stock checks.
    const bool calculation = !(flags & (CLargeSettings::kTaskSelect | CLargeSettings::kTaskBlockReport |
                                        CLargeSettings::kTaskExchange | CLargeSettings::kTaskSort));
    if (calculation) {
        if (!descriptor.m_pRangeEntries) return -1;
        if (engine.stocks.empty()) return -2;
    }
    // Must precede the copies below, or the run could receive empty hooks.
    EnsureTaskEngine();
    const std::vector<const StockInfo*> stocks(engine.stocks.begin(), engine.stocks.end());
    std::unique_ptr<TaskRun> run = SnapshotTaskRun(descriptor, stocks, engine.maps[0]);
    run->notify = engine.notify;
    run->loadBars = engine.loader;
    run->readField = engine.reader;
    run->readCapital = engine.capital;
    run->evaluators = TaskEvaluatorCount();
    // The first matching flag wins: with both select and sort set, the selection runs.
    if (flags & CLargeSettings::kTaskSelect)
        return StartWorker(std::move(run), RunConditionSelect, EndMessage::kAnyWindow);
    if (flags & CLargeSettings::kTaskBlockReport) {
        engine.blocks = descriptor.m_pBlocks;
        return StartWorker(std::move(run), RunBlockReport, EndMessage::kLiveWindow);
    }
    if (flags & CLargeSettings::kTaskExchange) return StartWorker(std::move(run), RunExchangeTable, EndMessage::kNone);
    if (flags & CLargeSettings::kTaskSort) return StartWorker(std::move(run), RunTechSort, EndMessage::kLiveWindow);
    // The signal map and condition text are prepared before the thread starts, so the worker
    // cannot run ahead of them.
    ClearSignalMap(false);
    SetTaskConditionText(BuildConditionText(descriptor, engine.maps[0]));
    return StartWorker(std::move(run), RunFormulaCalc, EndMessage::kAnyWindow);
}

void ReleaseTaskEngine() {
    Engine& engine = TheEngine();
    StopFormulaTask();
    auto idle = [] { return FormulaTaskState().load() == kTaskIdle; };
    if (guitask::IsGuiThread()) {
        // A worker may be blocked in a send to this very thread, so the GUI must be served during
        // the wait; plain sleeping would hold both up until the timeout.
        guitask::WaitServingGui(idle, std::chrono::seconds(5));
    } else {
        // 500 sleeps of 10 ms give about the same five seconds.
        for (int i = 0; i < 500 && !idle(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!idle()) return;  // a worker that does not end keeps what it uses
    engine.loader = nullptr;
    engine.reader = nullptr;
    engine.capital = nullptr;
}

CString GetTaskConditionText() {
    // The returned copy is made before the guard is released.
    std::lock_guard<std::mutex> guard(TheEngine().textLock);
    return TheEngine().conditionText;
}

void SetTaskConditionText(const CString& text) {
    std::lock_guard<std::mutex> guard(TheEngine().textLock);
    TheEngine().conditionText = text;
}

int GetTaskColumnCounter() { return TheEngine().columnCounter.load(); }
void ResetTaskColumnCounter() { TheEngine().columnCounter.store(kFirstTaskColumnId); }
// fetch_add returns the old value: at 500 the caller gets 500 and the counter moves to 501.
// Concurrent callers get different ids as long as the counter is not reset.
int TakeTaskColumnId() { return TheEngine().columnCounter.fetch_add(1); }

void SetTaskEvaluatorCount(int count) { TheEngine().evaluators = count; }
// A count of zero or below means automatic. hardware_concurrency may answer 0 when it cannot tell,
// and then one evaluator is used.
int TaskEvaluatorCount() {
    const int set = TheEngine().evaluators;
    if (set > 0) return set;
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int>(cores) : 1;
}

void SetTaskBarLoader(TaskBarLoader loader) { TheEngine().loader = std::move(loader); }
void SetTaskFieldReader(TaskFieldReader reader) { TheEngine().reader = std::move(reader); }
void SetTaskCapitalReader(TaskCapitalReader reader) { TheEngine().capital = std::move(reader); }
const TaskBlockList* GetTaskBlockList() { return TheEngine().blocks; }
// Defaults are filled in first, and the caller gets a copy that a later SetTaskBarLoader does not
// change.
TaskBarLoader GetTaskBarLoader() {
    EnsureTaskEngine();
    return TheEngine().loader;
}
TaskFieldReader GetTaskFieldReader() {
    EnsureTaskEngine();
    return TheEngine().reader;
}

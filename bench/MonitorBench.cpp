// The formula monitors:
//  (a) one general pass of 200 tasks x 50 stocks with their bars in quote
//      cache 1, against the batch engine's calculation of the same
//      condition over the same bars (10,000 stock entries, one evaluator);
//      both must find the same number of hits;
//  (b) the delay from Trigger to the first hit report (code 100);
//  (c) AddOrUpdate of alert lines into three panes kept near 1,000 rows,
//      against appending the same lines to a plain vector; both must hold
//      the same lines.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/DirectoryTable.h"
#include "app/ui/AlertPaneRecord.h"
#include "data/MonitorTaskFiles.h"
#include "data/PriceRules.h"
#include "data/QuoteCache.h"
#include "data/StockInfo.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionTable.h"
#include "platform/FileSystem.h"
#include "platform/HandleRegistry.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"
#include "tasks/FormulaMonitor.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tasks/monitor/WndAlarmList.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr MarketType kMarket = 0x1101;
constexpr int kStocks = 50;
constexpr int kTasks = 200;
constexpr int kBars = 250;
// REF shifts the highs back by one bar, so the close is measured against the 20 highs before it.
// Without the shift the second half could never hold, because MakeBars puts each bar's high above
// its close.
const char* const kCondition = "CROSS(MA(C,5),MA(C,10)) OR C>HHV(REF(H,1),20)";

// Shared by all the benchmarks below and kept until the program ends. Monitors and the batch list
// hold pointers into stocks, so the vector must not grow or shrink once built. The bars are keyed
// by the text of GetCode, which is how the batch loader finds them.
struct World {
    std::vector<StockInfo> stocks;
    std::map<std::string, std::vector<BarRecord>> bars;
    CExpressionMap* library = nullptr;
};

// Bars that wander with a seeded LCG, so some stocks hit and some do not.
std::vector<BarRecord> MakeBars(unsigned seed) {
    std::vector<BarRecord> bars(kBars);
    const double unit = GetPriceUnit(kMarket);
    double close = 10;
    for (int i = 0; i < kBars; ++i) {
        // Unsigned arithmetic wraps by definition, so a seed gives the same bars on every run.
        seed = seed * 1103515245u + 12345u;
        // The remainder of 0 to 200, less 100, over 5000 is a step between -2% and +2%. A
        // remainder of 150 gives 50 / 5000, or +1%, taking a close of 10 to 10.1.
        close *= 1.0 + (static_cast<int>((seed >> 16) % 201) - 100) / 5000.0;
        BarRecord& b = bars[static_cast<size_t>(i)];
        b = BarRecord{};
        // Months of 28 days keep the dates valid and rising: bar 30 is 20230101 + 100 + 2 =
        // 20230203, and the last, bar 249, is 20230926. From bar 336 on the month would be 13.
        b.m_dwDate = static_cast<uint32_t>(20230101 + (i / 28) * 100 + i % 28);
        b.m_nClose = static_cast<int32_t>(close * unit);
        b.m_nOpen = static_cast<int32_t>(close * 0.99 * unit);
        b.m_nHigh = static_cast<int32_t>(close * 1.01 * unit);
        b.m_nLow = static_cast<int32_t>(close * 0.98 * unit);
        b.m_dwVolume = 1000;
    }
    return bars;
}

// Prepares everything once, in a fixed order: the program folder before the paths taken from it,
// the function table and the formula library before the formula, and the task file last. The
// benchmarks reach it all through this one call.
World& TheWorld() {
    static World world = [] {
        World w;
        // The link under /proc exists on Linux only. The data folder lies beside the folder of the
        // program: /b/bin/x gives /b/bench-data/monitor/.
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        const std::string home = (exe.parent_path().parent_path() / "bench-data" / "monitor").string() + "/";
        std::filesystem::create_directories(home);
        SetProgramFolder(home.c_str());
        files::CreateFolderTree(GetDirectory(DIR_INDICATE_CONDITION).str());
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        CExpressionMap* functions = nullptr;
        RegisterBuiltinFunctions(&functions);
        w.library = new CExpressionMap;
        CExpressionMap* shared[3] = {w.library, nullptr, functions};
        SetSharedObjects(shared, 3);
        auto* formula = new CExpression;
        // The name JK and type 2 are repeated in the task file below and in BatchPasses. All three
        // places have to agree, or the monitor and the batch engine would not be calculating the
        // same formula.
        formula->SetName("JK");
        formula->m_byType = 2;
        formula->SetTextWithEndMark(CString(kCondition) + "\r\n");
        auto* value = new CExpValue;
        value->SetValuePtr(formula);
        w.library->AddFormulaValue(formula->GetFullName(), value);
        CExpressionMap* maps[4] = {w.library, nullptr, nullptr, nullptr};
        SetTaskLibraryMaps(maps);
        for (int i = 0; i < kStocks; ++i) {
            StockInfo stock;
            stock.m_code.m_wMarket = kMarket;
            char code[8];
            std::snprintf(code, sizeof code, "%06d", 600000 + i);
            // Copies the six digits without the terminator, so the code field is not ended by this
            // copy.
            std::memcpy(stock.m_code.m_szCode, code, 6);
            std::snprintf(stock.m_szName, sizeof stock.m_szName, "S%d", i);
            w.stocks.push_back(stock);
            // Each stock gets its own fixed seed, so the series differ between stocks but not
            // between runs.
            std::vector<BarRecord> bars = MakeBars(static_cast<unsigned>(i * 7919 + 1));
            BarRequestHead request{};
            request.m_nPeriod = 1;
            request.m_nKind = 0x10;
            request.m_code = stock.m_code;
            // The monitor's bars go into the cache and the batch engine's copy into w.bars, both
            // from the same vector. Storing has to come first, because the move on the next line
            // empties it.
            GetQuoteCache(1)->StoreSeries(&stock.m_code, &request, bars.data(), kBars);
            w.bars[stock.GetCode().str()] = std::move(bars);
        }
        // The task file: JK holds on day bars.
        CLargeSettings d;
        // This descriptor is saved under the name "jk", which CountingMonitor passes to AddTask.
        // Its item carries the same values as the one in BatchPasses; change both together.
        d.m_pObject = std::make_unique<CTaskNameString>();
        d.m_pItem = std::make_unique<CGroupItem>();
        d.m_pItem->m_strName = "JK";
        d.m_pItem->m_lValue = 2;
        d.m_pItem->m_extra.m_bFlag = 8;
        d.m_pItem->m_wMarker = 6;
        d.m_pGroups = std::make_unique<CGroupList>();
        d.m_wKind = CLargeSettings::kSingleItem;
        MonitorSchedule schedule;
        LoadOrSaveMonitorTask(kMonitorTaskStore, "jk", &schedule, &d, nullptr, ".Indicate");
        return w;
    }();
    return world;
}

// A monitor of its own with `tasks` list tasks over `stocks` stocks; the
// hits it reports are counted (with the time of the last one).
struct CountingMonitor {
    CFormulaMonitor monitor{kIndicatorMonitor, ".Indicate"};
    // Atomic because the notify callback writes these while the benchmark thread polls them.
    std::atomic<int> hits{0};
    std::atomic<int64_t> lastHitNs{0};

    // Takes the first `stocks` entries of the world for each task and returns only when `tasks`
    // evaluations have been counted, so the opening pass is over before a caller takes its
    // baseline.
    CountingMonitor(int tasks, int stocks) {
        World& w = TheWorld();
        std::vector<const StockInfo*> list;
        for (int i = 0; i < stocks; ++i) list.push_back(&w.stocks[static_cast<size_t>(i)]);
        const SHORT params[2] = {0, 0};
        for (int t = 0; t < tasks; ++t) monitor.AddTask("jk", list, 0, params, 1);
        TaskNotifyTarget target;
        // The callback keeps `this`, so the object must stay at its address for as long as the
        // monitor may report.
        target.send = [this](WPARAM code, LPARAM) {
            if (code == kMonitorHit) {
                // The time is stored before the count goes up. BM_TriggerToFirstHit waits for the
                // count to change and then reads the time; in the other order it could read the
                // time of an earlier hit.
                lastHitNs = Clock::now().time_since_epoch().count();
                ++hits;
            }
            return LRESULT{0};
        };
        // Set before Start so that hits of the opening pass are counted too.
        monitor.SetNotifyTarget(target);
        monitor.Start();
        WaitEvaluations(tasks);
    }
    // The counters are declared after the monitor and so are destroyed before it. The workers are
    // therefore stopped and waited for here, while the callback still has counters to write to.
    ~CountingMonitor() {
        monitor.StopAll();
        monitor.WaitForWorkers(10000);
    }
    // The count is a total since the monitor was created, not a number of further evaluations: to
    // wait for one more pass, read the total before Trigger and pass that plus the number of
    // tasks.
    void WaitEvaluations(int count) {
        while (monitor.m_nEvaluationCount.load() < count) std::this_thread::yield();
    }
};

// The batch engine's calculation of the same condition over the same bars:
// the number of passing entries.
int BatchPasses() {
    World& w = TheWorld();
    CLargeSettings descriptor;
    descriptor.m_wKind = CLargeSettings::kSingleItem;
    descriptor.m_pItem = std::make_unique<CGroupItem>();
    descriptor.m_pItem->m_strName = "JK";
    descriptor.m_pItem->m_lValue = 2;
    descriptor.m_pItem->m_extra.m_bFlag = 8;
    descriptor.m_pItem->m_wMarker = 6;
    descriptor.m_pRangeEntries = std::make_shared<std::vector<RangeEntry>>();
    // The list outlives the call, so without clearing it a second run would have 20,000 entries
    // instead of 10,000.
    RangeStockList().clear();
    // Each stock is listed once per task, 200 x 50 entries, to match the work of one monitor pass.
    for (int t = 0; t < kTasks; ++t)
        for (StockInfo& stock : w.stocks) RangeStockList().push_back(&stock);
    SetTaskDescriptor(&descriptor);
    SetTaskEvaluatorCount(1);
    // Hands out a copy of the stored bars, and returns false for a stock without any. It refers
    // only to the world, which is static, so it stays usable after this function returns.
    SetTaskBarLoader([&w](const StockInfo& stock, const CycleRecord&, bool, std::vector<BarRecord>& out) {
        auto it = w.bars.find(stock.GetCode().str());
        if (it == w.bars.end()) return false;
        out = it->second;
        return true;
    });
    std::atomic<int> passed{0};
    std::atomic<bool> ended{false};
    TaskNotifyTarget target;
    target.send = [&](WPARAM code, LPARAM) {
        if (code == kTaskStockDone) ++passed;
        if (code == kTaskEnded) ended = true;
        return LRESULT{0};
    };
    SetTaskNotifyTarget(target);
    // A failed start gives -1, which no hit count can equal, so the caller's comparison reports an
    // error.
    if (StartFormulaTask() != 1) return -1;
    while (!ended.load() || FormulaTaskState().load() != kTaskIdle) std::this_thread::yield();
    // The callback refers to locals of this function and the descriptor is itself a local. Both
    // are withdrawn only after the end message has come and the engine is idle.
    SetTaskNotifyTarget(TaskNotifyTarget{});
    SetTaskDescriptor(nullptr);
    return passed.load();
}

void BM_GeneralPassAgainstBatch(benchmark::State& state) {
    CountingMonitor counting(kTasks, kStocks);
    // Hits of the opening pass, the figure that each later pass and each batch run must repeat.
    const int firstPassHits = counting.hits.load();
    double passSeconds = 0, batchSeconds = 0;
    for (auto _ : state) {
        // Both baselines are read before Trigger, since workers may start counting at once.
        const int before = counting.monitor.m_nEvaluationCount.load();
        const int hitsBefore = counting.hits.load();
        const auto t0 = Clock::now();
        counting.monitor.Trigger(1);
        counting.WaitEvaluations(before + kTasks);
        passSeconds += Seconds(t0, Clock::now());
        const int passHits = counting.hits.load() - hitsBefore;
        const auto b0 = Clock::now();
        const int batch = BatchPasses();
        batchSeconds += Seconds(b0, Clock::now());
        if (passHits != batch || passHits != firstPassHits) {
            state.SkipWithError("the monitor and the batch engine found different hits");
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["hits"] = firstPassHits;
    state.counters["pass_s"] = passSeconds / n;
    state.counters["batch_s"] = batchSeconds / n;
    state.counters["ratio"] = passSeconds / batchSeconds;
}
// Wall time is used because the benchmark thread mostly waits for work done on other threads.
BENCHMARK(BM_GeneralPassAgainstBatch)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One task over one stock that hits: Trigger to the hit report.
void BM_TriggerToFirstHit(benchmark::State& state) {
    World& w = TheWorld();
    int hitting = -1;
    for (int i = 0; i < kStocks && hitting < 0; ++i) {
        // Each probe covers one stock more than the last, so the first probe with a hit names its
        // newest stock: none with 1 or 2 stocks but one with 3 means index 2.
        CountingMonitor probe(1, i + 1);
        if (probe.hits.load() > 0) hitting = i;
    }
    if (hitting < 0) {
        state.SkipWithError("no stock hits");
        return;
    }
    // CountingMonitor takes stocks from the front, so the hitting one is moved to index 0. The
    // bars are found by code and are not affected by the swap.
    std::swap(w.stocks[0], w.stocks[static_cast<size_t>(hitting)]);
    CountingMonitor counting(1, 1);
    double total = 0;
    for (auto _ : state) {
        const int before = counting.hits.load();
        const auto t0 = Clock::now();
        counting.monitor.Trigger(1);
        while (counting.hits.load() == before) std::this_thread::yield();
        // The stored number is a tick count of the same clock as t0, so it can be turned back into
        // a time point and subtracted.
        const auto hitAt = Clock::time_point(Clock::duration(counting.lastHitNs.load()));
        const double delay = Seconds(t0, hitAt);
        total += delay;
        // Reports the delay up to the callback's own time stamp, which leaves out the time this
        // thread takes to notice the hit.
        state.SetIterationTime(delay);
    }
    std::swap(w.stocks[0], w.stocks[static_cast<size_t>(hitting)]);
    state.counters["delay_us"] = total / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_TriggerToFirstHit)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseManualTime();

// Lines for the panes: their texts live as long as the batch.
struct Lines {
    std::vector<CString> texts;
    std::vector<AlertPaneRecord> records;
    explicit Lines(int count) {
        texts.reserve(static_cast<size_t>(count) * 2);
        for (int i = 0; i < count; ++i) {
            AlertPaneRecord r{};
            r.stock.m_code.m_wMarket = kMarket;
            char code[8];
            std::snprintf(code, sizeof code, "%06d", 600000 + i % kStocks);
            std::memcpy(r.stock.m_code.m_szCode, code, 6);
            std::snprintf(r.stock.m_szName, sizeof r.stock.m_szName, "S%d", i % kStocks);
            texts.push_back(CString::Formatted("条件%d", i));
            texts.push_back(CString::Formatted("%.2f", 10 + i * 0.01));
            records.push_back(r);
        }
        // The handles refer to elements of texts, so they are registered only when the vector has
        // its final size and push_back can no longer move them. Record i owns texts 2i and 2i + 1:
        // record 3 has 6 and 7.
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].text1 = handles::Register(&texts[2 * i]);
            records[i].text3 = handles::Register(&texts[2 * i + 1]);
        }
    }
    // Runs before the members are destroyed, so the handles are released while their texts still
    // exist.
    ~Lines() {
        for (const AlertPaneRecord& r : records) {
            handles::Release(r.text1);
            handles::Release(r.text3);
        }
    }
};

// A second's worth of entries (50) into three panes of about 1,000 rows,
// against appending copies to a vector.
void BM_PaneAddOrUpdate(benchmark::State& state) {
    // The UI runtime has to exist before the first window is created.
    AfxEnsureUiRuntime();
    auto* host = new CMDIFrameWnd;  // deletes itself when destroyed
    host->Create(nullptr, "host", WS_OVERLAPPEDWINDOW, RECT{0, 0, 400, 300});
    std::vector<std::unique_ptr<CWndAlarmList>> panes;
    for (int i = 0; i < 3; ++i) {
        panes.push_back(std::make_unique<CWndAlarmList>(kIndicatorAlertPanel));
        panes.back()->CreatePane(host, CRect(0, 0, 300, 200), static_cast<UINT>(40036 + i));
    }
    // 950 and 50 lines make the 1,000 rows. Numbering starts at 0 in both, so the second batch
    // repeats the stocks and texts of the first 50 warm lines.
    Lines warm(950), second(50);
    // No pane is named in the call: one dispatch serves all three, as the check in the loop
    // confirms. The cast is needed because the function takes a pointer to a non-const record.
    for (const AlertPaneRecord& r : warm.records) CWndAlarmList::DispatchIndicatorAlert(0, const_cast<AlertPaneRecord*>(&r));
    std::vector<AlertPaneItem> plain;
    double paneSeconds = 0, vectorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (const AlertPaneRecord& r : second.records)
            CWndAlarmList::DispatchIndicatorAlert(0, const_cast<AlertPaneRecord*>(&r));
        paneSeconds += Seconds(t0, Clock::now());
        const auto v0 = Clock::now();
        for (const AlertPaneRecord& r : second.records) {
            AlertPaneItem item;
            item.stock = r.stock;
            // Resolves the handles and copies the texts, so that the vector ends up with its own
            // strings.
            item.text1 = *handles::ResolveAs<CString>(r.text1);
            item.text3 = *handles::ResolveAs<CString>(r.text3);
            plain.push_back(std::move(item));
        }
        vectorSeconds += Seconds(v0, Clock::now());
        // Compares the newest row of each pane with the newest vector entry, outside both timers.
        for (auto& pane : panes) {
            const auto& last = pane->Items().back();
            if (last->text1 != plain.back().text1 || last->text3 != plain.back().text3) {
                state.SkipWithError("the pane and the vector hold different lines");
                return;
            }
        }
        // Cleared only after the comparison, so back() above always has an element: 50 were added
        // in the same round.
        if (plain.size() > CWndAlarmList::kMaxRows) plain.clear();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rows"] = panes.front()->List().GetItemCount();
    state.counters["panes_us_per_50"] = paneSeconds / n * 1e6;
    state.counters["vector_us_per_50"] = vectorSeconds / n * 1e6;
    state.counters["ratio"] = paneSeconds / vectorSeconds;
    // The panes belong to this function, not to the host, so they are freed before their parent
    // window is destroyed.
    panes.clear();
    host->DestroyWindow();
}
BENCHMARK(BM_PaneAddOrUpdate)->Iterations(100)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

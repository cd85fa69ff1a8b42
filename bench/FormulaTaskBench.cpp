// The formula batch engine on a whole market: a condition selection over
// 5,000 stocks of 2,500 day bars each, (a) with the bars in memory against
// a hand loop answering the same question on one thread and on all cores,
// and (b) from the bar files of a demo program folder, first and repeated
// run. The selected sets of the task and the hand loop must be the same.
// The folder is written once by the demo maker and kept under the build
// folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/LargeSettings.h"
#include "data/CVqDisk.h"
#include "data/CodeTableCache.h"
#include "data/DataPaths.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/SnapshotFiles.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionTable.h"
#include "platform/GuiTask.h"
#include "platform/IniFile.h"
#include "tasks/IntelligentSelectFile.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tests/formula/IndicatorReference.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

const char* const kCondition = "CROSS(MA(C,5),MA(C,10)) AND COUNT(C>O,10)>=7 AND C>HHV(REF(H,1),20)";

struct Market {
    std::vector<StockInfo*> stocks;
    std::map<std::string, std::vector<BarRecord>> bars;  // by code text
    CExpressionMap* library = nullptr;
};

// The demo folder beside the benchmark program (build/bench-data/...),
// made on the first run; its markets, the formula engine and every stock's
// day bars in memory.
Market& TheMarket() {
    static Market market = [] {
        Market m;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        const std::string home = (exe.parent_path().parent_path() / "bench-data" / "formulatask").string() + "/";
        demodata::DemoOptions options;
        options.stocksPerMarket = 2500;
        options.dayCount = 2500;
        options.minuteDays = 1;
        demodata::MakeDemoFolder(home, options, nullptr);
        CloseAllFenFiles();
        ClearMarkets();
        SetProgramFolder(home.c_str());
        ResetDataRootsForTesting();
        CreateLocalMarkets();
        LoadCodeTableCaches("");
        OpenAllFenFiles();
        for (MarketType type : {MarketType(0x1100), MarketType(0x1200)}) {
            const MarketInfo* info = GetMarketInfo(type);
            if (!info || !info->GetStocks()) continue;
            for (StockInfo* stock : *info->GetStocks()) {
                const BarArray* loaded = CVqDisk::LoadDayBars(stock->m_code);
                if (!loaded || loaded->m_nCount <= 0) continue;
                m.stocks.push_back(stock);
                m.bars[stock->GetCode().str()].assign(loaded->m_pBars, loaded->m_pBars + loaded->m_nCount);
            }
        }
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        CExpressionMap* functions = nullptr;
        RegisterBuiltinFunctions(&functions);
        m.library = new CExpressionMap;
        CExpressionMap* shared[3] = {m.library, nullptr, functions};
        SetSharedObjects(shared, 3);
        auto* formula = new CExpression;
        formula->SetName("XG");
        formula->m_byType = 2;
        formula->SetTextWithEndMark(CString(kCondition) + "\r\n");
        auto* value = new CExpValue;
        value->SetValuePtr(formula);
        m.library->AddFormulaValue(formula->GetFullName(), value);
        CExpressionMap* maps[4] = {m.library, nullptr, nullptr, nullptr};
        SetTaskLibraryMaps(maps);
        guitask::SetGuiThread();
        return m;
    }();
    return market;
}

// The hand loop over the market on `threads` threads: the selected codes.
std::set<std::string> HandSelection(const Market& m, int threads) {
    std::vector<char> selected(m.stocks.size(), 0);
    std::atomic<size_t> next{0};
    auto work = [&] {
        reference::Fields fields;
        reference::SelectionScratch scratch;
        for (size_t s; (s = next.fetch_add(1)) < m.stocks.size();) {
            const StockInfo* stock = m.stocks[s];
            const std::vector<BarRecord>& bars = m.bars.at(stock->GetCode().str());
            const int n = static_cast<int>(bars.size());
            const int unit = GetPriceUnitOfCode(&stock->m_code);
            reference::Convert(bars.data(), n, unit > 0 ? unit : 1000, fields, false);
            selected[s] = reference::Selected(fields, n, scratch);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& thread : pool) thread.join();
    std::set<std::string> codes;
    for (size_t s = 0; s < m.stocks.size(); ++s)
        if (selected[s]) codes.insert(m.stocks[s]->GetCode().str());
    return codes;
}

struct TaskResult {
    double seconds = 0;
    double blockedSeconds = 0;  // the sender's time inside its sends
    int handOvers = 0;          // hand-overs to the GUI thread (single sends and batches)
    int stockMessages = 0;
    std::set<std::string> selected;
};

// One selection from StartFormulaTask to code 5; the messages are handed
// to this (GUI) thread, which waits serving them.
TaskResult RunTask(Market& m, int evaluators, bool fromFiles) {
    CLargeSettings descriptor;
    descriptor.m_wKind = CLargeSettings::kTaskSelect | CLargeSettings::kSingleItem;
    descriptor.m_pItem = std::make_unique<CGroupItem>();
    descriptor.m_pItem->m_strName = "XG";
    descriptor.m_pItem->m_lValue = 2;
    descriptor.m_pItem->m_extra.m_bFlag = 8;
    descriptor.m_lEndDate = 20991231;
    RangeStockList() = m.stocks;
    SetTaskDescriptor(&descriptor);
    SetTaskEvaluatorCount(evaluators);
    if (fromFiles) {
        SetTaskBarLoader(nullptr);
    } else {
        SetTaskBarLoader([&m](const StockInfo& stock, const CycleRecord&, bool, std::vector<BarRecord>& out) {
            auto it = m.bars.find(stock.GetCode().str());
            if (it == m.bars.end()) return false;
            out = it->second;
            return true;
        });
    }
    TaskResult result;
    std::atomic<bool> ended{false};
    TaskNotifyTarget target;
    // As a window's target: a send from the task thread is a hand-over to
    // this (GUI) thread; a batch of sends is one hand-over.
    target.send = [&](WPARAM code, LPARAM) -> LRESULT {
        const bool onGui = guitask::IsGuiThread();
        const auto t0 = Clock::now();
        guitask::RunOnGuiAndWait([&] {
            if (code == kTaskStockDone) ++result.stockMessages;
            if (code == kTaskEnded) ended = true;
        });
        if (!onGui) {
            result.blockedSeconds += Seconds(t0, Clock::now());
            ++result.handOvers;
        }
        return 0;
    };
    target.handOver = [&](const std::function<void()>& batch) {
        const auto t0 = Clock::now();
        guitask::RunOnGuiAndWait(batch);
        result.blockedSeconds += Seconds(t0, Clock::now());
        ++result.handOvers;
    };
    SetTaskNotifyTarget(target);
    const auto t0 = Clock::now();
    if (StartFormulaTask() != 1) return result;
    guitask::WaitServingGui([&] { return ended.load() && FormulaTaskState().load() == kTaskIdle; },
                            std::chrono::minutes(10));
    result.seconds = Seconds(t0, Clock::now());
    SetTaskNotifyTarget(TaskNotifyTarget{});
    SetTaskDescriptor(nullptr);
    ini::ClearCache();
    if (auto document = ini::Load(IntelligentSelectPath().view()))
        for (const std::string& key : document->KeyNames("XG")) result.selected.insert(key);
    return result;
}

int Cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

// (a) Bars in memory: the task against the hand loop at the same thread count.
void BM_SelectionInMemory(benchmark::State& state) {
    Market& m = TheMarket();
    const int threads = state.range(0) == 0 ? 1 : Cores();
    const std::set<std::string> reference = HandSelection(m, 1);
    double taskSeconds = 0, handSeconds = 0, blocked = 0, handOvers = 0;
    size_t selected = 0;
    for (auto _ : state) {
        const TaskResult task = RunTask(m, threads, false);
        const auto h0 = Clock::now();
        const std::set<std::string> hand = HandSelection(m, threads);
        handSeconds += Seconds(h0, Clock::now());
        if (task.stockMessages != static_cast<int>(m.stocks.size()) || task.selected != reference || hand != reference) {
            state.SkipWithError("the selected sets differ");
            return;
        }
        taskSeconds += task.seconds;
        blocked += task.blockedSeconds;
        handOvers += task.handOvers;
        selected = task.selected.size();
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel(threads == 1 ? "one evaluator" : "all cores");
    state.counters["stocks"] = static_cast<double>(m.stocks.size());
    state.counters["selected"] = static_cast<double>(selected);
    state.counters["task_s"] = taskSeconds / n;
    state.counters["hand_s"] = handSeconds / n;
    state.counters["sends_blocked_s"] = blocked / n;
    state.counters["hand_overs"] = handOvers / n;
    state.counters["ratio"] = taskSeconds / handSeconds;
}
BENCHMARK(BM_SelectionInMemory)->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

// (b) The whole task from the bar files on all cores: the first run after
// the folder was opened, then a repeated one.
void BM_SelectionFromFiles(benchmark::State& state) {
    Market& m = TheMarket();
    const std::set<std::string> reference = HandSelection(m, Cores());
    std::vector<double> runs;
    for (auto _ : state) {
        const TaskResult task = RunTask(m, Cores(), true);
        if (task.selected != reference) {
            state.SkipWithError("the selected sets differ");
            return;
        }
        runs.push_back(task.seconds);
    }
    state.counters["first_s"] = runs.front();
    state.counters["repeated_s"] = runs.back();
    state.counters["selected"] = static_cast<double>(reference.size());
}
BENCHMARK(BM_SelectionFromFiles)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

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
#include "formula/CArgumentList.h"
#include "formula/CExpToken.h"
#include "formula/CFunExpresion.h"
#include "formula/CVqDataSource.h"
#include "formula/functions/BlockStatistics.h"
#include "tasks/BuiltinDataColumn.h"
#include "tasks/ExchangeTable.h"
#include "tasks/IntelligentSelectFile.h"
#include "tasks/IntelligentSelectTask.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tests/formula/IndicatorReference.h"
#include "tests/formula/LibraryFormula.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

const char* const kCondition = "CROSS(MA(C,5),MA(C,10)) AND COUNT(C>O,10)>=7 AND C>HHV(REF(H,1),20)";

struct Market {
    std::vector<StockInfo*> stocks;
    std::map<std::string, std::vector<BarRecord>> bars;  // by code text
    CExpressionMap* library = nullptr;
    CExpressionMap* functions = nullptr;
};

void AddFormula(CExpressionMap* library, const char* name, int type, const char* text) {
    testsupport::AddLibraryFormula(library, name, type, text);
}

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
        RegisterBuiltinFunctions(&m.functions);
        m.library = new CExpressionMap;
        CExpressionMap* shared[3] = {m.library, nullptr, m.functions};
        SetSharedObjects(shared, 3);
        AddFormula(m.library, "XG", 2, kCondition);
        AddFormula(m.library, "MAV", 1, "M:MA(C,5);");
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

std::unique_ptr<CGroupItem> ConditionItem(const char* formula, int type, const char* lineA = "") {
    auto item = std::make_unique<CGroupItem>();
    item->m_strName = formula;
    item->m_lValue = type;
    item->m_extra.m_bFlag = 8;  // line A valid and not 0 at the last bar
    item->m_strName2 = lineA;
    return item;
}

// Bars from memory, or from the bar files.
void UseBars(Market& m, bool fromFiles) {
    if (fromFiles) {
        SetTaskBarLoader(nullptr);
        return;
    }
    SetTaskBarLoader([&m](const StockInfo& stock, const CycleRecord&, bool, std::vector<BarRecord>& out) {
        auto it = m.bars.find(stock.GetCode().str());
        if (it == m.bars.end()) return false;
        out = it->second;
        return true;
    });
}

// The keys of a section of IntelligentSelect.ini.
std::set<std::string> SelectedBy(const char* section) {
    std::set<std::string> codes;
    ini::ClearCache();
    if (auto document = ini::Load(IntelligentSelectPath().view()))
        for (const std::string& key : document->KeyNames(section)) codes.insert(key);
    return codes;
}

// One selection from StartFormulaTask to code 5; the messages are handed
// to this (GUI) thread, which waits serving them. Without a descriptor:
// the single item XG over the whole market.
TaskResult RunTask(Market& m, int evaluators, bool fromFiles, CLargeSettings* given = nullptr,
                   const std::vector<StockInfo*>* stocks = nullptr) {
    CLargeSettings own;
    own.m_wKind = CLargeSettings::kTaskSelect | CLargeSettings::kSingleItem;
    own.m_pItem = ConditionItem("XG", 2);
    own.m_lEndDate = 20991231;
    CLargeSettings& descriptor = given ? *given : own;
    RangeStockList() = stocks ? *stocks : m.stocks;
    SetTaskDescriptor(&descriptor);
    SetTaskEvaluatorCount(evaluators);
    UseBars(m, fromFiles);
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
    result.selected = SelectedBy("XG");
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

// ---- block report, exchange table and intelligent selection ----

const char* const kBlockFunctions[] = {"BK_ZHANGDIEFUDU", "BK_Q_ZHANGDIEFUDU", "BK_VOL",     "BK_AMOUNT",
                                       "BK_DEAL",         "BK_HUANSHOULV",     "BK_SHIYING", "BK_LINGZHANG",
                                       "BK_LINGDIE",      "BK_NUM"};

// 300 blocks of 30 stocks each, spread over the market, with generated
// real-time records (an own LCG) and the ten block columns.
struct BlockSetup {
    std::vector<std::vector<uint8_t>> quotes;
    TaskMemberMap members;
    std::vector<std::unique_ptr<TaskBlock>> blocks;
    TaskBlockList list;
    std::vector<DataColumnDef> defs;
    TaskColumnSpec spec;
    std::vector<std::vector<TaskBlockMember>> memberLists;  // per block, as the task finds them
};

BlockSetup& TheBlocks(Market& m) {
    static BlockSetup setup = [&m] {
        BlockSetup b;
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int32_t>((seed >> 16) & 0x7FFF);
        };
        b.quotes.resize(m.stocks.size());
        for (size_t i = 0; i < m.stocks.size(); ++i) {
            std::vector<uint8_t>& q = b.quotes[i];
            q.assign(kRealtimeRecordHead + 4 * 64, 0);
            std::memcpy(q.data(), &m.stocks[i]->m_code, sizeof(StockCode));
            const int32_t fields[] = {10000 + next(), 0, 0, 10000 + next(), next() * 10};
            std::memcpy(q.data() + kRealtimeRecordHead, fields, sizeof fields);
            const float amount = static_cast<float>(next()) * 1000.0f;
            std::memcpy(q.data() + kRealtimeRecordHead + 20, &amount, 4);
            b.members.m_members[m.stocks[i]->GetCode()] = TaskBlockMember{m.stocks[i], q.data()};
        }
        const size_t n = m.stocks.size();
        for (int k = 0; k < 300; ++k) {
            auto block = std::make_unique<TaskBlock>();
            block->m_strName = CString::Formatted("板块%d", k);
            for (int j = 0; j < 30; ++j) block->m_entries.push_back(m.stocks[(k * 17 + j * 167) % n]->m_code);
            std::vector<TaskBlockMember> list;
            for (const StockCode& code : block->m_entries) {
                auto it = b.members.m_members.find(code.GetCode());
                if (it != b.members.m_members.end()) list.push_back(it->second);
            }
            b.memberLists.push_back(std::move(list));
            b.list.m_blocks.push_back(block.get());
            b.blocks.push_back(std::move(block));
        }
        int id = 20000;
        for (const char* name : kBlockFunctions) {
            CFunExpresion* function = nullptr;
            m.functions->Lookup(CString(name), function);
            b.defs.push_back(MakeBuiltinBlockColumn(id++, name, *function));
        }
        for (const DataColumnDef& def : b.defs) b.spec.m_dataColumns.push_back(&def);
        return b;
    }();
    return setup;
}

// A row as the receiver keeps it: every column's number and text.
using BlockRow = std::vector<std::pair<double, std::string>>;

BlockRow RowOf(const TaskResultRecord& record, const std::vector<DataColumnDef>& defs) {
    BlockRow row;
    for (const DataColumnDef& def : defs) {
        const double* number = record.FindNumber(def.m_nId);
        const CString* text = record.FindText(def.m_nId);
        row.emplace_back(number && HasValue(*number) ? *number : 0, text ? text->str() : std::string());
    }
    return row;
}

// The same evaluators called in a plain loop over the same member lists.
std::vector<BlockRow> HandBlockRows(BlockSetup& b) {
    std::vector<BlockRow> rows;
    CVqDataSource source(nullptr, 0x120000);
    CArgumentList args;
    for (const std::vector<TaskBlockMember>& members : b.memberLists) {
        TaskResultRecord record;
        for (const DataColumnDef& def : b.defs) def.EvaluateForBlock(record, source, args, members);
        rows.push_back(RowOf(record, b.defs));
    }
    return rows;
}

// Runs a task started by StartFormulaTask until its end, serving the
// hand-overs on this (GUI) thread; `onSend` sees each message on the GUI
// thread, and `ends` tells when the last one came. The time is from the
// start to that message (the wait's own polling is not counted).
double RunUntilIdle(const std::function<void(WPARAM, LPARAM)>& onSend, const std::function<bool()>& ends) {
    Clock::time_point last{};
    TaskNotifyTarget target;
    target.send = [&](WPARAM code, LPARAM parameter) -> LRESULT {
        guitask::RunOnGuiAndWait([&] {
            onSend(code, parameter);
            if (ends() && last == Clock::time_point{}) last = Clock::now();
        });
        return 0;
    };
    target.handOver = [](const std::function<void()>& batch) { guitask::RunOnGuiAndWait(batch); };
    SetTaskNotifyTarget(target);
    const auto t0 = Clock::now();
    if (StartFormulaTask() != 1) return -1;
    guitask::WaitServingGui([&] { return ends() && FormulaTaskState().load() == kTaskIdle; },
                            std::chrono::minutes(10));
    SetTaskNotifyTarget(TaskNotifyTarget{});
    SetTaskDescriptor(nullptr);
    return Seconds(t0, last);
}

// The block report over 300 blocks against the evaluators in a plain loop.
void BM_BlockReport(benchmark::State& state) {
    Market& m = TheMarket();
    BlockSetup& b = TheBlocks(m);
    double taskSeconds = 0, handSeconds = 0, taskLeast = 1e9, handLeast = 1e9;
    for (auto _ : state) {
        CLargeSettings descriptor;
        descriptor.m_wKind = CLargeSettings::kTaskBlockReport;
        descriptor.m_pColumnSpec = &b.spec;
        descriptor.m_pBlocks = &b.list;
        descriptor.m_pMembers = &b.members;
        SetTaskDescriptor(&descriptor);
        std::vector<BlockRow> rows;
        bool ended = false;
        const double seconds = RunUntilIdle(
            [&](WPARAM code, LPARAM parameter) {
                if (code == kTaskEnded) ended = true;
                if (code != kTaskStockDone) return;
                const TaskValueRecord* values = ProgressValues(*reinterpret_cast<const RelayRecord*>(parameter));
                rows.push_back(RowOf(values->m_pResults->front(), b.defs));
            },
            [&] { return ended; });
        const auto h0 = Clock::now();
        const std::vector<BlockRow> hand = HandBlockRows(b);
        const double handRun = Seconds(h0, Clock::now());
        if (seconds < 0 || rows != hand) {
            state.SkipWithError("the block rows differ");
            return;
        }
        taskSeconds += seconds;
        handSeconds += handRun;
        taskLeast = std::min(taskLeast, seconds);
        handLeast = std::min(handLeast, handRun);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["blocks"] = static_cast<double>(b.blocks.size());
    state.counters["task_s"] = taskSeconds / n;
    state.counters["hand_s"] = handSeconds / n;
    state.counters["ratio"] = taskSeconds / handSeconds;
    // The machine's load makes single runs vary; the fastest runs as well.
    state.counters["task_min_s"] = taskLeast;
    state.counters["hand_min_s"] = handLeast;
    state.counters["ratio_min"] = taskLeast / handLeast;
}
BENCHMARK(BM_BlockReport)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two items: the XG condition (line A) and MAV's five-day average.
void AddTwoItems(CLargeSettings& descriptor) {
    descriptor.m_pGroups = std::make_unique<CGroupList>();
    auto group = std::make_unique<CNamedGroup>();
    group->m_items.push_back(ConditionItem("XG", 2));
    group->m_items.push_back(ConditionItem("MAV", 1, "M"));
    descriptor.m_pGroups->m_groups.push_back(std::move(group));
}

// The exchange table of two items over the market against the condition
// selection of the same items; each item's nonzero values must be the
// stocks the selection wrote for it.
void BM_ExchangeTable(benchmark::State& state) {
    Market& m = TheMarket();
    double tableSeconds = 0, selectSeconds = 0;
    for (auto _ : state) {
        CLargeSettings table;
        table.m_wKind = CLargeSettings::kTaskExchange | CLargeSettings::kGroupList;
        table.m_lEndDate = 20991231;
        AddTwoItems(table);
        RangeStockList() = m.stocks;
        SetTaskDescriptor(&table);
        SetTaskEvaluatorCount(Cores());
        UseBars(m, false);
        std::set<std::string> nonzero[2];
        bool ended = false;
        const size_t total = m.stocks.size();
        const double seconds = RunUntilIdle(
            [&](WPARAM code, LPARAM parameter) {
                const auto& row = *reinterpret_cast<const ExchangeRow*>(parameter);
                if (code != kExchangeRowCode) return;
                if (row.m_nIndex == static_cast<int>(total) + 2) {
                    ended = true;
                    return;
                }
                for (int k = 0; k < 2; ++k)
                    if (row.m_values.at(static_cast<size_t>(k)) != 0)
                        nonzero[k].insert(m.stocks[static_cast<size_t>(row.m_nIndex)]->GetCode().str());
            },
            [&] { return ended; });

        CLargeSettings selection;
        selection.m_wKind = CLargeSettings::kTaskSelect | CLargeSettings::kGroupList;
        selection.m_lEndDate = 20991231;
        AddTwoItems(selection);
        const TaskResult selected = RunTask(m, Cores(), false, &selection);
        if (seconds < 0 || nonzero[0] != SelectedBy("XG") || nonzero[1] != SelectedBy("MAV")) {
            state.SkipWithError("the table's values and the selection differ");
            return;
        }
        tableSeconds += seconds;
        selectSeconds += selected.seconds;
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel("all cores");
    state.counters["stocks"] = static_cast<double>(m.stocks.size());
    state.counters["table_s"] = tableSeconds / n;
    state.counters["selection_s"] = selectSeconds / n;
    state.counters["ratio"] = tableSeconds / selectSeconds;
}
BENCHMARK(BM_ExchangeTable)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

// One pass of the intelligent selection, 10 tasks of 500 stocks watching
// XG with the waits at 0, against the selection of XG over the same 5,000
// stocks on one evaluator (the slot evaluates on one thread).
void BM_IntelligentPass(benchmark::State& state) {
    Market& m = TheMarket();
    const std::vector<StockInfo*> watched(m.stocks.begin(), m.stocks.begin() + 5000);
    std::vector<std::unique_ptr<CLargeSettings>> descriptors;
    std::vector<std::unique_ptr<IntelligentTask>> tasks;
    IntelligentTaskList list;
    for (int t = 0; t < 10; ++t) {
        auto descriptor = std::make_unique<CLargeSettings>();
        descriptor->m_wKind = CLargeSettings::kSingleItem;
        descriptor->m_pItem = ConditionItem("XG", 2);
        descriptor->m_lEndDate = 20991231;
        auto task = std::make_unique<IntelligentTask>();
        task->m_pDescriptor = descriptor.get();
        task->m_stocks.assign(watched.begin() + t * 500, watched.begin() + (t + 1) * 500);
        task->m_nInterval = 3600;
        list.push_back(task.get());
        descriptors.push_back(std::move(descriptor));
        tasks.push_back(std::move(task));
    }
    UseBars(m, false);
    SetIntelligentWaiter([](IntelligentWait kind, int, TaskStateWord& word) {
        if (kind == IntelligentWait::kAfterPass) RequestTaskStop(word);
    });
    double passSeconds = 0, selectSeconds = 0;
    for (auto _ : state) {
        std::set<std::string> hits;
        std::atomic<bool> ended{false};
        TaskNotifyTarget target;
        target.send = [&](WPARAM, LPARAM parameter) -> LRESULT {
            if (!parameter) ended = true;
            else hits.insert(reinterpret_cast<const IntelligentHit*>(parameter)->m_code.GetCode().str());
            return 1;
        };
        SetIntelligentNotifyTarget(target);
        SetIntelligentTaskList(&list);
        const auto t0 = Clock::now();
        if (StartIntelligentTask() != 0) {
            state.SkipWithError("the slot did not start");
            return;
        }
        guitask::WaitServingGui([&] { return ended.load() && IntelligentTaskState().load() == kTaskIdle; },
                                std::chrono::minutes(10));
        const double seconds = Seconds(t0, Clock::now());
        const TaskResult selected = RunTask(m, 1, false, nullptr, &watched);
        if (hits != selected.selected) {
            state.SkipWithError("the hits and the selection differ");
            return;
        }
        passSeconds += seconds;
        selectSeconds += selected.seconds;
    }
    SetIntelligentWaiter(nullptr);
    SetIntelligentNotifyTarget(TaskNotifyTarget{});
    SetIntelligentTaskList(nullptr);
    const double n = static_cast<double>(state.iterations());
    state.counters["stocks"] = 5000;
    state.counters["pass_s"] = passSeconds / n;
    state.counters["selection_s"] = selectSeconds / n;
    state.counters["ratio"] = passSeconds / selectSeconds;
}
BENCHMARK(BM_IntelligentPass)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

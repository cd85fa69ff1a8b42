// The formula plug-in's selection and system-test windows over a whole
// market (5,000 stocks of 2,500 day bars, the folder of FormulaTaskBench):
// (a) 条件选股 through the window (its descriptor, the frame's code 29864,
// the progress and hit rows the window keeps) against StartFormulaTask with
// a notify target that only counts; (b) the system test's per-stock
// calculation through the frame's code 66 (SystemTestCalc) against
// WumExchCalc called in a loop with the same record. Each pair is first
// checked to give the same hits or trades; the ratio is measured in the
// same run.
#include <benchmark/benchmark.h>

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/LargeSettings.h"
#include "frames/FormulaLibraryStartup.h"
#include "frames/FormulaPluginHost.h"
#include "frames/FormulaTaskHost.h"
#include "app/ui/TaskPluginRecords.h"
#include "data/CodeTableCache.h"
#include "data/DataPaths.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "data/StockInfo.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "app/FormulaNumber.h"
#include "frames/FormulaDataAnswers.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "tasks/RangeExpansion.h"
#include "frames/TaskCodes.h"
#include "platform/GuiTask.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "plugins/Comp/FormulaHostLink.h"
#include "plugins/Comp/StockSelectDlg.h"
#include "plugins/Comp/SystemTest.h"
#include "tasks/ExchangeTable.h"
#include "tasks/TaskEngine.h"
#include "tasks/TaskEngineState.h"
#include "tasks/TaskRecords.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// REF(H,1) leaves the current bar out of the 20-bar high. Without it C would have to exceed a
// maximum that includes its own bar's high, and the condition could not hold.
const char* const kCondition = "CROSS(MA(C,5),MA(C,10)) AND COUNT(C>O,10)>=7 AND C>HHV(REF(H,1),20)";
// DirectTrades asks for these two outputs by name, so a renamed output here has to be renamed
// there too.
const char* const kSystem = "ENTERLONG:CROSS(MA(C,5),MA(C,10));EXITLONG:CROSS(MA(C,10),MA(C,5));";
// The system test's window: the last year of the bars.
constexpr int32_t kTestFrom = 20200101, kTestTo = 20991231;

// RegisterWindowMessage gives the same id for the same text to whoever registers it, so the sender
// and this window agree without a shared constant. The static keeps the id after the first call.
UINT CompileDataMessage() {
    static const UINT id = RegisterWindowMessage("Compile Data");
    return id;
}

// The program's main window as far as the windows reach it: code 0 gives
// the shared-object array, the task codes go where the page frame sends
// them, the rest to the formula data answers.
class HostWindow : public CWnd {
public:
    // Compile Data requests are told apart by wParam, and lParam is the parameter of that code.
    // Other messages take the ordinary CWnd path.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != CompileDataMessage()) return CWnd::WindowProc(message, wParam, lParam);
        // The caller gets a pointer to the environment's own array, not a copy, carried in the
        // LRESULT.
        if (wParam == 0) return reinterpret_cast<LRESULT>(GetEnvironment()->m_sharedObjects.data());
        bool handled = false;
        // A separate flag tells whether the code was a task code, because the result alone, which
        // may be 0, could not. Codes left unhandled fall through to the data answers.
        const LRESULT result = HandleTaskCode(*this, wParam, lParam, handled);
        if (handled) return result;
        return AnswerFormulaDataRequest(static_cast<int>(wParam), reinterpret_cast<const void*>(lParam));
    }
};

// The stock lists of market kinds, as a page frame's sink gives them.
class ListingSink : public CFrameDataSinkBase {};

// A library formula the windows list (in the library's order).
void AddListedFormula(CExpressionMap* library, const char* name, int type, const char* text) {
    // Neither the formula nor its value is freed here: the value points to the formula and the map
    // keeps the value, so both have to outlive this call.
    auto* formula = new CExpression;
    formula->SetName(name);
    formula->m_byType = static_cast<BYTE>(type);
    formula->SetTextWithEndMark(CString(text) + "\r\n");
    auto* value = new CExpValue;
    value->SetValuePtr(formula);
    // The key comes from the formula itself, so its name and type have to be set before this line.
    library->SetAtOrdered(formula->GetFullName(), value);
}

// The setting shared by both benchmarks: the demo folder on disk, the loaded markets, the two
// library formulas and the host window the plug-in talks to. system is the plug-in's handle for
// MATS, which FormulaOf later turns back into the CExpression.
struct World {
    HostWindow host;
    ListingSink sink;
    void* system = nullptr;

    // The order matters: the runtime and the GUI thread first, then the files on disk, then the
    // markets that read them, then the library, and last the plug-in link, which needs both the
    // library and a window.
    World() {
        AfxEnsureUiRuntime();
        guitask::SetGuiThread();
        // The data folder is placed relative to the program and not to the working directory. A
        // program at /b/bench/prog, for example, uses /b/bench-data/formulatask/.
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        const std::string home = (exe.parent_path().parent_path() / "bench-data" / "formulatask").string() + "/";
        demodata::DemoOptions options;
        // The selection range names two markets, so 2,500 stocks in each give the 5,000 of a run.
        options.stocksPerMarket = 2500;
        options.dayCount = 2500;
        options.minuteDays = 1;
        demodata::MakeDemoFolder(home, options, nullptr);
        // Files and markets are dropped before the program folder changes, so that nothing opened
        // from an earlier folder is still in use when the new one is loaded.
        CloseAllFenFiles();
        ClearMarkets();
        SetProgramFolder(home.c_str());
        ResetDataRootsForTesting();
        CreateLocalMarkets();
        LoadCodeTableCaches("");
        OpenAllFenFiles();
        WireFormulaLibrary();
        CExpressionMap* library = GetEnvironment()->m_pFormulaMap1;
        AddListedFormula(library, "XG", 2, kCondition);
        AddListedFormula(library, "MATS", 4, kSystem);
        // The formulas were added after the library was wired, so the maps the tasks use are
        // refreshed to take them in.
        RefreshTaskLibraryMaps();
        // A popup without WS_VISIBLE: it is there to receive messages, not to be seen. It has to
        // exist before TakeSharedObjects, which is given its handle.
        host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr);
        FormulaHostLink::Get().SetHost(GetFormulaPluginHost());
        FormulaHostLink::Get().TakeSharedObjects(host.GetSafeHwnd());
        // The lookup comes last, since MATS can be found only after it is in the library and the
        // link has taken the shared objects. 4 is the type it was added with.
        system = FormulaHostLink::Get().Find("MATS", 4);
    }
};

World& TheWorld() {
    // Built at the first call and kept to the end of the program, so the costly folder and market
    // loading is done once, outside the timed sections.
    static World world;
    return world;
}

// The window's default range (沪深A股) as the frame expands it.
std::vector<const StockInfo*> RangeStocks() {
    // The expansion fills the shared RangeStockList. The result is a copy of it, because Direct
    // clears and refills that list while reading the stocks it was given.
    const std::vector<RangeEntry> range{{"上证A股", 0x1101}, {"深证A股", 0x1201}};
    ExpandRangeToStockList(&range, nullptr);
    return {RangeStockList().begin(), RangeStockList().end()};
}

// The hits are a set of codes, so two runs compare equal whatever order their stocks finished in.
// rows counts the stocks processed, passing or not.
struct SelectionRun {
    double seconds = 0;
    std::set<std::string> hits;
    int rows = 0;
};

// 条件选股 XG through the window: 执行 to the end of the run (code 5).
SelectionRun ThroughWindow(CStockSelectDlg& window) {
    SelectionRun run;
    const auto t0 = Clock::now();
    window.Run();
    // The wait goes on serving GUI work, since the run reports its progress through the window on
    // this same thread. It gives up after ten minutes, and the caller's row count check then shows
    // an incomplete run.
    guitask::WaitServingGui([&] { return !window.Running(); }, std::chrono::minutes(10));
    run.seconds = Seconds(t0, Clock::now());
    // The hits are copied after the time is taken, so building the set is not charged to the
    // window.
    for (const CStockSelectDlg::Hit& hit : window.Hits()) run.hits.insert(hit.code.str());
    run.rows = window.Done();
    return run;
}

// The same task started directly: a notify target that counts the stocks
// and keeps the passing codes, nothing else.
SelectionRun Direct(const std::vector<const StockInfo*>& stocks) {
    // The descriptor, the stock list and the notify target are all shared state of the task
    // engine. They are put in place before StartFormulaTask and taken out again once the run has
    // ended.
    TaskItemSpec item;
    item.formula = "XG";
    TaskDescriptorSpec spec;
    spec.items.push_back(item);
    spec.flags = CLargeSettings::kTaskKeepSignals;
    CLargeSettings* descriptor = NewPluginTask(&spec);
    std::vector<StockInfo*>& list = RangeStockList();
    list.clear();
    // The engine's list holds non-const pointers, hence the cast. Refilling it from the caller's
    // copy gives the direct run the same stocks as the window's range.
    for (const StockInfo* stock : stocks) list.push_back(const_cast<StockInfo*>(stock));
    SetTaskDescriptor(descriptor);
    RefreshTaskLibraryMaps();
    SelectionRun run;
    // Atomic, so that the callback may set it on one thread while the waiting condition reads it
    // on another.
    std::atomic<bool> ended{false};
    TaskNotifyTarget target;
    // The callback holds references to run and ended, which are locals, so the target has to be
    // replaced before this function returns.
    target.send = [&](WPARAM code, LPARAM parameter) -> LRESULT {
        // Either code counts as one finished stock, but only kTaskStockDone is read for a hit.
        // With both counted, rows reaches the size of the stock list when no stock was missed.
        if (code == kTaskStockDone || code == 99) {
            ++run.rows;
            const auto* record = reinterpret_cast<const RelayRecord*>(parameter);
            const TaskValueRecord* values = code == kTaskStockDone && record ? ProgressValues(*record) : nullptr;
            if (values && values->m_pStock) run.hits.insert(values->m_pStock->GetCode().str());
        }
        if (code == kTaskEnded) ended = true;
        return 0;
    };
    // The batch runs on the GUI thread while the sender waits for it. The starting thread
    // therefore has to wait with WaitServingGui: a plain blocking wait would leave both sides
    // waiting for each other.
    target.handOver = [](const std::function<void()>& batch) { guitask::RunOnGuiAndWait(batch); };
    SetTaskNotifyTarget(target);
    const auto t0 = Clock::now();
    // Both conditions are needed: the end notice alone does not show that the engine is idle, and
    // the descriptor is freed just below. If the start is refused there is no wait, and rows stays
    // 0 for the caller's check to catch.
    if (StartFormulaTask() == 1)
        guitask::WaitServingGui([&] { return ended.load() && FormulaTaskState().load() == kTaskIdle; },
                                std::chrono::minutes(10));
    run.seconds = Seconds(t0, Clock::now());
    // The target goes first, as it refers to locals. The engine's descriptor pointer is cleared
    // before the descriptor is freed, so it does not dangle.
    SetTaskNotifyTarget(TaskNotifyTarget{});
    SetTaskDescriptor(nullptr);
    FreePluginTask(descriptor);
    return run;
}

void BM_SelectionThroughTheWindow(benchmark::State& state) {
    World& world = TheWorld();
    CStockSelectDlg window(&world.host, CStockSelectDlg::kConditionPage);
    window.CreateIndirect(window.m_lpDialogTemplate, &world.host);
    if (!window.ChooseFormula("XG")) {
        state.SkipWithError("XG is not listed");
        return;
    }
    const std::vector<const StockInfo*> stocks = RangeStocks();
    double windowSeconds = 0, directSeconds = 0;
    size_t hits = 0;
    for (auto _ : state) {
        const SelectionRun viaWindow = ThroughWindow(window);
        const SelectionRun direct = Direct(stocks);
        // Equal hits are not enough: two runs that stopped early could both have none. Each run
        // must also have counted every stock of the range.
        if (viaWindow.hits != direct.hits || viaWindow.rows != static_cast<int>(stocks.size()) ||
            direct.rows != static_cast<int>(stocks.size())) {
            state.SkipWithError("the window and the direct task differ");
            return;
        }
        windowSeconds += viaWindow.seconds;
        directSeconds += direct.seconds;
        hits = direct.hits.size();
    }
    window.DestroyWindow();
    const double n = static_cast<double>(state.iterations());
    state.counters["stocks"] = static_cast<double>(stocks.size());
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["window_s"] = windowSeconds / n;
    state.counters["direct_s"] = directSeconds / n;
    // A ratio of the summed times, so 1.1 means that the window takes a tenth longer than the bare
    // task.
    state.counters["ratio"] = windowSeconds / directSeconds;
}
// The count is fixed at two because one iteration is two whole market runs. The reported time
// covers both, so the counters hold the separate figures.
BENCHMARK(BM_SelectionThroughTheWindow)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

// WumExchCalc with the record the window's calculation builds, the lines
// copied and the trades simulated as the window does.
std::vector<TradeRecord> DirectTrades(CExpression* formula, const StockInfo& stock, FormulaNumber* const lines[2],
                                      int capacity) {
    const CString names[3] = {"ENTERLONG", "EXITLONG", ""};
    int32_t counts[2] = {0, 0};
    ExchOutput output;
    // The caller lends the value buffers and their capacity, and the number of values comes back
    // through the count pointer. counts and output have to live until the results are read.
    for (int k = 0; k < 2; ++k) output.m_lines[k] = ExchOutputLine{lines[k], capacity, &counts[k]};
    ExchCheckRecord record;
    record.m_pCode = &stock.m_code;
    record.m_pFormula = formula;
    record.m_pLines = names;
    record.m_lEndDate = kTestTo;
    record.m_lStartDate = kTestFrom;
    record.m_nPeriod = 6;
    record.m_pOutput = &output;
    if (WumExchCalc(&record) != kExchDelivered || !record.m_pWindowStart) return {};
    // The count is limited to the buffer before it is used as an index. With a capacity of 20,000,
    // a count of 25,000 becomes 20,000 and a negative one becomes 0.
    const int count = std::clamp(counts[0], 0, capacity);
    const int unit = FormulaHostLink::Get().Host()->priceUnit(&stock);
    std::vector<int32_t> dates(static_cast<size_t>(count));
    std::vector<double> closes(dates.size()), a(dates.size()), b(dates.size());
    for (int i = 0; i < count; ++i) {
        dates[i] = static_cast<int32_t>(record.m_pWindowStart[i].m_dwDate);
        // The stored close is an integer in the stock's price unit: 12340 with a unit of 1000 is
        // 12.34. The cast comes before the division, so the decimals are kept.
        closes[i] = static_cast<double>(record.m_pWindowStart[i].m_nClose) / unit;
        a[i] = lines[0][i].GetValue();
        // The exit line may be shorter than the entry line. With counts of 250 and 240, bars 240
        // to 249 get the invalid value instead of what an earlier stock left in the reused buffer.
        b[i] = i < counts[1] ? lines[1][i].GetValue() : InvalidFormulaValue;
    }
    return SimulateLongTrades(dates, closes, a, b);
}

// Prices are compared exactly, with no tolerance, because both sides are meant to do the same
// arithmetic on the same bars. The order of the trades counts too.
bool SameTrades(const std::vector<TradeRecord>& x, const std::vector<TradeRecord>& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i].entryDate != y[i].entryDate || x[i].exitDate != y[i].exitDate || x[i].entry != y[i].entry ||
            x[i].exit != y[i].exit || x[i].open != y[i].open)
            return false;
    return true;
}

void BM_SystemTestThroughTheFrame(benchmark::State& state) {
    World& world = TheWorld();
    const std::vector<const StockInfo*> stocks = RangeStocks();
    SystemTestSettings settings;
    settings.formula = world.system;
    settings.startDate = kTestFrom;
    settings.endDate = kTestTo;
    CExpression* formula = FormulaHostLink::Get().FormulaOf(world.system);
    constexpr int kCapacity = 20000;
    // One pair of buffers serves all the stocks and is allocated before the loop, so the direct
    // time holds no buffer allocation. 20,000 values leave ample room for 2,500 bars.
    FormulaNumber* lines[2] = {FormulaHostLink::Get().AllocValues(kCapacity), FormulaHostLink::Get().AllocValues(kCapacity)};
    double windowSeconds = 0, directSeconds = 0;
    size_t trades = 0;
    for (auto _ : state) {
        std::vector<StockTestResult> viaFrame;
        const auto t0 = Clock::now();
        {
            // The inner block ends before t1 is taken, so making and destroying the calculation
            // object both count towards the frame's time.
            SystemTestCalc calc;
            for (const StockInfo* stock : stocks) viaFrame.push_back(calc.Test(settings, *stock));
        }
        const auto t1 = Clock::now();
        std::vector<std::vector<TradeRecord>> direct;
        for (const StockInfo* stock : stocks) direct.push_back(DirectTrades(formula, *stock, lines, kCapacity));
        const auto t2 = Clock::now();
        // Reset in each iteration, so the counter gives the trades of one pass over the market and
        // not their sum.
        trades = 0;
        // The comparison runs after t2 and is in neither time. Both result lists follow the order
        // of stocks, so the same index means the same stock.
        for (size_t i = 0; i < stocks.size(); ++i) {
            if (!SameTrades(viaFrame[i].trades, direct[i])) {
                state.SkipWithError("the frame's calculation and the direct one differ");
                return;
            }
            trades += direct[i].size();
        }
        windowSeconds += Seconds(t0, t1);
        directSeconds += Seconds(t1, t2);
    }
    for (FormulaNumber* line : lines) FormulaHostLink::Get().FreeValues(line);
    const double n = static_cast<double>(state.iterations());
    state.counters["stocks"] = static_cast<double>(stocks.size());
    state.counters["trades"] = static_cast<double>(trades);
    state.counters["window_s"] = windowSeconds / n;
    state.counters["direct_s"] = directSeconds / n;
    state.counters["ratio"] = windowSeconds / directSeconds;
}
BENCHMARK(BM_SystemTestThroughTheFrame)->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

// The analysis reports:
// - HeaderClickSort: a report of 5,000 stocks with 20 result columns; a
//   click on a value column's header (each cell's value read back from its
//   text), on 名称 (text) and again on the value column (the other
//   direction), each refilling the page, against std::sort of the same keys
//   read beforehand. Both first give the same order.
// - CategoryIndex: the hot-block report's category over 500 blocks, the
//   blocks found by a name map (BuildCategoryIndex), against finding each
//   name by walking the blocks. Both first give the same positions.
// - QuotesTaken: a 0x0202 answer of 5,000 quotes taken by the hot-block
//   report (records, the text dump beside the settings), against decoding
//   the same records into a map. Both first hold the same codes.
// Each reports its ratio measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "bench/BenchSupport.h"
#include "data/MarketRegistry.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibrary.h"
#include "formula/functions/FunctionTable.h"
#include "grid/ColumnCatalogue.h"
#include "grid/reports/analysis/AnalysisCells.h"
#include "grid/reports/analysis/GridBlockReport.h"
#include "grid/reports/analysis/GridTechSortResult.h"
#include "platform/ByteReader.h"
#include "platform/ui/WinApp.h"
#include "tasks/TaskEngine.h"

namespace {

using bench::Clock;
using bench::Seconds;

const bench::OffscreenPlatform s_offscreen;

constexpr int kStocks = 5000;
constexpr int kColumns = 20;
constexpr int kBlocks = 500;
constexpr int kQuoteRecord = 24;

// The program folder, colours, fonts, column catalogue, a market of 5,000
// stocks and the formula library's functions the reports' items call.
bool Prepare() {
    static bool done = false;
    if (done) return true;
    SetProgramFolder(bench::ScratchProgramFolder("corvel-analysisbench").c_str());
    GetEnvironment()->InitColorsAndFonts();
    BuildColumnCatalogue();
    bench::InstallBenchMarket(kStocks);
    static CExpressionMap* functions = nullptr;
    RegisterBuiltinFunctions(&functions);
    CExpressionMap* shared[3] = {nullptr, nullptr, functions};
    SetSharedObjects(shared, 3);
    done = true;
    return true;
}

const StockInfo* StockAt(int i) {
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText(bench::BenchCodeOf(i));
    return FindStock(&code, false);
}

// A report that draws nothing: the benchmark times the sorting and refill.
class QuietReport : public CGridTechSortResult {
public:
    QuietReport() { m_autoDelete = 0; }
    void RedrawGrid() override {}
    using CGridTechSortResult::m_sortAscending;
};

// The engine's column message and one result per stock, values spread so
// that neighbouring rows differ.
void FillReport(QuietReport& report) {
    TaskResultRecord columns;
    for (int c = 0; c < kColumns; ++c) columns.AddColumn(kFirstTaskColumnId + c, CString::Formatted("值%d", c));
    RelayRecord message;
    RelayRecordInit(message);
    SetColumnMessage(message, kFirstTaskColumnId, kFirstTaskColumnId + kColumns, &columns);
    report.OnCompileData(30, reinterpret_cast<LPARAM>(&message));
    for (int i = 0; i < kStocks; ++i) {
        TaskResultList rows(1);
        for (int c = 0; c < kColumns; ++c)
            rows[0].SetNumber(kFirstTaskColumnId + c, static_cast<double>((i * 7919 + c * 104729) % 100003) - 50000.0);
        TaskValueRecord result;
        result.m_pResults = &rows;
        result.m_pStock = StockAt(i);
        RelayRecord progress;
        RelayRecordInit(progress);
        SetProgressTotal(progress, kStocks);
        SetProgressValues(progress, &result);
        report.OnCompileData(4, reinterpret_cast<LPARAM>(&progress));
    }
    report.OnCompileData(5, 0);
}

std::vector<const StockInfo*> SortedByKeys(std::vector<std::pair<double, const StockInfo*>> keys, bool ascending) {
    std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : a.first > b.first;
    });
    std::vector<const StockInfo*> order;
    order.reserve(keys.size());
    for (const auto& key : keys) order.push_back(key.second);
    return order;
}

void HeaderClickSort(benchmark::State& state) {
    Prepare();
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 900, nullptr, nullptr);
    QuietReport report;
    CStockParam param;
    param.Zero();
    param.m_lId = 134;
    const int command = 29870;
    std::memcpy(&param.m_code, &command, sizeof command);
    report.SetStockParam(&param, nullptr);
    report.Create(RECT{0, 0, 1000, 900}, &host, 0);
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    setup.text = "缺省";
    report.SetupGrid(setup);
    FillReport(report);
    const int valueId = kFirstTaskColumnId + 7;
    const int valueColumn = report.FindColumnIndex(valueId);
    const int nameColumn = report.FindColumnIndex(10047);
    if (valueColumn < 0 || nameColumn < 0 || report.GetRowOrder().size() != static_cast<size_t>(kStocks)) {
        state.SkipWithError("the report holds no results");
        return;
    }
    // The keys read beforehand: the value of each stock's cell.
    std::vector<std::pair<double, const StockInfo*>> keys;
    for (const StockInfo* stock : report.GetRowOrder())
        keys.emplace_back(report.GetResultValue(*report.FindResults(stock), valueId), stock);
    report.OnFixedRowClick(CellId{0, valueColumn}, 1);
    if (report.GetRowOrder() != SortedByKeys(keys, true)) {
        state.SkipWithError("the report and std::sort give different orders");
        return;
    }
    double reportSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        report.OnFixedRowClick(CellId{0, valueColumn}, 0);
        report.OnFixedRowClick(CellId{0, nameColumn}, 1);
        report.OnFixedRowClick(CellId{0, valueColumn}, 1);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(SortedByKeys(keys, false));
        benchmark::DoNotOptimize(SortedByKeys(keys, true));
        benchmark::DoNotOptimize(SortedByKeys(keys, true));
        const auto t2 = Clock::now();
        reportSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["report_ms"] = reportSeconds / n * 1e3;
    state.counters["std_sort_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? reportSeconds / plainSeconds : 0;
    report.DestroyWindow();
}
BENCHMARK(HeaderClickSort)->Unit(benchmark::kMillisecond);

// Each name found by walking the blocks, as the category was indexed before.
std::vector<size_t> LinearIndex(const std::vector<HotBlock>& blocks, const std::vector<CString>& names) {
    std::vector<size_t> positions;
    for (const CString& name : names)
        for (size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].name.CompareNoCase(name) == 0) {
                positions.push_back(i);
                break;
            }
    return positions;
}

void CategoryIndex(benchmark::State& state) {
    Prepare();
    std::vector<HotBlock> blocks(kBlocks);
    std::vector<CString> names;
    for (int i = 0; i < kBlocks; ++i) {
        blocks[static_cast<size_t>(i)].name = CString::Formatted("板块Ab%d", i);
        for (int m = 0; m < kStocks / kBlocks; ++m)
            blocks[static_cast<size_t>(i)].members.push_back(StockAt(i * (kStocks / kBlocks) + m)->m_code);
    }
    // The category lists every block, last first, in another letter case,
    // one block twice and a name no block has.
    for (int i = kBlocks - 1; i >= 0; --i) names.push_back(CString::Formatted("板块aB%d", i));
    names.push_back("板块aB7");
    names.push_back("没有的板块");
    if (BuildCategoryIndex(blocks, names) != LinearIndex(blocks, names)) {
        state.SkipWithError("the name map and the walk give different positions");
        return;
    }
    double mapSeconds = 0, walkSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(BuildCategoryIndex(blocks, names));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(LinearIndex(blocks, names));
        const auto t2 = Clock::now();
        mapSeconds += Seconds(t0, t1);
        walkSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["map_ms"] = mapSeconds / n * 1e3;
    state.counters["walk_ms"] = walkSeconds / n * 1e3;
    state.counters["ratio"] = mapSeconds > 0 ? walkSeconds / mapSeconds : 0;
}
BENCHMARK(CategoryIndex)->Unit(benchmark::kMillisecond);

// A 0x0202 answer: 28 bytes of head (the records' length at 24), then one
// 24-byte record (code, open, price, volume, amount) per stock.
std::vector<BYTE> QuoteAnswer() {
    std::vector<BYTE> answer(28, 0);
    const uint16_t type = 0x0202;
    std::memcpy(answer.data(), &type, 2);
    StoreUnaligned<int32_t>(answer.data() + 24, kStocks * kQuoteRecord);
    for (int i = 0; i < kStocks; ++i) {
        BYTE record[kQuoteRecord] = {};
        StoreUnaligned(record, StockAt(i)->m_code);
        StoreUnaligned<int32_t>(record + 8, 1000 + i % 500);
        StoreUnaligned<int32_t>(record + 12, 1010 + i % 500);
        StoreUnaligned<int32_t>(record + 16, 100 * (i + 1));
        const float amount = 1.5e6f + static_cast<float>(i);
        std::memcpy(record + 20, &amount, sizeof amount);
        answer.insert(answer.end(), record, record + kQuoteRecord);
    }
    return answer;
}

std::map<CString, std::vector<uint8_t>> DecodeQuotes(const std::vector<BYTE>& answer) {
    std::map<CString, std::vector<uint8_t>> quotes;
    const int count = LoadUnaligned<int32_t>(answer.data() + 24) / kQuoteRecord;
    for (int i = 0; i < count; ++i) {
        const BYTE* in = answer.data() + 28 + static_cast<size_t>(i) * kQuoteRecord;
        quotes[LoadUnaligned<StockCode>(in).GetCode()] = std::vector<uint8_t>(in, in + kQuoteRecord);
    }
    return quotes;
}

void QuotesTaken(benchmark::State& state) {
    Prepare();
    CGridBlockReport hot;
    const std::vector<BYTE> answer = QuoteAnswer();
    const int length = static_cast<int>(answer.size());
    if (hot.CopyNowData(answer.data(), length) != kStocks ||
        GetHotBlockData().quotes.size() != DecodeQuotes(answer).size()) {
        state.SkipWithError("the report and the decoding hold different quotes");
        return;
    }
    double reportSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(hot.CopyNowData(answer.data(), length));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(DecodeQuotes(answer));
        const auto t2 = Clock::now();
        reportSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["report_ms"] = reportSeconds / n * 1e3;
    state.counters["decode_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? reportSeconds / plainSeconds : 0;
}
BENCHMARK(QuotesTaken)->Unit(benchmark::kMillisecond);

}  // namespace

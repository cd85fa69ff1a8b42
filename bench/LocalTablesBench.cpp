// Quote column values against a loop reading the same fields, and the
// rebuild of the block-index and former-name tables from their files.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "bench/BenchSupport.h"
#include "data/BlockFileReaders.h"
#include "data/CodeTableUpdate.h"
#include "data/LocalCodeTables.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "data/StockInfo.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Time.h"

namespace {

constexpr int kStocks = 5000;
constexpr int kBlocks = 2000;
constexpr int kFormerKeys = 5000;
// Indexes 0 to 25 hold the figures that the columns read; index 26 is set separately and goes to
// GetLotSizeOfCode.
constexpr int kQuoteFields = 27;

using bench::BenchCodeOf;

// Does its work on the first call only, so each benchmark can call it first, whichever of them are
// selected to run.
void SetUpProgramFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    bench::ScratchProgramFolder("localtables-bench");
    bench::InstallBenchMarket(kStocks);

    files::CreateFolderTree(GetDirectory(DIR_BLOCK, 0).view());
    // These four bytes are the whole content of each block file, so the files list no members.
    const std::string marker(reinterpret_cast<const char*>(&kBlockFileMarker), 4);
    for (int b = 0; b < kBlocks; ++b) {
        char name[16];
        std::snprintf(name, sizeof name, "板块%04d", b);
        atomicfile::WriteFile(BlockMemberFilePath(name).view(), marker);
    }
    files::CreateFolderTree(GetDirectory(DIR_SETTING, 0).view());
    std::string oldNames = "[股票曾用名]\r\n";
    // With both counts at 5,000 each stock index serves as a key once; a kFormerKeys above kStocks
    // would make keys repeat. The first old name differs on each line, the second is the same on
    // all of them.
    for (int k = 0; k < kFormerKeys; ++k) oldNames += BenchCodeOf(k % kStocks) + "=旧名甲" + std::to_string(k) + ",旧名乙\r\n";
    atomicfile::WriteFile((GetDirectory(DIR_SETTING, 0) + "oldname.ini").view(), oldNames);
}

// 25 columns: seven prices and the eighteen order-book columns.
const int kColumns[] = {10048, 10049, 10053, 10054, 10055, 10056, 10059, 10104, 10105, 10106, 10107, 10108, 10109,
                        10110, 10111, 10112, 10113, 10114, 10115, 10116, 10117, 10118, 10119, 10120, 10121};

// The two vectors run in parallel: quotes[i] belongs to stocks[i]. The extra values stay zero and
// are only there to be passed to GetColumnValue.
struct QuoteSet {
    std::vector<const StockInfo*> stocks;
    std::vector<std::array<int32_t, kQuoteFields>> quotes;
    std::array<int32_t, 6> extra{};
};

const QuoteSet& Quotes() {
    // Built on the first call and kept until the program ends. The set-up has to come first, since
    // the market looked up below is installed by it; a null market leaves the set empty.
    static QuoteSet set = [] {
        SetUpProgramFolder();
        QuoteSet s;
        MarketInfo* market = GetMarketInfo(0x1100);
        for (int i = 0; market && i < market->GetStockCount(); ++i) {
            s.stocks.push_back(market->GetStock(i));
            std::array<int32_t, kQuoteFields> q{};
            // Gives values from 1000 to 1976, none of them zero, that vary with stock and field:
            // stock 40, field 1 gives 1240 + 7 = 1247, 1247 % 977 = 270, so 1270.
            for (int f = 0; f < kQuoteFields - 1; ++f) q[f] = 1000 + (i * 31 + f * 7) % 977;
            q[26] = 100;
            s.quotes.push_back(q);
        }
        return s;
    }();
    return set;
}

// The values read straight from the fields, as a caller without the
// column table would.
double DirectValue(const int32_t* q, const StockInfo& stock, double unit, double lot, int column) {
    switch (column) {
        case 10048: return q[0] / unit;
        case 10049: return q[3] / unit;
        case 10053: return q[1] / unit;
        case 10054: return q[2] / unit;
        case 10055: return q[6] / unit;
        case 10056: return q[16] / unit;
        case 10059: return stock.m_lPrevClose / unit;
        default: {
            // Maps the order-book columns to fields 8 to 25: 10104 gives 8 and 10121 gives 25.
            // Even columns are divided by the price unit and odd ones by the lot, so 10105 is q[9]
            // / lot.
            const int field = column - 10102 + 6;
            return column % 2 == 0 ? q[field] / unit : q[field] / lot;
        }
    }
}

// Adds stock by stock and column by column in the same order as SumDirectValues. Floating-point
// sums depend on the order, so changing one loop alone could break the exact comparison in
// BM_ColumnValues.
double SumColumnValues() {
    const QuoteSet& s = Quotes();
    double sum = 0;
    CEnvironment* env = GetEnvironment();
    for (size_t i = 0; i < s.stocks.size(); ++i)
        for (int column : kColumns) sum += env->GetColumnValue(s.quotes[i].data(), s.extra.data(), s.stocks[i], 100, 0, column);
    return sum;
}

double SumDirectValues() {
    const QuoteSet& s = Quotes();
    double sum = 0;
    for (size_t i = 0; i < s.stocks.size(); ++i) {
        // The lot depends on the stock, not on the column, so it is fetched once for all 25
        // columns.
        const double lot = GetLotSizeOfCode(&s.stocks[i]->m_code, static_cast<int16_t>(s.quotes[i][26]));
        for (int column : kColumns) sum += DirectValue(s.quotes[i].data(), *s.stocks[i], 100, lot, column);
    }
    return sum;
}

void BM_ColumnValues(benchmark::State& state) {
    // Compares once before timing starts, which also builds the quote set outside the timed loop.
    if (SumColumnValues() != SumDirectValues()) {
        state.SkipWithError("column values differ from the fields");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(SumColumnValues());
    // An item is one column value: 5,000 stocks x 25 columns make 125,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kStocks * static_cast<int64_t>(std::size(kColumns)));
}
BENCHMARK(BM_ColumnValues)->Unit(benchmark::kMillisecond);

void BM_DirectFieldLoop(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SumDirectValues());
    state.SetItemsProcessed(state.iterations() * kStocks * static_cast<int64_t>(std::size(kColumns)));
}
BENCHMARK(BM_DirectFieldLoop)->Unit(benchmark::kMillisecond);

void BM_BuildBlockIndexTable(benchmark::State& state) {
    // Called before the loop so that writing the block files is not timed.
    SetUpProgramFolder();
    for (auto _ : state) benchmark::DoNotOptimize(BuildBlockIndexTable(true));
    // Read after the loop, so it is the entry count left by the last rebuild.
    state.counters["entries"] = GetMarketInfo(kMarketBlockIndex)->GetStockCount();
}
BENCHMARK(BM_BuildBlockIndexTable)->Unit(benchmark::kMillisecond);

void BM_BuildFormerNameTable(benchmark::State& state) {
    SetUpProgramFolder();
    for (auto _ : state) benchmark::DoNotOptimize(BuildFormerNameTable(true));
    state.counters["entries"] = GetMarketInfo(kMarketFormerNames)->GetStockCount();
}
BENCHMARK(BM_BuildFormerNameTable)->Unit(benchmark::kMillisecond);

}  // namespace

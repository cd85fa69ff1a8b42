// The block combination's 开始计算 over two blocks of 3,000 stocks: each
// membership test reading the other block's file, against reading each
// block once and looking members up in its codes (what the dialog does).
// Both ways are checked to give the same stocks in the same order first.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/Environment.h"
#include "bench/BenchSupport.h"
#include "data/BlockCombination.h"
#include "data/BlockFileReaders.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kStocks = 4500;
constexpr int kMembers = 3000;
constexpr const char* kBlockA = "benchA";
constexpr const char* kBlockB = "benchB";

// Block A holds stocks 0-2999, block B stocks 1500-4499, each in its order.
void SetUpBlocks() {
    static bool done = false;
    if (done) return;
    done = true;
    bench::ScratchProgramFolder("blockcombination-bench");
    bench::InstallBenchMarket(kStocks);
    files::CreateFolderTree(GetDirectory(DIR_BLOCK, 0).view());
    MarketInfo* market = GetMarketInfo(0x1100);
    for (int block = 0; block < 2; ++block) {
        std::string bytes(reinterpret_cast<const char*>(&kBlockFileMarker), 4);
        for (int m = 0; m < kMembers; ++m)
            bytes.append(reinterpret_cast<const char*>(&market->GetStock(block * 1500 + m)->m_code), sizeof(StockCode));
        atomicfile::WriteFile(BlockMemberFilePath(block == 0 ? kBlockA : kBlockB).view(), bytes);
    }
}

std::vector<StockInfo*> Load(const char* name) {
    std::vector<StockInfo*> stocks;
    GetEnvironment()->LoadBlockFile(&stocks, name, FALSE, nullptr);
    return stocks;
}

bool Holds(const char* block, const StockInfo* stock) {
    return GetEnvironment()->LoadBlockFile(nullptr, block, TRUE, &stock->m_code) != 0;
}

// The combination with every membership test reading the block's file.
std::vector<StockInfo*> CombineReadingEachTest(int operation) {
    const std::vector<StockInfo*> a = Load(kBlockA), b = Load(kBlockB);
    std::vector<StockInfo*> result;
    switch (operation) {
    case kBlockUnion:
        result = a;
        for (StockInfo* stock : b)
            if (!Holds(kBlockA, stock)) result.push_back(stock);
        break;
    case kBlockDifference:
        for (StockInfo* stock : a)
            if (!Holds(kBlockB, stock)) result.push_back(stock);
        break;
    default:
        for (StockInfo* stock : b)
            if (Holds(kBlockA, stock)) result.push_back(stock);
        break;
    }
    return result;
}

// What the dialog does: each block read once.
std::vector<StockInfo*> CombineReadingOnce(int operation) {
    return CombineBlockMembers(Load(kBlockA), Load(kBlockB), operation, false);
}

void BM_CombineReadingEachTest(benchmark::State& state) {
    SetUpBlocks();
    const int operation = static_cast<int>(state.range(0));
    const std::vector<StockInfo*> expected = CombineReadingOnce(operation);
    if (expected.empty() || CombineReadingEachTest(operation) != expected) {
        state.SkipWithError("the two ways give different stocks");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(CombineReadingEachTest(operation));
    // The other way in this run, for the ratio.
    const auto start = bench::Clock::now();
    constexpr int kOnceRuns = 20;
    for (int i = 0; i < kOnceRuns; ++i) benchmark::DoNotOptimize(CombineReadingOnce(operation));
    const double once = bench::Seconds(start, bench::Clock::now()) / kOnceRuns;
    const auto eachStart = bench::Clock::now();
    benchmark::DoNotOptimize(CombineReadingEachTest(operation));
    const double each = bench::Seconds(eachStart, bench::Clock::now());
    state.counters["stocks"] = static_cast<double>(expected.size());
    state.counters["ratio_each_to_once"] = once > 0 ? each / once : 0;
}
BENCHMARK(BM_CombineReadingEachTest)->Arg(kBlockUnion)->Arg(kBlockDifference)->Arg(kBlockIntersection)
    ->Unit(benchmark::kMillisecond);

void BM_CombineReadingOnce(benchmark::State& state) {
    SetUpBlocks();
    const int operation = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(CombineReadingOnce(operation));
}
BENCHMARK(BM_CombineReadingOnce)->Arg(kBlockUnion)->Arg(kBlockDifference)->Arg(kBlockIntersection)
    ->Unit(benchmark::kMillisecond);

}  // namespace

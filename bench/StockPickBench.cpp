// 系统选股's row update for a price push: 1,500 result rows and a 0x0A02
// push of 1,000 records, each record's row found by the window's linear
// search over the rows' stocks, against a code-to-row map built once per
// push. Both ways are checked to find the same rows first.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/BenchMarket.h"
#include "bench/BenchSupport.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "dialogs/blocks/PimDlgSrvCondition.h"

namespace {

constexpr int kRows = 1500;
constexpr int kRecords = 1000;

struct Rows {
    std::vector<const StockInfo*> stocks;
    std::vector<StockCode> pushed;  // every third row's code, then codes no row holds
};

const Rows& SetUp() {
    static Rows rows;
    if (!rows.stocks.empty()) return rows;
    bench::AddStockMarket(kRows + kRecords, 10000);
    MarketInfo* market = GetMarketInfo(0x1100);
    for (int i = 0; i < kRows; ++i) rows.stocks.push_back(market->GetStock(i));
    for (int i = 0; i < kRecords; ++i) rows.pushed.push_back(bench::StockCodeOf(i < 500 ? i * 3 : kRows + i));
    return rows;
}

struct CodeKey {
    size_t operator()(const StockCode& c) const {
        size_t h = c.m_wMarket;
        for (char ch : std::string(reinterpret_cast<const char*>(&c) + sizeof c.m_wMarket, 6)) h = h * 131 + static_cast<unsigned char>(ch);
        return h;
    }
};
struct CodeEqual {
    bool operator()(const StockCode& a, const StockCode& b) const { return std::memcmp(&a, &b, sizeof a) == 0; }
};

// As the window does: a linear search per record.
std::vector<int> RowsLinear(const Rows& rows) {
    std::vector<int> found;
    found.reserve(rows.pushed.size());
    for (const StockCode& code : rows.pushed) found.push_back(PimDlgSrvCondition::FindResultRow(rows.stocks, code));
    return found;
}

// A map from code to the first row, built for the push.
std::vector<int> RowsByMap(const Rows& rows) {
    std::unordered_map<StockCode, int, CodeKey, CodeEqual> index;
    index.reserve(rows.stocks.size());
    for (size_t i = 0; i < rows.stocks.size(); ++i) index.emplace(rows.stocks[i]->m_code, static_cast<int>(i));
    std::vector<int> found;
    found.reserve(rows.pushed.size());
    for (const StockCode& code : rows.pushed) {
        const auto at = index.find(code);
        found.push_back(at == index.end() ? -1 : at->second);
    }
    return found;
}

void BM_PushRowsLinear(benchmark::State& state) {
    const Rows& rows = SetUp();
    const std::vector<int> expected = RowsByMap(rows);
    if (RowsLinear(rows) != expected || expected[1] != 3 || expected.back() != -1) {
        state.SkipWithError("the two ways find different rows");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(RowsLinear(rows));
    // The other way in this run, for the ratio.
    constexpr int kRuns = 20;
    const auto mapStart = bench::Clock::now();
    for (int i = 0; i < kRuns; ++i) benchmark::DoNotOptimize(RowsByMap(rows));
    const double map = bench::Seconds(mapStart, bench::Clock::now()) / kRuns;
    const auto linearStart = bench::Clock::now();
    for (int i = 0; i < kRuns; ++i) benchmark::DoNotOptimize(RowsLinear(rows));
    const double linear = bench::Seconds(linearStart, bench::Clock::now()) / kRuns;
    state.counters["ratio_linear_to_map"] = map > 0 ? linear / map : 0;
}
BENCHMARK(BM_PushRowsLinear)->Unit(benchmark::kMicrosecond);

void BM_PushRowsByMap(benchmark::State& state) {
    const Rows& rows = SetUp();
    for (auto _ : state) benchmark::DoNotOptimize(RowsByMap(rows));
}
BENCHMARK(BM_PushRowsByMap)->Unit(benchmark::kMicrosecond);

}  // namespace

// The price-level panel's accumulation: a day of 20,000 ticks over 400
// prices sorted into levels (binary search, insertion, snapshot of the
// extremes) against summing the same ticks per price and side into a
// std::map. Before timing, both are checked to give the same levels; the
// ratio is reported in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "app/Environment.h"
#include "bench/BenchSupport.h"
#include "chart/panels/DrawRStockPrice.h"
#include "frames/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr int kTicks = 20000;
constexpr int kPrices = 400;

struct Day {
    std::vector<BYTE> ticks = std::vector<BYTE>(static_cast<size_t>(kTicks) * kTickRecordSize, 0);
    Day() {
        int32_t cumulative = 0;
        uint32_t seed = 12345;
        for (int i = 0; i < kTicks; ++i) {
            seed = seed * 214013u + 2531011u;
            const int32_t price = 10000 + static_cast<int32_t>((seed >> 16) % kPrices) * 10;
            cumulative += 100 + static_cast<int32_t>((seed >> 8) % 900);
            BYTE* t = &ticks[static_cast<size_t>(i) * kTickRecordSize];
            StoreUnaligned<int32_t>(t + 4, price);
            StoreUnaligned<int32_t>(t + 8, cumulative);
            StoreUnaligned<int32_t>(t + 12, price - ((seed >> 4) % 3) * 10);
            StoreUnaligned<int32_t>(t + 16, price + ((seed >> 6) % 3) * 10);
        }
    }
};

// The same split summed into a map, highest price first.
std::map<int32_t, std::pair<int64_t, int64_t>, std::greater<>> SumIntoMap(const Day& day) {
    std::map<int32_t, std::pair<int64_t, int64_t>, std::greater<>> levels;
    int32_t last = 0;
    for (int i = 0; i < kTicks; ++i) {
        const BYTE* t = &day.ticks[static_cast<size_t>(i) * kTickRecordSize];
        const int32_t price = LoadUnaligned<int32_t>(t + 4), volume = LoadUnaligned<int32_t>(t + 8);
        const int32_t bid = LoadUnaligned<int32_t>(t + 12), ask = LoadUnaligned<int32_t>(t + 16);
        const int32_t delta = volume - last;
        last = volume;
        auto& level = levels[price];
        if (price == bid) level.first += delta;
        else if (price == ask) level.second += delta;
        else if (std::abs(price - bid) == std::abs(price - ask)) {
            level.first += delta / 2;
            level.second += delta / 2;
        } else if (std::abs(price - bid) < std::abs(price - ask)) level.first += delta;
        else level.second += delta;
    }
    return levels;
}

struct World {
    World() {
        static bench::OffscreenPlatform offscreen;
        AfxEnsureUiRuntime();
        GetEnvironment()->InitColorsAndFonts();
        stock.m_lPrevClose = 12000;
    }
    CFrameDataSinkBase sink;
    StockInfo stock;
    Day day;
};

World& TheWorld() {
    static World world;
    return world;
}

bool SameLevels(const CDrawRStockPrice& panel, const Day& day) {
    const auto expected = SumIntoMap(day);
    if (expected.size() != panel.Levels().size()) return false;
    size_t i = 0;
    for (const auto& [price, sides] : expected) {
        const PriceLevel& level = panel.Levels()[i++];
        if (level.price != price || level.sellVolume != sides.first || level.buyVolume != sides.second) return false;
    }
    return true;
}

void BM_LadderAccumulate(benchmark::State& state) {
    World& w = TheWorld();
    CDrawRStockPrice panel(CRect(0, 0, 300, 400), RECT{60, 30, 30, 40});
    panel.SetStock(&w.stock, 1, nullptr);
    panel.AccumulateTicks(w.day.ticks.data(), kTicks, true, nullptr, 0);
    if (!SameLevels(panel, w.day)) {
        state.SkipWithError("the panel's levels differ from the map's");
        return;
    }
    for (auto _ : state) {
        panel.AccumulateTicks(w.day.ticks.data(), kTicks, true, nullptr, 0);
        benchmark::DoNotOptimize(panel.m_nMaxVolume);
    }
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_LadderAccumulate)->Unit(benchmark::kMicrosecond);

void BM_MapSum(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) benchmark::DoNotOptimize(SumIntoMap(w.day));
    state.SetItemsProcessed(state.iterations() * kTicks);
}
BENCHMARK(BM_MapSum)->Unit(benchmark::kMicrosecond);

}  // namespace

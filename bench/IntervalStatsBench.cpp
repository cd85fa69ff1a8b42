// The interval statistics over a day's trades: one pass over 20,000 ticks
// with 200 big trades (directions, big-trade records, the texts shown)
// against a plain loop that sums the same volumes by direction. Both are
// first checked to give the same sums; the ratio is measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dialogs/tools/IntervalStatistics.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTicks = 20000;
constexpr int kBigEvery = kTicks / 200;
constexpr int kLot = 100;
constexpr int kThreshold = 500;

// Cumulative volumes; every hundredth trade is big (600 lots), the others
// 1-99 lots. Trades alternate between the bid and the ask by a fixed LCG.
std::vector<TickRecord> DayTicks() {
    std::vector<TickRecord> ticks(kTicks);
    uint32_t seed = 12345, volume = 0;
    for (int i = 0; i < kTicks; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t lots = i % kBigEvery == kBigEvery - 1 ? 600 : 1 + (seed >> 16) % 99;
        volume += lots * kLot;
        TickRecord& t = ticks[static_cast<size_t>(i)];
        t.time = static_cast<int16_t>(i * 240 / kTicks);
        t.price = 10000 + static_cast<int32_t>((seed >> 8) % 200);
        t.bid = (seed >> 20) & 1 ? t.price : t.price - 10;
        t.ask = t.bid + 10;
        t.volume = volume;
    }
    return ticks;
}

TickStatisticsInput Input() {
    TickStatisticsInput in;
    in.priceUnit = 1000;
    in.lotSize = kLot;
    in.threshold = kThreshold;
    in.tradingMinutes = 240;
    return in;
}

struct PlainSums {
    int64_t volumes[4]{};  // big 主买, small 主买, big 主卖, small 主卖
    int bigTrades = 0;
};

PlainSums SumPlainly(const std::vector<TickRecord>& ticks) {
    PlainSums sums;
    uint32_t previous = 0;
    for (const TickRecord& t : ticks) {
        const int64_t v = (static_cast<int64_t>(t.volume) - previous) / kLot;
        previous = t.volume;
        const bool big = v >= kThreshold;
        sums.volumes[(t.price == t.bid ? 0 : 2) + (big ? 0 : 1)] += v;
        sums.bigTrades += big ? 1 : 0;
    }
    return sums;
}

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void TickPassAgainstPlainSums(benchmark::State& state) {
    const std::vector<TickRecord> ticks = DayTicks();
    const TickStatisticsInput in = Input();
    const TickStatisticsResult checked = ComputeTickStatistics(ticks, in);
    const PlainSums plain = SumPlainly(ticks);
    for (int i = 0; i < 4; ++i)
        if (checked.volumes[i] != plain.volumes[i]) {
            state.SkipWithError("the statistics and the plain loop disagree");
            return;
        }
    if (static_cast<int>(checked.bigOrders.size()) != plain.bigTrades || plain.bigTrades != kTicks / kBigEvery) {
        state.SkipWithError("the big trades differ");
        return;
    }
    double passSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        TickStatisticsResult r = ComputeTickStatistics(ticks, in);
        benchmark::DoNotOptimize(r.volumes[0]);
        const auto t1 = Clock::now();
        PlainSums s = SumPlainly(ticks);
        benchmark::DoNotOptimize(s.volumes[0]);
        const auto t2 = Clock::now();
        passSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["statistics_us"] = passSeconds / n * 1e6;
    state.counters["plain_us"] = plainSeconds / n * 1e6;
    state.counters["ratio"] = plainSeconds > 0 ? passSeconds / plainSeconds : 0;
}
BENCHMARK(TickPassAgainstPlainSums)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

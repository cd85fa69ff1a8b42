// Scrolling a K-line figure: each step moves the window by one bar and the
// price object rescans the visible bars for the scale. Measured against a
// plain min/max loop over the same windows; both must give the same extremes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <vector>

#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/BarBuffer.h"

namespace {

constexpr int kBars = 20000;
constexpr int kSteps = 1000;

std::vector<BarRecord> DayBars() {
    std::vector<BarRecord> bars(kBars);
    uint32_t seed = 12345;
    int32_t close = 10000;
    for (int i = 0; i < kBars; ++i) {
        seed = seed * 1103515245u + 12345u;
        close += static_cast<int32_t>((seed >> 16) % 201) - 100;
        close = std::max(close, 1000);
        BarRecord& b = bars[i];
        b.m_dwDate = 19900101u + static_cast<uint32_t>(i);
        b.m_nOpen = close - 20;
        b.m_nClose = close;
        b.m_nHigh = close + static_cast<int32_t>((seed >> 8) % 80);
        b.m_nLow = close - 20 - static_cast<int32_t>((seed >> 4) % 80);
    }
    return bars;
}

struct Extremes {
    double max;
    double min;
};

// The same padded range as the price object, by hand.
Extremes PlainExtremes(const std::vector<BarRecord>& bars, int from, int to) {
    double high = INT_MIN, low = INT_MAX;
    for (int i = from; i < to; ++i) {
        high = std::max<double>(high, bars[i].m_nHigh);
        low = std::min<double>(low, bars[i].m_nLow);
    }
    high += (high - low) * 0.05;
    low -= (high - low) * 0.05;
    return {high, low};
}

void BM_ScrollStep(benchmark::State& state) {
    std::vector<BarRecord> bars = DayBars();
    CVqView host;
    CBarBuffer buffer;
    buffer.SetBars(bars.data(), kBars);
    buffer.m_nBarCount = kBars;
    CDrawTechKLine figure(CRect(0, 0, 1002, 400), CRect(0, 0, 0, 0), "KLINE", 10, nullptr);
    figure.SetHost(&host);
    figure.m_pBarBuffer = &buffer;
    figure.m_pBars = bars.data();
    figure.SetBarCount(kBars);
    CTechAnalysisObj* price = figure.GetTechIndicator();
    const int visible = figure.m_nVisibleCount;
    for (int step = 0; step < kSteps; step += 97) {
        figure.ScrollTo(nullptr, step, TRUE);
        Extremes plain = PlainExtremes(bars, step, std::min(step + visible, kBars));
        if (price->GetMax().m_dValue != plain.max || price->GetMin().m_dValue != plain.min) {
            state.SkipWithError("the figure and the plain loop disagree");
            return;
        }
    }
    using Clock = std::chrono::steady_clock;
    double figureSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int step = 0; step < kSteps; ++step) figure.ScrollTo(nullptr, step, FALSE);
        benchmark::DoNotOptimize(price->GetMax().m_dValue);
        const auto t1 = Clock::now();
        for (int step = 0; step < kSteps; ++step) {
            Extremes e = PlainExtremes(bars, step, std::min(step + visible, kBars));
            benchmark::DoNotOptimize(e);
        }
        const auto t2 = Clock::now();
        figureSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
        figure.ScrollTo(nullptr, kSteps + 1, FALSE);
    }
    state.counters["visible"] = visible;
    state.counters["figure_us_per_step"] = figureSeconds * 1e6 / (state.iterations() * kSteps);
    state.counters["plain_us_per_step"] = plainSeconds * 1e6 / (state.iterations() * kSteps);
    state.counters["ratio"] = figureSeconds / plainSeconds;
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond);

}  // namespace

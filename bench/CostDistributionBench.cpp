// The cost distribution per cursor move: CalcCostDistribution over a
// 5,000-bar window and DrawCostDistribution on a 600-row plot in the flame
// mode, into a memory DC. The same run paints the K-line figure's own frame
// (250 candles with the grid and axes) on the same DC, and reports the ratio
// of the two: the goal is a cursor move inside 4 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <vector>

#include "app/Environment.h"
#include "bench/PainterBenchOwner.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "chart/painter/CostDistribution.h"
#include "data/BarRecord.h"
#include "formula/DataSourceRecords.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

// The cost calculation is handed all 5,000 bars, while the K-line side draws only the last 250,
// indices 4750 to 4999.
constexpr int kBars = 5000;
constexpr int kVisible = 250;
// The painter's rectangle in SharedScene and the bitmap in the benchmark both derive from these:
// 1600 + 116 wide and 600 + 23 high. The two sums are written out separately, so a change to one
// margin must be made in both places.
constexpr int kWidth = 1600, kHeight = 600;

using painterbench::BenchOwner;

struct Scene {
    BenchOwner owner;
    std::vector<BarPosition> positions;
    KLineDrawState state;
    double low = 0, high = 0;
};

// Built on the first call and kept until the process ends. The library may run the benchmark
// function several times to settle the iteration count, and each run then works on the same bars,
// positions and option mask.
Scene& SharedScene() {
    static Scene* scene = [] {
        AfxEnsureUiRuntime();
        GetEnvironment()->InitColorsAndFonts();
        auto* made = new Scene;
        Scene& s = *made;
        // A fixed seed makes the bars the same in every run; next() yields 0 to 32767.
        uint32_t seed = 12345;
        auto next = [&] {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) & 0x7FFF);
        };
        // A random walk: each bar opens at the previous close and moves by -100 to 100, held
        // within 5000 to 15000. High and low reach at most 99 beyond the body, so a low never
        // falls under 4901.
        int close = 10000;
        for (int i = 0; i < kBars; ++i) {
            BarRecord b{};
            // The dates are only rising numbers, not calendar days: i = 31 gives 20000132.
            b.m_dwDate = 20000101 + i;
            b.m_nOpen = close;
            close = std::clamp(close + next() % 201 - 100, 5000, 15000);
            b.m_nClose = close;
            b.m_nHigh = std::max(b.m_nOpen, close) + next() % 100;
            b.m_nLow = std::min(b.m_nOpen, close) - next() % 100;
            b.m_dwVolume = static_cast<uint32_t>(1000 + next());
            s.owner.bars.push_back(b);
        }
        auto& p = s.owner.painter;
        p.SetRect(RECT{0, 0, kWidth + 66 + 50, kHeight + 23});
        p.SetDataWindow(0, 0, p.GetWidth(), p.GetHeight());
        // The rectangle must be set before the width is read here. With a width of 1600 each bar
        // gets 6.4 pixels, and the first one is centred 3.2 pixels right of the plot's left edge.
        const double step = static_cast<double>(p.GetWidth()) / kVisible;
        s.positions.assign(kVisible, BarPosition{});
        s.low = 1e18, s.high = -1e18;
        for (int i = 0; i < kVisible; ++i) {
            s.positions[static_cast<size_t>(i)].x = static_cast<float>(p.GetPlotRect().left + step * i + step / 2);
            const BarRecord& b = s.owner.bars[static_cast<size_t>(kBars - kVisible + i)];
            s.low = std::min<double>(s.low, b.m_nLow);
            s.high = std::max<double>(s.high, b.m_nHigh);
        }
        GetEnvironment()->ReplaceOptionMask(kMoveCostShown | kMoveCostOverlay | kMoveCostFlame);
        RefreshCostColours();
        GetMoveCostState()->fallbackWindow = kBars;
        return made;
    }();
    return *scene;
}

// The baseline frame. It uses the same value range as CursorMove, so both sides draw on one price
// scale.
void PaintKLine(Scene& s, CDC* dc) {
    auto& p = s.owner.painter;
    p.BeginDraw(dc);
    p.SetValueRange(s.low, s.high, -1.0, -1.0, 100, 2, -1);
    p.DrawGrid();
    p.DrawAxes();
    s.state.Reset();
    KLineBlock k;
    k.state = &s.state;
    k.positions = s.positions.data();
    k.positionCount = kVisible;
    k.bars = s.owner.bars.data();
    k.barCount = kBars;
    // The first bar is an index into the whole series, while the positions start at zero:
    // positions[0] belongs to bars[4750], as SharedScene paired them.
    k.first = kBars - kVisible;
    k.count = kVisible;
    // Six tenths of a bar's slot, cut to whole pixels: 3 for a width of 1600. The lower bound
    // keeps a bar visible when the slots get narrow.
    k.barWidth = std::max(1, static_cast<int>(p.GetWidth() / kVisible * 0.6));
    k.risePen = chartenv::Color(chartenv::kRiseLine);
    k.fallPen = chartenv::Color(chartenv::kFallLine);
    k.riseFill = chartenv::Color(chartenv::kRiseFill);
    k.fallFill = chartenv::Color(chartenv::kFallFill);
    p.DrawKLineBars(k);
    p.EndDraw();
}

// One cursor move: the distribution of the cursor bar, drawn; the time
// of the computation alone goes to calcSeconds.
int CursorMove(Scene& s, CDC* dc, int bar, double* calcSeconds = nullptr) {
    auto& p = s.owner.painter;
    p.BeginDraw(dc);
    p.SetValueRange(s.low, s.high, -1.0, -1.0, 100, 2, -1);
    const auto t0 = std::chrono::steady_clock::now();
    int ok = p.CalcCostDistribution(s.owner.bars.data(), kBars, GetMoveCostState(), bar, INT_MIN);
    if (calcSeconds) *calcSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // A failed calculation skips the drawing, but EndDraw still closes what BeginDraw opened.
    ok = ok && p.DrawCostDistribution(GetMoveCostState(), GetMoveCostColours(), p.GetPlotRect(), 10000);
    p.EndDraw();
    return ok;
}

void BM_CostDistributionPerCursorMove(benchmark::State& state) {
    Scene& s = SharedScene();
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(kWidth + 116, kHeight + 23, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bitmap);
    // An untimed move that proves the work is real: the calculation and drawing must succeed, and
    // the layer table must hold at least one row per pixel of the 600-pixel plot.
    if (!CursorMove(s, &mem, kBars - 1) || GetCostLayerTable().rows < kHeight) {
        state.SkipWithError("the distribution was not computed");
        return;
    }
    // Counts the draw calls of one move outside the timed loop. No calcSeconds is passed, so this
    // move does not enter the averages.
    CRecordingDC recording(kWidth + 116, kHeight + 23);
    CursorMove(s, &recording, kBars - 1);
    state.counters["draw_calls"] = static_cast<double>(recording.Calls().size());
    using Clock = std::chrono::steady_clock;
    double costSeconds = 0, klineSeconds = 0, calcSeconds = 0;
    int64_t moves = 0;
    int bar = kBars - 1;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(CursorMove(s, &mem, bar, &calcSeconds));
        // The pixel read uses the drawn result and lies inside the timed span; the K-line side
        // does the same, so both carry its cost.
        benchmark::DoNotOptimize(mem.GetPixel(10, 10));
        const auto t1 = Clock::now();
        PaintKLine(s, &mem);
        benchmark::DoNotOptimize(mem.GetPixel(10, 10));
        const auto t2 = Clock::now();
        costSeconds += std::chrono::duration<double>(t1 - t0).count();
        klineSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++moves;
        // The cursor walks from bar 4999 back to 4750 and then jumps to 4999 again, so consecutive
        // moves ask for different bars.
        bar = bar > kBars - kVisible ? bar - 1 : kBars - 1;
    }
    mem.SelectObject(old);
    // The library's own time covers both paints, so this counter is the one to hold against the 4
    // ms goal. calc_ms is a part of it, not an addition.
    state.counters["cost_ms"] = costSeconds * 1000 / moves;
    state.counters["calc_ms"] = calcSeconds * 1000 / moves;
    state.counters["kline_ms"] = klineSeconds * 1000 / moves;
    state.counters["ratio"] = costSeconds / klineSeconds;
}
BENCHMARK(BM_CostDistributionPerCursorMove)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

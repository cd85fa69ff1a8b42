// User drawings on a K-line figure of 2,500 day bars.
//
// Painting: the figure with 100 mixed tools painted into a memory DC, against
// the same figure without tools; the counter is what the tools add.
//
// Saving: one save of 50 drawings (archive, temporary file, flush to disk,
// rename), against writing the same bytes to a file that is already open.
// Both must leave the same bytes. A handle drag commits on every mouse move;
// when one save takes over 2 ms, the tools save during a drag at most every
// 200 ms and always on release (the save_ms counter shows which case holds).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/KLineBenchSupport.h"
#include "chart/drawing/DrawLineBase.h"
#include "chart/drawing/DrawingTools.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/figures/DrawToolFactory.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/BarBuffer.h"
#include "platform/FileSystem.h"
#include "platform/ui/Dc.h"

namespace {

constexpr int kBars = 2500;
constexpr int kWidth = 1002, kHeight = 400;
// Tools with two anchors and no dialog on placing.
constexpr int kCodes[] = {30084, 30085, 30086, 30087, 30088, 30089, 30093, 30094, 30095, 30096, 30097, 30099};

struct Scene {
    Scene() : bars(klinebench::DayBars(kBars)) {
        AfxEnsureUiRuntime();
        GetEnvironment()->InitColorsAndFonts();
        InstallDrawingTools();
        buffer.SetBars(bars.data(), kBars);
        buffer.m_nBarCount = kBars;
        figure = std::make_unique<CDrawTechKLine>(CRect(0, 0, kWidth, kHeight), CRect(0, 0, 0, 0), "KLINE", 10, nullptr);
        figure->SetHost(&host);
        figure->m_pBarBuffer = &buffer;
        figure->m_pBars = bars.data();
        figure->SetBarCount(kBars);
    }
    ~Scene() { Clear(); }

    // count tools spread over the plot, each placed on its own rectangle.
    void AddTools(int count) {
        const CRect plot(figure->GetPainterRect());
        for (int i = 0; i < count; ++i) {
            const int code = kCodes[static_cast<size_t>(i) % std::size(kCodes)];
            const int x = plot.left + 10 + (i * 37) % (plot.Width() - 120);
            const int y = plot.top + 10 + (i * 23) % (plot.Height() - 80);
            const CRect rect(x, y, x + 100, y + 60);
            CUserDrawing* tool = CreateDrawTool(code, CRect(), figure.get());
            if (!tool) continue;
            tool->SetTypeCode(code);
            tool->SetFigure(figure.get());
            tool->SetHost(&host);
            figure->m_drawings.push_back(tool);
            tool->SetRectOnHost(rect, &host);
        }
    }
    void Clear() {
        for (CUserDrawing* tool : figure->m_drawings) delete tool;
        figure->m_drawings.clear();
    }

    std::vector<BarRecord> bars;
    CVqView host;
    CBarBuffer buffer;
    std::unique_ptr<CDrawTechKLine> figure;
};

Scene& SharedScene() {
    static Scene scene;
    return scene;
}

void BM_PaintWithTools(benchmark::State& state) {
    Scene& s = SharedScene();
    s.Clear();
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bitmap);
    using Clock = std::chrono::steady_clock;
    double withSeconds = 0, withoutSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.figure->DrawContent(&mem, 0);
        benchmark::DoNotOptimize(mem.GetPixel(10, 10));
        const auto t1 = Clock::now();
        state.PauseTiming();
        if (s.figure->m_drawings.empty()) s.AddTools(100);
        state.ResumeTiming();
        const auto t2 = Clock::now();
        s.figure->DrawContent(&mem, 0);
        benchmark::DoNotOptimize(mem.GetPixel(10, 10));
        const auto t3 = Clock::now();
        withoutSeconds += std::chrono::duration<double>(t1 - t0).count();
        withSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.PauseTiming();
        s.Clear();
        state.ResumeTiming();
    }
    mem.SelectObject(old);
    const double frames = static_cast<double>(state.iterations());
    state.counters["with_tools_ms"] = withSeconds * 1000 / frames;
    state.counters["without_ms"] = withoutSeconds * 1000 / frames;
    state.counters["ratio"] = withSeconds / withoutSeconds;
}
BENCHMARK(BM_PaintWithTools)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SaveFiftyDrawings(benchmark::State& state) {
    Scene& s = SharedScene();
    s.Clear();
    s.AddTools(50);
    char folder[] = "/tmp/corvel-drawbench.XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string saved = std::string(folder) + "/600000,10,1.dawline";
    const std::string plain = std::string(folder) + "/plain.bin";
    if (!s.figure->ArchiveDrawings(saved.c_str(), FALSE)) {
        state.SkipWithError("the save failed");
        return;
    }
    std::string bytes;
    files::ReadAll(saved, bytes);
    FILE* out = std::fopen(plain.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fflush(out);
    std::string written;
    files::ReadAll(plain, written);
    if (bytes.empty() || written != bytes) {
        state.SkipWithError("the save and the plain write disagree");
        std::fclose(out);
        return;
    }
    using Clock = std::chrono::steady_clock;
    double saveSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        s.figure->ArchiveDrawings(saved.c_str(), FALSE);
        const auto t1 = Clock::now();
        std::rewind(out);
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fflush(out);
        const auto t2 = Clock::now();
        saveSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    std::fclose(out);
    std::remove(saved.c_str());
    std::remove(plain.c_str());
    rmdir(folder);
    s.Clear();
    const double saves = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["save_ms"] = saveSeconds * 1000 / saves;
    state.counters["plain_ms"] = plainSeconds * 1000 / saves;
    state.counters["ratio"] = saveSeconds / plainSeconds;
    state.counters["slow_save"] = saveSeconds * 1000 / saves > CDrawLineBase::SlowSaveMilliseconds() ? 1 : 0;
}
BENCHMARK(BM_SaveFiftyDrawings)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

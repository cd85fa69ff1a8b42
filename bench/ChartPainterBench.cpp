// One K-line figure painted whole per frame: 2,500 day bars (or the last 200)
// in a 1,600 x 600 plot with K-lines and four indicator lines, into a memory
// DC image. The same run counts the frame's drawing calls with a recording DC
// and times that many plain QPainter::drawLine calls on an image of the same
// size, as the floor a frame of that many primitives could cost.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Environment.h"
#include "bench/PainterBenchOwner.h"
#include "app/FormulaNumber.h"
#include "app/OutputLine.h"
#include "chart/painter/ChartEnvironment.h"
#include "chart/painter/ChartPainterEx.h"
#include "formula/DataSourceRecords.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

// Paints one synthetic K-line chart through the chart painter and times it against the same number
// of plain Qt lines. SharedScene builds the bars and four moving averages once, and both bar
// counts reuse them. LayOut must run before any painting, because it sets the painter's rectangle,
// the bar positions and the value range that PaintFrame reads. CountPrimitives sends the same
// PaintFrame to a recording DC, and its count sets how many lines DrawPlainLines draws in each
// timed pass.
constexpr int kBars = 2500;
// The painter's rectangle, the recording DC, the bitmap and the QImage each add 116 to the width
// and 23 to the height, giving 1716 x 623, so a change to those margins has to be made in all four
// places.
constexpr int kWidth = 1600, kHeight = 600;

using painterbench::BenchOwner;

// The bars and line values cover all kBars, while positions holds just the visible ones:
// positions[0] belongs to bar number first.
struct Scene {
    BenchOwner owner;
    std::vector<std::unique_ptr<COutputLine>> lines;
    std::vector<BarPosition> positions;
    KLineDrawState state;
    int first = 0, count = 0;
    double low = 0, high = 0;
};

// An own LCG (0..32767), so every run paints the same chart.
struct Lcg {
    uint32_t s = 12345;
    int Next() {
        // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
        // platform.
        s = s * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after very short
        // periods.
        return static_cast<int>((s >> 16) & 0x7FFF);
    }
};

Scene& SharedScene() {
    // The lambda runs on the first call only, and the scene is never deleted, so none of its parts
    // are destroyed at process exit.
    static Scene* scene = [] {
        AfxEnsureUiRuntime();
        GetEnvironment()->InitColorsAndFonts();
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        auto* made = new Scene;
        Scene& s = *made;
        Lcg rng;
        int close = 10000;
        for (int i = 0; i < kBars; ++i) {
            BarRecord b{};
            // The numbers only have to rise: they run from 20000101 to 20002600 and are not all
            // calendar dates.
            b.m_dwDate = 20000101 + i;
            b.m_nOpen = close;
            // Each close moves by -200 to 200 from the last one and stops at 1000, so the lowest
            // possible low is 1000 - 99 = 901.
            close = std::max(1000, close + rng.Next() % 401 - 200);
            b.m_nClose = close;
            b.m_nHigh = std::max(b.m_nOpen, close) + rng.Next() % 100;
            b.m_nLow = std::min(b.m_nOpen, close) - rng.Next() % 100;
            b.m_dwVolume = static_cast<uint32_t>(1000 + rng.Next());
            s.owner.bars.push_back(b);
        }
        for (int period : {5, 10, 20, 60}) {
            auto line = std::make_unique<COutputLine>();
            line->Reserve(kBars, 0);
            line->m_nCount = kBars;
            double sum = 0;
            for (int i = 0; i < kBars; ++i) {
                sum += s.owner.bars[static_cast<size_t>(i)].m_nClose;
                // A running sum keeps this linear: for period 5, bar 5 is added and bar 0 drops
                // out, leaving bars 1 to 5.
                if (i >= period) sum -= s.owner.bars[static_cast<size_t>(i - period)].m_nClose;
                // The first full average of period 5 is at index 4; the entries before it are
                // marked invalid.
                line->GetValues()[i] = i + 1 >= period ? sum / period : InvalidFormulaValue;
            }
            line->m_LineAttr = CLineAttr(RGB(255, 255, 0), 1, PS_SOLID);
            s.lines.push_back(std::move(line));
        }
        return made;
    }();
    return *scene;
}

void LayOut(Scene& s, int visible) {
    s.count = visible;
    s.first = kBars - visible;
    auto& p = s.owner.painter;
    p.SetRect(RECT{0, 0, kWidth + 66 + 50, kHeight + 23});
    p.SetDataWindow(0, 0, p.GetWidth(), p.GetHeight());
    // With a plot 1600 wide, 2500 bars get 0.64 pixels each and 200 bars get 8, and each position
    // is the middle of its slot.
    const double step = static_cast<double>(p.GetWidth()) / visible;
    s.positions.assign(static_cast<size_t>(visible), BarPosition{});
    // The start values lie outside any bar's prices, so the first visible bar replaces both, and
    // the range covers visible bars only.
    s.low = 1e18, s.high = -1e18;
    for (int i = 0; i < visible; ++i) {
        s.positions[static_cast<size_t>(i)].x = static_cast<float>(p.GetPlotRect().left + step * i + step / 2);
        const BarRecord& b = s.owner.bars[static_cast<size_t>(s.first + i)];
        s.low = std::min<double>(s.low, b.m_nLow);
        s.high = std::max<double>(s.high, b.m_nHigh);
    }
}

void PaintFrame(Scene& s, CDC* dc) {
    auto& p = s.owner.painter;
    // At 1600 wide, 200 bars give 8 * 0.6 = 4.8, cut to 4; with 2500 bars the result is 0 and the
    // lower limit makes it 1.
    const int barWidth = std::max(1, static_cast<int>(p.GetWidth() / s.count * 0.6));
    p.BeginDraw(dc);
    p.SetValueRange(s.low, s.high, -1.0, -1.0, 100, 2, -1);
    p.DrawGrid();
    p.DrawAxes();
    // The state lives in the scene across frames, so it is reset to make each frame start alike.
    s.state.Reset();
    KLineBlock k;
    k.state = &s.state;
    k.positions = s.positions.data();
    k.positionCount = s.count;
    // The bars are passed as the whole array with first as the offset, unlike the line values
    // below, whose pointer is already moved.
    k.bars = s.owner.bars.data();
    k.barCount = kBars;
    k.first = s.first;
    k.count = s.count;
    k.barWidth = barWidth;
    k.risePen = chartenv::Color(chartenv::kRiseLine);
    k.fallPen = chartenv::Color(chartenv::kFallLine);
    k.riseFill = chartenv::Color(chartenv::kRiseFill);
    k.fallFill = chartenv::Color(chartenv::kFallFill);
    p.DrawKLineBars(k);
    for (size_t n = 0; n < s.lines.size(); ++n) {
        OutputLineBlock b;
        b.positions = s.positions.data();
        b.positionCount = s.count;
        // Moved by first so that values[0] belongs to positions[0].
        b.values = s.lines[n]->GetValues() + s.first;
        b.valueCount = s.count;
        b.count = s.count;
        b.barWidth = static_cast<float>(barWidth);
        b.linePen = &s.lines[n]->m_LineAttr;
        b.lineIndex = static_cast<int>(n);
        p.DrawOutputLine(b);
    }
    p.EndDraw();
}

size_t CountPrimitives(Scene& s) {
    CRecordingDC rec(kWidth + 116, kHeight + 23);
    PaintFrame(s, &rec);
    return rec.Calls().size();
}

// The floor: that many short lines through QPainter on an image of the size.
void DrawPlainLines(QImage& image, size_t count) {
    QPainter painter(&image);
    painter.setPen(QColor(255, 60, 60));
    for (size_t i = 0; i < count; ++i) {
        // x runs over 0 to 1599 and y over 0 to 559, so a line ends at 589 at the lowest and none
        // is clipped.
        const int x = static_cast<int>(i % kWidth), y = static_cast<int>((i * 37) % (kHeight - 40));
        painter.drawLine(x, y, x, y + 30);
    }
}

void BM_ChartFrame(benchmark::State& state) {
    Scene& s = SharedScene();
    LayOut(s, static_cast<int>(state.range(0)));
    const size_t primitives = CountPrimitives(s);
    if (primitives == 0) {
        state.SkipWithError("the frame drew nothing");
        return;
    }
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(kWidth + 116, kHeight + 23, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bitmap);
    QImage image(kWidth + 116, kHeight + 23, QImage::Format_RGB32);
    using Clock = std::chrono::steady_clock;
    double painterSeconds = 0, qtSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PaintFrame(s, &mem);
        // Reading a pixel back inside the timed span makes the painted result count as used; the
        // Qt half does the same.
        benchmark::DoNotOptimize(mem.GetPixel(10, 10));
        const auto t1 = Clock::now();
        DrawPlainLines(image, primitives);
        benchmark::DoNotOptimize(image.pixel(10, 10));
        const auto t2 = Clock::now();
        // The benchmark's own time covers both halves of the pass, so the painter's cost has to be
        // read from painter_ms.
        painterSeconds += std::chrono::duration<double>(t1 - t0).count();
        qtSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
    }
    // The bitmap is declared after the DC and so destroyed first; it must be out of the DC by
    // then.
    mem.SelectObject(old);
    state.counters["primitives"] = static_cast<double>(primitives);
    state.counters["painter_ms"] = painterSeconds * 1000 / frames;
    state.counters["drawLine_ms"] = qtSeconds * 1000 / frames;
    // Above 1 the painter takes longer than the plain lines.
    state.counters["ratio"] = painterSeconds / qtSeconds;
}
BENCHMARK(BM_ChartFrame)->Arg(kBars)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

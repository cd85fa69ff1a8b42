// Cost of a rich tooltip against plain text: measuring and drawing a
// 20-line markup (bold, colours, a rule, tabs) against DrawText of the same
// lines without tags, and building the 400 x 300 texture of each noise
// effect. A tip should be ready within 10 ms of its show timer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/BenchSupport.h"
#include "controls/RichTooltip.h"
#include "platform/Random.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

const bench::OffscreenPlatform s_offscreen;

CString PlainLine(int i) {
    CString s;
    s.Format("Line %02d  price 12.%02d  volume %d", i, i * 3 % 100, 1000 + i * 37);
    return s;
}

CString Markup(bool tags) {
    CString text;
    if (tags) text += "<b><al_c>Quote</b></al><br><hr=100%><br>";
    for (int i = 0; i < 20; ++i) {
        if (tags) text.AppendFormat("<ct=0x%06X>", 0x1000 * i);
        text += PlainLine(i);
        if (tags) text += "<t></ct><b>x</b>";
        if (i < 19) text += "<br>";
    }
    return text;
}

struct Bitmap32 {
    explicit Bitmap32(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~Bitmap32() { dc.SelectObject(old); }
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

void MarkupAgainstDrawText(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no display platform");
        return;
    }
    Bitmap32 mem(600, 500);
    CRichTooltip tip;
    tip.m_lfBase.lfHeight = -12;
    tip.m_lfBase.lfWeight = 400;
    const CRect rect(0, 0, 600, 500);
    CFont base;
    base.CreateFontIndirect(&tip.m_lfBase);
    CFont* oldFont = mem.dc.SelectObject(&base);  // the plain side draws in the markup's base font
    // Both sides handle the same lines: without tags the markup's line
    // widths are the plain text extents.
    tip.RenderMarkup(&mem.dc, rect, Markup(false), true);
    for (int i = 0; i < 20; ++i)
        if (static_cast<LONG>(tip.m_lineWidths[static_cast<size_t>(i)]) != mem.dc.GetTextExtent(PlainLine(i)).cx) {
            mem.dc.SelectObject(oldFont);
            state.SkipWithError("markup and plain text measure differently");
            return;
        }
    const CString markup = Markup(true);
    double markupSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        tip.RenderMarkup(&mem.dc, rect, markup, true);
        tip.RenderMarkup(&mem.dc, rect, markup, false);
        benchmark::DoNotOptimize(mem.dc.GetPixel(0, 0));
        const auto t1 = Clock::now();
        for (int i = 0; i < 20; ++i) {
            CRect line(0, i * 16, 600, i * 16 + 16);
            mem.dc.GetTextExtent(PlainLine(i));
            mem.dc.DrawText(PlainLine(i), &line, DT_LEFT | DT_SINGLELINE);
        }
        benchmark::DoNotOptimize(mem.dc.GetPixel(0, 0));
        const auto t2 = Clock::now();
        markupSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    mem.dc.SelectObject(oldFont);
    const double n = static_cast<double>(state.iterations());
    state.counters["markup_ms"] = markupSeconds / n * 1e3;
    state.counters["drawtext_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? markupSeconds / plainSeconds : 0;
}
BENCHMARK(MarkupAgainstDrawText)->Unit(benchmark::kMillisecond);

void Texture(benchmark::State& state) {
    const int effect = static_cast<int>(state.range(0));
    CRichTooltip tip;
    SeedRandom(1);
    for (auto _ : state) {
        tip.BuildTexture(CRect(0, 0, 400, 300), effect, 8, 5, RGB(255, 255, 225), RGB(0, 128, 0), RGB(0, 0, 255));
        benchmark::DoNotOptimize(tip.m_texture.GetBits());
    }
}
BENCHMARK(Texture)->DenseRange(7, 15)->Unit(benchmark::kMillisecond);

}  // namespace

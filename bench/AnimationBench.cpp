// The animated picture's cost per shown frame: composing a frame onto the
// surface and disposing of it (the player thread's work), against the one
// copy of the surface to the window that every shown frame costs anyway
// (the paint). A 60-frame 200 x 50 GIF at 10 ms delays, which plays at the
// 100 ms floor; the share of a core is the per-frame work over that wait.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "controls/AnimatedPicture.h"
#include "controls/ChatRichEd.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "tests/support/GifBytes.h"

namespace {

using bench::Clock;
using bench::Seconds;

const bench::OffscreenPlatform s_offscreen;

std::string SixtyFrames() {
    std::vector<COLORREF> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(RGB(i, 255 - i, (i * 7) & 0xFF));
    std::vector<testsupport::GifFrameSpec> frames;
    for (int f = 0; f < 60; ++f) {
        testsupport::GifFrameSpec spec;
        spec.width = 200, spec.height = 50, spec.delay = 1, spec.disposal = f % 2 ? 2 : 1;
        spec.transparentIndex = 0;
        spec.indexes.resize(200 * 50);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 200; ++x)
                spec.indexes[static_cast<size_t>(y * 200 + x)] = static_cast<uint8_t>((x + y + f * 3) % 40 == 0 ? 0 : (x + f) & 0xFF);
        frames.push_back(std::move(spec));
    }
    return testsupport::GifBytes(200, 50, palette, frames);
}

void AnimationFrame(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no display platform");
        return;
    }
    const std::string gif = SixtyFrames();
    CAnimatedPicture picture;
    if (!picture.LoadFromMemory(gif.data(), gif.size()) || picture.GetFrameCount() != 60) {
        state.SkipWithError("the GIF did not load its 60 frames");
        return;
    }
    CDC screen;
    CBitmap target;
    screen.CreateCompatibleDC(nullptr);
    target.CreateBitmap(200, 50, 1, 32, nullptr);
    CBitmap* old = screen.SelectObject(&target);
    double frameSeconds = 0, blitSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        picture.RenderCurrentFrame();
        picture.AdvanceFrame();
        const auto t1 = Clock::now();
        // The paint: the surface copied under its lock, then one BitBlt.
        CBitmap surface;
        surface.FromImageData(picture.CopySurface());
        CDC mem;
        mem.CreateCompatibleDC(&screen);
        CBitmap* was = mem.SelectObject(&surface);
        screen.BitBlt(0, 0, 200, 50, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(was);
        benchmark::DoNotOptimize(screen.GetPixel(0, 0));
        const auto t2 = Clock::now();
        frameSeconds += Seconds(t0, t1);
        blitSeconds += Seconds(t1, t2);
    }
    screen.SelectObject(old);
    const double n = static_cast<double>(state.iterations());
    const double waitSeconds = CAnimatedPicture::FrameWaitMs(1) / 1000.0;
    state.counters["frame_us"] = frameSeconds / n * 1e6;
    state.counters["blit_us"] = blitSeconds / n * 1e6;
    state.counters["ratio"] = blitSeconds > 0 ? frameSeconds / blitSeconds : 0;
    state.counters["core_percent"] = (frameSeconds + blitSeconds) / n / waitSeconds * 100;
}
BENCHMARK(AnimationFrame)->Unit(benchmark::kMicrosecond);

// One line appended to a chat edit that holds 125,000 characters (so each
// append also trims 50,000 and the text is refilled), against the same line
// appended to an empty one.
void ChatAppend(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no display platform");
        return;
    }
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr);
    CChatRichEd full, empty;
    full.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{0, 0, 400, 180}, &host, 1);
    empty.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{0, 200, 400, 380}, &host, 2);
    full.m_bTimeStamp = empty.m_bTimeStamp = 0;
    std::string line;
    for (int i = 0; i < 40; ++i) line += "行情";
    line += "\n";  // 81 characters
    std::string bulk;
    for (int i = 0; i < 1543; ++i) bulk += line;  // 124,983 characters
    double fullSeconds = 0, emptySeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        full.ClearText();
        full.AppendText(bulk.c_str(), RGB(0, 0, 0));
        full.AppendText(line.c_str(), RGB(0, 0, 0));  // 125,064: the next append trims
        empty.ClearText();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        full.AppendText(line.c_str(), RGB(200, 0, 0));
        const auto t1 = Clock::now();
        empty.AppendText(line.c_str(), RGB(200, 0, 0));
        const auto t2 = Clock::now();
        fullSeconds += Seconds(t0, t1);
        emptySeconds += Seconds(t1, t2);
    }
    // Both appended the same line; the full one also lost its oldest 50,000.
    if (full.GetTextLength() != 125064 + 81 - 50000 || empty.GetTextLength() != 81) {
        state.SkipWithError("the appends did not give the expected lengths");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["full_us"] = fullSeconds / n * 1e6;
    state.counters["empty_us"] = emptySeconds / n * 1e6;
    state.counters["ratio"] = emptySeconds > 0 ? fullSeconds / emptySeconds : 0;
    host.DestroyWindow();
}
BENCHMARK(ChatAppend)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

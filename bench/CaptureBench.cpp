// The screen capture's mouse-move step over a 3840 x 2160 screen: the dialog
// repaints from its cached picture and draws the tracker (and the info box
// while the button is down), against one copy of the whole picture, which
// is what a capture would cost per move if it took a new picture of the
// screen each time. Both are first checked to give the same pixels (a
// repaint without a selection is the picture); the ratio is reported from
// the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchSupport.h"
#include "dialogs/data/CatchScreenDlg.h"
#include "platform/ui/Dc.h"
#include "platform/ui/ScreenPicture.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

struct BenchScreen : IScreenPictureService {
    ImageData picture;
    BenchScreen() {
        picture.width = kWidth;
        picture.height = kHeight;
        picture.argb.resize(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.argb[static_cast<size_t>(y) * kWidth + x] =
                    0xFF000000u | static_cast<uint32_t>((x * 7) & 0xFF) << 16 | static_cast<uint32_t>((y * 3) & 0xFF) << 8 |
                    static_cast<uint32_t>((x + y) & 0xFF);
        SetScreenPictureService(this);
    }
    ~BenchScreen() override { SetScreenPictureService(nullptr); }
    ImageData Grab() override { return picture; }
};

// A memory DC of the screen's size to paint into.
struct Canvas {
    CBitmap bitmap;
    CDC dc;
    CBitmap* old = nullptr;
    Canvas() {
        ImageData blank;
        blank.width = kWidth;
        blank.height = kHeight;
        blank.argb.assign(static_cast<size_t>(kWidth) * kHeight, 0xFF000000u);
        bitmap.FromImageData(blank);
        dc.CreateCompatibleDC(nullptr);
        old = dc.SelectObject(&bitmap);
    }
    ~Canvas() { dc.SelectObject(old); }
};

// One move of a selection being drawn: the rectangle follows the mouse and
// the dialog's picture is painted again.
void MoveStep(CCatchScreenDlg& capture, CDC& dc, int step) {
    capture.Tracker().m_rect.SetRect(401, 301, 1400 + step % 200, 900 + step % 100);
    capture.PaintCapture(&dc);
}

bool SamePixels(CCatchScreenDlg& capture, Canvas& canvas, const ImageData& copy) {
    capture.Tracker().Clear();
    capture.PaintCapture(&canvas.dc);
    canvas.dc.SelectObject(canvas.old);
    const ImageData painted = canvas.bitmap.GetImageData();
    canvas.old = canvas.dc.SelectObject(&canvas.bitmap);
    return painted.width == copy.width && painted.height == copy.height && painted.argb == copy.argb;
}

void BM_CaptureMouseMoveStep(benchmark::State& state) {
    AfxEnsureUiRuntime();
    BenchScreen screen;
    CCatchScreenDlg capture(nullptr);
    Canvas canvas;
    const ImageData copy = screen.picture;
    if (!SamePixels(capture, canvas, copy)) {
        state.SkipWithError("the repaint does not show the picture");
        return;
    }
    int step = 0;
    for (auto _ : state) MoveStep(capture, canvas.dc, ++step);
    // The whole-picture copy in this run, for the ratio.
    constexpr int kRuns = 20;
    const auto moveStart = bench::Clock::now();
    for (int i = 0; i < kRuns; ++i) MoveStep(capture, canvas.dc, ++step);
    const double move = bench::Seconds(moveStart, bench::Clock::now()) / kRuns;
    const auto copyStart = bench::Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        ImageData again = screen.picture;
        benchmark::DoNotOptimize(again.argb.data());
    }
    const double whole = bench::Seconds(copyStart, bench::Clock::now()) / kRuns;
    state.counters["ratio_move_to_copy"] = whole > 0 ? move / whole : 0;
}
BENCHMARK(BM_CaptureMouseMoveStep)->Unit(benchmark::kMillisecond);

void BM_CopyWholePicture(benchmark::State& state) {
    BenchScreen screen;
    for (auto _ : state) {
        ImageData again = screen.picture;
        benchmark::DoNotOptimize(again.argb.data());
    }
}
BENCHMARK(BM_CopyWholePicture)->Unit(benchmark::kMillisecond);

}  // namespace

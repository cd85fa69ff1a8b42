// A hover repaint of the report tab strip: 80 tabs and 10 fixed items on a
// strip 1,000 pixels wide, laid out and drawn into a memory DC as every mouse
// move repaints it, against drawing the same 90 captions with DrawText on the
// same memory DC. First checks that every caption the strip draws is one of
// the 90; the counters give µs per paint of each and their ratio, measured in
// the same run.
#include <benchmark/benchmark.h>

#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "bars/tabs/NuvCoolTab.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1000, kHeight = 24, kTabs = 80, kFixed = 10;

struct Fixture {
    CWnd parent;
    CNuvCoolTab strip{kTabBottom | kTabDarkFill};
    CFont font;
    std::vector<CString> captions;

    Fixture() {
        if (!AfxEnsureUiRuntime()) std::exit(1);
        parent.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, kWidth, 100, nullptr, nullptr);
        strip.Create(&parent, WS_CHILD | WS_VISIBLE, 1);
        strip.MoveWindow(0, 0, kWidth, kHeight);
        font.CreatePointFont(90, "宋体");
        strip.SetTabFont(&font);
        for (int i = 0; i < kFixed; ++i) {
            CString caption;
            caption.Format("固定%d", i);
            strip.InsertItem(kCoolTabFixedStart, 0, caption, i, 0);
            captions.push_back(caption);
        }
        for (int i = 0; i < kTabs; ++i) {
            CString caption;
            caption.Format("板块%02d", i);
            strip.InsertItem(0, i, caption, -1, i);
            captions.push_back(caption);
        }
        strip.SetCurSel(40, TRUE);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void PaintStrip(Fixture& f, CDC& dc, int move) {
    f.strip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200 + move % 600, 10));
    f.strip.DrawTo(&dc);
}

void PaintCaptions(Fixture& f, CDC& dc) {
    CFont* old = dc.SelectObject(&f.font);
    dc.FillSolidRect(0, 0, kWidth, kHeight, 0x484848);
    const int step = kWidth / static_cast<int>(f.captions.size());
    for (size_t i = 0; i < f.captions.size(); ++i) {
        CRect rect(static_cast<int>(i) * step, 0, static_cast<int>(i + 1) * step, kHeight);
        dc.DrawText(f.captions[i], &rect, DT_SINGLELINE | DT_NOPREFIX | DT_CENTER | DT_VCENTER);
    }
    dc.SelectObject(old);
}

// Every caption the strip draws is one of the 90.
void CheckSameCaptions(Fixture& f) {
    CRecordingDC recording(kWidth, kHeight);
    f.strip.DrawTo(&recording);
    const std::set<CString> known(f.captions.begin(), f.captions.end());
    int drawn = 0;
    for (const DcRecord& call : recording.CallsOf("DrawText")) {
        if (!known.count(call.text)) {
            std::fprintf(stderr, "the strip drew an unknown caption\n");
            std::exit(1);
        }
        ++drawn;
    }
    if (drawn < kFixed) {
        std::fprintf(stderr, "the strip drew too few captions: %d\n", drawn);
        std::exit(1);
    }
}

template <typename Paint>
double MicrosecondsPerPaint(int rounds, Paint paint) {
    const auto start = Clock::now();
    for (int i = 0; i < rounds; ++i) paint(i);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / rounds;
}

void BM_TabStripHoverRepaint(benchmark::State& state) {
    Fixture& f = Shared();
    CheckSameCaptions(f);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    memory.SelectObject(&bitmap);
    double strip = 0, plain = 0;
    for (auto _ : state) {
        strip = MicrosecondsPerPaint(200, [&](int i) { PaintStrip(f, memory, i); });
        plain = MicrosecondsPerPaint(200, [&](int) { PaintCaptions(f, memory); });
    }
    state.counters["strip_us"] = strip;
    state.counters["drawtext_us"] = plain;
    state.counters["ratio"] = plain > 0 ? strip / plain : 0;
}
BENCHMARK(BM_TabStripHoverRepaint)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

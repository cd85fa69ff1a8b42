// Page view costs with fake chart objects: painting a page of 10 figures and
// 200 drawn objects whole and against a 50 x 50 clip box (the small repaint
// must cost what its box holds), the hit test of one mouse move over 200
// objects, and one answer fanned out over a 3 x 3 set of linked pages of 10
// objects each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "bench/BenchSupport.h"
#include "app/PacketRecords.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "frames/ChildFrame.h"
#include "comm/CommDll.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

// Built during static initialization, so it is in place before the first TheScene() call, made
// inside a running benchmark, creates the app and its windows.
const bench::OffscreenPlatform s_offscreen;

// Stands in for a chart object and counts what reaches it: paints through a counter shared by the
// whole page, answers in its own field. `drawn` must point to a live counter before the object is
// painted; PaintedPage sets it.
struct Counting : CVqDrawObj {
    long* drawn = nullptr;
    long answers = 0;
    void DrawContent(CDC* dc, int) override {
        ++*drawn;
        // One tiny fill keeps the object's own cost small, so the timing shows mainly the page's
        // walk and clipping.
        dc->FillSolidRect(0, 0, 1, 1, 0);
    }
    void OnData(const CommNotify*, CVqView*) override { ++answers; }
};

// Main window, page frame and pages live for the whole program.
struct Scene {
    CWinApp app{"bench"};
    CMDIFrameWnd* main = nullptr;
    CVqChildFrame* frame = nullptr;
    bool ok = false;
    // Each early return leaves `ok` false, and the benchmarks test it before they ask for a page,
    // because Page() needs the finished frame as parent.
    Scene() {
        CCompDll::SetMissingLibraryAction(nullptr);
        CCommDll::SetMissingLibraryAction([](const char*) {});
        if (!AfxEnsureUiRuntime()) return;
        main = new CMDIFrameWnd;
        if (!main->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 900))) return;
        app.m_pMainWnd = main;
        frame = new CVqChildFrame;
        ok = frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 800), main);
    }
    // The caller gets a raw pointer and ends the page with DestroyWindow(). The default rectangle
    // matches the 1000 x 700 recording DCs.
    CViewCutPage* Page(int id, CRect rect = CRect(0, 0, 1000, 700)) {
        auto* page = new CViewCutPage;
        page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, frame, id);
        return page;
    }
};
Scene& TheScene() {
    static Scene scene;
    return scene;
}

// 10 figures across the page and 200 small objects on a 20 x 10 grid.
CViewCutPage* PaintedPage(long* drawn) {
    CViewCutPage* page = TheScene().Page(10);
    for (int i = 0; i < 210; ++i) {
        auto o = std::make_unique<Counting>();
        o->drawn = drawn;
        // Figures are 68 high at a pitch of 70, so i = 3 spans y 210 to 278. The small ones are 20
        // x 20: i = 64 is column 4, row 3, at (200, 210).
        o->m_rect = i < 10 ? CRect(0, i * 70, 1000, i * 70 + 68) : CRect((i % 20) * 50, (i / 20) * 70, (i % 20) * 50 + 20, (i / 20) * 70 + 20);
        page->AddObject(std::move(o));
    }
    return page;
}

void PaintClipped(benchmark::State& state) {
    if (!TheScene().ok) return state.SkipWithError("no display platform");
    long drawn = 0;
    CViewCutPage* page = PaintedPage(&drawn);
    CRecordingDC whole(1000, 700), box(1000, 700);
    // Three of PaintedPage's rectangles meet this box: figures 2 (y 140 to 208) and 3 (y 210 to
    // 278), and small object 64. Column 5 starts at x = 250, just past the edge.
    box.IntersectClipRect(200, 200, 250, 250);
    double wholeSeconds = 0, boxSeconds = 0;
    long wholeDrawn = 0, boxDrawn = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        page->OnDraw(&whole);
        const auto t1 = Clock::now();
        // Read before the box paint can change the count.
        wholeDrawn = page->ObjectsDrawn();
        page->OnDraw(&box);
        const auto t2 = Clock::now();
        boxDrawn = page->ObjectsDrawn();
        wholeSeconds += Seconds(t0, t1);
        boxSeconds += Seconds(t1, t2);
        // Cleared outside both timed spans, so the recordings neither grow from pass to pass nor
        // weigh on the ratio.
        whole.ClearRecords();
        box.ClearRecords();
    }
    state.counters["objects_whole"] = static_cast<double>(wholeDrawn);
    state.counters["objects_box"] = static_cast<double>(boxDrawn);
    // Both sums cover the same passes, so no division by the iteration count is needed: 200 us
    // against 20 us gives 10.
    state.counters["whole_over_box"] = boxSeconds > 0 ? wholeSeconds / boxSeconds : 0;
    page->DestroyWindow();
}
BENCHMARK(PaintClipped)->Unit(benchmark::kMicrosecond);

void HitTestPerMove(benchmark::State& state) {
    if (!TheScene().ok) return state.SkipWithError("no display platform");
    long drawn = 0;
    CViewCutPage* page = PaintedPage(&drawn);
    int x = 0;
    for (auto _ : state) {
        // 7 shares no factor with 1000, so x visits all 1000 columns before repeating; x = 301
        // gives y = 903 % 700 = 203.
        x = (x + 7) % 1000;
        benchmark::DoNotOptimize(page->HitTest(page->DeviceToLogical(CPoint(x, (x * 3) % 700))));
    }
    page->DestroyWindow();
}
BENCHMARK(HitTestPerMove);

void AnswerFanOut(benchmark::State& state) {
    if (!TheScene().ok) return state.SkipWithError("no display platform");
    // Three frame views, each with a partner and a child pane: nine pages.
    std::vector<CViewCutPage*> pages;
    for (int i = 0; i < 3; ++i) {
        CViewCutPage* view = TheScene().Page(100 + i);
        CViewCutPage* partner = TheScene().Page(200 + i);
        CViewCutPage* pane = TheScene().Page(300 + i);
        // Partner and pane leave the frame's page views first and are then linked to their view.
        TheScene().frame->RemovePageView(partner->GetSafeHwnd());
        TheScene().frame->RemovePageView(pane->GetSafeHwnd());
        view->SetPartnerView(partner);
        view->AddChildPane(pane);
        pages.insert(pages.end(), {view, partner, pane});
    }
    for (CViewCutPage* p : pages) {
        for (int k = 0; k < 10; ++k) p->AddObject(std::make_unique<Counting>());
        p->m_pCurrentCut = p->m_objects.front();
    }
    CommNotify notify;
    for (auto _ : state)
        pages.front()->SendMessage(g_uMsgCommData, 0, reinterpret_cast<LPARAM>(&notify));
    long reached = 0;
    // The cast holds because only Counting objects were added. Just the first page is summed: one
    // answer per object and send gives 1.
    for (const auto& o : pages.front()->m_objects) reached += static_cast<Counting*>(o)->answers;
    state.counters["answers_per_object"] = state.iterations() ? static_cast<double>(reached) / 10 / state.iterations() : 0;
    for (CViewCutPage* p : pages) p->DestroyWindow();
}
BENCHMARK(AnswerFanOut);

}  // namespace

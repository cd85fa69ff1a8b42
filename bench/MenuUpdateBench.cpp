// The idle update pass of the main menu's items: 150 items (100 of the main
// menu's commands from 29794 and 50 of the quote, indicator and tool menus
// from 28752) updated through the main window's routing with a K-line page
// in front, against a frame whose update handlers of the same ranges do
// nothing (the routing alone). Both passes must route every item to the
// page frame. Also reports the allocations of one real pass.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "app/StockParam.h"
#include "app/ui/PluginLibraries.h"
#include "bench/CountedAllocations.h"
#include "comm/CommDll.h"
#include "frames/VqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"


namespace {

// A page frame that counts the updates routed to it.
class CountingFrame : public CVqChildFrame {
public:
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        if (code == CN_UPDATE_COMMAND_UI) ++routed;
        return CVqChildFrame::OnCmdMsg(id, code, extra, info);
    }
    int routed = 0;
};

// The same frame with update handlers of the two ranges that do nothing.
class EmptyUpdateFrame : public CountingFrame {
    DECLARE_MESSAGE_MAP()
public:
    void OnNothing(CCmdUI*) {}
};
BEGIN_MESSAGE_MAP(EmptyUpdateFrame, CountingFrame)
    ON_UPDATE_COMMAND_UI_RANGE(ID_PAGE_MENU_FIRST, ID_PAGE_MENU_LAST, OnNothing)
    ON_UPDATE_COMMAND_UI_RANGE(28752, 28901, OnNothing)
END_MESSAGE_MAP()

struct Item : CCmdUI {
    explicit Item(UINT id) { m_nID = id; }
};

std::vector<UINT> ItemIds() {
    std::vector<UINT> ids;
    for (UINT id = ID_PAGE_MENU_FIRST; ids.size() < 100; ++id) ids.push_back(id);
    for (UINT id = 28752; ids.size() < 150; ++id) ids.push_back(id);
    return ids;
}

// A main window with one page frame (real or with empty handlers) showing a
// page in K-line mode.
struct Window {
    explicit Window(bool empty) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        AfxEnsureUiRuntime();
        CCompDll::SetMissingLibraryAction(nullptr);
        CCommDll::SetMissingLibraryAction([](const char*) {});
        main = new CMDIFrameWnd;
        main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768));
        app.m_pMainWnd = main;
        frame = empty ? new EmptyUpdateFrame : new CountingFrame;
        frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700), main);
        main->MDIActivate(frame);
        page = new CViewCutPage;
        page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), frame, 100);
        CStockParam request;
        request.Zero();
        request.m_lId = 105;
        request.m_lKind = 6;
        request.m_code.m_wMarket = 0x1101;
        request.m_code.SetCodeText("600000");
        page->SetPageRequest(request);
        page->m_nContentKind = 4;
        frame->m_hCurrentPage = page->GetSafeHwnd();
    }
    ~Window() {
        app.m_pMainWnd = nullptr;
        main->DestroyWindow();
    }
    // One idle pass; the number of items a handler took.
    int Pass(const std::vector<UINT>& ids) {
        int handled = 0;
        for (UINT id : ids) {
            Item item(id);
            handled += item.DoUpdate(main, TRUE) ? 1 : 0;
        }
        return handled;
    }
    CWinApp app{"menu update bench"};
    CMDIFrameWnd* main = nullptr;
    CountingFrame* frame = nullptr;
    CViewCutPage* page = nullptr;
};

// Both passes route every item through the main window to the page frame.
void CheckBothReachTheFrame(Window& real, Window& empty, const std::vector<UINT>& ids) {
    real.frame->routed = empty.frame->routed = 0;
    real.Pass(ids);
    empty.Pass(ids);
    if (real.frame->routed != static_cast<int>(ids.size()) || empty.frame->routed != real.frame->routed) {
        std::fprintf(stderr, "items routed differ: real %d, empty %d of %zu\n", real.frame->routed,
                     empty.frame->routed, ids.size());
        std::abort();
    }
}

void BM_IdleUpdatePass(benchmark::State& state) {
    const std::vector<UINT> ids = ItemIds();
    Window real(false);
    Window empty(true);
    CheckBothReachTheFrame(real, empty, ids);
    const long before = g_allocations.load();
    real.Pass(ids);
    const long allocations = g_allocations.load() - before;
    double realSeconds = 0, emptySeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(real.Pass(ids));
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(empty.Pass(ids));
        auto t2 = std::chrono::steady_clock::now();
        realSeconds += std::chrono::duration<double>(t1 - t0).count();
        emptySeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double passes = static_cast<double>(state.iterations());
    state.counters["real_us"] = realSeconds / passes * 1e6;
    state.counters["empty_us"] = emptySeconds / passes * 1e6;
    state.counters["ratio"] = emptySeconds > 0 ? realSeconds / emptySeconds : 0;
    state.counters["allocs_per_pass"] = static_cast<double>(allocations);
}
BENCHMARK(BM_IdleUpdatePass)->Unit(benchmark::kMicrosecond);

}  // namespace

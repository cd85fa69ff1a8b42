// The K-line page's cross cursor per move: 100 moves of the keyboard cursor
// over a 1920 x 1080 page with three figures (KLINE with MA, VOL, MACD) and
// 5,000 day bars, each one erasing and drawing the cursor lines and the two
// label boxes on the page's window, against one full paint of the page's
// objects in the same run (ratio; the goal is a move under 4 ms). Before
// timing, the run checks that a move leaves the cursor on its bar with the
// bar's date in the time label, and that the paint drew the candles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/KLineBenchSupport.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "chart/special/DrawLabelBox.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Wnd.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 1920, kHeight = 1080, kBars = 5000, kMoves = 100;
constexpr UINT kLeft = 37, kRight = 39;

class BenchWindow : public CWnd {
public:
    BenchWindow() { CreateEx(0, nullptr, "page", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr); }
    ~BenchWindow() override { DestroyWindow(); }
};

// A host with a real window, so the cursor draws as on a page view.
class WindowHost : public CVqView {
public:
    CWnd* GetWindowObject() const override { return &window; }
    HWND GetWindow() const override { return window.GetSafeHwnd(); }
    void GetClientRect(CRect& out) const override { out = CRect(0, 0, kWidth, kHeight); }
    BOOL IsChartKind(const CStockParam&) override { return TRUE; }
    mutable BenchWindow window;
};

struct Page {
    Page() {
        klinebench::TheLibrary();
        stock.m_code.m_wMarket = 0x1101;
        stock.m_code.SetCodeText("600000");
        KLinePageArgs args;
        args.host = &host;
        args.stock = &stock;
        page = std::make_unique<CCutTechAnalysis>(args);
        page->OnInitialUpdate(&host, 1);
        page->SetRectOnHost(CRect(0, 0, kWidth, kHeight), &host);
        bars = klinebench::DayBars(kBars);
        page->MergeBars(*page->m_pMainBuffer, bars.data(), kBars, &host, FALSE, 1);
    }
    WindowHost host;
    StockInfo stock{};
    std::unique_ptr<CCutTechAnalysis> page;
    std::vector<BarRecord> bars;
};

void BM_CrossCursorMove(benchmark::State& state) {
    Page p;
    CCutTechAnalysis& page = *p.page;
    auto* main = dynamic_cast<CDrawTechKLine*>(page.GetMainFigure());
    if (!main || page.GetFigures().size() < 3) {
        state.SkipWithError("the page has no three figures");
        return;
    }
    page.OnKey(kLeft, 1, 0, &p.host);
    const int start = page.m_nCursorBar;
    page.OnKey(kLeft, 1, 0, &p.host);
    CString expected;
    uint32_t date = 0;
    if (page.m_nCursorBar != start - 1 || !main->GetBarDate(page.m_nCursorBar, date) || !page.m_pTimeLabel ||
        page.m_pTimeLabel->m_strText != page.FormatCursorDate(date)) {
        state.SkipWithError("a move did not put the cursor and its label on the bar");
        return;
    }
    CRecordingDC paint(kWidth, kHeight);
    for (CVqDrawObj* object : p.host.GetObjectList())
        if (object->IsVisible()) object->DrawContent(&paint, 0);
    if (paint.Calls().empty()) {
        state.SkipWithError("the page painted nothing");
        return;
    }
    double moveSeconds = 0, paintSeconds = 0;
    int64_t moves = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kMoves; ++i) page.OnKey(i < kMoves / 2 ? kLeft : kRight, 1, 0, &p.host);
        const auto t1 = Clock::now();
        for (CVqDrawObj* object : p.host.GetObjectList())
            if (object->IsVisible()) object->DrawContent(&paint, 0);
        const auto t2 = Clock::now();
        paint.ClearRecords();
        moveSeconds += std::chrono::duration<double>(t1 - t0).count();
        paintSeconds += std::chrono::duration<double>(t2 - t1).count();
        moves += kMoves;
    }
    state.counters["move_ms"] = moveSeconds * 1e3 / static_cast<double>(moves);
    state.counters["page_paint_ms"] = paintSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = (moveSeconds / static_cast<double>(moves)) /
                              (paintSeconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CrossCursorMove)->Unit(benchmark::kMillisecond);

}  // namespace

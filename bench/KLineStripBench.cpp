// The K-line page's scroll strip: one mouse move of a thumb drag over 5,000
// day bars in four panels (the step every figure takes plus one page paint),
// against scrolling every figure to the same bar directly plus the same
// paint. Both must leave the figures on the same first bar. The thumb keeps
// up with the mouse while a move stays well under 16 ms (60 moves a second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/KLineBenchSupport.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "platform/ui/Dc.h"

namespace {

using Clock = std::chrono::steady_clock;

class QuietHost : public CVqView {
public:
    void GetClientRect(CRect& out) const override { out = CRect(0, 0, 1920, 1080); }
};

void ScrollEveryFigure(CCutTechAnalysis& page, int first) {
    for (CVqDrawObj* object : page.GetFigures())
        if (auto* figure = dynamic_cast<CDrawTechKLine*>(object)) figure->ScrollTo(nullptr, first, FALSE);
}

void Paint(QuietHost& host, CRecordingDC& dc) {
    for (CVqDrawObj* object : host.GetObjectList())
        if (object->IsVisible()) object->DrawContent(&dc, 0);
    dc.ClearRecords();
}

void BM_StripDrag(benchmark::State& state) {
    klinebench::TheLibrary();
    QuietHost host;
    StockInfo stock{};
    stock.m_code.m_wMarket = 0x1101;
    stock.m_code.SetCodeText("600000");
    KLinePageArgs args;
    args.host = &host;
    args.stock = &stock;
    auto page = std::make_unique<CCutTechAnalysis>(args);
    page->OnInitialUpdate(&host, 1);
    page->SetRectOnHost(CRect(0, 0, 1920, 1080), &host);
    const std::vector<BarRecord> bars = klinebench::DayBars(5000);
    page->MergeBars(*page->m_pMainBuffer, bars.data(), 5000, &host, FALSE, 1);
    IndicatorCommand kdj;
    kdj.m_nKind = 20;
    kdj.m_pFormula = GetEnvironment()->FindFormulaExpression("KDJ", 1);
    page->ApplyIndicator(4098, &kdj);
    if (page->m_groups.size() != 4) {
        state.SkipWithError("the page does not show four panels");
        return;
    }
    auto* bottom = dynamic_cast<CDrawTechKLine*>(page->m_pBottomFigure);
    const CRect strip = page->GetScrollStripRect();
    const CRect thumb = page->GetOverviewRect(bottom->GetBoundsRect(), bottom->GetPainter()->GetMargins(),
                                              bottom->m_nFirstBar, bottom->LastVisibleBar());
    const float perPixel = page->BarsPerPixel(strip, thumb);
    CRecordingDC dc(1920, 1080);

    // 200 moves of 2 pixels to the left, then back, both ways alike.
    constexpr int kMoves = 200;
    const int start = 2000;
    ScrollEveryFigure(*page, start);
    for (int i = 0; i < kMoves; ++i) page->StepScrollThumb(0, -2, 0, perPixel);
    const int dragged = bottom->m_nFirstBar;
    ScrollEveryFigure(*page, start);
    int direct = start;
    for (int i = 0; i < kMoves; ++i) ScrollEveryFigure(*page, direct -= static_cast<int>(std::lround(2 * perPixel)));
    if (bottom->m_nFirstBar != dragged || page->m_pMainFigure->m_nFirstBar != dragged) {
        state.SkipWithError("the drag and the direct scroll disagree");
        return;
    }

    double dragSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        ScrollEveryFigure(*page, start);
        const auto t0 = Clock::now();
        for (int i = 0; i < kMoves; ++i) {
            page->StepScrollThumb(0, -2, 0, perPixel);
            Paint(host, dc);
        }
        const auto t1 = Clock::now();
        ScrollEveryFigure(*page, start);
        int first = start;
        const auto t2 = Clock::now();
        for (int i = 0; i < kMoves; ++i) {
            ScrollEveryFigure(*page, first -= static_cast<int>(std::lround(2 * perPixel)));
            Paint(host, dc);
        }
        const auto t3 = Clock::now();
        dragSeconds += std::chrono::duration<double>(t1 - t0).count();
        directSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double moves = static_cast<double>(state.iterations()) * kMoves;
    state.counters["drag_ms_per_move"] = dragSeconds * 1e3 / moves;
    state.counters["direct_ms_per_move"] = directSeconds * 1e3 / moves;
    state.counters["ratio"] = dragSeconds / directSeconds;
}
BENCHMARK(BM_StripDrag)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

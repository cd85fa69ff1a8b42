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

#include "app/Environment.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaLibraryAccess.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionTable.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<BarRecord> DayBars(int n) {
    std::vector<BarRecord> bars(static_cast<size_t>(n));
    uint32_t seed = 12345;
    int32_t close = 10000;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        close = std::max(close + static_cast<int32_t>((seed >> 16) % 201) - 100, 1000);
        BarRecord& b = bars[static_cast<size_t>(i)];
        // One bar a day from 1990; the month and day stay valid.
        b.m_dwDate = static_cast<uint32_t>((1990 + i / 336) * 10000 + (i / 28 % 12 + 1) * 100 + i % 28 + 1);
        b.m_nOpen = close - 20;
        b.m_nClose = close;
        b.m_nHigh = close + static_cast<int32_t>((seed >> 8) % 80);
        b.m_nLow = close - 20 - static_cast<int32_t>((seed >> 4) % 80);
        b.m_dwVolume = 1000 + (seed >> 20) % 5000;
        b.m_nAmount = static_cast<int32_t>(b.m_dwVolume) * 10;
    }
    return bars;
}

struct Library {
    Library() {
        AfxEnsureUiRuntime();
        GetEnvironment()->InitColorsAndFonts();
        SetValueAllocators(FormulaValueAlloc, FormulaValueFree);
        RegisterBuiltinFunctions(&functions);
        library = new CExpressionMap;
        CExpressionMap* shared[3] = {library, nullptr, functions};
        SetSharedObjects(shared, 3);
        InstallFormulaLibraryHooks();
        GetEnvironment()->m_pFormulaMap1 = library;
        Add("MA", "MA5:MA(CLOSE,5);MA10:MA(CLOSE,10);MA20:MA(CLOSE,20);", CExpression::kOverMainFigure);
        Add("VOL", "VOLUME:VOL,VOLSTICK;MAVOL1:MA(VOLUME,5);", 0);
        Add("MACD", "DIF:EMA(CLOSE,12)-EMA(CLOSE,26);DEA:EMA(DIF,9);MACD:(DIF-DEA)*2,COLORSTICK;", 0);
        Add("KDJ", "RSV:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;K:SMA(RSV,3,1);D:SMA(K,3,1);", 0);
    }
    void Add(const char* name, const char* text, DWORD flags) {
        auto* formula = new CExpression;
        formula->SetName(name);
        formula->m_byType = CExpression::kIndicator;
        formula->CompileSource(text);
        formula->AddFlags(flags);
        formula->m_wPeriodMask = 0x3FE;
        auto* value = new CExpValue;
        value->SetValuePtr(formula);
        CString key;
        key.Format("1%s", name);
        library->AddFormulaValue(key, value);
    }
    CExpressionMap* functions = nullptr;
    CExpressionMap* library = nullptr;
};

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
    static Library library;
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
    const std::vector<BarRecord> bars = DayBars(5000);
    page->MergeBars(*page->m_pMainBuffer, bars.data(), 5000, &host, FALSE, 1);
    IndicatorCommand kdj;
    kdj.m_nKind = 20;
    kdj.m_pFormula = library.library ? GetEnvironment()->FindFormulaExpression("KDJ", 1) : nullptr;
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
    for (int i = 0; i < kMoves; ++i) ScrollEveryFigure(*page, direct -= static_cast<int>(std::lround(-2 * -perPixel)));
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

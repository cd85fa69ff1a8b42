// The K-line page's hot paths.
//
// Live quote: a quote through ApplyRealtimeRecord on 5,000 day bars with
// KLINE, MA, VOL, MACD and two overlay buffers, against the figures'
// recomputation alone over the same bars (the same notification the page
// hands them). Both must leave the same MA values.
//
// Merge: MergeBars of 300 bars into 20,000 held ones (half of them
// overlapping), against a stable sort plus dedup of the same records. Both
// must give the same series.
//
// Paint: the whole page at 1920 x 1080 with 20,000 bars at zoom levels 0 and
// 11, against the figures' own paints summed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "app/BarTime.h"
#include "app/Environment.h"
#include "app/OutputLine.h"
#include "chart/figures/DrawTechKLine.h"
#include "chart/framework/VqView.h"
#include "chart/pages/BarMerge.h"
#include "bench/KLineBenchSupport.h"
#include "chart/regions/CutTechAnalysis.h"
#include "formula/CExpValue.h"
#include "formula/CExpression.h"
#include "formula/CExpressionMap.h"
#include "formula/CVqDataSource.h"
#include "formula/FormulaLibrary.h"
#include "formula/FormulaLibraryAccess.h"
#include "formula/FormulaValues.h"
#include "formula/functions/FunctionTable.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

using Clock = std::chrono::steady_clock;

using klinebench::DayBars;
using klinebench::TheLibrary;

// A host that draws nothing on its own and keeps no redraw list.
class QuietHost : public CVqView {
public:
    void GetClientRect(CRect& out) const override { out = CRect(0, 0, 1920, 1080); }
};

// A page built as the cut factory builds it, with count day bars merged in
// and two overlay buffers holding the same bars.
struct Page {
    explicit Page(int count) {
        TheLibrary();
        stock.m_code.m_wMarket = 0x1101;
        stock.m_code.SetCodeText("600000");
        KLinePageArgs args;
        args.host = &host;
        args.stock = &stock;
        page = std::make_unique<CCutTechAnalysis>(args);
        page->OnInitialUpdate(&host, 1);
        page->SetRectOnHost(CRect(0, 0, 1920, 1080), &host);
        bars = DayBars(count);
        page->MergeBars(*page->m_pMainBuffer, bars.data(), count, &host, FALSE, 1);
        for (int i = 1; i <= 2; ++i) {
            auto overlay = std::make_unique<CBarBuffer>();
            StockCode code = stock.m_code;
            code.SetCodeText(i == 1 ? "600001" : "600002");
            overlay->Init(page.get(), static_cast<int16_t>(i), &code);
            overlay->SetBars(bars.data(), count);
            overlay->m_nBarCount = count;
            if (CDrawTechKLine* figure = page->CreateFigure("KLINE", overlay.get(), 0, FALSE, FALSE, TRUE)) {
                figure->m_pBars = overlay->GetBars();
                figure->SetBarCount(count);
                page->MoveFigureToGroup(kMainKLineKey, figure->GetId(), FALSE);
            }
            page->m_barBuffers.push_back(std::move(overlay));
        }
        page->m_pMainBuffer->m_dwLastTotalVolume = 1;
    }
    const COutputLine* MaLine() const {
        for (CVqDrawObj* object : page->GetFigures())
            if (auto* f = dynamic_cast<CDrawTechKLine*>(object); f && f->HasIndicator("MA") && f->GetTechIndicator())
                return f->GetTechIndicator()->GetLine(0);
        return nullptr;
    }
    QuietHost host;
    StockInfo stock{};
    std::unique_ptr<CCutTechAnalysis> page;
    std::vector<BarRecord> bars;
};

std::vector<BYTE> QuoteBody(int32_t last, uint32_t volume) {
    std::vector<BYTE> body(112, 0);
    const int32_t open = last - 10, high = last + 30, low = last - 30;
    const float amount = static_cast<float>(volume) * 10.0f;
    std::memcpy(body.data(), &open, 4);
    std::memcpy(body.data() + 4, &high, 4);
    std::memcpy(body.data() + 8, &low, 4);
    std::memcpy(body.data() + 12, &last, 4);
    std::memcpy(body.data() + 16, &volume, 4);
    std::memcpy(body.data() + 20, &amount, 4);
    return body;
}

// The figures of the main buffer recomputed over its bars, as the page's
// live path hands them the bars.
void RecomputeAlone(Page& p) {
    IndicatorDataNotification n;
    n.m_nKind = kWholeDataKind;
    n.m_nCount = p.page->m_pMainBuffer->m_nBarCount;
    n.m_pBars = p.page->m_pMainBuffer->GetBars();
    n.m_pSource = p.page->m_pDataSource;
    for (CVqDrawObj* object : p.page->GetFigures())
        if (auto* f = dynamic_cast<CDrawTechKLine*>(object); f && f->m_pBarBuffer == p.page->m_pMainBuffer) {
            f->m_tLastRecalc = 0;
            f->OnIndicatorData(n, &p.host, TRUE, -1);
        }
}

void ResetThrottle(Page& p) {
    for (CVqDrawObj* object : p.page->GetFigures())
        if (auto* f = dynamic_cast<CDrawTechKLine*>(object)) f->m_tLastRecalc = 0;
}

void BM_LiveQuote(benchmark::State& state) {
    Page p(5000);
    CBarBuffer& buffer = *p.page->m_pMainBuffer;
    const uint32_t lastDate = p.bars.back().m_dwDate;
    std::vector<BYTE> common(24, 0);
    // Quote times on the last bar's day: the quote updates that bar.
    const int64_t day = BarTimeToCTime(lastDate, 0, -1, -1).GetTime();
    const int32_t t = static_cast<int32_t>(day + 36000);
    std::memcpy(common.data() + 20, &t, 4);

    // Both ways give the same MA values.
    uint32_t volume = 10;
    ResetThrottle(p);
    p.page->ApplyRealtimeRecord(buffer, QuoteBody(p.bars.back().m_nClose + 50, volume += 10).data(), 30, &p.host,
                                common.data());
    const COutputLine* ma = p.MaLine();
    if (!ma || ma->GetCount() < 5000) {
        state.SkipWithError("no MA line");
        return;
    }
    const double live = ma->GetValues()[4999].m_dValue;
    RecomputeAlone(p);
    if (ma->GetValues()[4999].m_dValue != live) {
        state.SkipWithError("the live path and the recomputation disagree");
        return;
    }
    double pageSeconds = 0, aloneSeconds = 0;
    int32_t price = p.bars.back().m_nClose;
    for (auto _ : state) {
        ResetThrottle(p);
        const auto t0 = Clock::now();
        p.page->ApplyRealtimeRecord(buffer, QuoteBody(price += 3, volume += 10).data(), 30, &p.host, common.data());
        const auto t1 = Clock::now();
        RecomputeAlone(p);
        const auto t2 = Clock::now();
        pageSeconds += std::chrono::duration<double>(t1 - t0).count();
        aloneSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["page_ms_per_quote"] = pageSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["figures_ms"] = aloneSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = pageSeconds / aloneSeconds;
}
BENCHMARK(BM_LiveQuote)->Unit(benchmark::kMillisecond);

// Sorted and deduplicated by date, held first among equal dates, a new bar
// replacing a held one only with the server flag.
std::vector<BarRecord> ReferenceMerge(const std::vector<BarRecord>& held, const std::vector<BarRecord>& fresh) {
    std::vector<BarRecord> all = held;
    all.insert(all.end(), fresh.begin(), fresh.end());
    std::stable_sort(all.begin(), all.end(), [](const BarRecord& a, const BarRecord& b) { return a.m_dwDate < b.m_dwDate; });
    std::vector<BarRecord> out;
    for (const BarRecord& b : all) {
        if (!out.empty() && out.back().m_dwDate == b.m_dwDate) {
            if (b.m_dwFlags & kBarFlagFromServer) out.back() = b;
        } else {
            out.push_back(b);
        }
        out.back().m_dwFlags &= ~kBarFlagFromServer;
    }
    return out;
}

void BM_MergeBars(benchmark::State& state) {
    const std::vector<BarRecord> held = DayBars(20000);
    std::vector<BarRecord> fresh = DayBars(300, 19850);
    for (BarRecord& b : fresh) b.m_dwFlags = kBarFlagFromServer;
    CBarBuffer buffer;
    auto load = [&] {
        buffer.SetSecondBars(held.data(), 20000);
        buffer.m_nSecondCount = 20000;
    };
    load();
    MergeIntoSecondSeries(buffer, fresh.data(), 300);
    const std::vector<BarRecord> want = ReferenceMerge(held, fresh);
    if (buffer.m_nSecondCount != static_cast<int>(want.size()) ||
        std::memcmp(buffer.GetSecondBars(), want.data(), want.size() * sizeof(BarRecord)) != 0) {
        state.SkipWithError("the merge and the reference disagree");
        return;
    }
    double mergeSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        load();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        MergeIntoSecondSeries(buffer, fresh.data(), 300);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ReferenceMerge(held, fresh));
        const auto t2 = Clock::now();
        mergeSeconds += std::chrono::duration<double>(t1 - t0).count();
        referenceSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["merge_ms"] = mergeSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["reference_ms"] = referenceSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = mergeSeconds / referenceSeconds;
}
BENCHMARK(BM_MergeBars)->Unit(benchmark::kMillisecond);

void BM_PagePaint(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Page p(20000);
    p.page->ChangeZoom(level - 11, &p.host, TRUE);
    CRecordingDC dc(1920, 1080);
    double pageSeconds = 0, figureSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (CVqDrawObj* object : p.host.GetObjectList())
            if (object->IsVisible()) object->DrawContent(&dc, 0);
        const auto t1 = Clock::now();
        for (CVqDrawObj* object : p.page->GetFigures())
            if (object->IsVisible()) object->DrawContent(&dc, 0);
        const auto t2 = Clock::now();
        dc.ClearRecords();
        pageSeconds += std::chrono::duration<double>(t1 - t0).count();
        figureSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["page_ms"] = pageSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["figures_ms"] = figureSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["ratio"] = pageSeconds / figureSeconds;
}
BENCHMARK(BM_PagePaint)->Arg(0)->Arg(11)->Unit(benchmark::kMillisecond);

}  // namespace

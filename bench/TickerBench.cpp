// The scrolling ticker with 200 block stocks of 8 columns: one scroll tick
// (the step and the repaint of the content through its off-screen buffer)
// against one BitBlt of the content area; a 0x0A03 answer of 200 records
// through the ticker (each record's columns formatted and its item redrawn
// into the strip) against formatting the same columns alone. Each pair is
// checked first (the painted content is the strip at the offset; the
// items hold the texts formatted alone); the counters give both times and
// their ratio, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/PacketRecords.h"
#include "bars/DynNewsSettings.h"
#include "bars/DynNewsWnd.h"
#include "bench/BenchSupport.h"
#include "data/StockInfo.h"
#include "platform/ui/Dc.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

const bench::OffscreenPlatform s_offscreen;
constexpr int kStocks = 200;
constexpr int kBody = 112;
const UINT kColumns[] = {10047, 10049, 10050, 10057, 10052, 10051, 10048, 10053};

// The main window: the block's stocks, price unit 1000 and 2 decimals.
class BlockMain : public CWnd {
public:
    std::vector<const StockInfo*> block;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        static const UINT compileData = RegisterWindowMessage("Compile Data");
        if (message == compileData) {
            if (wParam == 80) reinterpret_cast<DynNewsBlockQuery*>(lParam)->stocks = block;
            if (wParam == 0x10002) return 1000;
            if (wParam == 0x10003) return 2;
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

struct Scene {
    BlockMain main;
    CWnd host;
    CDynNewsWnd* ticker = nullptr;
    std::vector<BYTE> answer;
    Scene() {
        AfxEnsureUiRuntime();
        bench::ScratchProgramFolder("ticker-bench");
        bench::InstallBenchMarket(kStocks);
        for (int i = 0; i < kStocks; ++i) {
            StockCode code{};
            code.m_wMarket = 0x1101;
            code.SetCodeText(bench::BenchCodeOf(i).c_str());
            if (const StockInfo* stock = FindStock(&code, false)) main.block.push_back(stock);
        }
        main.CreateEx(0, nullptr, "main", WS_OVERLAPPED, 0, 0, 800, 100, nullptr, nullptr);
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 30, nullptr, nullptr);
        ResetDynNewsSettings();
        DynNewsSettings& s = GetDynNewsSettings();
        s.flags = kDynNewsSingleLine | kDynNewsBlock;
        s.interval = 0;
        PrepareDynNewsShared();
        DynNewsColumns().assign(std::begin(kColumns), std::end(kColumns));
        ticker = CreateDynNewsWnd(&host, &main, "", nullptr);
        if (ticker) ticker->MoveWindow(0, 0, 1200, 26);
        // One record per stock: last 10.50 over the previous close, a range and volumes.
        answer.assign(20, 0);
        StoreUnaligned<WORD>(answer.data(), 0x0A03);
        StoreUnaligned<int32_t>(answer.data() + 16, static_cast<int32_t>(main.block.size()));
        for (size_t i = 0; i < main.block.size(); ++i) {
            std::vector<BYTE> record(kRealtimeRecordHead + kBody, 0);
            std::memcpy(record.data(), &main.block[i]->m_code, 8);
            StoreUnaligned<int32_t>(record.data() + 12, 300 + static_cast<int32_t>(i));
            BYTE* body = record.data() + kRealtimeRecordHead;
            const int32_t close = main.block[i]->m_lPrevClose;
            StoreUnaligned<int32_t>(body + 0, close + 10);
            StoreUnaligned<int32_t>(body + 4, close + 120);
            StoreUnaligned<int32_t>(body + 8, close - 80);
            StoreUnaligned<int32_t>(body + 12, close + 50 - static_cast<int32_t>(i % 100));
            StoreUnaligned<uint32_t>(body + 16, 100000u + static_cast<uint32_t>(i) * 37u);
            answer.insert(answer.end(), record.begin(), record.end());
        }
    }
    void Deliver() {
        static const UINT commData = RegisterWindowMessage("NUV Comm Data");
        CommNotify notify;
        notify.m_state = kCommDataComplete;
        notify.m_pData = answer.data();
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(answer.size());
        ticker->SendMessage(commData, 0, reinterpret_cast<LPARAM>(&notify));
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// The painted content against the strip at the offset (no wrap in view).
bool ContentIsTheStrip(CDynNewsWnd* ticker) {
    const ImageData shown = RenderWindowToImage(ticker);
    const CRect content = ticker->ContentRect();
    CDC strip;
    strip.CreateCompatibleDC(nullptr);
    strip.SelectObject(const_cast<CBitmap*>(&ticker->StripBitmap()));
    const int offset = ticker->ScrollOffset();
    if (offset + content.Width() > ticker->StripLength()) return false;
    for (int y = ticker->Centring(); y < content.Height(); y += 3)
        for (int x = 0; x < content.Width(); x += 7)
            if (shown.ColorAt(content.left + x, content.top + y) != strip.GetPixel(offset + x, y - ticker->Centring()))
                return false;
    return true;
}

void ScrollTick(benchmark::State& state) {
    Scene& scene = TheScene();
    CDynNewsWnd* ticker = scene.ticker;
    if (!ticker || ticker->Items().size() != kStocks) return state.SkipWithError("the ticker has not the block");
    GetDynNewsSettings().step = 1;
    SetCursorPos(-2000, -2000);  // no item under the mouse: the strip runs
    ResetDynNewsState();
    ticker->ScrollStep();
    if (!ContentIsTheStrip(ticker)) return state.SkipWithError("the content is not the strip at the offset");
    const CRect content = ticker->ContentRect();
    CDC source, target;
    CBitmap from, to;
    source.CreateCompatibleDC(nullptr);
    target.CreateCompatibleDC(nullptr);
    from.CreateCompatibleBitmap(nullptr, content.Width(), content.Height());
    to.CreateCompatibleBitmap(nullptr, content.Width(), content.Height());
    source.SelectObject(&from);
    target.SelectObject(&to);
    constexpr int kTicks = 200;
    double tickSeconds = 0, blitSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kTicks; ++i) {
            ResetDynNewsState();
            ticker->ScrollStep();
            ticker->UpdateWindow();
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kTicks; ++i)
            target.BitBlt(0, 0, content.Width(), content.Height(), &source, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(target.GetPixel(0, 0));
        const auto t2 = Clock::now();
        tickSeconds += Seconds(t0, t1);
        blitSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations()) * kTicks;
    state.counters["tick_us"] = tickSeconds / n * 1e6;
    state.counters["bitblt_us"] = blitSeconds / n * 1e6;
    state.counters["ratio"] = blitSeconds > 0 ? tickSeconds / blitSeconds : 0;
}
BENCHMARK(ScrollTick)->Unit(benchmark::kMillisecond)->Iterations(3);

void RealtimeAnswer(benchmark::State& state) {
    Scene& scene = TheScene();
    CDynNewsWnd* ticker = scene.ticker;
    if (!ticker || ticker->Items().size() != kStocks) return state.SkipWithError("the ticker has not the block");
    scene.Deliver();
    // The items hold what formatting alone gives.
    const BYTE* first = scene.answer.data() + 20;
    const size_t step = kRealtimeRecordHead + kBody;
    for (size_t i = 0; i < kStocks; i += 17)
        for (size_t c = 1; c < std::size(kColumns); ++c)
            if (ticker->Items()[i]->columns.at(kColumns[c]) !=
                FormatDynNewsColumn(kColumns[c], first + i * step, kBody, *scene.main.block[i], 1000, 2))
                return state.SkipWithError("the ticker's texts differ from the formatted ones");
    double answerSeconds = 0, formatSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.Deliver();
        const auto t1 = Clock::now();
        size_t length = 0;
        for (size_t i = 0; i < kStocks; ++i)
            for (size_t c = 1; c < std::size(kColumns); ++c)
                length += FormatDynNewsColumn(kColumns[c], first + i * step, kBody, *scene.main.block[i], 1000, 2)
                              .GetLength();
        benchmark::DoNotOptimize(length);
        const auto t2 = Clock::now();
        answerSeconds += Seconds(t0, t1);
        formatSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["answer_ms"] = answerSeconds / n * 1e3;
    state.counters["format_ms"] = formatSeconds / n * 1e3;
    state.counters["ratio"] = formatSeconds > 0 ? answerSeconds / formatSeconds : 0;
}
BENCHMARK(RealtimeAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

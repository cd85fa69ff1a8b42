// The star field with thousands of stars:
// BM_CrossHairMove: the cross-hair following the mouse over 5,000 stars (the
// two lines erased and drawn on the window, the stars near the point and the
// tip text), against a full repaint of the figure into a memory DC. The
// cross-hair must keep up with 100 moves a second (moves_per_s).
// BM_RebuildFromAnswer: the stars rebuilt from a 4,000-record 0x0202 answer
// (the category's stocks, the masked records, the stable sort by X), against
// a plain sort of the same 4,000 X values. Before timing, the rebuilt stars'
// X values are compared with the plainly sorted ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/RequestSerial.h"
#include "bench/BenchMarket.h"
#include "bench/BenchSupport.h"
#include "chart/framework/VqView.h"
#include "chart/special/CutStarField.h"
#include "data/MarketRegistry.h"
#include "data/PriceRules.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kStocks = 5000;
constexpr int kRebuildRecords = 4000;
constexpr int32_t kClose = 10000;
constexpr int kChangeField = 10057, kPriceField = 10049;
constexpr int kWidth = 900, kHeight = 600;

class Window : public CWnd {
public:
    Window() { CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr); }
    ~Window() override { DestroyWindow(); }
};

class Host : public CVqView {
public:
    CWnd* GetWindowObject() const override { return &window; }
    HWND GetWindow() const override { return window.GetSafeHwnd(); }
    void GetClientRect(CRect& out) const override { out = CRect(0, 0, kWidth, kHeight); }
    mutable Window window;
};

struct World {
    World() {
        static bench::OffscreenPlatform offscreen;
        AfxEnsureUiRuntime();
        const std::string home = (std::filesystem::temp_directory_path() / "corvel-star-field-bench/").string();
        std::filesystem::create_directories(home);
        SetProgramFolder(home.c_str());
        GetEnvironment()->InitColorsAndFonts();
        bench::AddStockMarket(kStocks, kClose);
        const StockCode code = bench::StockCodeOf(0);
        first = FindStock(&code, false);
        CStockParam& request = host.GetPageRequest();
        request.Zero();
        request.m_lId = 114;
        request.m_code = code;
    }
    CFrameDataSinkBase sink;  // collects the category's stocks
    Host host;
    StockInfo* first = nullptr;
};

World& TheWorld() {
    static World world;
    return world;
}

// Prices spread around the close, in no order, so that the sort has work.
int32_t PriceOf(int i) { return kClose - 1000 + (i * 7919) % 2000; }

// A 0x0202 answer for the region: the masked records carry the price (mask
// bit 3) and field 8.
std::vector<BYTE> StarAnswer(const CCutStarField& region, int count) {
    std::vector<BYTE> b(28 + 16 * static_cast<size_t>(count), 0);
    const WORD type = 0x0202;
    const DWORD key = region.GetKeyHandle(), mask = 0x108;
    const int32_t length = 16 * count;
    std::memcpy(b.data(), &type, 2);
    b[2] = static_cast<BYTE>(NextRequestSerial(0));
    std::memcpy(b.data() + 4, &key, 4);
    std::memcpy(b.data() + 16, &mask, 4);
    std::memcpy(b.data() + 24, &length, 4);
    for (int i = 0; i < count; ++i) {
        const StockCode code = bench::StockCodeOf(i);
        const int32_t price = PriceOf(i);
        std::memcpy(b.data() + 28 + 16 * static_cast<size_t>(i), &code, 8);
        std::memcpy(b.data() + 36 + 16 * static_cast<size_t>(i), &price, 4);
    }
    return b;
}

void Deliver(CCutStarField& region, const std::vector<BYTE>& b) {
    CommNotify n;
    n.m_state = 4;
    n.m_pData = b.data();
    n.m_dwTotal = static_cast<DWORD>(b.size());
    region.OnData(&n, &TheWorld().host);
}

std::unique_ptr<CCutStarField> Region(int stars) {
    World& w = TheWorld();
    auto region = std::make_unique<CCutStarField>(CRect(), &w.host, w.first);
    region->OnInitialUpdate(&w.host, 1);
    region->m_nXField = kChangeField;
    region->m_nYField = kPriceField;
    Deliver(*region, StarAnswer(*region, stars));
    return region;
}

struct MemoryDC {
    MemoryDC() : screen(&TheWorld().host.window) {
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight);
        old = dc.SelectObject(&bitmap);
    }
    ~MemoryDC() { dc.SelectObject(old); }
    CClientDC screen;
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

void BM_CrossHairMove(benchmark::State& state) {
    auto region = Region(kStocks);
    if (region->GetStars().size() != static_cast<size_t>(kStocks) || !region->GetFigure()) {
        state.SkipWithError("the region did not build its 5,000 stars");
        return;
    }
    const CRect area = region->GetFigure()->StarArea();
    MemoryDC memory;
    double moveSeconds = 0, paintSeconds = 0;
    int64_t moves = 0;
    int step = 0;
    for (auto _ : state) {
        const CPoint point(area.left + (step * 37) % std::max(1, area.Width()),
                           area.top + (step * 23) % std::max(1, area.Height()));
        ++step;
        auto start = bench::Clock::now();
        region->OnMouseMove(0, point.x, point.y);
        moveSeconds += bench::Seconds(start, bench::Clock::now());
        start = bench::Clock::now();
        region->GetFigure()->DrawContent(&memory.dc, 0);
        region->DrawContent(&memory.dc, 0);
        paintSeconds += bench::Seconds(start, bench::Clock::now());
        ++moves;
    }
    state.counters["move_ms"] = moveSeconds * 1e3 / static_cast<double>(moves);
    state.counters["repaint_ms"] = paintSeconds * 1e3 / static_cast<double>(moves);
    state.counters["ratio"] = moveSeconds / paintSeconds;
    state.counters["moves_per_s"] = static_cast<double>(moves) / moveSeconds;
}
BENCHMARK(BM_CrossHairMove)->Unit(benchmark::kMillisecond);

void BM_RebuildFromAnswer(benchmark::State& state) {
    auto region = Region(kRebuildRecords);
    const std::vector<BYTE> answer = StarAnswer(*region, kRebuildRecords);
    // The X values as the region computes them, in the answer's order.
    std::vector<double> values;
    CEnvironment* env = GetEnvironment();
    for (int i = 0; i < kRebuildRecords; ++i) {
        const StockCode code = bench::StockCodeOf(i);
        StockInfo* stock = FindStock(&code, false);
        int32_t quote[64] = {};
        const int32_t extra[8] = {};
        quote[3] = PriceOf(i);
        values.push_back(env->GetColumnValue(quote, extra, stock, GetPriceUnitOfCode(&code), 0, kChangeField));
    }
    {
        std::vector<double> sorted = values;
        std::stable_sort(sorted.begin(), sorted.end());
        const auto& stars = region->GetStars();
        bool same = stars.size() == sorted.size();
        for (size_t i = 0; same && i < stars.size(); ++i) same = stars[i].x == sorted[i];
        if (!same) {
            state.SkipWithError("the rebuilt stars and the plain sort differ");
            return;
        }
    }
    double rebuildSeconds = 0, sortSeconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        auto start = bench::Clock::now();
        Deliver(*region, answer);
        rebuildSeconds += bench::Seconds(start, bench::Clock::now());
        std::vector<double> copy = values;
        start = bench::Clock::now();
        std::stable_sort(copy.begin(), copy.end());
        sortSeconds += bench::Seconds(start, bench::Clock::now());
        benchmark::DoNotOptimize(copy.data());
        ++runs;
    }
    state.counters["rebuild_ms"] = rebuildSeconds * 1e3 / static_cast<double>(runs);
    state.counters["sort_ms"] = sortSeconds * 1e3 / static_cast<double>(runs);
    state.counters["ratio"] = rebuildSeconds / sortSeconds;
}
BENCHMARK(BM_RebuildFromAnswer)->Unit(benchmark::kMillisecond);

}  // namespace

// The multi-index page under the index quotes' pushes:
// BM_SixIndexPush: one 0x0A01 push carrying the six indices' quotes through
// the region's answer (six series updates, six figure updates, and a paint
// of the six figures into a memory DC), against the paint of the six figures
// alone. Before timing, the region's six series after a day of such pushes
// are compared with series filled by hand.
#include <benchmark/benchmark.h>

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
#include "chart/figures/DrawTMajorIndexTrend.h"
#include "chart/framework/VqView.h"
#include "chart/special/CutMulIndex.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kMinutes = 241;
constexpr int kIndices = CCutMulIndex::kIndexCount;
constexpr int32_t kClose = 3000000;

void Put16(std::vector<BYTE>& b, size_t at, int16_t v) { std::memcpy(b.data() + at, &v, 2); }
void Put32(std::vector<BYTE>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

class Window : public CWnd {
public:
    Window() { CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 900, 600, nullptr, nullptr); }
    ~Window() override { DestroyWindow(); }
};

class Host : public CVqView {
public:
    CWnd* GetWindowObject() const override { return &window; }
    HWND GetWindow() const override { return window.GetSafeHwnd(); }
    void GetClientRect(CRect& out) const override { out = CRect(0, 0, 900, 600); }
    mutable Window window;
};

// An index kind of nine entries: the region passes over the first three
// and shows the six after them.
StockInfo* AddIndexMarket() {
    bench::AddMarketKind(0x1100, "I", "IDX", 9, kClose, [](int i) {
        char code[8];
        std::snprintf(code, sizeof code, "1B%04d", i);
        return bench::IndexCode(code);
    });
    const StockCode first = bench::IndexCode("1B0000");
    return FindStock(&first, false);
}

struct World {
    World() {
        static bench::OffscreenPlatform offscreen;
        AfxEnsureUiRuntime();
        const std::string home = (std::filesystem::temp_directory_path() / "corvel-multi-index-bench/").string();
        std::filesystem::create_directories(home);
        SetProgramFolder(home.c_str());
        GetEnvironment()->InitColorsAndFonts();
        first = AddIndexMarket();
    }
    CFrameDataSinkBase sink;
    Host host;
    StockInfo* first = nullptr;
};

World& TheWorld() {
    static World world;
    return world;
}

int32_t ValueAt(int k, int m) { return kClose + ((m + 7 * k) * 53) % 4000 - 1500; }

void Deliver(CCutMulIndex& region, const std::vector<BYTE>& b) {
    CommNotify n;
    n.m_state = 4;
    n.m_pData = b.data();
    n.m_dwTotal = static_cast<DWORD>(b.size());
    region.OnData(&n, &TheWorld().host);
}

// One push of the six indices' quotes for minute m.
std::vector<BYTE> PushAt(const CCutMulIndex& region, int m) {
    constexpr int kRecord = 32 + 80;  // an index quote: the exchange kind 0 body
    std::vector<BYTE> b(20 + kRecord * kIndices, 0);
    const WORD type = 0x0A01;
    std::memcpy(b.data(), &type, 2);
    b[2] = static_cast<BYTE>(NextRequestSerial(0));
    Put32(b, 16, kIndices);
    for (int k = 0; k < kIndices; ++k) {
        const size_t at = 20 + static_cast<size_t>(kRecord * k);
        std::memcpy(b.data() + at, &region.m_indices[k].m_code, 8);
        Put16(b, at + 8, static_cast<int16_t>(m));
        Put32(b, at + 32 + 12, ValueAt(k, m));
    }
    return b;
}

std::unique_ptr<CCutMulIndex> Region() {
    World& w = TheWorld();
    auto region = std::make_unique<CCutMulIndex>(CRect(), w.first, &w.host);
    region->Resize(CRect(0, 0, 900, 600), &w.host, 0);
    return region;
}

void PaintFigures(CCutMulIndex& region, CDC& dc) {
    for (CDrawTMajorIndexTrend* figure : region.m_trends) figure->DrawContent(&dc, 0);
    region.DrawContent(&dc, 0);
}

void BM_SixIndexPush(benchmark::State& state) {
    World& w = TheWorld();
    {
        // A day of pushes, one for every second minute: the minutes between
        // copy the minute before them.
        auto region = Region();
        for (int m = 0; m < kMinutes; m += 2) Deliver(*region, PushAt(*region, m));
        for (int k = 0; k < kIndices; ++k) {
            const auto& s = region->m_series[k];
            bool same = s.count == kMinutes;
            for (int m = 0; same && m < kMinutes; ++m) same = s.points[m].price == ValueAt(k, m - m % 2);
            if (!same) {
                state.SkipWithError("the region's series differ from the hand-made ones");
                return;
            }
        }
    }
    auto region = Region();
    std::vector<std::vector<BYTE>> pushes;
    for (int m = 0; m < kMinutes; ++m) pushes.push_back(PushAt(*region, m));
    CClientDC screen(&w.host.window);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 900, 600);
    CBitmap* old = memory.SelectObject(&bitmap);

    double pushSeconds = 0, paintSeconds = 0;
    int64_t pushesRun = 0;
    size_t next = 0;
    for (auto _ : state) {
        auto start = bench::Clock::now();
        Deliver(*region, pushes[next]);
        PaintFigures(*region, memory);
        pushSeconds += bench::Seconds(start, bench::Clock::now());
        start = bench::Clock::now();
        PaintFigures(*region, memory);
        paintSeconds += bench::Seconds(start, bench::Clock::now());
        ++pushesRun;
        next = (next + 1) % pushes.size();
    }
    memory.SelectObject(old);
    state.counters["push_and_paint_ms"] = pushSeconds * 1e3 / static_cast<double>(pushesRun);
    state.counters["paint_ms"] = paintSeconds * 1e3 / static_cast<double>(pushesRun);
    state.counters["ratio"] = pushSeconds / paintSeconds;
}
BENCHMARK(BM_SixIndexPush)->Unit(benchmark::kMillisecond);

}  // namespace

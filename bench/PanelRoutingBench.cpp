// The right-hand strip's answer road and paint: a 0x0A01 push of 300
// real-time records handed by the host to a bottom panel with 15 created
// panels (each walks the packet for its stock, refills and repaints into a
// memory DC), against one bare record walk per panel without filling; and a
// full layout plus paint of the strip. Before timing, every panel's walk is
// checked to find the record the routing filled from; the ratio is reported
// in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/Environment.h"
#include "bench/BenchMarket.h"
#include "bench/BenchSupport.h"
#include "chart/framework/VqView.h"
#include "chart/panels/CutRBottom.h"
#include "chart/panels/DrawRBuySellLevels.h"
#include "frames/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr int kRecords = 300;
constexpr int kRecordSize = 32 + 112;  // code, 24 bytes after it, the stock body

// A push of kRecords records; the strip's stock is the middle one.
std::vector<BYTE> Push() {
    std::vector<BYTE> p(20 + static_cast<size_t>(kRecords) * kRecordSize, 0);
    StoreUnaligned<WORD>(&p[0], 0x0A01);
    StoreUnaligned<int32_t>(&p[16], kRecords);
    for (int i = 0; i < kRecords; ++i) {
        BYTE* r = &p[20 + static_cast<size_t>(i) * kRecordSize];
        const StockCode code = bench::StockCodeOf(i);
        std::memcpy(r, &code, sizeof code);
        BYTE* body = r + 32;
        const int32_t price = 10000 + i;
        for (int k = 0; k < 4; ++k) StoreUnaligned<int32_t>(body + 4 * k, price);
        StoreUnaligned<uint32_t>(body + 16, 1000000);
        StoreUnaligned<int16_t>(body + 104, 100);
    }
    return p;
}

struct World {
    World() {
        static bench::OffscreenPlatform offscreen;
        AfxEnsureUiRuntime();
        GetEnvironment()->InitColorsAndFonts();
        stock.m_code = bench::StockCodeOf(kRecords / 2);
        stock.m_lPrevClose = 10000;
        push = Push();
        notify.m_state = 4;
        notify.m_pData = push.data();
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(push.size());
    }
    CFrameDataSinkBase sink;
    StockInfo stock;
    std::vector<BYTE> push;
    CommNotify notify;
};

World& TheWorld() {
    static World world;
    return world;
}

// A bottom panel with 15 created panels on a host without a window.
struct Strip {
    CVqView host;
    CCutRBottom bottom{CRect(), &TheWorld().stock, &host};
    Strip() {
        bottom.SelectPanel(40002);
        for (int c : {40036, 40037, 40038}) bottom.GetAlarmPane(c);
        bottom.GetFiveLevelPanel2();
        bottom.GetFiveLevelPanel3();
        bottom.GetTenLevelPanel();
        bottom.GetStockInfoPanel();
        bottom.GetIndexInfoPanel();
        bottom.GetTickPanelL(1);
        bottom.GetTickPanelF();
        bottom.GetTickPanelX();
        bottom.SetRectOnHost(CRect(0, 0, 260, 600), &host);
    }
};

int BareWalks(const World& w, const CCutRBottom& bottom) {
    int found = 0;
    for (CVqDrawObj* panel : bottom.CreatedPanels()) {
        const BYTE* record = nullptr;
        if (panel->FindRealTimeRecord(&w.notify, &record, &w.stock, nullptr, 0) >= 0 && record) ++found;
    }
    return found;
}

// Every panel's walk finds the stock's record, and the five levels show its
// price (10150, no market tables: one price unit) after the routing.
bool SameValues(World& w, Strip& s) {
    s.host.HandAnswerToObjects(&w.notify);
    CString price;
    s.bottom.FiveLevelPanel(1)->GetCellTextAt(0, 11, price);
    const int found = BareWalks(w, s.bottom);
    return found == static_cast<int>(s.bottom.CreatedPanels().size()) && price.Find("10150") >= 0;
}

void BM_RouteAnswer(benchmark::State& state) {
    World& w = TheWorld();
    Strip s;
    if (static_cast<int>(s.bottom.CreatedPanels().size()) != 15 || !SameValues(w, s)) {
        state.SkipWithError("the strip's panels differ from the bare walks");
        return;
    }
    double routed = 0, bare = 0;
    for (auto _ : state) {
        const auto a = bench::Clock::now();
        s.host.HandAnswerToObjects(&w.notify);
        const auto b = bench::Clock::now();
        benchmark::DoNotOptimize(BareWalks(w, s.bottom));
        const auto c = bench::Clock::now();
        routed += bench::Seconds(a, b);
        bare += bench::Seconds(b, c);
    }
    state.counters["routed us"] = routed / static_cast<double>(state.iterations()) * 1e6;
    state.counters["bare us"] = bare / static_cast<double>(state.iterations()) * 1e6;
    state.counters["routed/bare"] = bare > 0 ? routed / bare : 0;
}
BENCHMARK(BM_RouteAnswer)->Unit(benchmark::kMicrosecond);

void BM_LayoutAndPaint(benchmark::State& state) {
    TheWorld();
    Strip s;
    CRecordingDC dc(260, 600);
    for (auto _ : state) {
        s.bottom.LayoutContent(CRect(0, 0, 260, 600), &s.host, 0);
        dc.ClearRecords();
        for (CVqDrawObj* object : s.host.GetObjectList())
            if (object->IsVisible()) object->DrawContent(&dc, 0);
        benchmark::DoNotOptimize(dc.Calls().size());
    }
}
BENCHMARK(BM_LayoutAndPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

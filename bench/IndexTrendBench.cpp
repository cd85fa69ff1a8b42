// The market index's leading trend page under the index quote's pushes:
// BM_LeadingMinutePushes: 241 pushes over the day, every second minute new
// (so each fills the minute before it as a gap), on a leading page, each
// with the figures' updates and a paint of the page's figures into a memory
// DC, against the two figures' OnUpdate alone over arrays filled by hand
// with the same values. Before timing, the page's minutes are compared with
// the hand-made ones.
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
#include "chart/pages/CutMajorIndexTrend.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

// The two sessions of 120 minutes each plus the opening minute: 120 + 120 + 1 = 241.
constexpr int kMinutes = 241;
constexpr int32_t kClose = 3000000;

// Put16 and Put32 copy the value in the machine's own byte order to any offset, aligned or not.
// They don't grow the buffer, so the caller must size it to hold at + 2 or at + 4 bytes first.
void Put16(std::vector<BYTE>& b, size_t at, int16_t v) { std::memcpy(b.data() + at, &v, 2); }
void Put32(std::vector<BYTE>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

class Window : public CWnd {
public:
    Window() { CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr); }
    ~Window() override { DestroyWindow(); }
};

class Host : public CVqView {
public:
    CWnd* GetWindowObject() const override { return &window; }
    HWND GetWindow() const override { return window.GetSafeHwnd(); }
    void GetClientRect(CRect& out) const override { out = CRect(0, 0, 800, 600); }
    // Mutable because the const GetWindowObject has to hand out a non-const CWnd pointer.
    mutable Window window;
};

// The Shanghai index 1A0001 (kind 0x1100) with the sessions 09:30-11:30 and
// 13:00-15:00.
StockInfo* AddIndexMarket() {
    bench::AddMarketKind(0x1100, "I", "IDX", 1, kClose, [](int) { return bench::IndexCode("1A0001"); });
    const StockCode code = bench::IndexCode("1A0001");
    StockInfo* stock = FindStock(&code, false);
    // The same close goes into the answer's bytes and the hand-made leading values, so all three
    // must stay equal for the minutes to match.
    if (stock) stock->m_lPrevClose = kClose;
    return stock;
}

struct World {
    World() {
        static bench::OffscreenPlatform offscreen;
        AfxEnsureUiRuntime();
        const std::string home = (std::filesystem::temp_directory_path() / "corvel-index-bench/").string();
        std::filesystem::create_directories(home);
        SetProgramFolder(home.c_str());
        GetEnvironment()->InitColorsAndFonts();
        index = AddIndexMarket();
        host.GetPageRequest().m_lId = 18;
    }
    CFrameDataSinkBase sink;
    Host host;
    StockInfo* index = nullptr;
};

// Built on the first call and then shared by the pages, the packets and the paint. World's
// constructor must not reach a helper that calls TheWorld, since that would re-enter the static's
// initialisation.
World& TheWorld() {
    static World world;
    return world;
}

// PriceAt, TotalAt and ChangeAt depend on the minute alone, so the packets and ByHand get the same
// inputs. Prices stay within -1500 and +2499 of the close: minute 100 gives 5300 % 4000 - 1500 =
// -200, so 2999800.
int32_t PriceAt(int m) { return kClose + (m * 53) % 4000 - 1500; }
// A running total for the day, not one minute's volume: minutes 0 and 2 give 100000 and 300000, so
// a push two minutes later adds 200000.
uint32_t TotalAt(int m) { return 100000u * static_cast<uint32_t>(m + 1); }
// Between -40 and 39. Zero comes at every seventh minute and also at 40, 120 and 200, where (m *
// 3) % 80 is 40; these zeros exercise the carrying over of the leading value.
int16_t ChangeAt(int m) { return static_cast<int16_t>(m % 7 == 0 ? 0 : (m * 3) % 80 - 40); }

// The notification only points at the bytes and itself lives on the stack, so both are valid just
// for the length of the OnData call.
void Deliver(CCutMajorIndexTrend& page, const std::vector<BYTE>& b) {
    CommNotify n;
    n.m_state = 4;
    n.m_pData = b.data();
    n.m_dwTotal = static_cast<DWORD>(b.size());
    page.OnData(&n, &TheWorld().host);
}

// A leading answer of the first minute only.
std::vector<BYTE> FirstMinute(const CCutMajorIndexTrend& page) {
    const StockInfo* index = TheWorld().index;
    std::vector<BYTE> b(116, 0);
    const WORD type = 0x0702;
    std::memcpy(b.data(), &type, 2);
    b[2] = static_cast<BYTE>(NextRequestSerial(0));
    const DWORD key = page.GetKeyHandle();
    std::memcpy(b.data() + 4, &key, 4);
    std::memcpy(b.data() + 8, &index->m_code, 8);
    Put32(b, 16, kClose);
    Put16(b, 96, 1);
    Put32(b, 100, PriceAt(0));
    Put32(b, 104, static_cast<int32_t>(TotalAt(0)));
    Put16(b, 108, ChangeAt(0));
    Put16(b, 110, 300);
    Put16(b, 112, 200);
    return b;
}

// A 20-byte head, a 32-byte part with the code and the minute, and an 80-byte part with the
// figures starting at 52. The pair 300 + m and 200 differs by 100 + m, the longShort value ByHand
// expects.
std::vector<BYTE> PushAt(int m) {
    const StockInfo* index = TheWorld().index;
    std::vector<BYTE> b(20 + 32 + 80, 0);
    const WORD type = 0x0A01;
    std::memcpy(b.data(), &type, 2);
    Put32(b, 16, 1);
    std::memcpy(b.data() + 20, &index->m_code, 8);
    Put16(b, 28, static_cast<int16_t>(m));
    Put32(b, 52 + 12, PriceAt(m));
    Put32(b, 52 + 16, static_cast<int32_t>(TotalAt(m)));
    Put16(b, 52 + 42, ChangeAt(m));
    Put16(b, 52 + 44, static_cast<int16_t>(300 + m));
    Put16(b, 52 + 46, 200);
    return b;
}

// The same minutes by hand: a pushed minute takes its values, the minute
// before it (a gap) copies the one before that.
struct Minutes {
    std::vector<PriceSlot> points = std::vector<PriceSlot>(kMinutes);
    std::vector<int32_t> volumes = std::vector<int32_t>(kMinutes), leading = std::vector<int32_t>(kMinutes),
                         longShort = std::vector<int32_t>(kMinutes);
};

// The change counts in ten-thousandths of the close: -40 gives a factor of 0.996, about 2988000.
// The cast drops the fraction and SameMinutes compares exactly, so another way of rounding here
// can make the check fail.
int32_t Leading(int change) { return static_cast<int32_t>((change / 10000.0 + 1.0) * kClose); }

Minutes ByHand(const std::vector<int>& pushed) {
    Minutes h;
    h.points[0].price = PriceAt(0);
    h.volumes[0] = static_cast<int32_t>(TotalAt(0));
    h.leading[0] = Leading(ChangeAt(0));
    h.longShort[0] = 100;
    uint32_t last = TotalAt(0);
    int count = 1;
    for (int m : pushed) {
        // Taken before the gap loop moves count, because the volume and the leading value below
        // treat a new minute and a repeated one differently.
        const bool fresh = m >= count;
        // A gap copies only the price slot and the leading value; its volume and longShort stay
        // zero. For the first push, minute 2 with count 1, this fills minute 1 from minute 0.
        for (; count < m; ++count) {
            h.points[count] = h.points[count - 1];
            h.leading[count] = h.leading[count - 1];
        }
        h.points[m].price = PriceAt(m);
        // The volume is the growth of the total since the last push. Minute 2 first gets 300000 -
        // 100000 = 200000; its repeat adds 0 and leaves that value.
        h.volumes[m] = (fresh ? 0 : h.volumes[m]) + static_cast<int32_t>(TotalAt(m) - last);
        last = TotalAt(m);
        h.longShort[m] = 100 + m;
        // A zero change means no new leading value: a new minute takes the previous one, a
        // repeated minute keeps its own.
        if (ChangeAt(m) != 0) h.leading[m] = Leading(ChangeAt(m));
        else if (fresh) h.leading[m] = h.leading[m - 1];
        count = std::max(count, m + 1);
    }
    return h;
}

// 241 pushes: every second minute from 2 on (each leaving the minute before
// it as a gap), each pushed twice (the second updates the current minute),
// and the last minute once more.
std::vector<int> PushedMinutes() {
    // Minutes 2 to 240 in steps of two are 120 minutes; twice each plus the last once more makes
    // 241 pushes.
    std::vector<int> minutes;
    for (int m = 2; m < kMinutes; m += 2) {
        minutes.push_back(m);
        minutes.push_back(m);
    }
    minutes.push_back(kMinutes - 1);
    return minutes;
}

// The first minute is delivered here so that the page starts where ByHand does, with one filled
// minute.
std::unique_ptr<CCutMajorIndexTrend> LeadingPage() {
    World& w = TheWorld();
    auto page = std::make_unique<CCutMajorIndexTrend>(CRect(), w.index, &w.host);
    page->Resize(CRect(0, 0, 800, 600), &w.host, 0);
    Deliver(*page, FirstMinute(*page));
    return page;
}

// The count is compared first, so that the loop runs only over minutes the page has filled. Of
// each price slot only the price is compared.
bool SameMinutes(const CCutMajorIndexTrend& page, const Minutes& h, int count) {
    if (page.m_nCount != count || !page.m_bLeadArrays) return false;
    for (int m = 0; m < count; ++m) {
        if (page.m_points[m].price != h.points[m].price || page.m_volumes[m] != h.volumes[m] ||
            page.m_leading[m] != h.leading[m] || page.m_longShort[m] != h.longShort[m])
            return false;
    }
    return true;
}

void PaintFigures(CCutMajorIndexTrend& page, CDC& dc) {
    page.m_pUpperFigure->DrawContent(&dc, 0);
    page.m_pLowerFigure->DrawContent(&dc, 0);
}

void BM_LeadingMinutePushes(benchmark::State& state) {
    World& w = TheWorld();
    const std::vector<int> pushed = PushedMinutes();
    // Packed beforehand, so that making the bytes is not part of the measured time.
    std::vector<std::vector<BYTE>> pushes;
    for (int m : pushed) pushes.push_back(PushAt(m));
    const Minutes hand = ByHand(pushed);
    const int count = kMinutes;
    {
        // The check uses a page of its own, gone before the timing starts.
        auto page = LeadingPage();
        for (const auto& p : pushes) Deliver(*page, p);
        if (!SameMinutes(*page, hand, count)) {
            state.SkipWithError("the page's minutes differ from the hand-made ones");
            return;
        }
    }
    CClientDC screen(&w.host.window);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    // A new memory DC holds only a one-pixel bitmap; without this one the painting would have
    // almost no surface to draw on.
    bitmap.CreateCompatibleBitmap(&screen, 800, 600);
    CBitmap* old = memory.SelectObject(&bitmap);

    double pageSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = LeadingPage();
        state.ResumeTiming();
        // The library's own timer runs through both halves of the round, so these separate clocks
        // are what tell the page from the plain updates.
        auto start = bench::Clock::now();
        for (const auto& p : pushes) {
            Deliver(*page, p);
            PaintFigures(*page, memory);
        }
        pageSeconds += bench::Seconds(start, bench::Clock::now());

        // The figures' updates alone over the hand-made arrays.
        CDrawTMajorIndexTrend upper(CRect(), CRect(), 64);
        CDrawTVolume lower(CRect(), CRect(), 0x88080);
        upper.SetBarCount(kMinutes);
        lower.SetBarCount(kMinutes);
        start = bench::Clock::now();
        int filled = 1;
        for (int m : pushed) {
            // Each update gets the number of filled minutes and the index of the last one filled
            // before the push: 3 and 0 for the first push of minute 2, then 3 and 2 for its
            // repeat. The arrays already hold the whole day; only these numbers move.
            const int before = filled;
            filled = std::max(filled, m + 1);
            const void* upperSeries[3] = {hand.points.data(), hand.leading.data(), hand.longShort.data()};
            const void* lowerSeries[2] = {hand.volumes.data(), hand.points.data()};
            TrendUpdate u{filled, before - 1, kClose, 0, 0, 3, upperSeries};
            TrendUpdate v{filled, before - 1, kClose, 0, 0, 2, lowerSeries};
            upper.OnUpdate(&u, nullptr);
            lower.OnUpdate(&v, nullptr);
        }
        plainSeconds += bench::Seconds(start, bench::Clock::now());
        benchmark::DoNotOptimize(upper.m_nMaxDeviation);
        state.PauseTiming();
        // Reset while the timer is paused; left to the end of the scope, the page's destruction
        // would be timed.
        page.reset();
        state.ResumeTiming();
    }
    // The bitmap must be out of the DC before its destructor deletes it.
    memory.SelectObject(old);
    const double pushesRun = static_cast<double>(state.iterations()) * static_cast<double>(pushed.size());
    state.counters["page_us_per_push"] = pageSeconds * 1e6 / pushesRun;
    state.counters["updates_us_per_push"] = plainSeconds * 1e6 / pushesRun;
    // The page's side includes the message handling and a paint per push, the other side only
    // OnUpdate.
    state.counters["ratio"] = pageSeconds / plainSeconds;
}
BENCHMARK(BM_LeadingMinutePushes)->Unit(benchmark::kMillisecond);

}  // namespace

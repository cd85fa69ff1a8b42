// The intraday page under pushes and day answers, each measured against the
// same work done by hand in the same run:
// - BM_TickPushes: a tick chart holding 20,000 trades takes 1,000 real-time
//   pushes (one new slot each, the series grown by 100 when nearly full)
//   against plain vector appends of the same price, volume and average;
// - BM_TickPushesIndicator: the same pushes with MA on the price figure
//   against the appends plus the same MA recomputed alone over the trades;
// - BM_MinutePushOverlays: one real-time push into the current minute of a
//   full day with three overlaid stocks against the same push without them;
// - BM_MergeTenDays: ten past days' answers merged into a multi-day page
//   against copying their records into the minute arrays by hand.
// Before timing, the page's values are checked against the hand-made ones.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "bench/BenchMarket.h"
#include "bench/BenchSupport.h"
#include "bench/KLineBenchSupport.h"
#include "chart/framework/VqView.h"
#include "chart/indicators/TechAnalysisObj.h"
#include "chart/pages/CutStockTrend.h"
#include "formula/CVqDataSource.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketRegistry.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kTicks = 20000;
constexpr int kPushes = 1000;

void Put32(std::vector<BYTE>& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

class Window : public CWnd {
public:
    Window() { CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr); }
    ~Window() override { DestroyWindow(); }
};

class Host : public CVqView {
public:
    CWnd* GetWindowObject() const override { return &window; }
    HWND GetWindow() const override { return window.GetSafeHwnd(); }
    void GetClientRect(CRect& out) const override { out = CRect(0, 0, 600, 400); }
    mutable Window window;
};

// One market of five stocks with the two sessions 09:30-11:30, 13:00-15:00.
struct World {
    World() {
        static bench::OffscreenPlatform offscreen;
        AfxEnsureUiRuntime();
        const std::string home = (std::filesystem::temp_directory_path() / "corvel-intraday-bench/").string();
        std::filesystem::create_directories(home);
        SetProgramFolder(home.c_str());
        GetEnvironment()->InitColorsAndFonts();
        bench::AddStockMarket(5, 10000);
        for (int i = 0; i < 5; ++i) {
            StockCode c{};
            c.m_wMarket = 0x1101;
            char code[8];
            std::snprintf(code, sizeof code, "%06d", 600000 + i);
            c.SetCodeText(code);
            stocks.push_back(FindStock(&c, false));
            stocks.back()->m_lPrevClose = 10000;
        }
    }
    CFrameDataSinkBase sink;
    Host host;
    std::vector<StockInfo*> stocks;
};

// One world serves all the benchmarks here. Pages are given its host and stocks by pointer, so it
// has to outlive them; it is a static and the pages are locals.
World& TheWorld() {
    static World world;
    return world;
}

// Builds a zeroed answer of the given size with its first 16 bytes set up: type, serial byte, key
// and stock code. The key is that of the page or overlay the answer is meant for; size must be at
// least 16.
std::vector<BYTE> HeadOf(WORD type, DWORD key, const StockCode& code, size_t size) {
    std::vector<BYTE> b(size, 0);
    std::memcpy(b.data(), &type, 2);
    b[2] = static_cast<BYTE>(NextRequestSerial(0));
    std::memcpy(b.data() + 4, &key, 4);
    std::memcpy(b.data() + 8, &code, 8);
    return b;
}

// Hands the buffer straight to the page's OnData, with no queue in between, so the caller can time
// the call. The notice only points to the bytes, which must live until the call returns.
void Deliver(CCutStockTrend& page, const std::vector<BYTE>& b) {
    CommNotify n;
    n.m_state = 4;
    n.m_pData = b.data();
    n.m_dwTotal = static_cast<DWORD>(b.size());
    page.OnData(&n, &TheWorld().host);
}

// Gives fixed prices from 9800 to 10199 that repeat every 400 trades: trade 0 costs 9800, trade 1
// costs 9837, trade 11 costs 9807. Both sides of a check can compute a price from its index alone.
int32_t TickPrice(int i) { return 10000 + (i * 37) % 400 - 200; }

// A real-time push of the stocks' records at one minute.
std::vector<BYTE> Push(const std::vector<StockInfo*>& stocks, int minute, int32_t price, uint32_t total) {
    // A 20-byte head with the record count at 16, then 144 bytes per stock: 32 with the code and
    // minute, 112 with price and total. One stock gives 164 bytes, four give 596.
    std::vector<BYTE> b(20, 0);
    const WORD type = 0x0A01;
    std::memcpy(b.data(), &type, 2);
    Put32(b, 16, static_cast<int32_t>(stocks.size()));
    for (StockInfo* s : stocks) {
        // An offset and not a pointer, since resize may move the buffer.
        const size_t at = b.size();
        b.resize(at + 32 + 112, 0);
        std::memcpy(b.data() + at, &s->m_code, 8);
        const uint16_t m = static_cast<uint16_t>(minute);
        std::memcpy(b.data() + at + 8, &m, 2);
        Put32(b, at + 32 + 12, price);
        Put32(b, at + 32 + 16, static_cast<int32_t>(total));
    }
    return b;
}

std::unique_ptr<CCutStockTrend> TickPage() {
    World& w = TheWorld();
    auto page = std::make_unique<CCutStockTrend>(CRect(), &w.host, w.stocks[0], trendstate::kPage);
    page->OnInitialUpdate(&w.host, 0);
    page->SetState(trendstate::kTick);
    std::vector<BYTE> ticks = HeadOf(0x0305, page->GetKeyHandle(), w.stocks[0]->m_code, 156 + 24 * kTicks);
    Put32(ticks, 152, kTicks);
    // Records of 24 bytes: minute, price, and the volume so far. A hundred trades share a minute,
    // so they fill minutes 0 to 199, and each adds 100 to a total that ends at 2,000,000.
    for (int i = 0; i < kTicks; ++i) {
        Put32(ticks, 156 + 24 * i, i / 100);
        Put32(ticks, 156 + 24 * i + 4, TickPrice(i));
        Put32(ticks, 156 + 24 * i + 8, 100 * (i + 1));
    }
    Deliver(*page, ticks);
    return page;
}

// The same series by hand: prices, volumes and averages.
struct PlainSeries {
    std::vector<int32_t> price, volume, average;
    double total = 0, amount = 0;
    // Turns the running total into this trade's volume and extends the average price. After (9800,
    // 100) the call (9837, 200) gives volume 100 and 1,963,700 / 200 = 9818.5, which rounds to
    // 9819. The total must be above zero, as it is the divisor, and trades must come in order.
    void Add(int32_t p, double cumulative) {
        const int32_t v = static_cast<int32_t>(cumulative - total);
        total = cumulative;
        amount += static_cast<double>(p) * v;
        price.push_back(p);
        volume.push_back(v);
        average.push_back(static_cast<int32_t>(amount / total + 0.5));
    }
};

void BM_TickPushes(benchmark::State& state) {
    World& w = TheWorld();
    std::vector<std::vector<BYTE>> pushes;
    // Built before any timing. Push 0 carries the total 2,000,100, so the pushes go on from where
    // TickPage's trades stop, 100 more each time. Minute 200 is the first one those trades leave
    // unused.
    for (int k = 0; k < kPushes; ++k)
        pushes.push_back(Push({w.stocks[0]}, 200, TickPrice(kTicks + k), 100u * (kTicks + k + 1)));
    // Check: the page's new slots against the plain series.
    {
        auto page = TickPage();
        PlainSeries plain;
        for (int i = 0; i < kTicks; ++i) plain.Add(TickPrice(i), 100.0 * (i + 1));
        for (int k = 0; k < kPushes; ++k) {
            Deliver(*page, pushes[static_cast<size_t>(k)]);
            plain.Add(TickPrice(kTicks + k), 100.0 * (kTicks + k + 1));
        }
        // The loaded trades are compared as well as the pushed ones, so damage to old slots when
        // the series grows would be found too.
        for (int i = 0; i < kTicks + kPushes; ++i) {
            if (page->m_priceSlots[static_cast<size_t>(i)].price != plain.price[static_cast<size_t>(i)] ||
                page->m_volume[static_cast<size_t>(i)] != plain.volume[static_cast<size_t>(i)] ||
                page->m_average[static_cast<size_t>(i)] != plain.average[static_cast<size_t>(i)]) {
                state.SkipWithError("the page and the plain series disagree");
                return;
            }
        }
    }
    double pageSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The pushes lengthen the page, so each pass needs a new one holding just the 20,000
        // trades; the setup stays outside the library's timing.
        auto page = TickPage();
        PlainSeries plain;
        for (int i = 0; i < kTicks; ++i) plain.Add(TickPrice(i), 100.0 * (i + 1));
        state.ResumeTiming();
        auto a = bench::Clock::now();
        for (const auto& p : pushes) Deliver(*page, p);
        auto b = bench::Clock::now();
        for (int k = 0; k < kPushes; ++k) plain.Add(TickPrice(kTicks + k), 100.0 * (kTicks + k + 1));
        auto c = bench::Clock::now();
        pageSeconds += bench::Seconds(a, b);
        plainSeconds += bench::Seconds(b, c);
        benchmark::DoNotOptimize(plain.average.data());
    }
    state.counters["page_us_per_push"] = pageSeconds * 1e6 / (state.iterations() * kPushes);
    state.counters["plain_us_per_push"] = plainSeconds * 1e6 / (state.iterations() * kPushes);
    state.counters["ratio"] = pageSeconds / plainSeconds;
}
BENCHMARK(BM_TickPushes)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int kIndicatorPushes = 100;

// The MA indicator of the benchmarks' formula library over a data source.
std::unique_ptr<CTechAnalysisObj> MovingAverages(CVqDataSource* source) {
    klinebench::TheLibrary();
    auto indicator = std::make_unique<CTechAnalysisObj>();
    indicator->SetDataSource(source);
    if (!indicator->LoadIndicator("MA", 1)) return nullptr;
    return indicator;
}

// The appends by hand plus MA recomputed alone over bars of the trades.
struct PlainWithIndicator {
    // The indicator is given the address of the source member, so an object of this type must not
    // be copied or moved; plainAfterTicks makes it on the heap and passes the pointer on.
    PlainWithIndicator() : source(nullptr, 0x120000) {
        source.SetStock(nullptr, 1, 0, 0);
        indicator = MovingAverages(&source);
    }
    void Add(int32_t price, double cumulative) {
        series.Add(price, cumulative);
        // Each trade becomes one bar with all four prices equal and its index as the date. The
        // volume is the trade's own, taken from the series, so series.Add must run first.
        BarRecord bar{};
        bar.m_dwDate = static_cast<uint32_t>(bars.size());
        bar.m_nOpen = bar.m_nHigh = bar.m_nLow = bar.m_nClose = price;
        bar.m_dwVolume = static_cast<uint32_t>(series.volume.back());
        bars.push_back(bar);
    }
    void Recompute() {
        const int n = static_cast<int>(bars.size());
        // Add may have moved the bars to new memory, so the source gets the pointer and length
        // again before each calculation, which runs over all n bars.
        source.SetData(bars.data(), n, 100, 1000.0, 2, 1000.0, 2, 0, FALSE);
        indicator->SetDataLength(n);
        indicator->CalcRange(bars.data(), 0, n, nullptr, nullptr, 0);
    }
    PlainSeries series;
    std::vector<BarRecord> bars;
    // Declared before the indicator, so it is destroyed after it and the pointer given to the
    // indicator stays valid to the end.
    CVqDataSource source;
    std::unique_ptr<CTechAnalysisObj> indicator;
};

// The indicator reads from the page's own data source and then passes to the price figure. The
// trades are already loaded by then, so the formulas are refreshed by hand. The result is null if
// MA doesn't load.
std::unique_ptr<CCutStockTrend> TickPageWithIndicator() {
    auto page = TickPage();
    auto indicator = MovingAverages(page->GetDataSource());
    if (!indicator) return nullptr;
    page->m_pPriceFigure->SetIndicator(std::move(indicator), nullptr);
    page->RefreshFormulas(0);
    return page;
}

// Every value of every line alike over count bars.
bool SameLines(const CTechAnalysisObj& a, const CTechAnalysisObj& b, int count) {
    // No lines at all counts as a difference, so two empty indicators can't pass.
    if (a.GetLineCount() != b.GetLineCount() || a.GetLineCount() == 0) return false;
    for (int l = 0; l < a.GetLineCount(); ++l) {
        const COutputLine* x = a.GetLine(l);
        const COutputLine* y = b.GetLine(l);
        if (!x || !y || x->GetCount() < count || y->GetCount() < count) return false;
        for (int i = 0; i < count; ++i)
            if (x->GetValues()[i].m_dValue != y->GetValues()[i].m_dValue) return false;
    }
    return true;
}

void BM_TickPushesIndicator(benchmark::State& state) {
    World& w = TheWorld();
    std::vector<std::vector<BYTE>> pushes;
    for (int k = 0; k < kIndicatorPushes; ++k)
        pushes.push_back(Push({w.stocks[0]}, 200, TickPrice(kTicks + k), 100u * (kTicks + k + 1)));
    auto plainAfterTicks = [] {
        auto plain = std::make_unique<PlainWithIndicator>();
        for (int i = 0; i < kTicks; ++i) plain->Add(TickPrice(i), 100.0 * (i + 1));
        plain->Recompute();
        return plain;
    };
    // Check: the price figure's lines against the ones computed alone.
    {
        auto page = TickPageWithIndicator();
        auto plain = plainAfterTicks();
        if (!page || !plain->indicator) {
            state.SkipWithError("the MA formula did not load");
            return;
        }
        for (int k = 0; k < kIndicatorPushes; ++k) {
            Deliver(*page, pushes[static_cast<size_t>(k)]);
            plain->Add(TickPrice(kTicks + k), 100.0 * (kTicks + k + 1));
            plain->Recompute();
        }
        const int count = kTicks + kIndicatorPushes;
        // The count must be 20,100: each push has to open a slot of its own, and only then are the
        // lines compared over that length.
        if (page->GetMinuteCount() != count ||
            !SameLines(*page->m_pPriceFigure->GetTechIndicator(), *plain->indicator, count)) {
            state.SkipWithError("the page's indicator and the one computed alone disagree");
            return;
        }
    }
    double pageSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = TickPageWithIndicator();
        auto plain = plainAfterTicks();
        state.ResumeTiming();
        auto a = bench::Clock::now();
        for (const auto& p : pushes) Deliver(*page, p);
        auto b = bench::Clock::now();
        for (int k = 0; k < kIndicatorPushes; ++k) {
            plain->Add(TickPrice(kTicks + k), 100.0 * (kTicks + k + 1));
            plain->Recompute();
        }
        auto c = bench::Clock::now();
        pageSeconds += bench::Seconds(a, b);
        plainSeconds += bench::Seconds(b, c);
    }
    state.counters["page_us_per_push"] = pageSeconds * 1e6 / (state.iterations() * kIndicatorPushes);
    state.counters["plain_us_per_push"] = plainSeconds * 1e6 / (state.iterations() * kIndicatorPushes);
    state.counters["ratio"] = pageSeconds / plainSeconds;
}
BENCHMARK(BM_TickPushesIndicator)->Unit(benchmark::kMillisecond)->Iterations(3);

// Makes a page of stock 0 with a full day, overlaid with stocks 1 to overlays; with five stocks in
// the world, overlays can be 4 at most.
std::unique_ptr<CCutStockTrend> DayPage(int overlays) {
    World& w = TheWorld();
    auto page = std::make_unique<CCutStockTrend>(CRect(), &w.host, w.stocks[0], trendstate::kPage);
    page->OnInitialUpdate(&w.host, 0);
    // Builds a day of 240 minutes for the page or an overlay: the count at 16, then 8-byte records
    // from 156 with the price and the volume so far, which ends at 240,000.
    auto trend = [&](const StockInfo* s, DWORD key, WORD type) {
        std::vector<BYTE> b = HeadOf(type, key, s->m_code, 156 + 8 * 240);
        const int16_t count = 240;
        std::memcpy(b.data() + 16, &count, 2);
        Put32(b, 44, 10000);
        for (int i = 0; i < 240; ++i) {
            Put32(b, 156 + 8 * i, TickPrice(i));
            Put32(b, 156 + 8 * i + 4, 1000 * (i + 1));
        }
        return b;
    };
    Deliver(*page, trend(w.stocks[0], page->GetKeyHandle(), 0x0E06));
    for (int k = 1; k <= overlays; ++k) {
        CDrawTOverlayTrend* o = page->AddOverlay(w.stocks[static_cast<size_t>(k)], &w.host);
        Deliver(*page, trend(w.stocks[static_cast<size_t>(k)], o->GetKeyHandle(), 0x0302));
    }
    return page;
}

void BM_MinutePushOverlays(benchmark::State& state) {
    World& w = TheWorld();
    auto plain = DayPage(0);
    auto three = DayPage(3);
    // Both pages get the same packet with all four stocks, so its size is the same on both sides;
    // the page without overlays shows just the first.
    std::vector<StockInfo*> four(w.stocks.begin(), w.stocks.begin() + 4);
    // DayPage ends at 1000 * 240 = 240,000, so the pushes' totals rise from there.
    uint32_t total = 240000;
    // Check: the page's own series is the same with and without overlays.
    for (int k = 0; k < 10; ++k) {
        total += 10;
        const auto p = Push(four, 239, 10000 + k, total);
        Deliver(*plain, p);
        Deliver(*three, p);
    }
    // Minute 239 is the last of 240; the overlay must still hold 240 after the pushes, which shows
    // they updated that minute and added none.
    if (plain->m_volume[239] != three->m_volume[239] || plain->m_average[239] != three->m_average[239] ||
        three->FindOverlay(w.stocks[1])->m_nFilled != 240) {
        state.SkipWithError("the overlays changed the page's own minute");
        return;
    }
    double noneSeconds = 0, threeSeconds = 0;
    // The pages are kept across passes, since pushes into an existing minute don't lengthen them.
    // The packet is delivered 100 times in a row; only the first delivery brings a higher total,
    // by 10.
    for (auto _ : state) {
        total += 10;
        const auto p = Push(four, 239, 10050, total);
        auto a = bench::Clock::now();
        for (int k = 0; k < 100; ++k) Deliver(*plain, p);
        auto b = bench::Clock::now();
        for (int k = 0; k < 100; ++k) Deliver(*three, p);
        auto c = bench::Clock::now();
        noneSeconds += bench::Seconds(a, b);
        threeSeconds += bench::Seconds(b, c);
    }
    state.counters["none_us_per_push"] = noneSeconds * 1e6 / (state.iterations() * 100);
    state.counters["three_us_per_push"] = threeSeconds * 1e6 / (state.iterations() * 100);
    state.counters["ratio"] = threeSeconds / noneSeconds;
}
BENCHMARK(BM_MinutePushOverlays)->Unit(benchmark::kMillisecond);

// A past day of 241 records of 20 bytes from 140. The date shifts the prices: 20231220 starts with
// TickPrice(20) = 10140, the next day with 10177, so days put in the wrong order would show. The
// volume starts again at 500 each day.
std::vector<BYTE> DayAnswer(const StockInfo* s, DWORD key, int date) {
    std::vector<BYTE> b = HeadOf(0x0304, key, s->m_code, 140 + 20 * 241);
    Put32(b, 16, date);
    Put32(b, 20, 10000);
    const int16_t count = 241;
    std::memcpy(b.data() + 136, &count, 2);
    for (int i = 0; i < 241; ++i) {
        Put32(b, 140 + 20 * i, TickPrice(i + date % 100));
        Put32(b, 140 + 20 * i + 4, 500 * (i + 1));
    }
    return b;
}

void BM_MergeTenDays(benchmark::State& state) {
    World& w = TheWorld();
    std::vector<std::vector<BYTE>> answers;
    auto makePage = [&] {
        auto page = std::make_unique<CCutStockTrend>(CRect(), &w.host, w.stocks[0], trendstate::kPage);
        page->OnInitialUpdate(&w.host, 0);
        page->OnCommand(trendcmd::kDaysBase + 10, 0);
        return page;
    };
    {
        auto page = makePage();
        // This page only lends its key and is gone after the block, so the answers get the
        // receiving page's key at bytes 4 to 7 before delivery. Dates run from 20231220 to
        // 20231229.
        for (int d = 0; d < 10; ++d) answers.push_back(DayAnswer(w.stocks[0], page->GetKeyHandle(), 20231220 + d));
    }
    // The same minutes by hand: days oldest first, each 241 minutes.
    auto copy = [&](std::vector<int32_t>& price, std::vector<int32_t>& volume, std::vector<int32_t>& average) {
        // Eleven days of room, of which the ten past days fill slots 0 to 2409; the last 241 slots
        // stay zero.
        price.assign(241 * 11, 0);
        volume.assign(241 * 11, 0);
        average.assign(241 * 11, 0);
        for (int d = 0; d < 10; ++d) {
            const std::vector<BYTE>& a = answers[static_cast<size_t>(d)];
            // Reset for each day, because the volume totals start anew and the average must not
            // carry over from the day before.
            double V = 0, S = 0;
            for (int i = 0; i < 241; ++i) {
                int32_t p, v;
                std::memcpy(&p, a.data() + 140 + 20 * i, 4);
                std::memcpy(&v, a.data() + 140 + 20 * i + 4, 4);
                const size_t s = static_cast<size_t>(241 * d + i);
                // The volume is the step from the total before, so V may only be updated after it;
                // the average below then divides by the new total. Totals 500 and 1000 give
                // volumes 500 and 500.
                volume[s] = static_cast<int32_t>(v - V);
                V = v;
                price[s] = p;
                S += static_cast<double>(p) * volume[s];
                average[s] = static_cast<int32_t>(S / V + 0.5);
            }
        }
    };
    std::vector<int32_t> price, volume, average;
    {
        auto page = makePage();
        for (const auto& a : answers) {
            std::vector<BYTE> keyed = a;
            const DWORD key = page->GetKeyHandle();
            std::memcpy(keyed.data() + 4, &key, 4);
            Deliver(*page, keyed);
        }
        copy(price, volume, average);
        for (size_t s = 0; s < 241 * 10; ++s) {
            if (page->m_priceSlots[s].price != price[s] || page->m_volume[s] != volume[s] ||
                page->m_average[s] != average[s]) {
                state.SkipWithError("the merged days and the copied records disagree");
                return;
            }
        }
    }
    double mergeSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto page = makePage();
        // Copied and keyed outside the timing, so that the timed part is delivery alone; the page
        // is new because the last one already holds the days.
        std::vector<std::vector<BYTE>> keyed = answers;
        const DWORD key = page->GetKeyHandle();
        for (auto& a : keyed) std::memcpy(a.data() + 4, &key, 4);
        state.ResumeTiming();
        auto a = bench::Clock::now();
        for (const auto& answer : keyed) Deliver(*page, answer);
        auto b = bench::Clock::now();
        copy(price, volume, average);
        auto c = bench::Clock::now();
        mergeSeconds += bench::Seconds(a, b);
        copySeconds += bench::Seconds(b, c);
        benchmark::DoNotOptimize(average.data());
    }
    state.counters["merge_us"] = mergeSeconds * 1e6 / state.iterations();
    state.counters["copy_us"] = copySeconds * 1e6 / state.iterations();
    state.counters["ratio"] = mergeSeconds / copySeconds;
}
BENCHMARK(BM_MergeTenDays)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

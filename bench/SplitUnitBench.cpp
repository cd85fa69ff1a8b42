// Analysis units of a split page: an answer handed to nine units of a 3 x 3
// split page (each passing it to its shown sub-page) against handing it to
// one page; a code-linked stock change while StockToStock.ini is empty (the
// file read on every change) against one whose pair is found; and the
// merge of a 32,000-day answer into a 32,000-day file against std::merge of
// the same records. Each side is checked to give the same values first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/PacketRecords.h"
#include "app/ui/PluginLibraries.h"
#include "bench/BenchMainFrame.h"
#include "bench/BenchMarket.h"
#include "bench/BenchSupport.h"
#include "data/MarketRegistry.h"
#include "pages/DayFile.h"
#include "pages/split/StockLinkMap.h"
#include "pages/split/VqSplitViewBase.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

// A namespace-scope object, so it is set up before the benchmarks run and make their first window.
const bench::OffscreenPlatform s_offscreen;

// A page that counts the answers it is given.
class CountingPage : public CViewCutPage {
    // The runtime class lets a unit create the page itself from RUNTIME_CLASS, as
    // CreateSubPageWithCaption needs below.
    DECLARE_DYNCREATE(CountingPage)
public:
    // The answer's contents are ignored and the work is a single increment, so what is measured is
    // the way to the page and not its handling.
    LRESULT DispatchAnswer(WPARAM, LPARAM) override { return ++answers; }
    long answers = 0;
};
IMPLEMENT_DYNCREATE(CountingPage, CViewCutPage)

bench::MainFrameScene& TheScene() {
    static bench::MainFrameScene scene([] { CCompDll::SetMissingLibraryAction(nullptr); });
    return scene;
}

void AnswerThroughUnits(benchmark::State& state) {
    if (!TheScene().ok) return state.SkipWithError("no display platform");
    std::vector<CVqSplitViewBase*> units;
    std::vector<CountingPage*> pages;
    for (int i = 0; i < 9; ++i) {
        auto* unit = new CVqSplitViewBase;
        // Three units to a row: unit 5 stands at x 600, y 200. The window ids run from 200 to 208,
        // clear of the 300 of the lone page.
        const int x = (i % 3) * 300, y = (i / 3) * 200;
        if (!unit->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(x, y, x + 300, y + 200), TheScene().main,
                          static_cast<UINT>(200 + i)))
            return state.SkipWithError("a unit was not made");
        auto* page = dynamic_cast<CountingPage*>(unit->CreateSubPageWithCaption(RUNTIME_CLASS(CountingPage), "页", TRUE, -1));
        if (!page) return state.SkipWithError("a unit has no page");
        units.push_back(unit);
        pages.push_back(page);
    }
    auto* alone = new CountingPage;
    if (!alone->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), TheScene().main, 300))
        return state.SkipWithError("no page");
    CommNotify notify;
    // The same notify record is passed in every call by address, so it has to live until the loop
    // is over.
    const LPARAM answer = reinterpret_cast<LPARAM>(&notify);
    for (CVqSplitViewBase* unit : units) unit->DispatchAnswer(0, answer);
    alone->DispatchAnswer(0, answer);
    // Every page has been sent one answer by now, so each count must equal the lone page's. A unit
    // that does not pass the answer on would look fast for the wrong reason.
    for (CountingPage* page : pages)
        if (page->answers != alone->answers) return state.SkipWithError("a unit's page missed the answer");
    double unitSeconds = 0, oneSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (CVqSplitViewBase* unit : units) unit->DispatchAnswer(0, answer);
        const auto t1 = Clock::now();
        alone->DispatchAnswer(0, answer);
        const auto t2 = Clock::now();
        unitSeconds += Seconds(t0, t1);
        oneSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ns_nine_units"] = unitSeconds / n * 1e9;
    state.counters["ns_one_page"] = oneSeconds / n * 1e9;
    // Nine deliveries over one, so 9 would mean that the units add nothing of their own. The test
    // avoids a division by zero when the clock saw no time pass.
    state.counters["ratio"] = oneSeconds > 0 ? unitSeconds / oneSeconds : 0;
    for (CVqSplitViewBase* unit : units) unit->DestroyWindow();
    alone->DestroyWindow();
}
BENCHMARK(AnswerThroughUnits)->Unit(benchmark::kMicrosecond);

void LinkedStockChange(benchmark::State& state) {
    const std::string& home = bench::ScratchProgramFolder("splitunit");
    files::CreateFolderTree(home + "Setting");
    // The markets are emptied first, so that the two installed stocks are the only ones the
    // lookups can find.
    ClearMarkets();
    bench::InstallBenchMarket(2);
    const StockCode first = bench::StockCodeOf(0), second = bench::StockCodeOf(1);
    const StockInfo* stock = FindStock(&first, false);
    if (!stock || !FindStock(&second, false)) return state.SkipWithError("no stocks");
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the first Map call reads the file.
    std::ofstream(home + "Setting/StockToStock.ini") << "[code]\n";
    StockLinkMap empty;
    StockLinkMap paired;
    // This map is loaded from text and does not depend on the file. The other one is left
    // unloaded, so its Map call has to go to the file, which has a section but no pairs.
    paired.Load("[code]\n1101." + bench::BenchCodeOf(0) + "=1101." + bench::BenchCodeOf(1) + "\n");
    // The empty file links nothing; the pair links the first stock to the second.
    if (empty.Map(stock) != nullptr || !paired.Map(stock) ||
        std::memcmp(&paired.Map(stock)->m_code, &second, sizeof second) != 0)
        return state.SkipWithError("the maps do not give what the file says");
    double emptySeconds = 0, pairSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // DoNotOptimize keeps the unused result, and with it the call, from being removed.
        benchmark::DoNotOptimize(empty.Map(stock));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(paired.Map(stock));
        const auto t2 = Clock::now();
        emptySeconds += Seconds(t0, t1);
        pairSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ns_empty_file"] = emptySeconds / n * 1e9;
    state.counters["ns_found_pair"] = pairSeconds / n * 1e9;
    state.counters["ratio"] = pairSeconds > 0 ? emptySeconds / pairSeconds : 0;
    // The registry is shared by the whole program, so the stocks are removed for the benchmarks
    // that follow. The stock pointer must not be used after this.
    ClearMarkets();
}
BENCHMARK(LinkedStockChange)->Unit(benchmark::kMicrosecond);

void DayFileMerge(benchmark::State& state) {
    constexpr int kDays = 32000;
    // The file holds the even days newest first, the answer the odd ones
    // oldest first: every record is kept.
    std::vector<DayFileRecord> file;
    for (int i = kDays - 1; i >= 0; --i) {
        DayFileRecord r;
        // Even dates, from 63998 down to 0.
        r.date = 2 * i;
        r.close = static_cast<float>(i);
        file.push_back(r);
    }
    std::vector<DayAnswerRecord> answer;
    for (int i = 0; i < kDays; ++i) {
        DayAnswerRecord r;
        // Odd dates, from 1 up to 63999, so none equals a date of the file. That makes std::merge
        // a valid reference: it keeps both of two equal records, which a merge by day need not do.
        r.date = 2 * i + 1;
        r.close = i * 1000;
        answer.push_back(r);
    }
    auto plain = [&] {
        std::vector<DayFileRecord> converted;
        converted.reserve(answer.size());
        // The answer is walked backwards, because std::merge needs both inputs in the order of its
        // comparison, here the newest date first.
        for (auto it = answer.rbegin(); it != answer.rend(); ++it) converted.push_back(ConvertDayRecord(*it, 1000.0f));
        // std::merge writes through the iterator and does not grow the vector, so all 64,000
        // places have to exist beforehand.
        std::vector<DayFileRecord> out(file.size() + converted.size());
        std::merge(file.begin(), file.end(), converted.begin(), converted.end(), out.begin(),
                   [](const DayFileRecord& a, const DayFileRecord& b) { return a.date > b.date; });
        return out;
    };
    if (MergeDayRecords(file, answer, 1000.0f) != plain())
        return state.SkipWithError("the merge and std::merge differ");
    double mergeSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The temporary vector lives until the end of the statement, so allocating and freeing the
        // result fall inside the measured time, as they do for the plain merge below.
        benchmark::DoNotOptimize(MergeDayRecords(file, answer, 1000.0f).data());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(plain().data());
        const auto t2 = Clock::now();
        mergeSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_merge"] = mergeSeconds / n * 1e3;
    state.counters["ms_std_merge"] = plainSeconds / n * 1e3;
    // Above 1 the day file merge is the slower one. The plain side's time includes converting the
    // answer, so both sides do the whole job.
    state.counters["ratio"] = plainSeconds > 0 ? mergeSeconds / plainSeconds : 0;
}
BENCHMARK(DayFileMerge)->Unit(benchmark::kMillisecond);

}  // namespace

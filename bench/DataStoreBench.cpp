// The local store's hot paths on deterministic data: 5,000 stocks of 2,500
// day bars (CORVEL_BENCH_STOCKS overrides the count), 500 stocks of 6,000
// bars for tail windows, a year of five-minute bars; each load is measured
// beside a raw read of the same bytes (after checking both give the same
// records), and the ratio is reported from the same run. Also a saver pass
// over a 24 MB memory file and the record sorts against std::sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/ServerCapability.h"
#include "data/BarWorker.h"
#include "data/CAutoSaveMemFile.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/RecordSort.h"
#include "platform/File.h"
#include "platform/FileSystem.h"

namespace {
using Clock = std::chrono::steady_clock;

// At 40 bytes a record one stock's file takes 100,000 bytes, so the default 5,000 stocks need
// about 500 MB of disk.
constexpr int kDayBars = 2500;
constexpr int kLongBars = 6000;
constexpr int kLongStocks = 500;

// One generator state for the whole program. PrepareStore and SortInput set it before drawing
// numbers, which makes their data repeatable; an extra Next() call in between shifts every value
// after it.
uint32_t g_seed = 1;
uint32_t Next() {
    g_seed = g_seed * 1103515245u + 12345u;
    return (g_seed >> 16) & 0x7FFF;
}

// Text that is not a number reads as 0 and is raised to 1, so the modulo in LoadBesideRaw never
// divides by zero.
int StockCount() {
    const char* env = std::getenv("CORVEL_BENCH_STOCKS");
    return env ? std::max(1, std::atoi(env)) : 5000;
}

// The two sets differ in market word and in number range: i = 5 gives 600005 in the short set and
// 000005 in the long one.
StockCode CodeOf(int i, bool longSet) {
    StockCode c{};
    c.m_wMarket = longSet ? 0x1201 : 0x1101;
    char text[16];
    std::snprintf(text, sizeof text, "%06d", (longSet ? 0 : 600000) + i);
    c.SetCodeText(text);
    return c;
}

// Weekday dates from 1990-01-02 on.
std::vector<uint32_t> Weekdays(int n) {
    std::vector<uint32_t> dates;
    int y = 1990, m = 1, d = 2, wd = 2;  // 1990-01-02 was a Tuesday (Mon = 1)
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    while (static_cast<int>(dates.size()) < n) {
        // Only Saturdays and Sundays are left out, holidays are not. The dates come out strictly
        // ascending as year, month and day in one number, the first being 19900102.
        if (wd <= 5) dates.push_back(static_cast<uint32_t>(y * 10000 + m * 100 + d));
        wd = wd % 7 + 1;
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        // In a leap year the comparison adds one to February's 28, so the 29th is kept and the
        // 30th rolls over to March.
        if (++d > days[m - 1] + (m == 2 && leap)) {
            d = 1;
            if (++m > 12) m = 1, ++y;
        }
    }
    return dates;
}

std::vector<BarRecord> MakeBars(const std::vector<uint32_t>& dates) {
    std::vector<BarRecord> bars(dates.size());
    int32_t price = 1000 + static_cast<int32_t>(Next() % 1000);
    for (size_t i = 0; i < bars.size(); ++i) {
        BarRecord& b = bars[i];
        b.m_dwDate = dates[i];
        b.m_nOpen = price;
        // The close moves by -20 to 20 and stays at 10 or more. As the low is at most 9 below the
        // body, every price remains positive.
        price = std::max(10, price + static_cast<int32_t>(Next() % 41) - 20);
        b.m_nClose = price;
        b.m_nHigh = std::max(b.m_nOpen, b.m_nClose) + static_cast<int32_t>(Next() % 10);
        b.m_nLow = std::min(b.m_nOpen, b.m_nClose) - static_cast<int32_t>(Next() % 10);
        b.m_dwVolume = Next() * 10;
        b.m_nAmount = static_cast<int32_t>(Next());
    }
    return bars;
}

// The writer in PrepareStore and the raw read both take their path from here, so they meet on the
// same file.
CString PathOf(const StockCode& code) {
    const int16_t period = 1;
    return BuildDataFilePath(&code, kDataDayBars, 0, "", &period);
}

// The program folder with its bar files, made once per machine.
void PrepareStore() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    // The folder has to be set before any path is built, since the marker below and the bar files
    // depend on it.
    SetProgramFolder("/tmp/corvel-bench-store/");
    ResetDataRootsForTesting();
    SetServerCapabilityWord(0);
    const int stocks = StockCount();
    // The marker carries the stock count, so a run with another count fills the store anew. It
    // says nothing of the contents: after a change to the generated data the folder must be
    // removed by hand, or the old files are used again.
    const CString marker = GetAppDirectory() + "ready-" + std::to_string(stocks).c_str();
    if (files::Exists(marker.view())) return;
    // Seeded just before the fill. The short set is made first, so the bars of the long set depend
    // on how many stocks came before them.
    g_seed = 15;
    const std::vector<uint32_t> day = Weekdays(kDayBars), longDates = Weekdays(kLongBars);
    for (int set = 0; set < 2; ++set) {
        const int n = set == 0 ? stocks : kLongStocks;
        for (int i = 0; i < n; ++i) {
            const StockCode code = CodeOf(i, set == 1);
            const std::vector<BarRecord> bars = MakeBars(set == 0 ? day : longDates);
            CFile out;
            if (!out.Open(PathOf(code), CFile::modeCreate | CFile::modeWrite) ||
                !out.Write(bars.data(), static_cast<UINT>(bars.size() * sizeof(BarRecord)))) {
                // A failed write ends the program before the marker exists, so the next run starts
                // the fill again.
                std::fprintf(stderr, "cannot write the bench store\n");
                std::exit(1);
            }
        }
    }
    // Written last and left empty: its existence alone tells later runs that the fill was
    // completed.
    CFile(marker, CFile::modeCreate | CFile::modeWrite);
}

// A raw read of a whole file or its tail into a reused buffer.
size_t RawRead(const CString& path, std::vector<BarRecord>& out, size_t tail = 0) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return 0;
    const size_t total = static_cast<size_t>(file.GetLength() / sizeof(BarRecord));
    // A tail of 0 means the whole file, and a tail longer than the file is cut to it. For 300 of
    // 6,000 bars the seek goes to byte 5,700 * 40 = 228,000 and 12,000 bytes are read.
    const size_t n = tail ? std::min(tail, total) : total;
    // The caller keeps the vector between reads, so once it has grown to the largest size no
    // allocation is timed.
    out.resize(n);
    file.Seek(static_cast<LONGLONG>((total - n) * sizeof(BarRecord)), CFile::begin);
    return file.Read(out.data(), static_cast<UINT>(n * sizeof(BarRecord))) / sizeof(BarRecord);
}

// Compares count and bytes. The extra handle is cleared in copies of both records, so it may
// differ without failing the check and neither input is changed.
bool SameBars(const BarArray* a, const std::vector<BarRecord>& b) {
    if (!a || a->m_nCount != static_cast<int>(b.size())) return false;
    for (size_t i = 0; i < b.size(); ++i) {
        BarRecord x = a->m_pBars[i], y = b[i];
        x.m_dwExtraHandle = y.m_dwExtraHandle = 0;
        if (std::memcmp(&x, &y, sizeof x) != 0) return false;
    }
    return true;
}

// Loader beside a raw read of the same bytes, stock after stock.
void LoadBesideRaw(benchmark::State& state, int mode, bool longSet, uint16_t window) {
    PrepareStore();
    const int stocks = longSet ? kLongStocks : StockCount();
    RequestHeader header{};
    header.m_nCount = 3;
    std::vector<BarRecord> raw;
    int64_t loadNs = 0, rawNs = 0, bars = 0;
    // Spreads the threads over the stocks: with 5,000 of them, threads 0 to 3 begin at 0, 2919,
    // 838 and 3757, so they do not step through the same files together.
    int i = state.thread_index() * 7919;
    for (auto _ : state) {
        BarRequestHead body{};
        body.m_nPeriod = 1;
        body.m_nKind = kDataDayBars;
        body.m_wCount = window;
        body.m_code = CodeOf(i++ % stocks, longSet);
        const auto t0 = Clock::now();
        const BarArray* loaded = CVqDisk::LoadBarFile(&header, &body, mode, 0);
        const auto t1 = Clock::now();
        // The raw span also includes building the path, and it reads the file the loader has just
        // read.
        const size_t n = RawRead(PathOf(body.m_code), raw, window);
        const auto t2 = Clock::now();
        // The comparison lies outside both measured spans, though the library's own iteration time
        // includes it. An empty read counts as a failure too, otherwise two empty results would
        // pass as equal.
        if (!SameBars(loaded, raw) || n == 0) {
            state.SkipWithError("loader and raw read disagree");
            return;
        }
        loadNs += std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
        rawNs += std::chrono::duration_cast<std::chrono::nanoseconds>(t2 - t1).count();
        bars += static_cast<int64_t>(n);
    }
    state.SetItemsProcessed(bars);
    state.SetBytesProcessed(bars * static_cast<int64_t>(sizeof(BarRecord)));
    // Worked out from the two separate sums, because the library's rates divide by the time of
    // load, raw read and check together.
    state.counters["load_bars_per_s"] = benchmark::Counter(static_cast<double>(bars) / (loadNs * 1e-9));
    state.counters["raw_bars_per_s"] = benchmark::Counter(static_cast<double>(bars) / (rawNs * 1e-9));
    // Bytes per microsecond equal megabytes per second: 2,500 bars in 50 microseconds give 100,000
    // / 50 = 2,000. The 40 is the record size and has to follow BarRecord.
    state.counters["load_MB_per_s"] = benchmark::Counter(bars * 40.0 / (loadNs * 1e-3));
    state.counters["raw_MB_per_s"] = benchmark::Counter(bars * 40.0 / (rawNs * 1e-3));
    // Plain counters are summed over the threads, which suits rates but not a ratio: four threads
    // at 1.5 would show 6. This one is averaged instead.
    state.counters["load_over_raw"] = benchmark::Counter(static_cast<double>(loadNs) / static_cast<double>(rawNs),
                                                         benchmark::Counter::kAvgThreads);
}

void BM_LoadWholeDayFile(benchmark::State& state) { LoadBesideRaw(state, CVqDisk::kLoadConverted, false, 0); }
BENCHMARK(BM_LoadWholeDayFile)->Threads(1)->Threads(4)->UseRealTime();

void BM_LoadTailWindow300Of6000(benchmark::State& state) { LoadBesideRaw(state, CVqDisk::kLoadWindow, true, 300); }
BENCHMARK(BM_LoadTailWindow300Of6000)->Threads(1)->Threads(4)->UseRealTime();

// ConvertBars with the rights bit clear on bars loaded once per thread.
void ConvertLoaded(benchmark::State& state, uint16_t kind, int16_t period, std::vector<BarRecord> bars) {
    BarRequestHead request{};
    request.m_nKind = static_cast<int16_t>(kind);
    request.m_nPeriod = period;
    request.m_code = CodeOf(0, false);
    std::vector<BarRecord> work;
    int64_t made = 0;
    for (auto _ : state) {
        // The copy is part of the measured time. Without it a second iteration could start from
        // bars the first had already adjusted.
        work = bars;  // conversions may adjust in place
        const BarArray* out = ConvertBars(work.data(), static_cast<int>(work.size()), &request, 1, 0, 1);
        made = out ? out->m_nCount : 0;
        benchmark::DoNotOptimize(out);
    }
    // Throughput counts the bars put in, not those that come out; the output count is reported
    // apart as bars_out, which is summed over the threads.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bars.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bars.size() * sizeof(BarRecord)));
    state.counters["bars_out"] = static_cast<double>(made);
}

void BM_ConvertDayBars(benchmark::State& state) {
    PrepareStore();
    std::vector<BarRecord> bars;
    // Reads the first stock's whole file before the timed loop, so no disk access enters the
    // conversion time.
    RawRead(PathOf(CodeOf(0, false)), bars);
    ConvertLoaded(state, kDataDayBars, static_cast<int16_t>(state.range(0)), bars);
}
BENCHMARK(BM_ConvertDayBars)->Arg(7)->Arg(30)->Arg(10)->Threads(1)->Threads(4)->UseRealTime();

void BM_ConvertYearOfFiveMinutesTo45(benchmark::State& state) {
    std::vector<BarRecord> bars;
    for (uint32_t date : Weekdays(250)) {
        for (int slot = 1; slot <= 48; ++slot) {
            // Slots are stamped with their end: 1 is 9:35, 24 is 11:30, 25 is 13:05 and 48 is
            // 15:00. With 250 days this makes 12,000 bars.
            const int minutes = slot <= 24 ? 9 * 60 + 30 + slot * 5 : 13 * 60 + (slot - 24) * 5;
            BarRecord b{};
            // Packs years since 1990, month and day, and hour and minute into one number: 9:35 on
            // 2 January 1990 becomes 0 + 1020000 + 935 = 1020935.
            b.m_dwDate = (date / 10000 - 1990) * 100000000u + date % 10000 * 10000u +
                         static_cast<uint32_t>(minutes / 60 * 100 + minutes % 60);
            b.m_nOpen = b.m_nHigh = b.m_nLow = b.m_nClose = 1000 + slot;
            b.m_dwVolume = 10;
            bars.push_back(b);
        }
    }
    ConvertLoaded(state, kDataFiveMinuteBars, 9, bars);
}
BENCHMARK(BM_ConvertYearOfFiveMinutesTo45)->Threads(1)->Threads(4)->UseRealTime();

// One changed byte in a 24 MB image, then a saver pass: the whole pass and
// how long the file's lock was held.
void BM_SaverPass24MB(benchmark::State& state) {
    // Needed here for the program folder it sets, not for the bar files.
    PrepareStore();
    const CString path = GetAppDirectory() + "saver.fen";
    CAutoSaveMemFile file;
    file.Open(path, CFile::modeCreate | CFile::modeReadWrite);
    std::vector<uint8_t> image(24u << 20, 7);
    file.Write(image.data(), static_cast<UINT>(image.size()));
    uint8_t counter = 0;
    int64_t holdNs = 0;
    for (auto _ : state) {
        file.Seek(12345, CFile::begin);
        // The byte differs from the one in the file on each round, even when the counter wraps
        // from 255 to 0, so every pass has a real change to save.
        ++counter;
        file.Write(&counter, 1);
        // Expects exactly one file written, so no other memory file with unsaved changes may be
        // open in the program during this benchmark.
        if (CAutoSaveMemFile::RunSaverPass() != 1) {
            state.SkipWithError("the pass wrote nothing");
            return;
        }
        // Holds the figure of the latest pass only, so it is added up after each one.
        holdNs += CAutoSaveMemFile::GetLastLockHoldNs();
    }
    // The rate is based on the full 24 MB image, although one byte changes per round.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(image.size()));
    state.counters["lock_hold_ms"] = benchmark::Counter(holdNs * 1e-6 / static_cast<double>(state.iterations()));
    file.Close();
    files::DeleteFile(path.view());
}
BENCHMARK(BM_SaverPass24MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// 50,000 40-byte records by their int32 close (offset 16).
std::vector<BarRecord> SortInput(int order) {
    std::vector<BarRecord> rows(50000);
    // Reseeding on every call gives the ascending and descending runs the same random rows.
    g_seed = 99;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].m_dwDate = static_cast<uint32_t>(i);
        switch (order) {
        // Two 15-bit draws joined into a 30-bit key, so the keys are never negative and seldom
        // repeat.
        case 0: rows[i].m_nClose = static_cast<int32_t>(Next() << 15 | Next()); break;
        case 1: rows[i].m_nClose = static_cast<int32_t>(i); break;
        case 2: rows[i].m_nClose = static_cast<int32_t>(rows.size() - i); break;
        default: rows[i].m_nClose = 5; break;
        }
    }
    return rows;
}

void BM_SortRecords(benchmark::State& state) {
    const int order = static_cast<int>(state.range(0));
    const bool descending = state.range(1) != 0;
    const std::vector<BarRecord> input = SortInput(order);
    auto byClose = [descending](const BarRecord& a, const BarRecord& b) {
        return descending ? a.m_nClose > b.m_nClose : a.m_nClose < b.m_nClose;
    };
    std::vector<BarRecord> ours = input, theirs = input;
    RecordSortSpec spec;
    spec.m_nRecordSize = sizeof(BarRecord);
    spec.m_nKeyOffset = offsetof(BarRecord, m_nClose);
    spec.m_nKeyType = kKeyInt32;
    spec.m_lFirst = 0;
    // The last index is inclusive: 49,999 for 50,000 rows.
    spec.m_lLast = static_cast<int32_t>(input.size()) - 1;
    auto sortOurs = [&] {
        // Set before each sort, so the spec points at the vector's current buffer even after the
        // assignment in the loop.
        spec.m_pBase = ours.data();
        descending ? SortRecordsDescending(&spec) : SortRecordsAscending(&spec);
    };
    sortOurs();
    std::sort(theirs.begin(), theirs.end(), byClose);
    for (size_t i = 0; i < input.size(); ++i) {
        // Only the keys are compared. Rows with equal closes may end up in a different order in
        // the two results, as std::sort does not keep their order.
        if (ours[i].m_nClose != theirs[i].m_nClose) {
            state.SkipWithError("the sorts disagree");
            return;
        }
    }
    int64_t oursNs = 0, theirsNs = 0;
    for (auto _ : state) {
        // Both vectors are restored before the clock starts; otherwise every round after the first
        // would sort data already in order. The library's own time includes these copies, the
        // counters below do not.
        ours = input;
        theirs = input;
        const auto t0 = Clock::now();
        sortOurs();
        const auto t1 = Clock::now();
        std::sort(theirs.begin(), theirs.end(), byClose);
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
        theirsNs += std::chrono::duration_cast<std::chrono::nanoseconds>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = benchmark::Counter(oursNs * 1e-6 / n);
    state.counters["std_sort_ms"] = benchmark::Counter(theirsNs * 1e-6 / n);
    // Above 1 the record sort is the slower of the two, below 1 the faster.
    state.counters["ours_over_std"] = benchmark::Counter(static_cast<double>(oursNs) / static_cast<double>(theirsNs));
}
// order: 0 random, 1 sorted, 2 reversed, 3 all equal; second: descending.
BENCHMARK(BM_SortRecords)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

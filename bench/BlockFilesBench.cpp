// Block membership over many member files and adding a long list to a
// block, each against one plain read (and write) per file; the search over
// stored information index files and how soon it stops after the flag.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <time.h>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/InfoIndexReply.h"
#include "app/InfoSearch.h"
#include "bench/BenchSupport.h"
#include "data/BlockFileReaders.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Time.h"

namespace {

// Times the program's block lookup and its add-a-list call against hand-written versions that
// touch each file once, then times a keyword search over generated index files. SetUpBlocks()
// builds the market and the block files once per process, and every benchmark here calls it first.
// The two benchmarks that go through the environment compare its result with the plain version
// before the timed loop and skip with an error if they differ. The add benchmarks share one target
// file, put back to an empty block before each round. The stop benchmark and its status callback
// share globals that must be reset before each search.
constexpr int kStocks = 5000;
constexpr int kBlockFiles = 300;
constexpr int kMembers = 1000;
constexpr int kListStocks = 1000;
constexpr int kInfoFiles = 10000;

using bench::BenchCodeOf;

CString BlockName(int b) {
    char name[16];
    std::snprintf(name, sizeof name, "板块%03d", b);
    return name;
}

const std::string& Home() { return bench::ScratchProgramFolder("blockfiles-bench"); }

// A market of 5,000 stocks and 300 block files of 1,000 members each.
void SetUpBlocks() {
    // Google Benchmark may enter a benchmark function several times to settle its iteration count,
    // and all the benchmarks share this data, so the flag keeps the 300 files from being written
    // again.
    static bool done = false;
    if (done) return;
    done = true;
    Home();
    bench::InstallBenchMarket(kStocks);

    files::CreateFolderTree(GetDirectory(DIR_BLOCK, 0).view());
    MarketInfo* market = GetMarketInfo(0x1100);
    for (int b = 0; b < kBlockFiles; ++b) {
        // A block file is the 4-byte marker followed by raw StockCode records, with no count and
        // no separators.
        std::string bytes(reinterpret_cast<const char*>(&kBlockFileMarker), 4);
        for (int m = 0; m < kMembers; ++m) {
            // Steps of 5 over 5,000 stocks give 1,000 different indices per block, all with the
            // same remainder modulo 5. Block 1 takes 13, 18, 23 and so on, wrapping to 3 and 8 at
            // the end.
            const StockInfo* stock = market->GetStock((b * 13 + m * 5) % kStocks);
            bytes.append(reinterpret_cast<const char*>(&stock->m_code), sizeof(StockCode));
        }
        atomicfile::WriteFile(BlockMemberFilePath(BlockName(b)).view(), bytes);
    }
}

// Index 65 is a multiple of 5, so it falls in the blocks whose number is a multiple of 5, 60 of
// the 300. Its place varies: member 13 in block 0, member 0 in block 5, member 987 in block 10.
const StockInfo* Probe() { return GetMarketInfo(0x1100)->GetStock(65); }

// The blocks holding the stock, read the plain way: every file once, its
// codes compared.
int BlocksOfStockByReading(const StockInfo* stock) {
    int found = 0;
    std::vector<StockCode> codes;
    for (int b = 0; b < kBlockFiles; ++b) {
        codes.clear();
        if (!ReadBlockMembers(BlockName(b), codes)) continue;
        for (const StockCode& c : codes) {
            // A match needs both the market and the first six code bytes; the break then counts a
            // block once and spares comparing the rest of its codes.
            if (c.m_wMarket == stock->m_code.m_wMarket && std::memcmp(c.m_szCode, stock->m_code.m_szCode, 6) == 0) {
                ++found;
                break;
            }
        }
    }
    return found;
}

int BlocksOfStock(const StockInfo* stock) {
    std::vector<CString> names;
    return GetEnvironment()->GetBlocksOfStock(stock, names);
}

void BM_BlockMembership(benchmark::State& state) {
    SetUpBlocks();
    const int expected = BlocksOfStockByReading(Probe());
    // A zero count is refused as well, because two lookups that both found nothing would agree
    // without proving anything.
    if (expected == 0 || BlocksOfStock(Probe()) != expected) {
        state.SkipWithError("the two membership counts differ");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(BlocksOfStock(Probe()));
    state.counters["blocks"] = expected;
}
BENCHMARK(BM_BlockMembership)->Unit(benchmark::kMillisecond);

void BM_BlockMembershipOneReadPerFile(benchmark::State& state) {
    SetUpBlocks();
    for (auto _ : state) benchmark::DoNotOptimize(BlocksOfStockByReading(Probe()));
}
BENCHMARK(BM_BlockMembershipOneReadPerFile)->Unit(benchmark::kMillisecond);

std::vector<StockInfo*> ListStocks() {
    std::vector<StockInfo*> list;
    MarketInfo* market = GetMarketInfo(0x1100);
    // 7 and 5,000 share no factor, so the 1,000 indices are all different even after the wrap: i =
    // 714 gives 4998 and i = 715 gives 5. The plain append does not look for duplicates, so the
    // list must not hold any.
    for (int i = 0; i < kListStocks; ++i) list.push_back(market->GetStock((i * 7) % kStocks));
    return list;
}

// BlockName() cannot produce this name, so rewriting the target leaves the 300 prepared files as
// they are.
const CString kTarget = "加入板块";

void ResetTarget() {
    atomicfile::WriteFile(BlockMemberFilePath(kTarget).view(),
                          std::string(reinterpret_cast<const char*>(&kBlockFileMarker), 4));
}

std::string TargetBytes() {
    std::string bytes;
    files::ReadAll(BlockMemberFilePath(kTarget).view(), bytes);
    return bytes;
}

// One read of the file, the new codes appended, one whole-file write.
void AddByOneReadAndWrite(const std::vector<StockInfo*>& list) {
    std::vector<StockCode> codes;
    ReadBlockMembers(kTarget, codes);
    std::string bytes(reinterpret_cast<const char*>(&kBlockFileMarker), 4);
    for (const StockCode& c : codes) bytes.append(reinterpret_cast<const char*>(&c), sizeof c);
    for (const StockInfo* s : list) bytes.append(reinterpret_cast<const char*>(&s->m_code), sizeof(StockCode));
    atomicfile::WriteFile(BlockMemberFilePath(kTarget).view(), bytes);
}

void BM_AddListToBlock(benchmark::State& state) {
    SetUpBlocks();
    const std::vector<StockInfo*> list = ListStocks();
    ResetTarget();
    GetEnvironment()->UpdateBlockFile(kTarget, 1, nullptr, &list, nullptr, FALSE);
    const std::string viaEnvironment = TargetBytes();
    ResetTarget();
    AddByOneReadAndWrite(list);
    if (viaEnvironment != TargetBytes()) {
        state.SkipWithError("the two ways write different files");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Without the reset each round would start from a file that already holds the 1,000 codes;
        // the pause keeps that write out of the reported time.
        ResetTarget();
        state.ResumeTiming();
        GetEnvironment()->UpdateBlockFile(kTarget, 1, nullptr, &list, nullptr, FALSE);
    }
    state.SetItemsProcessed(state.iterations() * kListStocks);
}
BENCHMARK(BM_AddListToBlock)->Unit(benchmark::kMillisecond);

void BM_AddListOneReadAndWrite(benchmark::State& state) {
    SetUpBlocks();
    const std::vector<StockInfo*> list = ListStocks();
    for (auto _ : state) {
        state.PauseTiming();
        ResetTarget();
        state.ResumeTiming();
        AddByOneReadAndWrite(list);
    }
    state.SetItemsProcessed(state.iterations() * kListStocks);
}
BENCHMARK(BM_AddListOneReadAndWrite)->Unit(benchmark::kMillisecond);

// ---- information search ------------------------------------------------------------------

std::string InfoItem(int32_t date, const char* title) {
    std::string item(kInfoItemSize, '\0');
    // The date sits at the odd offset 3, hence memcpy rather than a typed store. A title is cut at
    // 64 bytes, so kInfoItemSize has to be at least 11 + 64 = 75; bytes not written stay zero.
    std::memcpy(item.data() + 3, &date, 4);
    std::memcpy(item.data() + 11, title, std::min<size_t>(std::strlen(title), 64));
    return item;
}

// 10,000 index files of four items in 100 folders.
const std::string& InfoFolder() {
    static const std::string folder = [] {
        const std::string root = Home() + "info/";
        for (int f = 0; f < kInfoFiles; ++f) {
            const std::string dir = root + "d" + std::to_string(f / 100) + "/";
            // The first file of each hundred creates the folder for the rest, so the loop has to
            // run in ascending order: file 250 goes into d2, made when f was 200.
            if (f % 100 == 0) files::CreateFolderTree(dir);
            std::string bytes;
            // Every 50th file gets one item with the title that holds both search words, at
            // position f % 4: file 50 has it in item 2. That makes 200 such items among 40,000.
            for (int i = 0; i < 4; ++i)
                bytes += InfoItem(20240101 + i, (i == f % 4) && f % 50 == 0 ? "甲公司公告" : "乙公司报告");
            atomicfile::WriteFile(dir + std::to_string(f) + ".dat", bytes);
        }
        return root;
    }();
    return folder;
}

int Search(const std::atomic<int>* flag, InfoSearchStatus status = nullptr) {
    // The result also ends in .dat, the extension searched for, so it is kept beside the info
    // folder and not inside it. The old one is deleted so that each search starts without it.
    const std::string result = Home() + "found.dat";
    files::DeleteFile(result);
    return SearchInfoFiles(path::FromNativeToSystem(InfoFolder()).c_str(), {"甲", "公告"}, 0, 0, "p", "k", "",
                           path::FromNativeToSystem(result).c_str(), "dat", status, flag);
}

void BM_SearchInfoFiles(benchmark::State& state) {
    SetUpBlocks();
    // Stays 0 for the whole run, so this measures a search that is not asked to stop.
    std::atomic<int> flag{0};
    int read = 0;
    for (auto _ : state) read = Search(&flag);
    state.counters["files"] = read;
    state.SetItemsProcessed(state.iterations() * kInfoFiles);
}
BENCHMARK(BM_SearchInfoFiles)->Unit(benchmark::kMillisecond);

// The flag is raised while the 100th file is reported; the time from then
// to the search's return.
std::atomic<int> g_stopFlag{0};
int g_reported = 0;
double g_raisedAt = 0;

// Monotonic microseconds (<chrono> does not compile under the GBK character set).
double NowMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}
void RaiseAtHundred(const CString&) {
    // Testing for exactly 100 records the time once per search; later reports leave it alone. The
    // time is taken before the flag is set, so the measured delay includes the store itself.
    if (++g_reported == 100) {
        g_raisedAt = NowMicros();
        g_stopFlag = 3;
    }
}

void BM_SearchInfoFilesStop(benchmark::State& state) {
    SetUpBlocks();
    double totalMicros = 0;
    int read = 0;
    for (auto _ : state) {
        // Both must go back to 0 before each search: a raised flag would still be set at the
        // start, and a count already past 100 would not raise it again.
        g_stopFlag = 0;
        g_reported = 0;
        read = Search(&g_stopFlag, &RaiseAtHundred);
        totalMicros += NowMicros() - g_raisedAt;
    }
    // The mean delay per search from raising the flag to the return, while the benchmark's own
    // time covers the whole shortened search.
    state.counters["stop_us"] = totalMicros / static_cast<double>(state.iterations());
    state.counters["files"] = read;
}
BENCHMARK(BM_SearchInfoFilesStop)->Unit(benchmark::kMillisecond);

}  // namespace

// The local data channel on demo-maker data: a bar request for the last 300
// and for all 3,000 day bars through LocalDataChannel::SendData against one
// positioned read of the same bytes (checked equal first), from one and from
// four threads; a ranking request over 5,000 snapshot slots by 涨幅% and 量比;
// the ranking's key sort against std::sort of the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/CVqDisk.h"
#include "data/CodeTableCache.h"
#include "data/DataPaths.h"
#include "data/LocalDataChannel.h"
#include "data/MarketRegistry.h"
#include "data/QuoteSortValues.h"
#include "data/SnapshotFiles.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "tools/demodata/DemoDataMaker.h"

namespace {
using Clock = std::chrono::steady_clock;

// Answers are counted, and the last one kept per thread for checking.
thread_local std::string t_lastAnswer;
// Atomic because up to four benchmark threads receive answers at once; t_lastAnswer needs no lock,
// as each thread has its own.
std::atomic<int64_t> g_answerBytes{0};
// Installed by UseFolder as the receiver of answer notices. It runs on the thread that made the
// request, which is why a benchmark can read t_lastAnswer right after HandleRequest returns.
// Notices in a state other than 4 are accepted but leave the stored answer as it was.
bool Capture(DWORD, UINT, CommNotify* event) {
    if (event->m_state == 4) {
        t_lastAnswer.assign(reinterpret_cast<const char*>(event->m_pData), event->m_dwTotal);
        g_answerBytes += event->m_dwTotal;
    }
    return true;
}

// Built by a lambda because the code text has to be set by a call; both packet builders below use
// this stock.
const StockCode kStock = [] {
    StockCode c{};
    c.m_wMarket = 0x1101;
    c.SetCodeText("600000");
    return c;
}();

// Two folders: a few stocks of 3,000 day bars, and 5,000 stocks of one market.
struct Folders {
    std::string bars, ranking;
};
// The static local is initialised once per process, and threads that arrive meanwhile wait, so
// four benchmark threads never build the folders twice.
const Folders& MakeFolders() {
    static const Folders folders = [] {
        Folders f;
        const std::string root = files::CanonicalNative("/tmp") + "/corvel-localchannel-bench/";
        // Removes what an earlier run left, so the folders always match the options below.
        files::DeleteTree(root);
        f.bars = root + "bars/";
        f.ranking = root + "ranking/";
        demodata::DemoOptions o;
        o.stocksPerMarket = 3;
        o.dayCount = 3000;
        demodata::MakeDemoFolder(f.bars, o, nullptr);
        // The open files and the market registry are shared by the whole process, so they are
        // emptied before the second folder is made, and again before UseFolder loads one.
        CloseAllFenFiles();
        ClearMarkets();
        // The same options object goes on: only these three values change, and the rest carry over
        // from the first folder.
        o.stocksPerMarket = 5000;
        o.dayCount = 12;
        o.minuteDays = 1;
        demodata::MakeDemoFolder(f.ranking, o, nullptr);
        CloseAllFenFiles();
        ClearMarkets();
        return f;
    }();
    return folders;
}

// Switches the store to home unless it is there already (benchmark threads
// all call this; the first one switches).
void UseFolder(const std::string& home) {
    static std::mutex lock;
    static std::string current;
    // Held for the whole switch, so a second thread cannot return and send requests while the
    // store is half loaded. Threads running together must ask for the same folder, as a switch
    // closes the files the others read.
    std::lock_guard<std::mutex> guard(lock);
    if (current == home) return;
    current = home;
    // The order matters: the old files and markets go first, then the folder and data roots
    // change, and only then are markets, code tables and snapshot files loaded from the new place.
    CloseAllFenFiles();
    ClearMarkets();
    SetProgramFolder(home.c_str());
    ResetDataRootsForTesting();
    CreateLocalMarkets();
    LoadCodeTableCaches("");
    OpenAllFenFiles();
    SetAnswerNotifySender(&Capture);
}

// A 20-byte header followed by a 24-byte bar request, 44 bytes in all; the header's count of -24
// matches the size of the body.
std::string BarPacket(int count) {
    RequestHeader h{};
    h.m_wType = 0x0402;
    h.m_code = kStock;
    h.m_nCount = -24;
    BarRequest r{};
    r.m_nPeriod = 1;
    // The field has 16 bits, so count must stay at or below 65,535.
    r.m_wCount = static_cast<uint16_t>(count);
    r.m_nKind = kDataDayBars;
    r.m_code = kStock;
    return std::string(reinterpret_cast<const char*>(&h), 20) + std::string(reinterpret_cast<const char*>(&r), 24);
}

// The last count bars of the file by one positioned read.
bool ReadTail(const CString& path, int count, std::vector<BarRecord>& out) {
    // Opened on every call, so the read side's time includes opening the file.
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    const uint64_t size = file.GetLength();
    // Asks for no more bars than the file holds: with 3,000 bars and count 300, n is 300 and the
    // read starts 300 records before the end. A shorter file gives all it has, and an empty one
    // gives no bars and still succeeds.
    const uint64_t n = std::min<uint64_t>(size / sizeof(BarRecord), static_cast<uint64_t>(count));
    out.resize(static_cast<size_t>(n));
    file.Seek(static_cast<int64_t>(size - n * sizeof(BarRecord)), CFile::begin);
    return file.Read(out.data(), static_cast<UINT>(n * sizeof(BarRecord))) == n * sizeof(BarRecord);
}

void BM_BarRequestAgainstRead(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    UseFolder(MakeFolders().bars);
    const std::string packet = BarPacket(count);
    const int16_t period = 1;
    // Built after UseFolder, because the switch resets the data roots the path depends on.
    const CString path = BuildDataFilePath(&kStock, kDataDayBars, 0, "", &period);
    CVqDisk disk(1, 0);  // one data-disk object per thread
    // Both ways give the same bars.
    std::vector<BarRecord> raw;
    disk.HandleRequest(reinterpret_cast<const uint8_t*>(packet.data()), static_cast<int>(packet.size()), 1);
    // The answer must be a 20-byte header plus 32 bytes per bar: 9,620 bytes for 300 bars, 96,020
    // for 3,000.
    if (!ReadTail(path, count, raw) || t_lastAnswer.size() != 20 + raw.size() * 32) {
        state.SkipWithError("no answer or no file");
        return;
    }
    for (size_t i = 0; i < raw.size(); ++i)
        if (std::memcmp(t_lastAnswer.data() + 20 + 32 * i, &raw[i], 32) != 0) {
            state.SkipWithError("answer and read disagree");
            return;
        }
    int64_t channelNs = 0, readNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        disk.HandleRequest(reinterpret_cast<const uint8_t*>(packet.data()), static_cast<int>(packet.size()), 1);
        const auto t1 = Clock::now();
        ReadTail(path, count, raw);
        const auto t2 = Clock::now();
        channelNs += std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
        readNs += std::chrono::duration_cast<std::chrono::nanoseconds>(t2 - t1).count();
        benchmark::DoNotOptimize(raw.data());
    }
    // The library adds up counters over threads; kAvgThreads divides the sum again, otherwise four
    // threads would show four times the mean.
    state.counters["channel_us"] = benchmark::Counter(channelNs * 1e-3 / static_cast<double>(state.iterations()), benchmark::Counter::kAvgThreads);
    state.counters["read_us"] = benchmark::Counter(readNs * 1e-3 / static_cast<double>(state.iterations()), benchmark::Counter::kAvgThreads);
    state.counters["channel_over_read"] = benchmark::Counter(static_cast<double>(channelNs) / static_cast<double>(readNs), benchmark::Counter::kAvgThreads);
}
// Wall-clock time, because with four threads the waiting on shared locks and files should count
// too.
BENCHMARK(BM_BarRequestAgainstRead)->Arg(300)->Arg(3000)->Threads(1)->Threads(4)->UseRealTime();

// The channel's own send path (one thread: the channel lives on the GUI thread).
void BM_SendDataBars(benchmark::State& state) {
    UseFolder(MakeFolders().bars);
    DWORD handle = 0;
    // Connect fills in the handle that SendData needs, and Release gives it back after the loop.
    GetLocalDataChannel().Connect(1, &handle);
    const std::string packet = BarPacket(static_cast<int>(state.range(0)));
    LocalChannelRecord record;
    record.m_wCode = kLocalAnswerRequest;
    record.m_dwLength = static_cast<DWORD>(packet.size());
    // The record only points at the bytes, so packet has to live until the loop ends.
    record.m_pData = packet.data();
    record.m_dwExtra = 1;
    for (auto _ : state) GetLocalDataChannel().SendData(handle, &record);
    GetLocalDataChannel().Release(handle);
}
BENCHMARK(BM_SendDataBars)->Arg(300)->Arg(3000);

std::string RankingPacket(int16_t column) {
    RequestHeader h{};
    h.m_wType = 0x0203;
    h.m_code = kStock;
    h.m_nCount = -24;
    std::string p(reinterpret_cast<const char*>(&h), 20);
    // Twelve 16-bit values make the 24 bytes announced by the header's -24; the sort column is the
    // fifth.
    const int16_t body[12] = {0x1201, 0, 50, 1, column, 0, 0, 0, 0, 0, 0, 0};
    return p + std::string(reinterpret_cast<const char*>(body), sizeof body);
}

void BM_Ranking(benchmark::State& state) {
    UseFolder(MakeFolders().ranking);
    CVqDisk disk(1, 0);
    const std::string packet = RankingPacket(static_cast<int16_t>(state.range(0)));
    // A bar benchmark may have left an answer on this thread; without clearing it, the empty check
    // below could pass though no ranking came.
    t_lastAnswer.clear();
    disk.HandleRequest(reinterpret_cast<const uint8_t*>(packet.data()), static_cast<int>(packet.size()), 1);
    if (t_lastAnswer.empty()) {
        state.SkipWithError("no ranking answer");
        return;
    }
    for (auto _ : state)
        disk.HandleRequest(reinterpret_cast<const uint8_t*>(packet.data()), static_cast<int>(packet.size()), 1);
}
BENCHMARK(BM_Ranking)->Arg(10057)->Arg(10060)->Unit(benchmark::kMicrosecond);

// The ranking's key sort against std::sort of the same keys, checked equal.
void BM_KeySortAgainstStdSort(benchmark::State& state) {
    const int n = 5000;
    std::vector<int32_t> keys(n);
    uint32_t seed = 7;
    // A fixed seed gives the same keys in every run. The shift leaves 24 bits, so after the
    // subtraction the keys run from -4,194,304 to 12,582,911 and include negative ones.
    for (int32_t& k : keys) {
        seed = seed * 1103515245u + 12345u;
        k = static_cast<int32_t>(seed >> 8) - (1 << 22);
    }
    std::vector<int32_t> a = keys, b = keys;
    std::vector<int16_t> order(n);
    std::iota(order.begin(), order.end(), int16_t{0});
    // The bounds are inclusive, hence n - 1. The keys are sorted in place, so a itself can be
    // compared with b; order starts as 0 to 4,999, which fits its 16-bit entries.
    SortKeysDescending(0, n - 1, order.data(), a.data());
    std::sort(b.begin(), b.end(), std::greater<int32_t>());
    if (a != b) {
        state.SkipWithError("sorts disagree");
        return;
    }
    int64_t oursNs = 0, stdNs = 0;
    for (auto _ : state) {
        // Both sides start again from the unsorted keys, and the copying and renumbering stay
        // outside the timed spans.
        a = keys;
        b = keys;
        std::iota(order.begin(), order.end(), int16_t{0});
        const auto t0 = Clock::now();
        SortKeysDescending(0, n - 1, order.data(), a.data());
        const auto t1 = Clock::now();
        std::sort(b.begin(), b.end(), std::greater<int32_t>());
        const auto t2 = Clock::now();
        oursNs += std::chrono::duration_cast<std::chrono::nanoseconds>(t1 - t0).count();
        stdNs += std::chrono::duration_cast<std::chrono::nanoseconds>(t2 - t1).count();
    }
    state.counters["keys_us"] = benchmark::Counter(oursNs * 1e-3 / static_cast<double>(state.iterations()));
    state.counters["std_sort_us"] = benchmark::Counter(stdNs * 1e-3 / static_cast<double>(state.iterations()));
    // Below 1 means that the ranking's own sort was the faster one.
    state.counters["keys_over_std"] = benchmark::Counter(static_cast<double>(oursNs) / static_cast<double>(stdNs));
}
BENCHMARK(BM_KeySortAgainstStdSort);
}  // namespace

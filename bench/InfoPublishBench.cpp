// A stock's memo index of 5,000 records saved and loaded as the memo
// browser does (SaveMemoIndex: every record's state cleared and the file
// replaced atomically; ReadMemoIndex: the records read back with their
// state set) against writing and reading the same bytes with plain stdio.
// Both are first checked to leave the same file and the same records; the
// ratios come from one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "data/MemoIndex.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/Time.h"

namespace {

constexpr int kRecords = 5000;

struct Fixture {
    std::string home;
    StockCode code{};
    std::vector<MemoIndexRecord> records;
    std::vector<MemoIndexRecord*> pointers;
    std::string rawPath;

    Fixture() {
        home = "/tmp/memo-bench-" + std::to_string(timeutil::NowMilliseconds()) + "/";
        files::CreateFolderTree(home);
        SetProgramFolder(home.c_str());
        code.m_wMarket = 0x1101;
        code.SetCodeText("600000");
        records.resize(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            MemoIndexRecord& r = records[static_cast<size_t>(i)];
            r.SetTitle(("备忘 " + std::to_string(i)).c_str());
            r.SetDate(20240101 + i % 28);
            r.SetCreationTime(1704067200 + i);
        }
        for (MemoIndexRecord& r : records) pointers.push_back(&r);
        rawPath = home + "raw.idx";
    }
    ~Fixture() { files::DeleteTree(home); }
    std::string IndexPath() const { return path::ToNative(MemoIndexPath(&code).GetString()); }
};

Fixture& GetFixture() {
    static Fixture fixture;
    return fixture;
}

void RawWrite(const Fixture& f) {
    FILE* out = std::fopen(f.rawPath.c_str(), "wb");
    if (!out) return;
    for (const MemoIndexRecord& r : f.records) std::fwrite(r.bytes.data(), 1, r.bytes.size(), out);
    std::fclose(out);
}

std::vector<MemoIndexRecord> RawRead(const Fixture& f) {
    std::vector<MemoIndexRecord> list;
    FILE* in = std::fopen(f.rawPath.c_str(), "rb");
    if (!in) return list;
    std::string bytes(static_cast<size_t>(kRecords) * kMemoIndexRecordSize + 1, '\0');
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), in) / kMemoIndexRecordSize;
    std::fclose(in);
    list.resize(n);
    for (size_t i = 0; i < n; ++i) std::memcpy(list[i].bytes.data(), bytes.data() + i * kMemoIndexRecordSize, kMemoIndexRecordSize);
    return list;
}

bool SameResults() {
    Fixture& f = GetFixture();
    if (!SaveMemoIndex(&f.code, f.pointers, true)) return false;
    RawWrite(f);
    std::string saved, raw;
    if (!files::ReadAllNative(f.IndexPath(), saved) || !files::ReadAllNative(f.rawPath, raw) || saved != raw) return false;
    std::vector<MemoIndexRecord> read;
    if (!ReadMemoIndex(&f.code, read)) return false;
    const std::vector<MemoIndexRecord> rawRead = RawRead(f);
    if (read.size() != static_cast<size_t>(kRecords) || rawRead.size() != read.size()) return false;
    for (size_t i = 0; i < read.size(); ++i)
        if (read[i].bytes != rawRead[i].bytes) return false;
    return true;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_MemoIndexSave(benchmark::State& state) {
    Fixture& f = GetFixture();
    for (auto _ : state) benchmark::DoNotOptimize(SaveMemoIndex(&f.code, f.pointers, true));
}

void BM_MemoIndexLoad(benchmark::State& state) {
    Fixture& f = GetFixture();
    SaveMemoIndex(&f.code, f.pointers, true);
    std::vector<MemoIndexRecord> list;
    for (auto _ : state) benchmark::DoNotOptimize(ReadMemoIndex(&f.code, list));
}

// Both ways timed in one run, 20 rounds each, after the results are checked
// to be the same.
void BM_MemoIndexRatio(benchmark::State& state) {
    if (!SameResults()) {
        state.SkipWithError("the memo index and plain stdio disagree");
        return;
    }
    Fixture& f = GetFixture();
    constexpr int kRounds = 20;
    double save = 0, load = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        std::vector<MemoIndexRecord> list;
        auto t0 = Clock::now();
        for (int i = 0; i < kRounds; ++i) SaveMemoIndex(&f.code, f.pointers, true);
        auto t1 = Clock::now();
        for (int i = 0; i < kRounds; ++i) RawWrite(f);
        auto t2 = Clock::now();
        for (int i = 0; i < kRounds; ++i) ReadMemoIndex(&f.code, list);
        auto t3 = Clock::now();
        for (int i = 0; i < kRounds; ++i) benchmark::DoNotOptimize(RawRead(f).size());
        auto t4 = Clock::now();
        save = Seconds(t0, t1) / Seconds(t1, t2);
        load = Seconds(t2, t3) / Seconds(t3, t4);
    }
    state.counters["save_ratio"] = save;
    state.counters["load_ratio"] = load;
}

}  // namespace

BENCHMARK(BM_MemoIndexSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoIndexLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemoIndexRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// Merging a download into a local bar file: 240 new one-minute bars (the
// last 120 of them over the file's last bars) into a file of 100,000, the
// way the download window merges an answer, beside a plain copy of the
// same bytes (the file's bars before the new range, then the new bars).
// Both are first checked to give the same records; the ratio is reported
// from the same run.
#include <benchmark/benchmark.h>

#include <cstring>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "data/DownloadProtocol.h"

namespace {

constexpr int kStored = 100000;
constexpr int kNew = 240;
constexpr int kOverlap = 120;

struct Fixture {
    std::vector<BarRecord> stored, incoming;
    Fixture() {
        stored.resize(kStored);
        for (int i = 0; i < kStored; ++i) {
            BarRecord& b = stored[static_cast<size_t>(i)];
            b = BarRecord{};
            b.m_dwDate = 1000000000u + static_cast<uint32_t>(i);
            b.m_nClose = 1000 + i % 97;
        }
        incoming.resize(kNew);
        for (int i = 0; i < kNew; ++i) {
            BarRecord& b = incoming[static_cast<size_t>(i)];
            b = BarRecord{};
            b.m_dwDate = 1000000000u + static_cast<uint32_t>(kStored - kOverlap + i);
            b.m_nClose = 2000 + i;
        }
    }
};

const Fixture& GetFixture() {
    static const Fixture fixture;
    return fixture;
}

void Merge(const Fixture& f, std::vector<BarRecord>& out) {
    MergeDownloadedBars(f.stored.data(), kStored, f.incoming.data(), kNew, out);
}

// The same bytes put together by hand: the stored bars before the new range
// and the new bars.
void PlainCopy(const Fixture& f, std::vector<BarRecord>& out) {
    out.resize(static_cast<size_t>(kStored - kOverlap + kNew));
    std::memcpy(out.data(), f.stored.data(), static_cast<size_t>(kStored - kOverlap) * sizeof(BarRecord));
    std::memcpy(out.data() + (kStored - kOverlap), f.incoming.data(), static_cast<size_t>(kNew) * sizeof(BarRecord));
}

bool SameResults() {
    std::vector<BarRecord> a, b;
    Merge(GetFixture(), a);
    PlainCopy(GetFixture(), b);
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(BarRecord)) == 0;
}

void BM_DownloadMerge(benchmark::State& state) {
    std::vector<BarRecord> out;
    for (auto _ : state) {
        Merge(GetFixture(), out);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_DownloadMergePlainCopy(benchmark::State& state) {
    std::vector<BarRecord> out;
    for (auto _ : state) {
        PlainCopy(GetFixture(), out);
        benchmark::DoNotOptimize(out.data());
    }
}

// Merge time over plain-copy time, both measured here.
void BM_DownloadMergeRatio(benchmark::State& state) {
    if (!SameResults()) {
        state.SkipWithError("the merge and the plain copy disagree");
        return;
    }
    constexpr int kRounds = 200;
    std::vector<BarRecord> out;
    auto time = [&](bool merge) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRounds; ++i) {
            if (merge) Merge(GetFixture(), out);
            else PlainCopy(GetFixture(), out);
            benchmark::DoNotOptimize(out.data());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double ratio = 0;
    for (auto _ : state) ratio = time(true) / time(false);
    state.counters["merge_over_copy"] = ratio;
}

}  // namespace

BENCHMARK(BM_DownloadMerge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DownloadMergePlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DownloadMergeRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

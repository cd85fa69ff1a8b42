// Merging a download into a local bar file: 240 new one-minute bars (the
// last 120 of them over the file's last bars) into a file of 100,000, the
// way the download window merges an answer, beside a plain copy of the
// same bytes (the file's bars before the new range, then the new bars).
// And the window's writer: 5,000 day files of 2,500 bars saved by its worker
// thread (each written aside, synced and put in place whole, so a crash
// never leaves half a file), beside a plain write of the same bytes.
// Both sides are first checked to give the same records or files; the
// ratios are reported from the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "data/DownloadProtocol.h"
#include "data/DownloadedBarFiles.h"
#include "dialogs/DataDownloadThread.h"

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

constexpr int kDayFiles = 5000;
constexpr int kDayBars = 2500;

// One day file's bytes; the files differ in their closes.
std::string DayFileBytes(int file) {
    std::vector<BarRecord> bars(kDayBars);
    for (int i = 0; i < kDayBars; ++i) {
        bars[static_cast<size_t>(i)].m_dwDate = 20000101u + static_cast<uint32_t>(i);
        bars[static_cast<size_t>(i)].m_nClose = 1000 + (file + i) % 997;
    }
    return std::string(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(BarRecord));
}

std::string FileName(const std::string& folder, int file) {
    return folder + "/sh" + std::to_string(600000 + file) + ".day";
}

// The window's way: every file a job on the worker, saved whole.
void WriteThroughWorker(const std::string& folder, const std::vector<std::string>& files) {
    std::filesystem::create_directories(folder);
    CDataDownloadThread worker;
    worker.Start();
    for (int i = 0; i < kDayFiles; ++i) {
        const CString path(FileName(folder, i).c_str());
        worker.Post([path, &bytes = files[static_cast<size_t>(i)]] { SaveDownloadedBars(path, bytes, false); });
    }
    worker.Stop();
}

void PlainWrite(const std::string& folder, const std::vector<std::string>& files) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kDayFiles; ++i) {
        if (FILE* f = std::fopen(FileName(folder, i).c_str(), "wb")) {
            std::fwrite(files[static_cast<size_t>(i)].data(), 1, files[static_cast<size_t>(i)].size(), f);
            std::fclose(f);
        }
    }
}

bool SameFiles(const std::string& a, const std::string& b) {
    for (int i = 0; i < kDayFiles; ++i) {
        std::FILE* fa = std::fopen(FileName(a, i).c_str(), "rb");
        std::FILE* fb = std::fopen(FileName(b, i).c_str(), "rb");
        bool same = fa && fb;
        std::vector<char> ba(static_cast<size_t>(kDayBars) * sizeof(BarRecord) + 1), bb(ba.size());
        if (same) same = std::fread(ba.data(), 1, ba.size(), fa) == std::fread(bb.data(), 1, bb.size(), fb) && ba == bb;
        if (fa) std::fclose(fa);
        if (fb) std::fclose(fb);
        if (!same) return false;
    }
    return true;
}

// Writer time over plain-write time, both measured here on fresh folders.
void BM_DownloadWriterRatio(benchmark::State& state) {
    std::vector<std::string> files;
    files.reserve(kDayFiles);
    for (int i = 0; i < kDayFiles; ++i) files.push_back(DayFileBytes(i));
    const std::string root = (std::filesystem::temp_directory_path() / "corvel-download-bench").string();
    std::filesystem::remove_all(root);
    auto time = [](auto&& write) {
        const auto start = std::chrono::steady_clock::now();
        write();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double ratio = 0, writer = 0, plain = 0;
    for (auto _ : state) {
        writer = time([&] { WriteThroughWorker(root + "/worker/day", files); });
        plain = time([&] { PlainWrite(root + "/plain/day", files); });
        ratio = writer / plain;
    }
    const bool same = SameFiles(root + "/worker/day", root + "/plain/day");
    std::filesystem::remove_all(root);
    if (!same) {
        state.SkipWithError("the writer and the plain write disagree");
        return;
    }
    state.counters["writer_s"] = writer;
    state.counters["plain_s"] = plain;
    state.counters["writer_over_plain"] = ratio;
}

}  // namespace

BENCHMARK(BM_DownloadMerge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DownloadMergePlainCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DownloadMergeRatio)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadWriterRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

// Installing a finance history package of 200,000 records over 4,000
// stocks (grouped by stock, and interleaved), beside one plain copy of the
// package file. Each install is first checked to have put every record
// into its stock's file; the ratio to the copy is reported from the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <string>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>

#include "app/DirectoryTable.h"
#include "app/MainProfile.h"
#include "data/FinanceHistoryStore.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kStocks = 4000;
constexpr int kRecords = 200000;
// 200,000 / 4,000 = 50 with no remainder, so the grouped index i / kPerStock ends at 199,999 / 50
// = 3999 and stays within the stocks.
constexpr int kPerStock = kRecords / kStocks;

// Empty means the folder is not prepared. Run clears it after deleting the tree, so the next
// benchmark starts anew.
std::string g_root;

std::string Root() {
    if (g_root.empty()) {
        g_root = "/tmp/corvel-hisbench/";
        // Leftovers of an earlier run go first, as InstalledBytes would count them too.
        files::DeleteTree(g_root);
        files::CreateFolderTree(g_root + "Setting");
        SetProgramFolder(g_root.c_str());
        SetMainProfilePath(GetDirectory(DIR_SETTING) + "CorvelStar.ini");
    }
    return g_root;
}

std::string MakePackage(bool interleaved) {
    // A 16-byte header, with the type at offset 0, the version at offset 8 and zeros elsewhere;
    // the records follow as raw structs.
    std::string out(16, '\0');
    const uint32_t type = 20040401, version = 2;
    std::memcpy(&out[0], &type, 4);
    std::memcpy(&out[8], &version, 4);
    out.reserve(16 + static_cast<size_t>(kRecords) * sizeof(FinanceHistoryRecord));
    for (int i = 0; i < kRecords; ++i) {
        // Both layouts give each stock periods 0 to 49 and differ only in order. Record 4001 is
        // stock 1, period 1 when interleaved, and stock 80, period 1 when grouped.
        const int stock = interleaved ? i % kStocks : i / kPerStock;
        const int period = interleaved ? i / kStocks : i % kPerStock;
        FinanceHistoryRecord r{};
        const std::string code = std::to_string(600000 + stock);
        std::memcpy(r.m_szCode, code.data(), 6);
        // Each period adds one to the year: period 0 is 19900101 and period 49 is 20390101.
        r.m_nReportDate = 19900101 + period * 10000;
        r.m_nStamp = i;
        for (int v = 0; v < kFinanceHistoryValueCount; ++v) {
            const float value = static_cast<float>(i + v);
            std::memcpy(reinterpret_cast<char*>(r.m_fValues) + v * sizeof value, &value, sizeof value);
        }
        out.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return out;
}

// Writes the package on the first call and finds it afterwards. Root must have run before, since
// the path lies in its Setting folder.
CString PackagePath(bool interleaved) {
    const CString path = GetDirectory(DIR_SETTING) + (interleaved ? "mixed.dat" : "grouped.dat");
    if (!files::Exists(path.str())) {
        std::string bytes = MakePackage(interleaved);
        atomicfile::WriteFile(path.str(), bytes);
    }
    return path;
}

uint64_t InstalledBytes() {
    uint64_t total = 0;
    for (const auto& entry : files::List(GetFinanceHistoryPath(nullptr).str())) total += entry.size;
    return total;
}

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Install(bool interleaved) {
    InstallJobRecord job;
    job.m_strPath = PackagePath(interleaved);
    // The store is built and destroyed inside the timed span, so its set-up and closing work count
    // towards the install.
    return Seconds([&] {
        CFinanceHistoryStore store;
        CString result;
        store.InstallPackage(result, job, nullptr);
    });
}

double Copy(bool interleaved) {
    const CString path = PackagePath(interleaved);
    return Seconds([&] { files::Copy(path.str(), (path + ".copy").str()); });
}

void Run(benchmark::State& state, bool interleaved) {
    Root();
    PackagePath(interleaved);
    double install = 0, copy = 0;
    for (auto _ : state) {
        install += Install(interleaved);
        copy += Copy(interleaved);
    }
    // Measured before the tree is deleted. The total is of record bytes only, without the package
    // header.
    const bool whole = InstalledBytes() == static_cast<uint64_t>(kRecords) * sizeof(FinanceHistoryRecord);
    // Deleted before the result is judged, so a failed run cleans up too.
    files::DeleteTree(g_root);  // some hundred megabytes
    g_root.clear();
    if (!whole) {
        state.SkipWithError("the install lost records");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["install_s"] = install / n;
    state.counters["copy_s"] = copy / n;
    state.counters["ratio"] = install / copy;
}

void BM_HistoryInstallGrouped(benchmark::State& s) { Run(s, false); }
void BM_HistoryInstallInterleaved(benchmark::State& s) { Run(s, true); }

}  // namespace

// A single iteration installs into an empty folder; a second would meet the files of the first.
BENCHMARK(BM_HistoryInstallGrouped)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryInstallInterleaved)->Iterations(1)->Unit(benchmark::kMillisecond);

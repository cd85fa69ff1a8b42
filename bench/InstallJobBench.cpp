// Installing a .dad file of 4,000 stocks x 2,500 days through the install
// job, against one read of the file and SaveBarsAfterHours of the same bars;
// then the .dfx export of the installed day folder against a plain read of
// its files. Each pair is first checked to give the same values; the ratios
// are reported from the same run. CORVEL_BENCH_STOCKS and CORVEL_BENCH_DAYS
// shrink the sizes for a quick run. The scratch folder is the process's
// own: two runs at once (two worktrees) must not empty each other's files.
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "app/BarTime.h"
#include "app/DirectoryTable.h"
#include "bench/BenchMarket.h"
#include "data/CDadFileReader.h"
#include "data/CVqDisk.h"
#include "data/DataPaths.h"
#include "data/DfxExporter.h"
#include "data/InstallJobRecord.h"
#include "data/MarketRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}
const int kStocks = EnvInt("CORVEL_BENCH_STOCKS", 4000);
const int kDays = EnvInt("CORVEL_BENCH_DAYS", 2500);

const std::string kRoot = "/tmp/corvel-installbench-" + std::to_string(::getpid()) + "/";

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Trading days from 2010 on (every calendar day: the store keeps any date).
std::vector<int> Dates() {
    std::vector<int> dates;
    CTime day = DateNumberToCTime(20100101);
    while (static_cast<int>(dates.size()) < kDays) {
        dates.push_back(TimeToDateNumber(day.GetTime()));
        day = day.GetTime() + 24 * 3600;
    }
    return dates;
}

void Prepare(const std::string& home) {
    files::DeleteTree(home);
    files::CreateFolderTree(home + "Setting");
    ResetDirectoryCachesForTesting();
    SetProgramFolder(home.c_str());
    ResetDataRootsForTesting();
    ClearMarkets();
    bench::AddStockMarket(kStocks, 10000);
}

std::string MakeDad(const std::vector<int>& dates) {
    ByteWriter w;
    w.Bytes(std::string(16, '\0').data(), 16);
    std::vector<int32_t> times;
    for (int d : dates) times.push_back(static_cast<int32_t>(DateNumberToCTime(d).GetTime()));
    for (int s = 0; s < kStocks; ++s) {
        w.I32(-1);
        const std::string code = "SH" + std::to_string(600000 + s);
        w.Bytes(code.data(), 8);
        for (int i = 0; i < 5; ++i) w.I32(0);
        for (size_t i = 0; i < dates.size(); ++i) {
            const float p = 10.f + static_cast<float>((s + i) % 100) / 100.f;
            w.I32(times[i]), w.F32(p), w.F32(p + 0.5f), w.F32(p - 0.5f), w.F32(p + 0.1f);
            w.F32(1000.f + static_cast<float>(i)), w.F32(1.0e6f), w.I32(0);
        }
    }
    return w.bytes();
}

CString DayFilePath(int stock) {
    const StockCode code = bench::StockCodeOf(stock);
    const int16_t period = 1;
    return BuildDataFilePath(&code, kDataDayBars, 0, "", &period);
}

std::string Read(const CString& path) {
    std::string bytes;
    files::ReadAll(path.view(), bytes);
    return bytes;
}

void BM_DadInstallJob(benchmark::State& state) {
    const std::vector<int> dates = Dates();
    double job = 0, plain = 0, exportTime = 0, readTime = 0;
    bool same = true, sameExport = true;
    std::string why;  // the first difference, named
    for (auto _ : state) {
        // The job.
        Prepare(kRoot + "job/");
        const std::string dadPath = kRoot + "stocks.dad";
        atomicfile::WriteFile(dadPath, MakeDad(dates));
        CVqDisk disk;
        InstallJobRecord record;
        record.m_dwFlags = kJobInstallPath;
        record.m_strPath = dadPath.c_str();
        job += Seconds([&] { disk.RunInstallJob(&record); });
        std::vector<CString> jobFiles;
        for (int s = 0; s < kStocks; ++s) jobFiles.push_back(DayFilePath(s));

        // The export of the installed folder, and a plain read of its files.
        const CString output = CString((kRoot + "all.dfx").c_str());
        exportTime += Seconds([&] {
            CDfxExporter exporter(nullptr);
            DfxExportRequest request;
            request.m_lFirstDate = dates.front();
            request.m_lSpan = dates.back();
            request.m_strOutputPath = output;
            CString result;
            exporter.Run(result, request);
        });
        size_t readBytes = 0;
        readTime += Seconds([&] {
            for (const files::Entry& entry : files::List((GetMarketFolder(0x1100) + "day\\").view())) {
                std::string bytes;
                files::ReadAll((GetMarketFolder(0x1100) + "day\\" + entry.name.c_str()).view(), bytes);
                readBytes += bytes.size();
            }
        });
        CDfxFileReader reader;
        sameExport = sameExport && reader.Open(output, nullptr) == 1 && reader.GetEntryCount() == kStocks;

        for (int s = 0; s < kStocks && sameExport; s += 97) {
            DataRequest request;
            request.m_code = bench::StockCodeOf(s);
            const ConvertedBars bars = reader.ReadBars(request, 1000);
            const std::string installed = Read(jobFiles[s]);
            sameExport = bars.m_nCount == kDays && installed.size() == kDays * sizeof(BarRecord) &&
                         std::memcmp(bars.m_pBars, installed.data(), 28) == 0;  // the reader sets the extra value
        }
        sameExport = sameExport && readBytes == static_cast<size_t>(kStocks) * kDays * sizeof(BarRecord);
        files::DeleteFile(output.view());

        // One read of the file and SaveBarsAfterHours of the same bars (the
        // job's results, read outside the timing).
        Prepare(kRoot + "plain/");
        plain += Seconds([&] {
            std::string bytes;
            files::ReadAll(dadPath, bytes);
            benchmark::DoNotOptimize(bytes.data());
        });
        std::vector<BarRecord> bars;
        for (int s = 0; s < kStocks; ++s) {
            const std::string installed = Read(jobFiles[s]);
            bars.resize(installed.size() / sizeof(BarRecord));
            std::memcpy(bars.data(), installed.data(), bars.size() * sizeof(BarRecord));
            BarRequestHead head{};
            head.m_nPeriod = 1;
            head.m_nKind = kDataDayBars;
            head.m_code = bench::StockCodeOf(s);
            int saved = 0;
            plain += Seconds([&] { saved = CVqDisk::SaveBarsAfterHours(&head, bars.data(), static_cast<int>(bars.size())); });
            if (!same) continue;
            if (installed.size() != kDays * sizeof(BarRecord))
                why = "the job's file of stock " + std::to_string(s) + " holds " + std::to_string(installed.size()) + " bytes";
            else if (!saved)
                why = "the plain save of stock " + std::to_string(s) + " failed (see the run log; a full disk?)";
            else if (Read(DayFilePath(s)) != installed)
                why = "the plain save of stock " + std::to_string(s) + " differs from the job's file";
            same = why.empty();
        }
        files::DeleteFile(dadPath);
    }
    files::DeleteTree(kRoot);
    if (!same || !sameExport) {
        const std::string error = !same ? "the job and the plain save differ: " + why : "the export and the files differ";
        state.SkipWithError(error.c_str());
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["job_s"] = job / n;
    state.counters["read_save_s"] = plain / n;
    state.counters["job_ratio"] = job / plain;
    state.counters["export_s"] = exportTime / n;
    state.counters["read_files_s"] = readTime / n;
    state.counters["export_ratio"] = exportTime / readTime;
}

}  // namespace

BENCHMARK(BM_DadInstallJob)->Iterations(1)->Unit(benchmark::kMillisecond);

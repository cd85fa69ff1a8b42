// The live path beside the local one, over a demo folder of 5,000 stocks:
// - the loopback server moving the market one simulated second and building
//   the push of all 5,000 stocks (the server's work per simulated second for
//   a client that shows every stock);
// - a board refresh of 5,000 rows (the visible-window request 0x0E05): the
//   GUI thread's CPU time when the local data channel answers it against
//   when the server answers it through the communication plug-in. Both ways
//   first prove they give the same bytes; the ratio is measured in one run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "bench/BenchSupport.h"
#include "comm/CommManager.h"
#include "comm/ReconnectTimer.h"
#include "data/CVqDisk.h"
#include "data/MarketRegistry.h"
#include "data/SnapshotFiles.h"
#include "comm/RequestSending.h"
#include "platform/FileSystem.h"
#include "platform/GuiTask.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Wnd.h"
#include "tools/demodata/DemoDataMaker.h"
#include "tools/quoteserver/FolderStore.h"
#include "tools/quoteserver/MarketSimulator.h"
#include "tools/quoteserver/QuoteServer.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "LiveMarketBench: %s\n", what);
    std::exit(1);
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<StockCode> g_codes;

// The demo folder of 2 x 2,500 stocks (made once and kept: making it syncs
// every file), loaded as the server loads one: from a copy that the moving
// market may change, removed at exit.
void LoadFolder() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string home = files::CanonicalNative("/tmp") + "/corvel-livemarket-bench/";
        demodata::DemoOptions options;
        options.stocksPerMarket = 2500;
        options.dayCount = 3;
        options.minuteDays = 1;
        if (demodata::MakeDemoFolder(home, options, nullptr) == demodata::DemoResult::Failed) Fail("no demo folder");
        std::string error;
        static const std::string copy = quoteserver::CopyFolderAside(home, "/tmp", error);
        if (copy.empty()) Fail(error.c_str());
        static const struct Cleanup {
            ~Cleanup() {
                CloseAllFenFiles();
                files::DeleteTree(copy);
            }
        } cleanup;
        CloseAllFenFiles();
        ClearMarkets();
        if (!quoteserver::LoadFolderStore(copy, error)) Fail(error.c_str());
        for (const uint16_t type : quoteserver::FolderMarketTypes()) {
            const MarketInfo* market = GetMarketInfo(type);
            for (int i = 0; i < market->GetStockCount(); ++i)
                if ((market->GetStock(i)->m_code.m_wMarket & 0x000F) != 0) g_codes.push_back(market->GetStock(i)->m_code);
        }
        if (g_codes.size() < 5000) Fail("fewer than 5,000 stocks");
        g_codes.resize(5000);
    });
}

void BM_ServerMarketSecond(benchmark::State& state) {
    LoadFolder();
    quoteserver::SimulatorOptions options;
    options.seed = 1;
    options.startSecond = 9 * 3600 + 30 * 60;
    quoteserver::MarketSimulator simulator(options);
    quoteserver::StoreAnswerer answerer;
    std::lock_guard<std::recursive_mutex> lock(quoteserver::StoreLock());
    simulator.Load();
    int second = options.startSecond;
    RequestHeader push{};
    push.m_wType = 0x0A01;
    size_t bytes = 0;
    const double cpu0 = ThreadCpuSeconds();
    for (auto _ : state) {
        const std::vector<StockCode> moved = simulator.AdvanceTo(++second);
        bytes += answerer.Quotes(push, moved).size();
    }
    const double cpu = (ThreadCpuSeconds() - cpu0) / static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_simulated_second"] = cpu * 1000.0;
    state.counters["core_share_at_speed_1"] = cpu;
    state.counters["push_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ServerMarketSecond)->Iterations(200)->UseRealTime();

// The board's request: the visible window of 5,000 rows.
std::string BoardRequest() {
    RequestHeader head{};
    head.m_wType = 0x0E05;
    head.m_lKey = 77;
    head.m_nCount = static_cast<short>(g_codes.size());
    std::string packet(reinterpret_cast<const char*>(&head), sizeof head);
    packet.append(reinterpret_cast<const char*>(g_codes.data()), g_codes.size() * sizeof(StockCode));
    return packet;
}

void BM_BoardRefreshLiveAgainstLocal(benchmark::State& state) {
    guitask::SetGuiThread();
    LoadFolder();
    QuoteServerOptions options;
    options.fromStore = true;
    QuoteServer server(options);
    if (!server.Start()) Fail("the server does not start");
    bench::NoReconnectTimers timers;
    SetReconnectTimerSource(&timers);
    bench::CommSinkWnd window;
    if (const char* failure = window.ConnectQuotes(server.Port())) Fail(failure);
    CCommManager* manager = GetCommManager();

    const std::string request = BoardRequest();
    // The local channel: the store's answer built on the GUI thread.
    std::string localAnswer;
    CVqDisk local(0, 0);
    local.SetAnswerSink([&](const uint8_t* a, int n) { localAnswer.assign(reinterpret_cast<const char*>(a), static_cast<size_t>(n)); });
    auto localRefresh = [&] {
        std::lock_guard<std::recursive_mutex> lock(quoteserver::StoreLock());
        local.HandleRequests(reinterpret_cast<const uint8_t*>(request.data()), static_cast<int>(request.size()), 1);
    };
    auto liveRefresh = [&] {
        const size_t before = window.answers.size();
        if (!SendServerRequest(request.data(), static_cast<int>(request.size()), 0, 1)) Fail("send refused");
        if (!guitask::WaitServingGui([&] { return window.answers.size() > before; }, std::chrono::seconds(5)))
            Fail("no answer");
    };
    localRefresh();
    liveRefresh();
    if (window.answers.back() != localAnswer) Fail("the two ways answer differently");

    double localCpu = 0, liveCpu = 0;
    for (auto _ : state) {
        double t0 = ThreadCpuSeconds();
        localRefresh();
        double t1 = ThreadCpuSeconds();
        liveRefresh();
        double t2 = ThreadCpuSeconds();
        localCpu += t1 - t0;
        liveCpu += t2 - t1;
        window.answers.clear();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["local_gui_ms"] = localCpu / n * 1000.0;
    state.counters["live_gui_ms"] = liveCpu / n * 1000.0;
    state.counters["live_over_local"] = liveCpu / localCpu;
    state.counters["live_core_share_at_1_per_s"] = liveCpu / n;
    manager->CloseAll();
    DestroyCommManager();
    SetReconnectTimerSource(nullptr);
    window.DestroyWindow();
    server.Stop();
}
BENCHMARK(BM_BoardRefreshLiveAgainstLocal)->Iterations(50)->UseRealTime();

}  // namespace

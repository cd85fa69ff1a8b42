// The trading bar's quote forwarding: a 0x0A01 answer of 2,000 futures
// records handed to the bar's quotes (50 listed contracts, a recording
// link taking the 50 kind-100 messages) against a bare NextAnswerRecord
// walk over the same answer that reads the same three prices of the same
// 50 contracts. Both are first checked to give the same values; the ratio
// is measured in one run.
#include <benchmark/benchmark.h>

#include <fstream>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/PacketRecords.h"
#include "bench/BenchMarket.h"
#include "bench/BenchSupport.h"
#include "dialogs/trading/TradingBarQuotes.h"
#include "tools/tradelink/RecordingTradeLink.h"

namespace {

constexpr int kRecords = 2000;
constexpr int kListedEvery = 40;  // 50 listed contracts
constexpr int kFuturesBody = 96;
constexpr uint32_t kBar = 0x40001234, kWindow = 0x4ABC0001;

StockCode FuturesCode(int i) {
    StockCode code{};
    code.m_wMarket = 0x4101;
    char text[8];
    std::snprintf(text, sizeof text, "IF%04d", i);
    code.SetCodeText(text);
    return code;
}

// The answer: head (type 0x0A01, count at 16), then per record the code,
// the rest of the 32-byte head and a 96-byte body with latest, bid and ask
// at 12, 24 and 32.
const std::vector<uint8_t>& TheAnswer() {
    static const std::vector<uint8_t> answer = [] {
        std::vector<uint8_t> bytes(20, 0);
        const uint16_t type = 0x0A01;
        std::memcpy(bytes.data(), &type, 2);
        const int32_t count = kRecords;
        std::memcpy(bytes.data() + 16, &count, 4);
        for (int i = 0; i < kRecords; ++i) {
            std::vector<uint8_t> r(kRealtimeRecordHead + kFuturesBody, 0);
            const StockCode code = FuturesCode(i);
            std::memcpy(r.data(), &code, sizeof code);
            const int32_t latest = 3500000 + i, bid = latest - 200, ask = latest + 200;
            std::memcpy(r.data() + kRealtimeRecordHead + 12, &latest, 4);
            std::memcpy(r.data() + kRealtimeRecordHead + 24, &bid, 4);
            std::memcpy(r.data() + kRealtimeRecordHead + 32, &ask, 4);
            bytes.insert(bytes.end(), r.begin(), r.end());
        }
        return bytes;
    }();
    return answer;
}

// The program folder with the futures market and the 50 listed contracts.
void Prepare() {
    static const bool prepared = [] {
        const std::string& home = bench::ScratchProgramFolder("TradingBarBench");
        bench::AddMarketKind(0x4101, "IF", "F", kRecords, 3500000, FuturesCode, 0x4100);
        std::string list = "[CodeList]\r\n";
        for (int i = 0; i < kRecords; i += kListedEvery) list += FuturesCode(i).GetCode().GetString() + std::string("=1\r\n");
        files::CreateFolderTree(home + "Exchange/Setting/");
        std::ofstream(home + "Exchange/Setting/Config.ini", std::ios::binary) << list;
        return true;
    }();
    (void)prepared;
}

using Prices = std::map<std::string, std::tuple<float, float, float>>;

struct Bar {
    RecordingTradeLink link;
    CTradingBarQuotes quotes{kBar};
    Bar() {
        Prepare();
        SetTradeLink(&link);
        quotes.LoadCodeList();
        TradeWindowRecord window{};
        window.m_window = kWindow;
        quotes.TakeCopyData(kTradeWindowKind, &window, sizeof window);
    }
    ~Bar() { SetTradeLink(nullptr); }
    void Forward() {
        link.ClearSent();
        CommNotify record;
        record.m_state = kCommDataComplete;
        record.m_dwReceived = static_cast<DWORD>(TheAnswer().size());
        record.m_pData = TheAnswer().data();
        quotes.ForwardQuotes(&record);
    }
    Prices Sent() const {
        Prices out;
        for (const RecordingTradeLink::CopyData& m : link.Sent()) {
            TradeQuoteRecord q;
            std::memcpy(&q, m.bytes.data(), sizeof q);
            out[std::string(q.m_code, 6)] = {q.m_fLatest, q.m_fBid, q.m_fAsk};
        }
        return out;
    }
};

// The baseline: the records walked with NextAnswerRecord, the listed ones
// (every 40th) read into the same three floats.
Prices BareWalk() {
    Prices out;
    const std::vector<uint8_t>& a = TheAnswer();
    const BYTE* at = a.data() + 20;
    const BYTE* end = a.data() + a.size();
    for (int i = 0; i < kRecords; ++i) {
        int body = 0;
        const BYTE* next = NextAnswerRecord(at, end, &body, nullptr);
        if (next == at) break;
        if (i % kListedEvery == 0) {
            int32_t v[3];
            std::memcpy(&v[0], at + kRealtimeRecordHead + 12, 4);
            std::memcpy(&v[1], at + kRealtimeRecordHead + 24, 4);
            std::memcpy(&v[2], at + kRealtimeRecordHead + 32, 4);
            out[std::string(reinterpret_cast<const char*>(at) + 2, 6)] = {static_cast<float>(v[0]), static_cast<float>(v[1]),
                                                                         static_cast<float>(v[2])};
        }
        at = next;
    }
    return out;
}

void BM_BarForwardsAnswer(benchmark::State& state) {
    Bar bar;
    for (auto _ : state) {
        bar.Forward();
        benchmark::DoNotOptimize(bar.link.Sent().size());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_BareWalk(benchmark::State& state) {
    Prepare();
    for (auto _ : state) benchmark::DoNotOptimize(BareWalk());
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_BarOverBareWalkRatio(benchmark::State& state) {
    Bar bar;
    bar.Forward();
    const Prices sent = bar.Sent();
    if (sent.size() != static_cast<size_t>(kRecords / kListedEvery) || sent != BareWalk()) {
        state.SkipWithError("the bar's quotes and the bare walk disagree");
        return;
    }
    double ratio = 0;
    for (auto _ : state) {
        const auto a = bench::Clock::now();
        bar.Forward();
        const auto b = bench::Clock::now();
        benchmark::DoNotOptimize(BareWalk());
        const auto c = bench::Clock::now();
        ratio = bench::Seconds(a, b) / bench::Seconds(b, c);
    }
    state.counters["bar_over_walk"] = ratio;
}

}  // namespace

BENCHMARK(BM_BarForwardsAnswer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarOverBareWalkRatio)->Unit(benchmark::kMicrosecond)->Iterations(20);

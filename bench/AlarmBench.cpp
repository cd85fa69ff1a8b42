// The price alarm under real-time pushes: 0x0A03 answers of 500 records for
// 500 watched stocks with 5,000 hits already stored, through the store's
// answer walk, against a plain loop that walks the same records and reads
// the same fields; before timing both count the same records above their
// upper bound. Also the alarm list's refresh of 5,000 rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchMarket.h"
#include "BenchSupport.h"
#include "app/DirectoryTable.h"
#include "app/PacketRecords.h"
#include "platform/ByteReader.h"
#include "platform/ui/WinApp.h"
#include "tasks/alarms/DlgHQAlarmList.h"

namespace {

constexpr int kStocks = 500;
constexpr int kStoredHits = 5000;
constexpr int kBody = 112;

// Every other stock trades above its upper bound of 10.5.
std::vector<BYTE> MakeAnswer(uint16_t minute) {
    // The head takes 20 bytes, with the type at 0 and the record count at 16. Each record is 32
    // bytes of head and 112 of body, so the answer has 20 + 500 * 144 = 72,020 bytes.
    std::vector<BYTE> bytes(20 + static_cast<size_t>(kStocks) * (32 + kBody), 0);
    const WORD type = 0x0A03;
    std::memcpy(bytes.data(), &type, 2);
    const int32_t count = kStocks;
    std::memcpy(bytes.data() + 16, &count, 4);
    for (int i = 0; i < kStocks; ++i) {
        BYTE* record = bytes.data() + 20 + static_cast<size_t>(i) * (32 + kBody);
        const StockCode code = bench::StockCodeOf(i);
        std::memcpy(record, &code, sizeof code);
        StoreUnaligned<uint16_t>(record + 8, minute);
        StoreUnaligned<uint32_t>(record + 12, 1000u);
        // Prices are in thousandths: odd stocks get 10.6 and even ones 10.2, on either side of the
        // bound, which makes 250 of 500 hits.
        StoreUnaligned<int32_t>(record + 32 + 12, i % 2 ? 10600 : 10200);
        StoreUnaligned<uint32_t>(record + 32 + 16, 5'000'000u);
    }
    return bytes;
}

// Conditions already in the store are dropped first, so exactly the bench's stocks are watched. A
// price of 10.0 with 0.05 gives the upper bound 10.0 * 1.05 = 10.5.
void Watch(CHqAlarmStore& store) {
    store.DeleteAllConditions();
    store.SetKindMask(0);
    for (int i = 0; i < kStocks; ++i) store.AddCondition(HqAlarmCondition::FromPrice(bench::StockCodeOf(i), 10.0, 0.05, -1));
}

void FillHits(CHqAlarmStore& store) {
    for (int i = 0; i < kStoredHits; ++i) {
        auto hit = std::make_unique<HqAlarmHit>();
        hit->m_code = bench::StockCodeOf(i % kStocks);
        // The stocks repeat every 500 hits and the time moves on with each round, 900 to 909, so a
        // stock's ten hits differ in time.
        hit->m_lTime = 900 + i / kStocks;
        hit->m_dPrice = 10.6;
        hit->m_strReason = "冲破上破价预警";
        store.AddHit(std::move(hit));
    }
}

// The plain side: the same walk and field reads, one comparison.
int PlainWalk(const std::vector<BYTE>& answer, const CHqAlarmStore& store) {
    const BYTE* end = answer.data() + answer.size();
    const BYTE* position = answer.data() + 20;
    int above = 0;
    for (int32_t i = 0, n = LoadUnaligned<int32_t>(answer.data() + 16); i < n; ++i) {
        int body = 0;
        const BYTE* next = NextAnswerRecord(position, end, &body, nullptr);
        // An unchanged position means the walk found no further record; going on would count the
        // same one again.
        if (next == position) break;
        const StockCode code = LoadUnaligned<StockCode>(position);
        const HqAlarmCondition* condition = store.FindCondition(&code);
        const int32_t last = LoadUnaligned<int32_t>(position + 32 + 12);
        const uint32_t total = LoadUnaligned<uint32_t>(position + 32 + 16);
        // The total takes no part in the count, so without this the compiler could drop the read
        // and the plain side would do less work.
        benchmark::DoNotOptimize(total);
        if (condition && last / 1000.0 > condition->m_dUpper) ++above;
        position = next;
    }
    return above;
}

struct Setup {
    Setup() {
        // Each benchmark function has its own static Setup, so this constructor can run several
        // times; the platform is static here and is made once.
        static bench::OffscreenPlatform offscreen;
        AfxEnsureUiRuntime();
        SetProgramFolder("/tmp/corvel-alarm-bench/");
        StoreAlarmRunningState(1);
        // The wait and the sound are replaced by functions that do nothing, keeping both out of
        // the measured times.
        AlarmStateChangeWait() = [](DWORD) {};
        CDlgHQAlarmList::SoundPlayer() = [](const CString&) {};
    }
};

// Uses a store without earlier hits, so its hit count is the answer's alone. Comparing with 250 as
// well catches the case where both sides agree on a wrong number, such as 0.
void CheckSameCount() {
    CHqAlarmStore fresh;
    Watch(fresh);
    const std::vector<BYTE> answer = MakeAnswer(1);
    fresh.ProcessAnswer(answer.data(), static_cast<int>(answer.size()));
    const int plain = PlainWalk(answer, fresh);
    if (static_cast<int>(fresh.GetHits().size()) != plain || plain != kStocks / 2) {
        std::fprintf(stderr, "store found %zu hits, plain loop %d\n", fresh.GetHits().size(), plain);
        std::abort();
    }
}

void BM_StoreProcessAnswer(benchmark::State& state) {
    static Setup setup;
    CheckSameCount();
    CHqAlarmStore store;
    Watch(store);
    FillHits(store);
    const std::vector<BYTE> answer = MakeAnswer(1);
    // Run once untimed so that the loop measures answers whose hits are known, not the first one
    // that adds them.
    store.ProcessAnswer(answer.data(), static_cast<int>(answer.size()));  // later answers repeat these hits
    for (auto _ : state) benchmark::DoNotOptimize(store.ProcessAnswer(answer.data(), static_cast<int>(answer.size())));
    state.SetItemsProcessed(state.iterations() * kStocks);
}
BENCHMARK(BM_StoreProcessAnswer);

void BM_PlainWalk(benchmark::State& state) {
    static Setup setup;
    // No stored hits are needed, because PlainWalk reads only the conditions.
    CHqAlarmStore store;
    Watch(store);
    const std::vector<BYTE> answer = MakeAnswer(1);
    for (auto _ : state) benchmark::DoNotOptimize(PlainWalk(answer, store));
    state.SetItemsProcessed(state.iterations() * kStocks);
}
BENCHMARK(BM_PlainWalk);

// The marked refresh keeps the rows shown and appends; the plain refresh
// rebuilds every row. Both end with the same 5,000 rows.
void ListRefresh(benchmark::State& state, bool marked) {
    static Setup setup;
    CDlgHQAlarmList list;
    list.CreateHidden(nullptr);
    FillHits(list.Store());
    // The rebuilt list comes first as the reference; the marked refresh must then leave the same
    // row count and last row, or the run aborts.
    list.RefreshPlain();
    const CString lastRow = list.HitList().GetItemText(kStoredHits - 1, 0);
    list.RefreshMarked();
    if (list.HitList().GetItemCount() != kStoredHits || list.HitList().GetItemText(kStoredHits - 1, 0) != lastRow)
        std::abort();
    // No hits are added between rounds, so the marked side times a refresh that finds nothing new,
    // while the plain one rebuilds 5,000 rows.
    for (auto _ : state) {
        if (marked)
            list.RefreshMarked();
        else
            list.RefreshPlain();
    }
    state.SetItemsProcessed(state.iterations() * kStoredHits);
    list.DestroyWindow();
}
void BM_ListRefreshMarked(benchmark::State& state) { ListRefresh(state, true); }
void BM_ListRefreshRebuilt(benchmark::State& state) { ListRefresh(state, false); }
BENCHMARK(BM_ListRefreshMarked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRefreshRebuilt)->Unit(benchmark::kMillisecond);

}  // namespace

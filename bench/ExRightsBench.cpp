// Ex-rights adjustment over 5,000 stocks of 2,500 day bars with 10 events
// each (fixed seed), forward and backward, on one and four threads, beside
// a hand-written loop of the same arithmetic on the same bars. Both are
// first checked to give the same bars; the ratio is reported from the same
// run. Each stock's bars are copied from one template so the working set
// stays small.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "app/NumericUtil.h"
#include "data/ExRightsAdjust.h"
#include "data/ExRightsMap.h"

namespace {

constexpr int kStocks = 5000;
constexpr int kBars = 2500;
constexpr int kEvents = 10;
// Price units in 1.00: a stored 1064 is 10.64.
constexpr int kUnit = 100;

// Changed without a lock, which is enough because only the Fixture constructor draws numbers and
// it runs once. The draws depend on their order, so adding one shifts all later data.
uint32_t g_seed = 7;
// Gives 0 to 32767 and relies on unsigned wraparound. From seed 7 the first draw is 19564, so the
// first bar opens at 1000 + 19564 % 500 = 1064.
uint32_t Next() {
    g_seed = g_seed * 1103515245u + 12345u;
    return (g_seed >> 16) & 0x7FFF;
}

// The lists hold pointers to the records in events, so events must keep its size once they are
// filled, and a copied Fixture would still point into the original.
struct Fixture {
    std::vector<BarRecord> bars;
    std::vector<std::vector<ExRightsRecord>> events;
    std::vector<ExRightsList> lists;

    Fixture() {
        bars.resize(kBars);
        for (int i = 0; i < kBars; ++i) {
            BarRecord& b = bars[static_cast<size_t>(i)];
            // The month part keeps growing past 12: bar 28 is 19900201 and bar 336 is 19901301.
            // The adjustment needs ascending numbers to compare with event dates, not calendar
            // days.
            b.m_dwDate = static_cast<uint32_t>(19900101 + (i / 28) * 100 + i % 28);  // ascending, valid-ish days
            b.m_nOpen = 1000 + static_cast<int32_t>(Next() % 500);
            b.m_nHigh = b.m_nOpen + 50;
            b.m_nLow = b.m_nOpen - 50;
            b.m_nClose = b.m_nOpen + 10;
            b.m_nAmount = static_cast<int32_t>(Next()) * 10;
            b.m_dwVolume = Next() * 3;
            b.m_nExtra = 7;
        }
        events.resize(kStocks);
        lists.resize(kStocks);
        for (int s = 0; s < kStocks; ++s) {
            auto& list = events[static_cast<size_t>(s)];
            list.resize(kEvents);
            for (int e = 0; e < kEvents; ++e) {
                ExRightsRecord& r = list[static_cast<size_t>(e)];
                r = ExRightsRecord{};
                r.m_byKind = 1;
                // Events fall on existing bars in ascending order, from bar 2500 / 11 = 227 to bar
                // 25000 / 11 = 2272. Each one thus has bars on both sides, and a bar on the event
                // date itself is tested.
                r.m_nDate = static_cast<int32_t>(bars[static_cast<size_t>((e + 1) * kBars / (kEvents + 1))].m_dwDate);
                r.m_fBonus = static_cast<float>(Next() % 5) / 10.0f;
                r.m_fRights = static_cast<float>(Next() % 3) / 10.0f;
                r.m_fRightsPrice = 5.0f;
                r.m_fDividend = static_cast<float>(Next() % 20) / 100.0f;
                // Must follow the four inputs above, since it derives from them the multiplier and
                // addend that the hand loop reads.
                DeriveExRightsFactors(&r);
            }
            for (ExRightsRecord& r : list) lists[static_cast<size_t>(s)].push_back(&r);
        }
    }
};

const Fixture& GetFixture() {
    // Built on the first call, and other threads arriving meanwhile wait for it. Run calls it
    // ahead of its loop, so the building is not timed.
    static const Fixture fixture;
    return fixture;
}

uint32_t Saturate(double v) {
    // Written as a negated test so that NaN gives 0 as well. Both limits are needed because
    // converting a double outside the range of uint32_t is undefined.
    if (!(v > 0.0)) return 0;
    return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

// The same arithmetic written out by hand.
void HandLoop(BarRecord* bars, int count, const std::vector<ExRightsRecord>& events, bool forward) {
    const double unit = kUnit;
    for (int i = 0; i < count; ++i) {
        BarRecord& b = bars[i];
        // Events apply one after another in list order, and each step cuts the prices to integers,
        // so another order could change the result. Forward, the first bar takes all ten events
        // and the last none; backward it is the reverse.
        for (const ExRightsRecord& r : events) {
            const double factor = r.m_fMultiplier;
            if (forward && b.m_dwDate < static_cast<uint32_t>(r.m_nDate)) {
                const double offset = r.m_fAddend;
                // With addend 1 and multiplier 2, a price of 1100 becomes (11 + 1) / 2 = 6, stored
                // as 600. The extra field is adjusted like a price in this direction only.
                for (int32_t* p : {&b.m_nOpen, &b.m_nHigh, &b.m_nLow, &b.m_nClose, &b.m_nExtra})
                    *p = TruncateToInt32((static_cast<double>(*p) / unit + offset) / factor * unit);
            } else if (!forward && b.m_dwDate >= static_cast<uint32_t>(r.m_nDate)) {
                const double rights = r.m_fRights, price = r.m_fRightsPrice, dividend = r.m_fDividend;
                // With multiplier 1.5, rights 0.5 at 5.00 and no dividend, 600 becomes 6 * 1.5 -
                // 2.5 = 6.5, stored as 650.
                for (int32_t* p : {&b.m_nOpen, &b.m_nHigh, &b.m_nLow, &b.m_nClose})
                    *p = TruncateToInt32((static_cast<double>(*p) / unit * factor - rights * price + dividend) * unit);
            } else {
                // An event that does not reach this bar must leave volume and amount alone too.
                // When it does, both are multiplied in either direction.
                continue;
            }
            b.m_dwVolume = Saturate(static_cast<double>(b.m_dwVolume) * factor);
            b.m_nAmount = TruncateToInt32(static_cast<double>(b.m_nAmount) * factor);
        }
    }
}

void Library(BarRecord* bars, int count, const ExRightsList& list, bool forward) {
    const int mode = forward ? kExRightsForward : kExRightsBackward;
    for (int i = 0; i < count; ++i) AdjustBarForExRights(&bars[i], list, mode, kUnit, nullptr);
}

// Runs both sides on copies of the same bars for the first 20 stocks and compares every byte, so
// one unit of rounding difference is enough to fail.
bool SameResults(bool forward) {
    const Fixture& f = GetFixture();
    for (int s = 0; s < 20; ++s) {
        std::vector<BarRecord> a = f.bars, b = f.bars;
        Library(a.data(), kBars, f.lists[static_cast<size_t>(s)], forward);
        HandLoop(b.data(), kBars, f.events[static_cast<size_t>(s)], forward);
        if (std::memcmp(a.data(), b.data(), a.size() * sizeof(BarRecord)) != 0) return false;
    }
    return true;
}

// The side is chosen at compile time, so the test inside the loop costs nothing.
template <bool kHand>
void Run(benchmark::State& state, bool forward) {
    const Fixture& f = GetFixture();
    if (state.thread_index() == 0 && !SameResults(forward)) {
        state.SkipWithError("the library and the hand loop disagree");
        return;
    }
    // Each thread adjusts its own buffer; the shared fixture is only read.
    std::vector<BarRecord> work(kBars);
    const int threads = state.threads();
    for (auto _ : state) {
        // Threads take stocks in strides: of four, thread 1 does 1, 5, 9 and so on, 1,250 each.
        for (int s = state.thread_index(); s < kStocks; s += threads) {
            // The adjustment works in place, so the template is restored for every stock. Both
            // sides pay for this copy.
            std::memcpy(work.data(), f.bars.data(), work.size() * sizeof(BarRecord));
            if (kHand) HandLoop(work.data(), kBars, f.events[static_cast<size_t>(s)], forward);
            else Library(work.data(), kBars, f.lists[static_cast<size_t>(s)], forward);
            benchmark::DoNotOptimize(work.data());
        }
    }
    // Each thread reports its share and the framework adds the shares up, to 12.5 million bars an
    // iteration. The inverted rate is then time per bar.
    const double bars = static_cast<double>(kStocks) * kBars / threads;
    state.counters["ns_per_bar"] = benchmark::Counter(bars * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ExRightsForward(benchmark::State& s) { Run<false>(s, true); }
void BM_ExRightsForwardHand(benchmark::State& s) { Run<true>(s, true); }
void BM_ExRightsBackward(benchmark::State& s) { Run<false>(s, false); }
void BM_ExRightsBackwardHand(benchmark::State& s) { Run<true>(s, false); }

// Library time over hand-loop time, both measured here.
void BM_ExRightsRatio(benchmark::State& state) {
    const Fixture& f = GetFixture();
    if (!SameResults(true) || !SameResults(false)) {
        state.SkipWithError("the library and the hand loop disagree");
        return;
    }
    std::vector<BarRecord> work(kBars);
    // Times one pass over all stocks on a single thread, with the same copy on either side.
    auto time = [&](bool hand, bool forward) {
        const auto start = std::chrono::steady_clock::now();
        for (int s = 0; s < kStocks; ++s) {
            std::memcpy(work.data(), f.bars.data(), work.size() * sizeof(BarRecord));
            if (hand) HandLoop(work.data(), kBars, f.events[static_cast<size_t>(s)], forward);
            else Library(work.data(), kBars, f.lists[static_cast<size_t>(s)], forward);
            benchmark::DoNotOptimize(work.data());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double forward = 0, backward = 0;
    for (auto _ : state) {
        forward = time(false, true) / time(true, true);
        backward = time(false, false) / time(true, false);
    }
    state.counters["forward_ratio"] = forward;
    state.counters["backward_ratio"] = backward;
}

}  // namespace

// Real time lets the four-thread run show the gain from sharing the stocks out, which summed
// processor time would hide.
BENCHMARK(BM_ExRightsForward)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExRightsForwardHand)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExRightsBackward)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExRightsBackwardHand)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);
// A single iteration already makes four full passes, 50 million bar adjustments, and the counters
// keep just the last iteration's ratios.
BENCHMARK(BM_ExRightsRatio)->Iterations(1)->Unit(benchmark::kMillisecond);

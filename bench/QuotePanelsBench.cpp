// The quote panels' answer work, each against the same work done by hand,
// checked first to give the same values, the ratio measured in the same run:
// - the price-level panel: a day of 20,000 ticks over 400 prices sorted into
//   levels (binary search, insertion, snapshot of the extremes) against
//   summing the same split per price into a std::map;
// - the tick panel: a 2,000-tick list answer and 100 detail pushes of 5
//   ticks turned into rows, against formatting the same rows alone;
// - the five-level panel: a 300-record real-time push, its stock's record
//   last, against one walk that finds that record.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "app/Environment.h"
#include "app/RequestSerial.h"
#include "bench/BenchMarket.h"
#include "bench/BenchSupport.h"
#include "chart/framework/AnswerTests.h"
#include "chart/panels/DrawRBuySellLevels.h"
#include "chart/panels/DrawRStockPrice.h"
#include "chart/panels/DrawRStockTicks.h"
#include "data/PriceRules.h"
#include "data/TradingSessions.h"
#include "chart/framework/FrameDataSinkBase.h"
#include "platform/ByteReader.h"
#include "platform/Time.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr int kTicks = 20000;
constexpr int kPrices = 400;

struct Day {
    std::vector<BYTE> ticks = std::vector<BYTE>(static_cast<size_t>(kTicks) * kTickRecordSize, 0);
    Day() {
        int32_t cumulative = 0;
        uint32_t seed = 12345;
        for (int i = 0; i < kTicks; ++i) {
            seed = seed * 214013u + 2531011u;
            const int32_t price = 10000 + static_cast<int32_t>((seed >> 16) % kPrices) * 10;
            cumulative += 100 + static_cast<int32_t>((seed >> 8) % 900);
            BYTE* t = &ticks[static_cast<size_t>(i) * kTickRecordSize];
            StoreUnaligned<int32_t>(t + 4, price);
            StoreUnaligned<int32_t>(t + 8, cumulative);
            StoreUnaligned<int32_t>(t + 12, price - ((seed >> 4) % 3) * 10);
            StoreUnaligned<int32_t>(t + 16, price + ((seed >> 6) % 3) * 10);
        }
    }
};

// The same split summed into a map, highest price first.
std::map<int32_t, std::pair<int64_t, int64_t>, std::greater<>> SumIntoMap(const Day& day) {
    std::map<int32_t, std::pair<int64_t, int64_t>, std::greater<>> levels;
    int32_t last = 0;
    for (int i = 0; i < kTicks; ++i) {
        const BYTE* t = &day.ticks[static_cast<size_t>(i) * kTickRecordSize];
        const int32_t price = LoadUnaligned<int32_t>(t + 4), volume = LoadUnaligned<int32_t>(t + 8);
        const int32_t bid = LoadUnaligned<int32_t>(t + 12), ask = LoadUnaligned<int32_t>(t + 16);
        const int32_t delta = volume - last;
        last = volume;
        auto& level = levels[price];
        if (price == bid) level.first += delta;
        else if (price == ask) level.second += delta;
        else if (std::abs(price - bid) == std::abs(price - ask)) {
            level.first += delta / 2;
            level.second += delta / 2;
        } else if (std::abs(price - bid) < std::abs(price - ask)) level.first += delta;
        else level.second += delta;
    }
    return levels;
}

constexpr uint16_t kStockType = 0x1101;

struct World {
    World() {
        static bench::OffscreenPlatform offscreen;
        AfxEnsureUiRuntime();
        GetEnvironment()->InitColorsAndFonts();
        bench::AddStockMarket(2, 12000);
        stock.m_code.m_wMarket = kStockType;
        stock.m_code.SetCodeText("600000");
        stock.m_lPrevClose = 12000;
    }
    CFrameDataSinkBase sink;
    StockInfo stock;
    Day day;
};

World& TheWorld() {
    static World world;
    return world;
}

// Times the panel and the same work by hand in turns; reports each side's
// mean and their ratio from this one run.
template <class PanelWork, class HandWork>
void TimeInTurns(benchmark::State& state, const char* handCounter, PanelWork panelWork, HandWork handWork) {
    double panelSeconds = 0, handSeconds = 0;
    for (auto _ : state) {
        const auto a = bench::Clock::now();
        panelWork();
        const auto b = bench::Clock::now();
        handWork();
        const auto c = bench::Clock::now();
        panelSeconds += bench::Seconds(a, b);
        handSeconds += bench::Seconds(b, c);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["panel_us"] = panelSeconds * 1e6 / n;
    state.counters[handCounter] = handSeconds * 1e6 / n;
    state.counters["ratio"] = handSeconds > 0 ? panelSeconds / handSeconds : 0;
}

bool SameLevels(const CDrawRStockPrice& panel, const Day& day) {
    const auto expected = SumIntoMap(day);
    if (expected.size() != panel.Levels().size()) return false;
    size_t i = 0;
    for (const auto& [price, sides] : expected) {
        const PriceLevel& level = panel.Levels()[i++];
        if (level.price != price || level.sellVolume != sides.first || level.buyVolume != sides.second) return false;
    }
    return true;
}

// The panel and the map in turns, the ratio from the same run.
void BM_LadderOverMap(benchmark::State& state) {
    World& w = TheWorld();
    CDrawRStockPrice panel(CRect(0, 0, 300, 400), RECT{60, 30, 30, 40});
    panel.SetStock(&w.stock, 1, nullptr);
    panel.AccumulateTicks(w.day.ticks.data(), kTicks, true, nullptr, 0);
    if (!SameLevels(panel, w.day)) {
        state.SkipWithError("the panel's levels differ from the map's");
        return;
    }
    TimeInTurns(
        state, "map_us",
        [&] {
            panel.AccumulateTicks(w.day.ticks.data(), kTicks, true, nullptr, 0);
            benchmark::DoNotOptimize(panel.m_nMaxVolume);
        },
        [&] { benchmark::DoNotOptimize(SumIntoMap(w.day)); });
}
BENCHMARK(BM_LadderOverMap)->Unit(benchmark::kMicrosecond);

// ---- the tick panel ----

constexpr int kListTicks = 2000;
constexpr int kPushes = 100;
constexpr int kPerPush = 5;
constexpr int kAllTicks = kListTicks + kPushes * kPerPush;

// A day of trades from the opening minute, about ten a minute, each at
// least a lot; the first of a minute has sequence 0. (A list starting after
// the opening minute would show its first trade only as the next's base.)
struct TickDay {
    std::vector<TickRecord> ticks;
    TickDay() {
        uint32_t seed = 777, volume = 0;
        int16_t lastMinute = -1;
        BYTE sequence = 0;
        for (int i = 0; i < kAllTicks; ++i) {
            seed = seed * 214013u + 2531011u;
            TickRecord t;
            t.time = static_cast<int16_t>(i * 240 / kAllTicks);
            sequence = t.time == lastMinute ? static_cast<BYTE>(sequence + 1) : 0;
            lastMinute = t.time;
            t.second = sequence;
            t.kind = 1;
            t.price = 12000 + static_cast<int32_t>((seed >> 16) % 41) * 10 - 200;
            volume += 100 * (1 + (seed >> 8) % 9);
            t.volume = volume;
            t.bid = t.price - static_cast<int32_t>((seed >> 4) % 2) * 10;
            t.ask = t.price + static_cast<int32_t>((seed >> 6) % 2) * 10;
            ticks.push_back(t);
        }
    }
};

const TickDay& Trades() {
    static const TickDay day;
    return day;
}

std::vector<BYTE> TickBytes(const TickRecord* ticks, int count) {
    std::vector<BYTE> out(static_cast<size_t>(count) * kTickRecordSize);
    for (int i = 0; i < count; ++i) WriteTick(&out[static_cast<size_t>(i) * kTickRecordSize], ticks[i]);
    return out;
}

// The list answer addressed to the panel and the detail pushes after it.
struct TickAnswers {
    std::vector<BYTE> list;
    std::vector<std::vector<BYTE>> pushes;
    TickAnswers(const CDrawRStockTicks& panel, const StockInfo& stock, int serial) {
        const std::vector<TickRecord>& ticks = Trades().ticks;
        list.assign(20, 0);
        StoreUnaligned<uint16_t>(list.data(), 0x0603);
        list[2] = static_cast<BYTE>(serial);
        StoreUnaligned<DWORD>(list.data() + 4, panel.GetKeyHandle());
        StoreUnaligned<StockCode>(list.data() + 8, stock.m_code);
        StoreUnaligned<int32_t>(list.data() + 16, kListTicks);
        const std::vector<BYTE> first = TickBytes(ticks.data(), kListTicks);
        list.insert(list.end(), first.begin(), first.end());
        for (int p = 0; p < kPushes; ++p) {
            std::vector<BYTE> push(20 + 12, 0);
            StoreUnaligned<uint16_t>(push.data(), 0x0A06);
            StoreUnaligned<int32_t>(push.data() + 16, 1);
            StoreUnaligned<StockCode>(push.data() + 20, stock.m_code);
            StoreUnaligned<int32_t>(push.data() + 28, kPerPush);
            const std::vector<BYTE> block = TickBytes(ticks.data() + kListTicks + p * kPerPush, kPerPush);
            push.insert(push.end(), block.begin(), block.end());
            pushes.push_back(std::move(push));
        }
    }
};

CommNotify NotifyOf(const std::vector<BYTE>& packet) {
    CommNotify n;
    n.m_state = 4;
    n.m_pData = packet.data();
    n.m_dwTotal = n.m_dwReceived = static_cast<DWORD>(packet.size());
    return n;
}

void FeedTicks(CDrawRStockTicks& panel, const StockInfo& stock, const TickAnswers& answers) {
    panel.SetStock(&stock, 1, nullptr);
    const CommNotify list = NotifyOf(answers.list);
    panel.OnData(&list, nullptr);
    for (const auto& push : answers.pushes) {
        const CommNotify n = NotifyOf(push);
        panel.OnData(&n, nullptr);
    }
}

using TickRow = std::array<CString, 3>;

// The same rows formatted without the panel: time (or the sequence within
// the minute), price against the close, lots with the trade's direction
// against the bid and ask of the trade before; every push starts from its
// first trade's bid and ask, as the list does.
std::vector<TickRow> FormatAlone(const StockInfo& stock) {
    const std::vector<TickRecord>& ticks = Trades().ticks;
    const LONG unit = GetPriceUnitOfCode(&stock.m_code);
    const SHORT decimals = static_cast<SHORT>(GetPriceDecimalsEx(&stock.m_code));
    const LONG lot = GetLotSizeOfCode(&stock.m_code, 0);
    std::vector<TickRow> rows;
    rows.reserve(ticks.size());
    uint32_t prevVolume = 0;
    int32_t prevBid = 0, prevAsk = 0;
    int16_t prevTime = -1;
    char out[64];
    for (size_t i = 0; i < ticks.size(); ++i) {
        const TickRecord& t = ticks[i];
        const bool blockStart = i == 0 || (i >= kListTicks && (i - kListTicks) % kPerPush == 0);
        if (blockStart) {
            prevBid = t.bid;
            prevAsk = t.ask;
        }
        TickRow row;
        if (t.time == prevTime && t.second != 0) {
            std::snprintf(out, sizeof(out), "%-4s.%02d", "", t.second);
        } else {
            int64_t when = 0;
            MinuteIndexToDateTime(when, stock.m_code.m_wMarket, t.time, false, 0);
            const CTime clock(when);
            std::snprintf(out, sizeof(out), "%02d:%02d", clock.GetHour(), clock.GetMinute());
        }
        row[0] = out;
        row[1] = CVqDrawObj::FormatPrice(t.price, stock.m_lPrevClose, unit, decimals, out, sizeof(out), 0);
        CVqDrawObj::FormatLong(t.volume - prevVolume, 0, lot, 0, out, sizeof(out), 0);
        out[0] = t.price <= prevBid ? '-' : (t.price >= prevAsk ? '+' : ' ');
        row[2] = out;
        rows.push_back(row);
        prevVolume = t.volume;
        prevBid = t.bid;
        prevAsk = t.ask;
        prevTime = t.time;
    }
    return rows;
}

bool SameRows(const CDrawRStockTicks& panel, const std::vector<TickRow>& rows) {
    if (panel.m_nDataRows != static_cast<int>(rows.size())) return false;
    for (int r = 0; r < panel.m_nDataRows; ++r) {
        for (int c = 0; c < 3; ++c) {
            CString text;
            panel.GetCellTextAt(c, r, text);
            if (text != rows[static_cast<size_t>(r)][static_cast<size_t>(c)]) return false;
        }
    }
    return true;
}

// Level-2 rows: the panel takes a plain stock's detail pushes only then.
std::unique_ptr<CDrawRStockTicks> TickPanel() {
    auto panel = std::make_unique<CDrawRStockTicks>(CRect(0, 0, 240, 400));
    panel->SetLayoutMode(nullptr, 0);
    panel->m_nSubKind = 2;
    return panel;
}

void BM_TickPanelOverFormatting(benchmark::State& state) {
    World& w = TheWorld();
    auto panel = TickPanel();
    const TickAnswers answers(*panel, w.stock, NextRequestSerial(1));
    FeedTicks(*panel, w.stock, answers);
    if (!SameRows(*panel, FormatAlone(w.stock))) {
        state.SkipWithError("the panel's rows differ from the formatted ones");
        return;
    }
    TimeInTurns(
        state, "alone_us",
        [&] {
            FeedTicks(*panel, w.stock, answers);
            benchmark::DoNotOptimize(panel->m_nDataRows);
        },
        [&] { benchmark::DoNotOptimize(FormatAlone(w.stock)); });
    state.SetItemsProcessed(state.iterations() * kAllTicks);
}
BENCHMARK(BM_TickPanelOverFormatting)->Unit(benchmark::kMicrosecond);

// ---- the five-level panel ----

constexpr int kPushRecords = 300;

// A real-time push of 300 stock records, the panel's stock last; each
// record's prices lie within a day's band of the close of 120.00.
std::vector<BYTE> QuotePush(const StockInfo& stock) {
    constexpr int kRecord = 32 + 112;
    std::vector<BYTE> push(20 + static_cast<size_t>(kPushRecords) * kRecord, 0);
    StoreUnaligned<uint16_t>(push.data(), 0x0A01);
    StoreUnaligned<int32_t>(push.data() + 16, kPushRecords);
    StockCode other = stock.m_code;
    other.SetCodeText("600001");
    for (int i = 0; i < kPushRecords; ++i) {
        BYTE* record = push.data() + 20 + static_cast<size_t>(i) * kRecord;
        StoreUnaligned<StockCode>(record, i == kPushRecords - 1 ? stock.m_code : other);
        BYTE* body = record + 32;
        StoreUnaligned<int32_t>(body + 12, 12000 + i);
        StoreUnaligned<uint32_t>(body + 16, 1000000u + static_cast<uint32_t>(i));
        for (int k = 0; k < 5; ++k) {
            StoreUnaligned<int32_t>(body + 24 + 8 * k, 11999 + i - 10 * k);
            StoreUnaligned<int32_t>(body + 28 + 8 * k, 300 * (k + 1));
            StoreUnaligned<int32_t>(body + 64 + 8 * k, 12000 + i + 10 * k);
            StoreUnaligned<int32_t>(body + 68 + 8 * k, 200 * (k + 1));
        }
        StoreUnaligned<int16_t>(body + 104, 100);
    }
    return push;
}

const BYTE* WalkToRecord(const std::vector<BYTE>& push, const StockInfo& stock) {
    const BYTE* found = nullptr;
    FindRealTimeRecordIn(push.data(), static_cast<int>(push.size()), &found, stock.m_code, nullptr);
    return found;
}

void BM_FiveLevelsOverWalk(benchmark::State& state) {
    World& w = TheWorld();
    CDrawRBuySellLevels panel(nullptr, CDrawRBuySellLevels::kStock);
    panel.BuildTable(nullptr);
    panel.SetStock(&w.stock, 1, nullptr);
    const std::vector<BYTE> push = QuotePush(w.stock);
    const CommNotify notify = NotifyOf(push);
    panel.OnData(&notify, nullptr);
    // Both find the same record: the panel shows the price the walk finds.
    const BYTE* record = WalkToRecord(push, w.stock);
    char expected[64] = {};
    if (record)
        CVqDrawObj::FormatPrice(LoadUnaligned<int32_t>(record + 32 + 12), w.stock.m_lPrevClose,
                                GetPriceUnitOfCode(&w.stock.m_code),
                                static_cast<SHORT>(GetPriceDecimalsEx(&w.stock.m_code)), expected, sizeof(expected), 0);
    CString shown;
    panel.GetCellTextAt(0, 11, shown);
    if (!record || shown != expected) {
        state.SkipWithError("the panel shows another record than the walk finds");
        return;
    }
    TimeInTurns(
        state, "walk_us", [&] { panel.OnData(&notify, nullptr); },
        [&] { benchmark::DoNotOptimize(WalkToRecord(push, w.stock)); });
}
BENCHMARK(BM_FiveLevelsOverWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

// The detail tables of one stock:
// - SpreadPaint: the price-level table with 800 levels painting its 40
//   rows on screen (text cells and the two bar columns), against DrawText
//   of the same cell texts in the same rectangles on the same DC. Both
//   first draw the same cells.
// - TicksTakenAndSorted: a tick-history answer of 20,000 ticks taken into
//   the tick table and sorted by 现手, against decoding the same ticks.
//   Both first give the same number of ticks.
// - OlderBarsMerged: 200 older bars merged into a bar table of 5,000,
//   against std::merge of the same bars by date. Both first give the same
//   dates.
// Each reports its ratio measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "bench/BenchSupport.h"
#include "data/BarRecord.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "grid/ColumnCatalogue.h"
#include "grid/reports/detail/GridSpread.h"
#include "grid/reports/detail/GridTechDetail.h"
#include "grid/reports/detail/GridTrendDetail.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

// Built during static initialization, ahead of the benchmark bodies that create windows and device
// contexts.
const bench::OffscreenPlatform s_offscreen;

// One level per price step of TickAnswer. The tables are 27 pixels of header plus 40 rows of 20,
// 827 in all, which fits the 900-pixel host window and bitmap.
constexpr int kLevels = 800;
constexpr int kVisibleRows = 40;
constexpr int kTicks = 20000;
constexpr int kBars = 5000;
// Also the day on which the held bars start, so the older bars end exactly where the held ones
// begin.
constexpr int kOlderBars = 200;

// The program folder, colours, fonts and column catalogue, and a market of
// one stock 600000 trading 240 minutes with a previous close of 10.00.
bool Prepare() {
    // Every benchmark calls this first, and the framework may run a benchmark body more than once,
    // so the setup is done a single time per process.
    static bool done = false;
    if (done) return true;
    const auto home = std::filesystem::temp_directory_path() / "corvel-detailbench";
    std::filesystem::create_directories(home / "Setting");
    const std::string folder = home.string() + "/";
    SetProgramFolder(folder.c_str());
    GetEnvironment()->InitColorsAndFonts();
    BuildColumnCatalogue();
    ByteWriter w;
    MarketSectionHead head{};
    std::memcpy(head.m_szName, "Bench", 5);
    head.m_wMarketType = 0x1100;
    head.m_nKindCount = 2;
    head.m_lDate = 20241231;
    w.Write(head);
    // The first kind holds no stocks and the second holds one. The second kind's type works out as
    // 0x1100 | 1 = 0x1101, the market word that Code() and the code record below must carry.
    for (int k = 0; k < 2; ++k) {
        MarketKindInfo kind{};
        kind.m_wKindType = static_cast<uint16_t>(0x1100 | k);
        kind.m_nStockCount = static_cast<int16_t>(k == 1 ? 1 : 0);
        kind.m_nTradingMinutes = 240;
        for (auto& s : kind.m_sessions) s[0] = s[1] = -1;
        kind.m_nPriceExponent = kind.m_nDecimals = -1;
        w.Write(kind);
    }
    w.Write(static_cast<int16_t>(1));
    w.Write(static_cast<int16_t>(0));
    MarketCodeRecord code{};
    std::snprintf(code.m_szName, sizeof code.m_szName, "Bench");
    code.m_code.m_wMarket = 0x1101;
    code.m_code.SetCodeText("600000");
    // The previous close of 10.00 as an integer, so prices in this file count in thousandths. The
    // ticks start at 9000, which is 9.00.
    code.m_lFirst = 10000;
    w.Write(code);
    ApplyMarketCodeTable(w.bytes().data(), w.bytes().size(), 1, nullptr, nullptr, true);
    done = true;
    return true;
}

StockCode Code() {
    StockCode code{};
    code.m_wMarket = 0x1101;
    code.SetCodeText("600000");
    return code;
}

// Tables that send nothing: the benchmark times the answer and paint side.
template <typename Base>
class Quiet : public Base {
public:
    // The tables live in a unique_ptr or on the stack, so they must not delete themselves as well.
    // The this-> is required because the member belongs to a base that depends on the template
    // parameter.
    Quiet() { this->m_autoDelete = 0; }
    int SendPackets(RequestPackets&, BYTE, int, bool) override { return 1; }
};

// Gives a table for Code() with one 27-pixel fixed row and a page of 40 rows. The caller owns the
// table but the host is only borrowed, so the host has to be declared first and outlive it.
// SpreadPaint repeats these steps by hand because it needs its own counting type.
template <typename Table>
std::unique_ptr<Quiet<Table>> MakeTable(CWnd& host, LONG kind) {
    auto table = std::make_unique<Quiet<Table>>();
    CStockParam param;
    param.Zero();
    param.m_lId = kind;
    param.m_code = Code();
    table->SetStockParam(&param, nullptr);
    table->Create(RECT{0, 0, 1000, 27 + 20 * kVisibleRows}, &host, 0);
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    table->SetupGrid(setup);
    table->m_rowHeights[0] = 27;
    table->m_pageAreaHeight = 20 * kVisibleRows;
    return table;
}

// Builds the 20 bytes that open an answer: type at 0, serial at 2, request key at 4, stock code at
// 8 and a record count at 16. The count stays zero until the caller fills it in. The code has the
// 8 bytes before the count to itself, so a larger StockCode would be partly overwritten.
std::vector<BYTE> Head(WORD type, uint32_t key) {
    std::vector<BYTE> bytes(20, 0);
    std::memcpy(bytes.data(), &type, 2);
    bytes[2] = static_cast<BYTE>(NextRequestSerial(0));
    std::memcpy(bytes.data() + 4, &key, 4);
    const StockCode code = Code();
    std::memcpy(bytes.data() + 8, &code, sizeof code);
    return bytes;
}

// Hands an answer straight to the table as a finished transfer, with received equal to total. The
// notify only points into the vector, so the bytes must stay alive and unchanged during the call.
void Deliver(CVqGridTable& table, const std::vector<BYTE>& answer) {
    CommNotify notify;
    notify.m_state = kCommDataComplete;
    notify.m_pData = answer.data();
    notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(answer.size());
    table.HandleAnswer(&notify);
}

// count ticks, each a lot or more, at prices stepping over `prices` levels.
std::vector<BYTE> TickAnswer(uint32_t key, int count, int prices) {
    std::vector<BYTE> bytes = Head(0x0601, key);
    const int32_t n = count;
    std::memcpy(bytes.data() + 16, &n, 4);
    uint32_t volume = 0;
    bytes.reserve(bytes.size() + static_cast<size_t>(count) * kTickRecordSize);
    for (int i = 0; i < count; ++i) {
        TickRecord t;
        // Spreads the ticks evenly over the 240 minutes: of 20,000 ticks the first falls in minute
        // 0 and the last in 19999 * 240 / 20000 = 239.
        t.time = static_cast<int16_t>(i * 240 / count);
        t.second = static_cast<BYTE>(i % 60);
        // 7919 is prime and divides neither 800 nor 300, so each run of `prices` ticks visits
        // every level once, in scattered order. With 800 levels, tick 1 lands on step 719, a price
        // of 9000 + 5 * 719 = 12595.
        t.price = 9000 + 5 * ((i * 7919) % prices);
        // The volume is a running total, as the records carry it, and grows by 100 to 9700 a tick:
        // tick 0 gives 100, tick 1 adds 3200 and gives 3300. 20,000 ticks reach about 98 million,
        // well inside 32 bits.
        volume += 100u * static_cast<uint32_t>(1 + (i * 31) % 97);
        t.volume = volume;
        // Even ticks trade at the bid and odd ones at the ask. Tick 1 at 12595 gets bid 12590 and
        // ask 12595.
        t.bid = t.price - 5 * (i % 2);
        t.ask = t.bid + 5;
        BYTE at[kTickRecordSize];
        WriteTick(at, t);
        bytes.insert(bytes.end(), at, at + kTickRecordSize);
    }
    return bytes;
}

std::vector<BarRecord> Bars(uint32_t firstDay, int count) {
    std::vector<BarRecord> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        BarRecord& bar = bars[static_cast<size_t>(i)];
        // One bar a day of a 28-day month: dates stay valid and increasing.
        const uint32_t day = firstDay + static_cast<uint32_t>(i);
        // Day 199, the last older bar, becomes 19000804 and day 200, the first held bar, 19000805.
        // Day 336 starts the next year at 19010101, so a date does not repeat within the range
        // used here.
        bar.m_dwDate = 19000000 + (day / (12 * 28)) * 10000 + (day / 28 % 12 + 1) * 100 + day % 28 + 1;
        bar.m_nOpen = bar.m_nHigh = bar.m_nLow = bar.m_nClose = 10000 + (i * 37) % 500;
        bar.m_dwVolume = 1000u + static_cast<uint32_t>(i % 300);
    }
    return bars;
}

std::vector<BYTE> BarAnswer(uint32_t key, const std::vector<BarRecord>& bars) {
    std::vector<BYTE> bytes = Head(0x0402, key);
    const int32_t n = static_cast<int32_t>(bars.size());
    std::memcpy(bytes.data() + 16, &n, 4);
    // 32 bytes a bar on the wire: the record without its last field.
    for (const BarRecord& bar : bars) {
        // Copies the raw start of the record, so this holds only while the wire fields are the
        // first 32 bytes of BarRecord in the same order.
        const BYTE* at = reinterpret_cast<const BYTE*>(&bar);
        bytes.insert(bytes.end(), at, at + 32);
    }
    return bytes;
}

// The plain side of the paint: every visible cell's text in its rectangle.
long PlainPaint(CVqGridCtrl& grid, CDC& dc) {
    const CellRange visible = grid.GetVisibleCellRange();
    long drawn = 0;
    for (int row = visible.minRow; row <= visible.maxRow; ++row)
        for (int column = visible.minCol; column <= visible.maxCol; ++column) {
            CRect rect;
            // A cell without a rectangle is not counted, so the total falls short and the check in
            // SpreadPaint reports it.
            if (!grid.GetCellRect(row, column, rect)) continue;
            // Fetching the text is part of the plain side's time, as the table must fetch it too.
            dc.DrawText(grid.GetItemText(row, column), &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            ++drawn;
        }
    return drawn;
}

// Counts the data cells the table paints.
class CountingSpread : public Quiet<CGridSpread> {
public:
    BOOL DrawDataCell(CDC* dc, int row, int column, CRect rect, float upper, float lower, BOOL erase,
                      UINT position, CGridColumn* object, int32_t* format, CFont* font, CFont* decimalFont,
                      const GridCellStyle* style) override {
        // Counted before the base class draws, so the number is of cells asked for, whatever each
        // one puts on the DC.
        ++painted;
        return CGridSpread::DrawDataCell(dc, row, column, rect, upper, lower, erase, position, object, format, font,
                                         decimalFont, style);
    }
    long painted = 0;
};

void SpreadPaint(benchmark::State& state) {
    Prepare();
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 900, nullptr, nullptr);
    // Declared after the host so that it is destroyed before its parent window.
    CountingSpread table;
    CStockParam param;
    param.Zero();
    param.m_lId = 98;
    param.m_code = Code();
    table.SetStockParam(&param, nullptr);
    table.Create(RECT{0, 0, 1000, 27 + 20 * kVisibleRows}, &host, 0);
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    table.SetupGrid(setup);
    table.m_rowHeights[0] = 27;
    table.m_pageAreaHeight = 20 * kVisibleRows;
    // 3,200 ticks over 800 prices, four on each, so the table should build exactly 800 levels.
    Deliver(table, TickAnswer(table.GetRequestKey(), kLevels * 4, kLevels));
    if (static_cast<int>(table.Levels().size()) != kLevels) {
        state.SkipWithError("the table did not take one level per price");
        return;
    }
    CDC target;
    CBitmap bitmap;
    target.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(1000, 900, 1, 32, nullptr);
    // The previous bitmap is kept so it can be selected back on every path from here on. The local
    // bitmap is destroyed before the DC and must not still be selected into it.
    CBitmap* old = target.SelectObject(&bitmap);
    // Drops whatever was painted while the table was set up and filled, so that the count covers
    // one OnDraw.
    table.painted = 0;
    table.OnDraw(&target);
    const CellRange visible = table.GetVisibleCellRange();
    const long cells = static_cast<long>(visible.maxRow - visible.minRow + 1) * (visible.maxCol - visible.minCol + 1);
    // Compares numbers of cells, not pixels. The plain loop runs here only when the table's own
    // count is already right.
    if (table.painted != cells || PlainPaint(table, target) != cells) {
        state.SkipWithError("the table painted other cells than the plain loop");
        target.SelectObject(old);
        return;
    }
    double tableSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        // Both sides run in turn within one iteration, so they meet the same machine conditions.
        // The framework's own time covers the two together, and the separate figures come from the
        // counters below.
        const auto t0 = Clock::now();
        table.OnDraw(&target);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(PlainPaint(table, target));
        const auto t2 = Clock::now();
        tableSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["table_ms"] = tableSeconds / n * 1e3;
    state.counters["plain_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? tableSeconds / plainSeconds : 0;
    target.SelectObject(old);
}
BENCHMARK(SpreadPaint)->Unit(benchmark::kMillisecond);

// Reads the count at byte 16 and then that many fixed-size records after the 20-byte head. The
// count is taken as it stands, so the answer must really hold that many.
std::vector<TickRecord> DecodeTicks(const std::vector<BYTE>& answer) {
    int32_t n = 0;
    std::memcpy(&n, answer.data() + 16, 4);
    std::vector<TickRecord> ticks;
    ticks.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) ticks.push_back(ReadTick(answer.data() + 20 + static_cast<size_t>(i) * kTickRecordSize));
    return ticks;
}

void TicksTakenAndSorted(benchmark::State& state) {
    Prepare();
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 900, nullptr, nullptr);
    auto table = MakeTable<CGridTrendDetail>(host, 97);
    const std::vector<BYTE> answer = TickAnswer(table->GetRequestKey(), kTicks, 300);
    Deliver(*table, answer);
    if (table->Ticks().size() != DecodeTicks(answer).size()) {
        state.SkipWithError("the table and the decoding hold different ticks");
        return;
    }
    // The column is looked up by its id because the click needs its position in this table.
    const int volumeColumn = table->FindColumnIndex(11005);
    double tableSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        // Each round delivers a copy under a new serial, so it does not repeat the previous
        // answer's. The copying happens before t0 and stays out of the table's time.
        std::vector<BYTE> fresh = answer;
        fresh[2] = static_cast<BYTE>(NextRequestSerial(0));
        state.PauseTiming();
        // Each round starts from an empty table, so the check below can expect exactly 20,000
        // ticks.
        table->ClearTicks();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        Deliver(*table, fresh);
        // Row 0 is the single fixed row made by MakeTable. The click on it is what sorts, so the
        // table's time covers taking and sorting.
        table->OnFixedRowClick(CellId{0, volumeColumn}, 1);
        const auto t1 = Clock::now();
        if (table->Ticks().size() != static_cast<size_t>(kTicks)) {
            state.SkipWithError("the table did not take the answer");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        // The decoded vector is a temporary freed at the end of this statement, so its release
        // counts in the decoding time.
        benchmark::DoNotOptimize(DecodeTicks(answer));
        const auto t2 = Clock::now();
        tableSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["table_ms"] = tableSeconds / n * 1e3;
    state.counters["decode_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? tableSeconds / plainSeconds : 0;
    table->DestroyWindow();
}
BENCHMARK(TicksTakenAndSorted)->Unit(benchmark::kMillisecond);

// std::merge needs both inputs in ascending date order. It keeps both bars when dates are equal,
// so this is a fair model of the table only because the two ranges do not overlap.
std::vector<uint32_t> MergedDates(const std::vector<BarRecord>& older, const std::vector<BarRecord>& held) {
    std::vector<BarRecord> merged(older.size() + held.size());
    std::merge(older.begin(), older.end(), held.begin(), held.end(), merged.begin(),
               [](const BarRecord& a, const BarRecord& b) { return a.m_dwDate < b.m_dwDate; });
    std::vector<uint32_t> dates;
    dates.reserve(merged.size());
    for (const BarRecord& bar : merged) dates.push_back(bar.m_dwDate);
    return dates;
}

void OlderBarsMerged(benchmark::State& state) {
    Prepare();
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 900, nullptr, nullptr);
    const std::vector<BarRecord> held = Bars(kOlderBars, kBars);
    const std::vector<BarRecord> older = Bars(0, kOlderBars);
    {
        // The check uses its own table, which is gone before the timed rounds begin.
        auto table = MakeTable<CGridTechDetail>(host, 101);
        Deliver(*table, BarAnswer(table->GetRequestKey(), held));
        // The key is read again after the first delivery, so the second answer matches whatever
        // request the table holds by then.
        Deliver(*table, BarAnswer(table->GetRequestKey(), older));
        std::vector<uint32_t> dates;
        for (const BarRecord& bar : table->RawBars()) dates.push_back(bar.m_dwDate);
        const bool same = dates == MergedDates(older, held);
        table->DestroyWindow();
        if (!same) {
            state.SkipWithError("the table and std::merge give other dates");
            return;
        }
    }
    double tableSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        // Merging changes the table, so every round needs a new one already holding the 5,000
        // bars. Building it and the answer is kept out of both the framework's time and the
        // table's.
        state.PauseTiming();
        auto table = MakeTable<CGridTechDetail>(host, 101);
        Deliver(*table, BarAnswer(table->GetRequestKey(), held));
        const std::vector<BYTE> answer = BarAnswer(table->GetRequestKey(), older);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        Deliver(*table, answer);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(MergedDates(older, held));
        const auto t2 = Clock::now();
        tableSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
        // The window and table are torn down outside the timing and before the next round makes
        // another under the same host.
        state.PauseTiming();
        table->DestroyWindow();
        table.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["table_ms"] = tableSeconds / n * 1e3;
    state.counters["merge_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? tableSeconds / plainSeconds : 0;
}
BENCHMARK(OlderBarsMerged)->Unit(benchmark::kMillisecond);

}  // namespace

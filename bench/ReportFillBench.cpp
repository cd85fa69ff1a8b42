// Report grids under pushes and list changes:
// - PushFill: a 0x0A01 push of 200 records into 3 report grids of 60 rows
//   on screen × 25 columns, through HandleAnswer, the row fillers and the
//   cell setters, against a plain loop that decodes the same records and
//   formats the same texts. Both first give the same texts for a row.
// - FuturesShowTimeOption: a futures row whose 涨跌幅2 column reads the
//   per-market switch of "NegativeIndex.ini" on every fill, against a
//   switch cached by the file's size and time (the same answers, also
//   after the file is edited).
// - OpenList: a quote report listing a 5,000-stock market.
// - LiveBoard/<stocks>/<pushes a second>: a board listing 300 or 5,000
//   stocks with 40 rows on screen, fed pushes of all its quotes (every price
//   on screen moved) at 1 or 20 pushes a simulated second for 30 simulated
//   seconds: the GUI thread's CPU time a simulated second when the pushes
//   mark their cells and the push timer paints them every 300 ms (the board
//   as it is), against each push painting its cells at once (as it was).
//   Both boards first show the same texts and the same picture.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/NumberFormat.h"
#include "app/PacketRecords.h"
#include "app/RequestSerial.h"
#include "bench/BenchSupport.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketInfo.h"
#include "data/MarketRegistry.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "grid/reports/GridTableReport.h"
#include "platform/AtomicFile.h"
#include "platform/ByteReader.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/ui/RenderImage.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

const bench::OffscreenPlatform s_offscreen;

constexpr int kRecords = 200;
constexpr int kVisibleRows = 60;
constexpr int kGrids = 3;
// 25 columns of prices and volumes.
const std::vector<int> kColumns = {10058, 10047, 10048, 10049, 10050, 10051, 10052, 10053, 10054,
                                   10055, 10056, 10057, 10059, 10061, 10062, 10063, 10064, 10065,
                                   10066, 10102, 10103, 10104, 10105, 10106, 10107};

std::string g_home;

void PrepareProgramFolder() {
    if (!g_home.empty()) return;
    const auto home = std::filesystem::temp_directory_path() / "corvel-reportbench";
    std::filesystem::create_directories(home / "Setting");
    g_home = home.string() + "/";
    SetProgramFolder(g_home.c_str());
    GetEnvironment()->InitColorsAndFonts();
    BuildColumnCatalogue();
}

// A market of count stocks "600000".. of one kind, previous close 1000 + i.
void AddMarket(WORD type, int count) {
    ByteWriter w;
    MarketSectionHead head{};
    std::memcpy(head.m_szName, "Bench", 5);
    head.m_wMarketType = static_cast<uint16_t>(type & 0xFFF0);
    head.m_nKindCount = 2;
    head.m_lDate = 20241231;
    w.Write(head);
    for (int k = 0; k < 2; ++k) {
        MarketKindInfo kind{};
        kind.m_wKindType = static_cast<uint16_t>((type & 0xFFF0) | k);
        kind.m_nFirstIndex = 0;
        kind.m_nStockCount = static_cast<int16_t>(k == (type & 0xF) ? count : 0);
        kind.m_nTradingMinutes = 240;
        for (auto& s : kind.m_sessions) s[0] = s[1] = -1;
        kind.m_nPriceExponent = kind.m_nDecimals = -1;
        w.Write(kind);
    }
    w.Write(static_cast<int16_t>(count));
    w.Write(static_cast<int16_t>(0));
    for (int i = 0; i < count; ++i) {
        MarketCodeRecord code{};
        std::snprintf(code.m_szName, sizeof code.m_szName, "N%d", i);
        code.m_code.m_wMarket = type;
        code.m_code.SetCodeText(CString::Formatted("%06d", 600000 + i).view());
        code.m_lFirst = 1000 + i;
        w.Write(code);
    }
    ApplyMarketCodeTable(w.bytes().data(), w.bytes().size(), count, nullptr, nullptr, true);
}

StockInfo* StockAt(WORD type, int i) {
    StockCode code{};
    code.m_wMarket = type;
    code.SetCodeText(CString::Formatted("%06d", 600000 + i).view());
    return FindStock(&code, false);
}

// Grids that send nothing: the benchmark times the answer side.
template <typename Base>
class Quiet : public Base {
public:
    Quiet() { this->m_autoDelete = 0; }
    int SendPackets(RequestPackets&, BYTE, int, bool) override { return 1; }
};
using BenchTable = Quiet<CVqGridTable>;
using BenchReport = Quiet<CGridTableReport>;

// A push of the stocks 0.. with prices around their previous close.
std::vector<BYTE> MakePush(int round, int records = kRecords) {
    std::vector<BYTE> answer(20, 0);
    const uint16_t type = 0x0A01;
    const int32_t count = records;
    std::memcpy(answer.data(), &type, 2);
    std::memcpy(answer.data() + 16, &count, 4);
    answer.reserve(20 + static_cast<size_t>(records) * 144);
    for (int i = 0; i < records; ++i) {
        std::vector<BYTE> record(32 + 112, 0);
        const StockCode code = StockAt(0x1101, i)->m_code;
        std::memcpy(record.data(), &code, 8);
        auto put = [&](int offset, int32_t value) { std::memcpy(record.data() + 32 + offset, &value, 4); };
        const int32_t price = 1000 + i + ((i + round) % 7) - 3;
        for (int field = 0; field < 26; ++field) put(4 * field, price + field);
        put(16, 100000 + 100 * i + round);  // volume
        put(104, 100);
        answer.insert(answer.end(), record.begin(), record.end());
    }
    return answer;
}

void Deliver(CVqGridTable& grid, const std::vector<BYTE>& answer) {
    CommNotify notify;
    notify.m_state = kCommDataComplete;
    notify.m_pData = answer.data();
    notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(answer.size());
    grid.HandleAnswer(&notify);
}

// The plain side: decodes each record and formats the 23 value columns the
// way the stock filler does, for the stocks on screen.
std::vector<std::string> PlainTexts(const BYTE* record, const StockInfo* stock) {
    auto field = [&](int offset) {
        int32_t value;
        std::memcpy(&value, record + 32 + offset, 4);
        return value;
    };
    auto head = [&](int offset) {
        int32_t value;
        std::memcpy(&value, record + 8 + offset, 4);
        return value;
    };
    const LONG prev = stock->m_lPrevClose;
    const LONG price = field(12);
    const LONG lot = field(104) ? field(104) : 100;
    char text[64];
    std::vector<std::string> out;
    auto add = [&](LONG value, LONG reference, LONG unit, SHORT decimals, WORD flags = 0) {
        FormatSignedLong(value, reference, unit, decimals, text, flags);
        out.emplace_back(text);
    };
    add(field(0), prev, 1, 2);                                                       // 开盘
    add(price, prev, 1, 2);                                                          // 现价
    const LONG change = price ? price - prev : 0;
    add(change, 0, 1, 2, change == 0 ? kFmtZeroDecimal : 0);                         // 涨跌
    add(field(16), 0, lot, 0);                                                       // 总手
    add(head(4), 0, lot, 0);                                                         // 现手
    add(field(4), prev, 1, 2);                                                       // 最高
    add(field(8), prev, 1, 2);                                                       // 最低
    add(field(24), prev, 1, 2);                                                      // 买入
    add(field(64), prev, 1, 2);                                                      // 卖出
    add(change * 100, 0, prev, 2, change == 0 ? kFmtZeroDecimal : 0);                // 涨幅%
    add(prev, prev, 1, 2);                                                           // 昨收
    add(field(24), prev, 1, 2);                                                      // 委买价
    add(field(28), 0, lot, 0);                                                       // 委买量
    add(field(64), prev, 1, 2);                                                      // 委卖价
    add(field(68), 0, lot, 0);                                                       // 委卖量
    add(head(12), 0, lot, 0);                                                        // 内盘
    add(head(8), 0, lot, 0);                                                         // 外盘
    for (int level = 0; level < 3; ++level) {
        add(field(24 + 8 * level), prev, 1, 2);
        add(field(28 + 8 * level), 0, lot, 0);
    }
    return out;
}

// A board of rows on screen listing the first stocks of the market; shown
// and painted once when asked.
template <typename Board>
std::unique_ptr<Board> MakeBoard(CWnd& host, int top, int rows, int stocks, bool shown) {
    auto board = std::make_unique<Board>();
    board->Create(RECT{0, top, 1600, top + 27 + 20 * rows}, &host, 0);
    board->m_hostWindow = &host;
    for (int id : kColumns) board->AddColumn(id);
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    board->SetupGrid(setup);
    board->m_rowHeights[0] = 27;
    board->m_pageAreaHeight = 20 * rows;
    CStockParam param;
    param.Zero();
    param.m_lKind = 0x100;
    param.m_code.m_wMarket = 0x1101;
    board->StoreStockParam(param);
    board->m_pagedRows = FALSE;
    std::vector<StockInfo*> list;
    for (int i = 0; i < stocks; ++i) list.push_back(StockAt(0x1101, i));
    board->SetStockPointers(list.data(), stocks);
    setup.flags = kSetupRowsFromList | kSetupFillAll;
    board->SetupGrid(setup);
    if (shown) {
        board->ShowWindow(SW_SHOW);
        board->UpdateWindow();
    }
    return board;
}

std::vector<std::unique_ptr<BenchTable>> MakeGrids(CWnd& host) {
    std::vector<std::unique_ptr<BenchTable>> grids;
    for (int g = 0; g < kGrids; ++g) grids.push_back(MakeBoard<BenchTable>(host, 0, kVisibleRows, kRecords, false));
    return grids;
}

void PushFill(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no display platform");
        return;
    }
    PrepareProgramFolder();
    ClearMarkets();
    AddMarket(0x1101, kRecords);
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 1300, nullptr, nullptr);
    auto grids = MakeGrids(host);

    // Both sides give the same texts for the rows on screen.
    const std::vector<BYTE> first = MakePush(0);
    for (auto& grid : grids) Deliver(*grid, first);
    for (int row = 1; row <= kVisibleRows; ++row) {
        const StockInfo* stock = grids[0]->GetRowRecord(row);
        const std::vector<std::string> plain = PlainTexts(first.data() + 20 + (row - 1) * 144, stock);
        for (size_t k = 0; k < plain.size(); ++k) {
            const CString shown = grids[0]->GetItemText(row, static_cast<int>(k) + 2);
            if (plain[k] != shown.GetString()) {
                state.SkipWithError("the grid's texts differ from the plain loop's");
                return;
            }
        }
    }

    std::vector<std::vector<BYTE>> pushes;
    for (int round = 1; round <= 8; ++round) pushes.push_back(MakePush(round));
    double gridSeconds = 0, plainSeconds = 0;
    size_t next = 0;
    for (auto _ : state) {
        const std::vector<BYTE>& push = pushes[next++ % pushes.size()];
        const auto t0 = Clock::now();
        for (auto& grid : grids) Deliver(*grid, push);
        const auto t1 = Clock::now();
        // Every record is decoded; the rows on screen are formatted.
        for (int g = 0; g < kGrids; ++g)
            for (int i = 0; i < kRecords; ++i) {
                StockCode code;
                std::memcpy(&code, push.data() + 20 + i * 144, sizeof code);
                benchmark::DoNotOptimize(code);
                if (i < kVisibleRows)
                    benchmark::DoNotOptimize(PlainTexts(push.data() + 20 + i * 144, StockAt(0x1101, i)));
            }
        const auto t2 = Clock::now();
        gridSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    const double records = static_cast<double>(state.iterations()) * kRecords * kGrids;
    state.counters["grid_us_per_record"] = gridSeconds / records * 1e6;
    state.counters["plain_us_per_record"] = plainSeconds / records * 1e6;
    state.counters["ratio"] = plainSeconds > 0 ? gridSeconds / plainSeconds : 0;
    for (auto& grid : grids) grid->DestroyWindow();
    host.DestroyWindow();
}
BENCHMARK(PushFill)->Unit(benchmark::kMillisecond);

// The switch cached by the file's size and time: the same answer as a read.
BOOL CachedOptionOn(WORD type, const char* key) {
    static std::map<std::pair<WORD, std::string>, std::pair<files::Stamp, BOOL>> cache;
    const CString path = GetProgramFolder() + "Setting\\NegativeIndex.ini";
    const auto stamp = files::GetStamp(path.view());
    if (!stamp) return FALSE;
    auto& entry = cache[{type, key}];
    if (entry.first == *stamp && entry.first.size != 0) return entry.second;
    entry = {*stamp, IsMarketOptionOn(type, key)};
    return entry.second;
}

void FuturesShowTimeOption(benchmark::State& state) {
    PrepareProgramFolder();
    const std::string file = g_home + "Setting/NegativeIndex.ini";
    atomicfile::WriteFile(file, "[SHOWVALUE]\r\n[4101]\r\nSHOWTIME=0\r\n[4102]\r\nSHOWTIME=1\r\n");
    bool same = IsMarketOptionOn(0x4101, "SHOWTIME") == CachedOptionOn(0x4101, "SHOWTIME") &&
                IsMarketOptionOn(0x4102, "SHOWTIME") == CachedOptionOn(0x4102, "SHOWTIME");
    atomicfile::WriteFile(file, "[SHOWVALUE]\r\n[4101]\r\nSHOWTIME=1\r\n[4102]\r\nSHOWTIME=1\r\n");
    same = same && CachedOptionOn(0x4101, "SHOWTIME") == TRUE && IsMarketOptionOn(0x4101, "SHOWTIME") == TRUE;
    if (!same) {
        state.SkipWithError("the cached switch differs from the file");
        return;
    }
    double readSeconds = 0, cachedSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int row = 0; row < kVisibleRows; ++row) benchmark::DoNotOptimize(IsMarketOptionOn(0x4101, "SHOWTIME"));
        const auto t1 = Clock::now();
        for (int row = 0; row < kVisibleRows; ++row) benchmark::DoNotOptimize(CachedOptionOn(0x4101, "SHOWTIME"));
        const auto t2 = Clock::now();
        readSeconds += Seconds(t0, t1);
        cachedSeconds += Seconds(t1, t2);
    }
    const double rows = static_cast<double>(state.iterations()) * kVisibleRows;
    state.counters["read_us_per_row"] = readSeconds / rows * 1e6;
    state.counters["cached_us_per_row"] = cachedSeconds / rows * 1e6;
    state.counters["ratio"] = cachedSeconds > 0 ? readSeconds / cachedSeconds : 0;
}
BENCHMARK(FuturesShowTimeOption)->Unit(benchmark::kMillisecond);

void OpenList(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no display platform");
        return;
    }
    PrepareProgramFolder();
    ClearMarkets();
    AddMarket(0x1101, 5000);
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 1300, nullptr, nullptr);
    BenchReport report;
    report.Create(RECT{0, 0, 1600, 27 + 20 * kVisibleRows}, &host, 0);
    report.m_hostWindow = &host;
    GridSetup setup;
    setup.rowCount = 1;
    setup.fixedRowCount = 1;
    report.SetupGrid(setup);
    report.m_pageAreaHeight = 20 * kVisibleRows;
    CStockParam param;
    param.Zero();
    param.m_lKind = 0x100;
    param.m_code.m_wMarket = 0x1101;
    for (auto _ : state) {
        int count = 0;
        report.ResetStockList();
        report.CollectParamStocks(&param, &count, &report.m_stockList, nullptr);
        report.RebuildRows();
        benchmark::DoNotOptimize(report.m_stockList.size());
    }
    state.counters["stocks"] = static_cast<double>(report.m_stockList.size() - 1);
    report.DestroyWindow();
    host.DestroyWindow();
}
BENCHMARK(OpenList)->Unit(benchmark::kMillisecond);

constexpr int kBoardRows = 40;
constexpr int kSimulatedSeconds = 30;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The board as it was: every push painted the cells it changed at once.
class EveryPushBoard : public BenchTable {
public:
    void RedrawCellNow(int row, int column, const void*) override {
        if (GetSafeHwnd()) InvalidateCell(CellId{row, column});
    }
};

// Simulated seconds of pushes on a board, on a simulated clock: a push every
// 1000 / rate ms, then the paint step; the coalesced board's push timer runs
// out kPushRedrawDelayMs after it was armed (the window's timer is left to
// run; the clock stands in for it).
class PushClock {
public:
    explicit PushClock(int rate) : m_rate(rate) {}
    void Second(CVqGridTable& board, const std::vector<std::vector<BYTE>>& pushes, bool everyPush) {
        for (int k = 0; k < m_rate; ++k) {
            const int64_t now = m_second * 1000 + int64_t{k} * 1000 / m_rate;
            Fire(board, now);
            Deliver(board, pushes[static_cast<size_t>(m_next++ % pushes.size())]);
            if (everyPush) board.UpdateWindow();
            else if (m_fireAt < 0 && board.m_redrawTimer != 0) m_fireAt = now + kPushRedrawDelayMs;
        }
        ++m_second;
        Fire(board, m_second * 1000 - 1);
    }
    // Runs the push timer when it is due, and paints.
    void Fire(CVqGridTable& board, int64_t now) {
        if (m_fireAt < 0 || now < m_fireAt) return;
        m_fireAt = -1;
        board.SendMessage(WM_TIMER, kPushRedrawTimerId, 0);
        board.UpdateWindow();
        ++paints;
    }
    int paints = 0;

private:
    int m_rate;
    int64_t m_second = 0;
    size_t m_next = 0;
    int64_t m_fireAt = -1;
};

bool SameBoards(CVqGridTable& a, CVqGridTable& b) {
    for (int row = 1; row <= kBoardRows; ++row)
        for (int column = 0; column < a.GetColumnCount(); ++column)
            if (a.GetItemText(row, column) != b.GetItemText(row, column)) return false;
    const ImageData pa = RenderWindowToImage(&a), pb = RenderWindowToImage(&b);
    return !pa.IsNull() && pa.width == pb.width && pa.height == pb.height && pa.argb == pb.argb;
}

void LiveBoard(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no display platform");
        return;
    }
    const int stocks = static_cast<int>(state.range(0));
    const int rate = static_cast<int>(state.range(1));
    PrepareProgramFolder();
    ClearMarkets();
    AddMarket(0x1101, stocks);
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 2 * (27 + 20 * kBoardRows), nullptr,
                  nullptr);
    auto coalesced = MakeBoard<BenchTable>(host, 0, kBoardRows, stocks, true);
    auto everyPush = MakeBoard<EveryPushBoard>(host, 27 + 20 * kBoardRows, kBoardRows, stocks, true);
    std::vector<std::vector<BYTE>> pushes;
    for (int round = 0; round < 16; ++round) pushes.push_back(MakePush(round, stocks));

    // Both boards show the same after the same pushes, once painted.
    PushClock checkA(rate), checkB(rate);
    for (int second = 0; second < 2; ++second) {
        checkA.Second(*coalesced, pushes, false);
        checkB.Second(*everyPush, pushes, true);
    }
    checkA.Fire(*coalesced, INT64_MAX);
    if (!SameBoards(*coalesced, *everyPush)) {
        state.SkipWithError("the two boards differ");
        return;
    }
    double coalescedSeconds = 0, everySeconds = 0;
    int paints = 0;
    for (auto _ : state) {
        PushClock a(rate), b(rate);
        double t0 = ThreadCpuSeconds();
        for (int second = 0; second < kSimulatedSeconds; ++second) a.Second(*coalesced, pushes, false);
        double t1 = ThreadCpuSeconds();
        coalescedSeconds += t1 - t0;
        paints += a.paints;
        t0 = ThreadCpuSeconds();
        for (int second = 0; second < kSimulatedSeconds; ++second) b.Second(*everyPush, pushes, true);
        t1 = ThreadCpuSeconds();
        everySeconds += t1 - t0;
    }
    const double seconds = static_cast<double>(state.iterations()) * kSimulatedSeconds;
    state.counters["coalesced_ms_per_s"] = coalescedSeconds / seconds * 1e3;
    state.counters["every_push_ms_per_s"] = everySeconds / seconds * 1e3;
    state.counters["paints_per_s"] = paints / seconds;
    state.counters["every_over_coalesced"] = coalescedSeconds > 0 ? everySeconds / coalescedSeconds : 0;
    coalesced->DestroyWindow();
    everyPush->DestroyWindow();
    host.DestroyWindow();
}
BENCHMARK(LiveBoard)
    ->Args({300, 1})
    ->Args({300, 20})
    ->Args({5000, 1})
    ->Args({5000, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

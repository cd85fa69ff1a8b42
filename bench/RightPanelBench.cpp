// The right-hand order-levels table's painting: 6 columns x 30 visible
// rows of four-line cells (the trade and the five ask and bid levels as
// they stood), on one memory DC.
// - LevelsPaintPerCell: the table's cell painter, which measures the
//   font's line height in every cell, against DrawText of the same lines
//   in the same line rectangles.
// - LevelsPaintCachedMetrics: the same lines drawn with the line height
//   measured once per font, against the same DrawText loop.
// Each first checks that both sides draw the same lines at the same
// heights, and reports its ratio measured in the same run.
// - PushToFourHosts: a 0x0A01 push of 300 real-time records handed to the
//   four table hosts of a stock (盘, 财, 值, 配: each grid takes it or walks
//   it for its stock), against one walk of the records for that stock.
//   Checked first: the value tab took the price the walk finds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "app/SystemUtils.h"
#include "bench/BenchMarket.h"
#include "bench/BenchSupport.h"
#include "chart/framework/AnswerTests.h"
#include "data/MarketRegistry.h"
#include "grid/GridPaintSupport.h"
#include "grid/VqGridCtrl.h"
#include "grid/reports/right/DefBuySellOrder.h"
#include "grid/reports/right/DefFinance.h"
#include "grid/reports/right/DefRightChartValue.h"
#include "grid/reports/right/DefRightPlacing.h"
#include "grid/reports/right/GridBuySellOrder.h"
#include "grid/reports/right/GridFinance.h"
#include "grid/reports/right/GridRightPlacing.h"
#include "platform/ByteReader.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

const bench::OffscreenPlatform s_offscreen;

constexpr int kColumns = 6;
constexpr int kRows = 30;
constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 64;

bool Prepare() {
    static bool done = false;
    if (done) return true;
    if (!AfxEnsureUiRuntime()) return false;
    const auto home = std::filesystem::temp_directory_path() / "corvel-rightpanelbench";
    std::filesystem::create_directories(home / "Setting");
    SetProgramFolder((home.string() + "/").c_str());
    GetEnvironment()->InitColorsAndFonts();
    done = true;
    return true;
}

// A cell's four lines as the table writes them: a price, a marked volume,
// a price and a marked volume (the trade cell: time, price, side, volume).
std::vector<GridItem> Cells() {
    std::vector<GridItem> cells;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            GridItem item;
            item.row = row;
            item.column = column;
            char text[96];
            if (column == 0)
                std::snprintf(text, sizeof text, "10:%02d\r\n+10.%03d\r\n+买\r\n?%d", row % 60, 100 + row, 100 + row * 7);
            else
                std::snprintf(text, sizeof text, "+10.%03d\r\n?%d\r\n-9.%03d\r\n?%d", 100 + column, 1000 + row * 13,
                              900 - column, 2000 + row * 11);
            item.text = text;
            cells.push_back(item);
        }
    return cells;
}

CRect CellRect(const GridItem& item) {
    const int left = item.column * kColumnWidth, top = item.row * kRowHeight;
    return CRect(left, top, left + kColumnWidth, top + kRowHeight);
}

// The table's painter over every cell; the sum of the heights it needed.
long PaintCells(CVqGridCtrl& grid, CDC& dc, CFont* font, const std::vector<GridItem>& cells) {
    long needed = 0;
    for (const GridItem& item : cells)
        needed += DrawOrderCellLines(grid, &dc, item.row, item.column, CellRect(item), TRUE, nullptr, font, item, false);
    return needed;
}

// The same lines with the line height taken from a per-font cache: the
// background, a colour and the text of each line, as the painter does them.
long PaintCellsCached(CDC& dc, CFont* font, const std::vector<GridItem>& cells, std::map<CFont*, int>& heights) {
    CFont* old = dc.SelectObject(font);
    auto cached = heights.find(font);
    if (cached == heights.end())
        cached = heights.emplace(font, std::max(1, static_cast<int>(dc.GetTextExtent(CString("A")).cy))).first;
    const int h = cached->second;
    const COLORREF back = gridpaint::ItemColor(gridpaint::kBackground);
    long needed = 0;
    std::vector<CString> lines;
    for (const GridItem& item : cells) {
        const CRect rect = CellRect(item);
        dc.FillSolidRect(&rect, back);
        dc.SetBkMode(TRANSPARENT);
        lines.clear();
        SplitText(item.text, "\r\n", lines);
        int bottom = rect.top + 2;
        for (size_t i = 0; i < lines.size(); ++i) {
            CString line = lines[i];
            CRect lineRect(rect.left + 2, rect.top + 2 + static_cast<int>(i) * h, rect.right - 1,
                           rect.top + 2 + static_cast<int>(i + 1) * h);
            bottom = lineRect.bottom;
            dc.SetTextColor(gridpaint::ItemColor(gridpaint::kRising));
            if (!line.IsEmpty() && line[0] == '?') line = line.Mid(1);
            dc.DrawText(line, &lineRect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        }
        needed += bottom - (rect.top + 2) + 4;
    }
    dc.SelectObject(old);
    return needed;
}

// Plain DrawText of every line in its line rectangle; the same sum of
// heights, with the height measured once.
long PlainLines(CDC& dc, CFont* font, const std::vector<GridItem>& cells) {
    CFont* old = dc.SelectObject(font);
    const int h = std::max(1, static_cast<int>(dc.GetTextExtent(CString("A")).cy));
    long needed = 0;
    std::vector<CString> lines;
    for (const GridItem& item : cells) {
        const CRect rect = CellRect(item);
        lines.clear();
        SplitText(item.text, "\r\n", lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            CRect lineRect(rect.left + 2, rect.top + 2 + static_cast<int>(i) * h, rect.right - 1,
                           rect.top + 2 + static_cast<int>(i + 1) * h);
            dc.DrawText(lines[i], &lineRect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
        }
        needed += static_cast<long>(lines.size()) * h + 4;
    }
    dc.SelectObject(old);
    return needed;
}

struct Scene {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    CFont font;
    CVqGridCtrl grid;
    std::vector<GridItem> cells = Cells();
    Scene() {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(kColumns * kColumnWidth, kRows * kRowHeight, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
        font.CreatePointFont(90, "SimSun");
    }
    ~Scene() { dc.SelectObject(old); }
};

void LevelsPaintPerCell(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no window platform");
        return;
    }
    Scene scene;
    const long table = PaintCells(scene.grid, scene.dc, &scene.font, scene.cells);
    if (table != PlainLines(scene.dc, &scene.font, scene.cells)) {
        state.SkipWithError("the painter and the plain loop laid the lines out differently");
        return;
    }
    double tableSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(PaintCells(scene.grid, scene.dc, &scene.font, scene.cells));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(PlainLines(scene.dc, &scene.font, scene.cells));
        const auto t2 = Clock::now();
        tableSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cells"] = static_cast<double>(scene.cells.size());
    state.counters["table_ms"] = tableSeconds / n * 1e3;
    state.counters["plain_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? tableSeconds / plainSeconds : 0;
}
BENCHMARK(LevelsPaintPerCell)->Unit(benchmark::kMillisecond);

void LevelsPaintCachedMetrics(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no window platform");
        return;
    }
    Scene scene;
    std::map<CFont*, int> heights;
    const long cached = PaintCellsCached(scene.dc, &scene.font, scene.cells, heights);
    if (cached != PlainLines(scene.dc, &scene.font, scene.cells) ||
        cached != PaintCells(scene.grid, scene.dc, &scene.font, scene.cells)) {
        state.SkipWithError("the cached painter laid the lines out differently");
        return;
    }
    double cachedSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(PaintCellsCached(scene.dc, &scene.font, scene.cells, heights));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(PlainLines(scene.dc, &scene.font, scene.cells));
        const auto t2 = Clock::now();
        cachedSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cells"] = static_cast<double>(scene.cells.size());
    state.counters["cached_ms"] = cachedSeconds / n * 1e3;
    state.counters["plain_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? cachedSeconds / plainSeconds : 0;
}
BENCHMARK(LevelsPaintCachedMetrics)->Unit(benchmark::kMillisecond);

constexpr int kPushRecords = 300;
constexpr int kRecordSize = 32 + 112;  // code, 24 bytes after it, the stock body
constexpr int kHostStock = kPushRecords / 2;

// A push of kPushRecords stock records, prices 10.000 + i.
std::vector<BYTE> Push() {
    std::vector<BYTE> p(20 + static_cast<size_t>(kPushRecords) * kRecordSize, 0);
    StoreUnaligned<WORD>(&p[0], 0x0A01);
    StoreUnaligned<int32_t>(&p[16], kPushRecords);
    for (int i = 0; i < kPushRecords; ++i) {
        BYTE* r = &p[20 + static_cast<size_t>(i) * kRecordSize];
        const StockCode code = bench::StockCodeOf(i);
        std::memcpy(r, &code, sizeof code);
        StoreUnaligned<uint32_t>(r + 12, 100);  // the last trade
        BYTE* body = r + 32;
        for (int k = 0; k < 4; ++k) StoreUnaligned<int32_t>(body + 4 * k, 10000 + i);
        StoreUnaligned<uint32_t>(body + 16, 1000000);
        StoreUnaligned<float>(body + 20, 1.0e7f);
        StoreUnaligned<int32_t>(body + 104, 100);
    }
    return p;
}

// The four table hosts of one stock in a parent window.
struct Hosts {
    CWnd parent;
    CDefBuySellOrder order;
    CDefFinance finance;
    CDefRightChartValue value;
    CDefRightPlacing placing;
    std::vector<BYTE> push = Push();
    CommNotify notify{};
    const StockInfo* stock = nullptr;

    bool Open() {
        bench::AddStockMarket(kPushRecords, 10000);
        const StockCode code = bench::StockCodeOf(kHostStock);
        stock = FindStock(&code, false);
        if (!stock || !parent.CreateEx(0, nullptr, "hosts", WS_POPUP, 0, 0, 260, 600, nullptr, nullptr)) return false;
        const CRect place(0, 0, 226, 600);
        UINT id = 40030;
        for (CDefRightBase* host : All()) {
            if (!host->CreatePane(&parent, place, id++)) return false;
            host->SetStock(stock);
        }
        notify.m_dwEvent = kCommEventData;
        notify.m_state = kCommDataComplete;
        notify.m_pData = push.data();
        notify.m_dwTotal = notify.m_dwReceived = static_cast<DWORD>(push.size());
        return true;
    }
    std::vector<CDefRightBase*> All() { return {&order, &finance, &value, &placing}; }
    void Deliver() {
        order.GetOrderGrid()->HandleAnswer(&notify);
        finance.GetFinanceGrid()->HandleAnswer(&notify);
        value.GetFinanceGrid()->HandleAnswer(&notify);
        placing.GetPlacingGrid()->HandleAnswer(&notify);
    }
    // One walk of the records for the stock: its last price, 0 when absent.
    int32_t Walk() const {
        const BYTE* record = nullptr;
        if (FindRealTimeRecordIn(push.data(), static_cast<int>(push.size()), &record, stock->m_code, nullptr) < 0 ||
            !record)
            return 0;
        return LoadUnaligned<int32_t>(record + 32 + 12);
    }
};

void PushToFourHosts(benchmark::State& state) {
    if (!Prepare()) {
        state.SkipWithError("no window platform");
        return;
    }
    Hosts hosts;
    if (!hosts.Open()) {
        state.SkipWithError("the hosts could not be opened");
        return;
    }
    hosts.Deliver();
    const StockStatistics* taken = hosts.value.GetFinanceGrid()->GetStatistics();
    if (!taken || taken->tradeCount != 1 || taken->lastPrice != hosts.Walk() || hosts.Walk() != 10000 + kHostStock) {
        state.SkipWithError("the value tab did not take the price the walk finds");
        return;
    }
    double hostsSeconds = 0, walkSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        hosts.Deliver();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(hosts.Walk());
        const auto t2 = Clock::now();
        hostsSeconds += Seconds(t0, t1);
        walkSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["records"] = kPushRecords;
    state.counters["hosts_us"] = hostsSeconds / n * 1e6;
    state.counters["walk_us"] = walkSeconds / n * 1e6;
    state.counters["ratio"] = walkSeconds > 0 ? hostsSeconds / walkSeconds : 0;
}
BENCHMARK(PushToFourHosts)->Unit(benchmark::kMicrosecond);

}  // namespace


// Header re-sorts of the grid against the least work that gives the same
// order: CVqGridCtrl::SortColumn over a seeded table (numbers with signs and
// placeholders, absolute values, GBK names) against std::stable_sort of keys
// read beforehand. Painting: OnDraw of the visible band of a seeded 30-column
// table against a plain loop drawing the same visible texts with DrawText on
// the same DC, at 100, 10,000 and 100,000 rows. Both sides first prove they
// give the same values; each benchmark times both in the same run and
// reports the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "bench/BenchSupport.h"
#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "grid/ColumnCatalogue.h"
#include "grid/GridColumn.h"
#include "grid/GridRowSort.h"
#include "grid/VqGridCtrl.h"
#include "platform/Random.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

// A namespace-scope object, so its constructor has run before main starts the benchmarks and
// before the first AfxEnsureUiRuntime call.
const bench::OffscreenPlatform s_offscreen;

constexpr int kColumns = 3;
// The position in this array is the column number used throughout: the second benchmark argument,
// the column of CellText and the index into m_columns.
const int kIds[kColumns] = {10049, 10050, 10047};

// A report-like grid: column objects as header params.
class BenchGrid : public CVqGridCtrl {
public:
    // The grid is a local of the benchmark function, so auto-delete is switched off and the scope
    // ends its life.
    BenchGrid() : CVqGridCtrl(1, kColumns, 1, 0) {
        m_autoDelete = 0;
        for (int id : kIds) m_columns.push_back(std::make_unique<CGridColumn>(id));
        // 涨跌 sorts by absolute value.
        *reinterpret_cast<int32_t*>(m_columns[1]->mask) |= COLMASK_SORT_ABS;
    }
    // Row 0 is the header. Its param is the address of the column object, which m_columns keeps
    // owning, so the grid gets a borrowed pointer. Other cells keep the base class's param.
    LPARAM GetCellParam(int row, int column) override {
        if (row == 0 && column >= 0 && column < kColumns) return reinterpret_cast<LPARAM>(m_columns[static_cast<size_t>(column)].get());
        return CVqGridCtrl::GetCellParam(row, column);
    }
    std::vector<std::unique_ptr<CGridColumn>> m_columns;
};

// The placeholder test comes before the column test, so names have gaps too. For example, 1700 is
// a multiple of 17 and gives the placeholder, as does 0, while 1234 gives "+12.34" and -250 gives
// "-2.50".
CString CellText(int column) {
    const int value = NextRandom() - 16384;
    if (value % 17 == 0) return " —";  // the missing-value placeholder
    if (column == 2) {
        static const char* names[] = {"浦发银行", "中国石化", "万科Ａ", "平安银行", "长江电力", "ST东方"};
        return CString::Formatted("%s%d", names[NextRandom() % 6], NextRandom() % 100);
    }
    return CString::Formatted("%+.2f", value / 100.0);
}

// Starts at row 1 to leave out the header, so element i of the result is grid row i + 1.
std::vector<CString> ColumnTexts(CVqGridCtrl& grid, int column) {
    std::vector<CString> texts;
    for (int row = 1; row < grid.GetRowCount(); ++row) texts.push_back(grid.GetItemText(row, column));
    return texts;
}

// The plain side: keys read once, then one stable sort of an index.
std::vector<CString> PlainSort(const std::vector<CString>& texts, uint32_t mask, bool ascending) {
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    // The column's mask picks the kind of comparison: numbers if either numeric flag is set,
    // otherwise whole texts.
    if (mask & (COLMASK_SORT_INT | COLMASK_SORT_FLOAT)) {
        std::vector<double> keys;
        for (const CString& text : texts) {
            const double value = ReadLeadingNumber(text.view());
            // With the absolute flag "-3.50" and "+3.50" get the same key. They are ties with
            // different texts, so the comparison with the grid also shows whether ties kept their
            // order.
            keys.push_back(mask & COLMASK_SORT_ABS ? std::fabs(value) : value);
        }
        // Descending has its own comparison instead of reversing the ascending result, because a
        // reversal would also turn ties round. Keys 2, 1, 2 give the indexes 0, 2, 1 here; the
        // reversed ascending order would be 2, 0, 1.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]
                             : keys[static_cast<size_t>(a)] > keys[static_cast<size_t>(b)];
        });
    } else {
        // For texts the flag runs the other way from numbers: ascending puts the greater text
        // first, so "A", "B" becomes "B", "A". HeaderResort holds this against the grid's own
        // order, so the two must change together.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? texts[static_cast<size_t>(a)].view() > texts[static_cast<size_t>(b)].view()
                             : texts[static_cast<size_t>(a)].view() < texts[static_cast<size_t>(b)].view();
        });
    }
    std::vector<CString> sorted;
    for (int index : order) sorted.push_back(texts[static_cast<size_t>(index)]);
    return sorted;
}

// The window runtime, a program folder of the benchmark's own, the colours,
// fonts and column catalogue; false (the run skipped) without a display
// platform.
bool PrepareGridRun(benchmark::State& state) {
    // SkipWithError only marks the run as failed and does not leave the function, so callers must
    // return on false before they create a window.
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no display platform");
        return false;
    }
    const auto home = std::filesystem::temp_directory_path() / "corvel-gridbench";
    std::filesystem::create_directories(home / "Setting");
    // The folder is set before the colours, fonts and catalogue are built, so that they are set up
    // with this program folder already in place.
    SetProgramFolder((home.string() + "/").c_str());
    GetEnvironment()->InitColorsAndFonts();
    BuildColumnCatalogue();
    return true;
}

// Fills a grid, proves that both sides agree in both directions, then times them in turn. The
// counters carry the result: the library's own time also spans both sides and the reading of the
// texts.
void HeaderResort(benchmark::State& state) {
    if (!PrepareGridRun(state)) return;

    const int rows = static_cast<int>(state.range(0));
    const int column = static_cast<int>(state.range(1));
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 800, nullptr, nullptr);
    // Declared after host, so the grid is destroyed before its parent window.
    BenchGrid grid;
    grid.Create(RECT{0, 0, 1280, 800}, &host, 1);
    // One row more than the data, because row 0 is the header.
    grid.SetRowCount(rows + 1);
    // A fixed seed gives the same table each time the library calls this function again with
    // another iteration count.
    SeedRandom(24);
    for (int row = 1; row <= rows; ++row)
        for (int c = 0; c < kColumns; ++c) grid.SetItemText(row, c, CellText(c));
    const uint32_t mask = grid.m_columns[static_cast<size_t>(column)]->GetMask();

    // Both sides give the same order, both ways.
    for (bool ascending : {true, false}) {
        // The texts are read afresh for each direction. The first pass leaves the grid sorted, and
        // ties in the second pass keep the order found there, not the original one.
        const std::vector<CString> expected = PlainSort(ColumnTexts(grid, column), mask, ascending);
        grid.SortColumn(column, ascending, TRUE);
        if (ColumnTexts(grid, column) != expected) {
            state.SkipWithError("the grid's order differs from the plain sort");
            return;
        }
    }
    double gridSeconds = 0;
    double plainSeconds = 0;
    bool ascending = true;
    for (auto _ : state) {
        // Read outside the timed spans, and before the grid sorts, so both sides start from the
        // same order. Parsing the keys still counts as part of the plain side.
        const std::vector<CString> texts = ColumnTexts(grid, column);
        const auto t0 = Clock::now();
        grid.SortColumn(column, ascending, TRUE);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(PlainSort(texts, mask, ascending));
        const auto t2 = Clock::now();
        gridSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
        // Turning the direction makes each pass reorder rows instead of meeting a sorted table.
        // The check above ended descending, so the first timed pass, ascending, has work to do as
        // well.
        ascending = !ascending;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["grid_ms"] = gridSeconds / n * 1e3;
    state.counters["plain_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? gridSeconds / plainSeconds : 0;
}

// Rows; column 0 numbers, 1 absolute numbers, 2 GBK names.
BENCHMARK(HeaderResort)->ArgsProduct({{100, 5000, 10000, 100000}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

// ---- painting -----------------------------------------------------------------

constexpr int kPaintColumns = 30;

// A report-like grid of 30 columns whose texts come from a seeded table
// (virtual rows), counting the scrollable cells it paints.
class PaintBenchGrid : public CVqGridCtrl {
public:
    PaintBenchGrid() : CVqGridCtrl(1, kPaintColumns, 1, 1) {
        m_autoDelete = 0;
        static const int ids[] = {10047, 10049, 10050, 10057, 10052, 10055, 10056};
        // The seven ids repeat across the 30 columns: column 7 gets the first id again, and column
        // 29 gets the second, as 29 % 7 is 1.
        for (int c = 0; c < kPaintColumns; ++c)
            m_columns.push_back(std::make_unique<CGridColumn>(ids[c % 7]));
    }
    // Unlike BenchGrid, this hands out the column object for every row, and 0 for a column outside
    // the table.
    LPARAM GetCellParam(int, int column) override {
        return column >= 0 && column < kPaintColumns ? reinterpret_cast<LPARAM>(m_columns[static_cast<size_t>(column)].get())
                                                     : 0;
    }
    CString GetItemText(int row, int column) override {
        if (row < GetFixedRowCount()) return m_columns[static_cast<size_t>(column)]->text;
        const auto& line = m_texts[static_cast<size_t>(row - 1) % m_texts.size()];
        return line[static_cast<size_t>(column)];
    }
    BOOL DrawDataCell(CDC* dc, int row, int column, CRect rect, float upper, float lower, BOOL erase, UINT position,
                      CGridColumn* object, int32_t* format, CFont* font, CFont* decimalFont,
                      const GridCellStyle* style) override {
        // Counted before the base class draws, so a call counts even if it puts nothing on the DC.
        ++m_painted;
        return CVqGridCtrl::DrawDataCell(dc, row, column, rect, upper, lower, erase, position, object, format, font,
                                         decimalFont, style);
    }
    std::vector<std::unique_ptr<CGridColumn>> m_columns;
    std::vector<std::vector<CString>> m_texts;
    long m_painted = 0;
};

CString PaintCellText(int column) {
    const int value = NextRandom() - 16384;
    if (column == 0) {
        static const char* names[] = {"浦发银行", "中国石化", "万科Ａ", "平安银行", "长江电力", "ST东方"};
        return names[NextRandom() % 6];
    }
    // This test comes first, so 377, a multiple of both 13 and 29, gives the empty text. 2900 is a
    // multiple of 29 only and gives "29" with a subscript digit; PlainPaint passes those tags to
    // DrawText as they stand.
    if (value % 13 == 0) return GetEmptyValueText();
    if (value % 29 == 0) return CString::Formatted("%d<sub>%d</sub>", value / 100, NextRandom() % 10);
    return CString::Formatted("%+.2f", value / 100.0);
}

// The plain side: the visible cells' texts drawn in their rectangles.
long PlainPaint(PaintBenchGrid& grid, CDC& dc) {
    // The band comes from the grid itself and its bounds are inclusive. Only text is drawn, with
    // whatever font and colours the DC holds at that moment.
    const CellRange visible = grid.GetVisibleCellRange();
    long drawn = 0;
    for (int row = visible.minRow; row <= visible.maxRow; ++row)
        for (int column = visible.minCol; column <= visible.maxCol; ++column) {
            CRect rect;
            // A cell without a rectangle is not counted, so the total falls short and the check in
            // VisibleBandPaint fails.
            if (!grid.GetCellRect(row, column, rect)) continue;
            dc.DrawText(grid.GetItemText(row, column), &rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            ++drawn;
        }
    return drawn;
}

bool SetUpPaintGrid(benchmark::State& state, CWnd& host, PaintBenchGrid& grid, int rows) {
    if (!PrepareGridRun(state)) return false;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 800, nullptr, nullptr);
    grid.Create(RECT{0, 0, 1280, 800}, &host, 1);
    SeedRandom(24);
    // Filled before any row count is set, so GetItemText has lines to serve as soon as the grid
    // has rows.
    grid.m_texts.resize(std::min(rows, 10000));
    for (auto& line : grid.m_texts)
        for (int c = 0; c < kPaintColumns; ++c) line.push_back(PaintCellText(c));
    // Virtual mode is switched on while the grid has no rows; the real count follows after it.
    grid.SetRowCount(0);
    grid.m_virtualRows = TRUE;
    grid.SetRowCount(rows + 1);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    // 30 columns of 64 make 1920 pixels against a window of 1280, so they cannot all be visible at
    // once.
    for (int c = 0; c < kPaintColumns; ++c) grid.m_columnWidths[static_cast<size_t>(c)] = 64;
    grid.m_rowHeights[0] = 27;
    return true;
}

// Draws into a memory bitmap of the window's size. One untimed paint by each side must touch
// exactly the visible cells before the timed loop compares them.
void VisibleBandPaint(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CWnd host;
    PaintBenchGrid grid;
    if (!SetUpPaintGrid(state, host, grid, rows)) return;
    CDC target;
    CBitmap bitmap;
    target.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(1280, 800, 1, 32, nullptr);
    // The previous bitmap is kept and selected back on each way out, because a bitmap should not
    // be destroyed while a DC still has it selected.
    CBitmap* old = target.SelectObject(&bitmap);

    // Both sides draw the same visible cells.
    grid.m_painted = 0;
    grid.OnDraw(&target);
    const CellRange visible = grid.GetVisibleCellRange();
    // Both bounds are inclusive, hence the + 1: rows 1 to 30 and columns 1 to 19 make 30 * 19 =
    // 570 cells.
    const long cells = static_cast<long>(visible.maxRow - visible.minRow + 1) * (visible.maxCol - visible.minCol + 1);
    if (grid.m_painted != cells || PlainPaint(grid, target) != cells) {
        state.SkipWithError("the grid painted other cells than the plain loop");
        target.SelectObject(old);
        return;
    }
    double gridSeconds = 0;
    double plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        grid.OnDraw(&target);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(PlainPaint(grid, target));
        const auto t2 = Clock::now();
        gridSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    // Reported beside the times to show whether runs with different row counts painted the same
    // amount.
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["grid_ms"] = gridSeconds / n * 1e3;
    state.counters["plain_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? gridSeconds / plainSeconds : 0;
    target.SelectObject(old);
}

// 10,000 rows use the whole text table; 100,000 repeat it ten times, so only the row count grows.
BENCHMARK(VisibleBandPaint)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A 5,000-row header re-sort followed by a repaint of the visible band: the
// frame budget is 16 ms.
void SortThenRepaint(benchmark::State& state) {
    if (!PrepareGridRun(state)) return;
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1280, 800, nullptr, nullptr);
    BenchGrid grid;
    grid.Create(RECT{0, 0, 1280, 800}, &host, 1);
    grid.SetRowCount(5000 + 1);
    // The same seed and fill order as HeaderResort, so this is its 5,000-row table.
    SeedRandom(24);
    for (int row = 1; row <= 5000; ++row)
        for (int c = 0; c < kColumns; ++c) grid.SetItemText(row, c, CellText(c));
    CDC target;
    CBitmap bitmap;
    target.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(1280, 800, 1, 32, nullptr);
    CBitmap* old = target.SelectObject(&bitmap);
    bool ascending = true;
    double seconds = 0;
    for (auto _ : state) {
        // One span covers the sort and the paint, since together they make up the frame. The
        // direction turns each time so that the sort keeps having rows to move.
        const auto t0 = Clock::now();
        grid.SortColumn(0, ascending, TRUE);
        grid.OnDraw(&target);
        seconds += Seconds(t0, Clock::now());
        ascending = !ascending;
    }
    state.counters["frame_ms"] = seconds / static_cast<double>(state.iterations()) * 1e3;
    target.SelectObject(old);
}

BENCHMARK(SortThenRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

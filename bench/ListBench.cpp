// Costs of the report and extended lists against the plain work they stand
// on: drawing 5,000 rows x 12 columns with the owner asked for every cell
// against DrawText of the same texts; sorting 10,000 rows by text, integer
// and currency keys against std::sort of the keys; 5,000 category inserts
// into 50 categories against flat inserts; showing a hidden column of a
// 10,000-item extended list against filling a new native column. Each
// benchmark checks that both sides give the same values, then times both in
// the same run and reports their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "lists/ext/ListCtrlEx.h"
#include "lists/report/GfxCategoryManager.h"
#include "lists/report/GfxListCtrl.h"
#include "lists/report/GfxSorter.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

// Namespace scope builds this before any benchmark runs and keeps it until exit; each benchmark
// still calls AfxEnsureUiRuntime and skips itself when that fails.
const bench::OffscreenPlatform s_offscreen;

// An owner that answers every format request (the list asks per cell).
class FormatOwner : public CWnd {
public:
    // Grows with each request the owner gets and is never reset, so OwnerFormattedRows divides it
    // by iterations times rows.
    long long asked = 0;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_GFX_CELLREQUEST) {
            // lParam points at the list's own request record, and the reply is written back into
            // it.
            auto* info = reinterpret_cast<CGfxCellInfo*>(lParam);
            ++asked;
            // Items whose number divides by 7 (0, 7, 14, ...) get a colour, 715 of the 5,000 rows;
            // the others answer with no flags, so both kinds of reply are exercised. The colour
            // field is filled either way and only the flag tells them apart.
            info->replyFlags = (info->item % 7 == 0) ? static_cast<DWORD>(kGfxReplyColor) : 0u;
            info->color = RGB(200, 0, 0);
            *result = 1;
            // TRUE with a result of 1 marks the request as handled, so the base class does not see
            // it.
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};

// Depends on row and column alone, so checks can rebuild the expected text instead of storing it.
// Row 3, column 2 gives 3 * 37 + 2 * 11 = 133 and 3 + 2 = 5, so "133.05".
CString Text(int row, int column) {
    CString s;
    s.Format("%d.%02d", (row * 37 + column * 11) % 10000, (row + column) % 100);
    return s;
}

// Spec c becomes the column with id c + 1, since the callers address cells from id 1. Id 2 is
// therefore the numeric column and id 3 the currency one; a list made with two columns has no
// currency column.
void MakeColumns(CGfxListCtrl& list, int columns) {
    GfxColumnSpecs specs;
    for (int c = 0; c < columns; ++c) {
        auto spec = std::make_unique<GfxColumnSpec>();
        spec->heading = "列";
        spec->alignment = 1;
        spec->width = 80;
        spec->kind = static_cast<DWORD>(kGfxKindAscending) | (c == 1 ? static_cast<DWORD>(kGfxKindNumeric) : 0u) |
                     (c == 2 ? static_cast<DWORD>(kGfxKindCurrency) : 0u);
        specs.push_back(std::move(spec));
    }
    list.SetupColumns(specs, "", true, 0, false);
}

void OwnerFormattedRows(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) return state.SkipWithError("no display platform");
    constexpr int kRows = 5000, kColumns = 12;
    FormatOwner owner;
    // The owner is created first because the list takes it as parent, and the cell requests have
    // to reach its OnWndMsg.
    owner.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 400, nullptr, nullptr);
    CGfxListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 1000, 400}, &owner, 1);
    MakeColumns(list, kColumns);
    for (int r = 0; r < kRows; ++r) {
        // The second argument is the item data. It equals the row number here, so the same r
        // serves as row, as id in the check below and as itemData when drawing.
        list.AddItem(r, r);
        for (int c = 1; c <= kColumns; ++c) list.SetCellText(r, c, Text(r, c));
    }
    // Checks 52 rows (0, 97, ... 4947) in all 12 columns before any timing, so a list that lost
    // its texts is not measured.
    for (int r = 0; r < kRows; r += 97)
        for (int c = 1; c <= kColumns; ++c)
            if (list.GetCellTextById(r, c) != Text(r, c)) return state.SkipWithError("the list does not hold the texts");
    CDC mem;
    CBitmap bitmap;
    mem.CreateCompatibleDC(nullptr);
    // One row high is enough: every row is drawn over the previous one at the top of this bitmap.
    bitmap.CreateBitmap(1000, 40, 1, 32, nullptr);
    // The former bitmap is kept so it can be selected back after the loop; bitmap is destroyed
    // before mem and must not still be selected then.
    CBitmap* old = mem.SelectObject(&bitmap);
    double listSeconds = 0, textSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int r = 0; r < kRows; ++r) {
            CRect row;
            list.GetItemRect(r, &row, LVIR_BOUNDS);
            // Moves the row to the top of the bitmap: a row whose top is 480 gets origin -480, so
            // its y of 480 lands on 0. Without it all but the first rows would fall outside the
            // bitmap and be clipped.
            mem.SetViewportOrg(0, -row.top);
            // The draw request is filled by hand and passed straight to DrawItem, so the time
            // covers drawing the rows and not window painting.
            DRAWITEMSTRUCT dis{ODT_LISTVIEW, 1, static_cast<UINT>(r), ODA_DRAWENTIRE, 0, list.GetSafeHwnd(),
                               mem.GetSafeHdc(), row, static_cast<ULONG_PTR>(r)};
            list.DrawItem(&dis);
        }
        mem.SetViewportOrg(0, 0);
        // Reading a pixel back uses the drawing's result before the clock is read; the text side
        // below ends the same way.
        benchmark::DoNotOptimize(mem.GetPixel(0, 0));
        const auto t1 = Clock::now();
        for (int r = 0; r < kRows; ++r)
            for (int c = 1; c <= kColumns; ++c) {
                CRect cell(c * 80, 0, c * 80 + 80, 24);
                // The text is built inside the timed span, so drawtext_ms covers formatting as
                // well as drawing.
                mem.DrawText(Text(r, c), &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
        benchmark::DoNotOptimize(mem.GetPixel(0, 0));
        const auto t2 = Clock::now();
        listSeconds += Seconds(t0, t1);
        textSeconds += Seconds(t1, t2);
    }
    mem.SelectObject(old);
    const double n = static_cast<double>(state.iterations());
    state.counters["list_ms"] = listSeconds / n * 1e3;
    state.counters["drawtext_ms"] = textSeconds / n * 1e3;
    state.counters["ratio"] = textSeconds > 0 ? listSeconds / textSeconds : 0;
    // A list that asks exactly once per cell shows 12 here, one request for each column.
    state.counters["owner_requests_per_row"] = static_cast<double>(owner.asked) / (n * kRows);
    owner.DestroyWindow();
}
// A fixed count keeps the library from rerunning the whole function, with its 60,000 cell fills,
// while it searches for a suitable one.
BENCHMARK(OwnerFormattedRows)->Unit(benchmark::kMillisecond)->Iterations(3);

// Sorting 10,000 rows by column id 1 + kind (0 text, 1 numeric, 2 currency).
void SortRows(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) return state.SkipWithError("no display platform");
    constexpr int kRows = 10000;
    const int kind = static_cast<int>(state.range(0));
    CWnd owner;
    owner.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr);
    CGfxListCtrl list;
    list.Create(WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 600, 400}, &owner, 1);
    MakeColumns(list, 3);
    std::vector<CString> texts;
    for (int r = 0; r < kRows; ++r) {
        list.AddItem(r, r);
        CString t;
        // 7919 shares no factor with 10,000, so the numbers are a permutation and all names
        // differ; row 1 gives "名07919b". The other kinds depend on r modulo 1,000, so each value,
        // such as "919.031" for row 1, occurs ten times and the sort meets equal keys.
        if (kind == 0) t.Format("名%05d%c", (r * 7919) % kRows, 'a' + r % 26);
        else t.Format("%d.%03d", (r * 7919) % 1000, (r * 31) % 1000);
        texts.push_back(t);
        list.SetCellText(r, kind + 1, t);
    }
    // Turns a text into the number both sides are compared by. Currency texts lose their point
    // first: "919.031" becomes "919031", which keeps the order because there are always three
    // decimals. Text rows all get 0 and are compared as strings instead.
    const auto key = [&](const CString& t) {
        if (kind == 0) return 0;
        std::string digits(t.GetString());
        if (kind == 2) digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
        return CGfxSorter::NumberKey(digits.c_str());
    };
    double listSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        list.SortBy(kind + 1, true);
        const auto t1 = Clock::now();
        // Sorting a copy leaves texts in insertion order for the next iteration; the copying
        // counts in plainSeconds.
        std::vector<CString> plain = texts;
        // The numeric branch parses both texts again at every comparison, so its time includes
        // building the keys.
        if (kind == 0)
            std::stable_sort(plain.begin(), plain.end(),
                             [](const CString& a, const CString& b) { return CGfxSorter::CompareText(a, b) < 0; });
        else
            std::stable_sort(plain.begin(), plain.end(), [&](const CString& a, const CString& b) { return key(a) < key(b); });
        const auto t2 = Clock::now();
        listSeconds += Seconds(t0, t1);
        plainSeconds += Seconds(t1, t2);
        state.PauseTiming();
        // Samples 100 rows. Numeric kinds compare keys only, while text rows must match exactly,
        // which works because the names are distinct and allow one order.
        for (int r = 0; r < kRows; r += 101)
            if (key(list.GetCellText(r, kind + 1)) != key(plain[static_cast<size_t>(r)]) ||
                (kind == 0 && list.GetCellText(r, 1) != plain[static_cast<size_t>(r)]))
                return state.SkipWithError("the list and std::sort disagree");
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["list_ms"] = listSeconds / n * 1e3;
    state.counters["std_sort_ms"] = plainSeconds / n * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? listSeconds / plainSeconds : 0;
    owner.DestroyWindow();
}
BENCHMARK(SortRows)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// Called by the grouped list for an inserted item, and must itself put the item into a category.
// Data 57 gives 57 % 50 = 7, so "组07". Items 0 to 49 each create their category, and the other
// 4,950 find an existing one.
void Classify(CWnd*, CGfxCategoryManager* manager, LPARAM& data) {
    CString key;
    key.Format("组%02d", static_cast<int>(data % 50));
    int c = manager->FindTextCategory(key);
    // A negative index means the category is not there yet; the index of the new one is used
    // directly, without a second search.
    if (c < 0) c = manager->AddTextCategory(key, key);
    manager->AddItem(c, data);
}

void CategoryInserts(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) return state.SkipWithError("no display platform");
    constexpr int kItems = 5000;
    CWnd owner;
    owner.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr);
    double categorySeconds = 0, flatSeconds = 0;
    for (auto _ : state) {
        // New lists for each iteration, because inserts pile up and the row count checked below
        // holds only for lists that started empty.
        CGfxListCtrl grouped, flat;
        grouped.Create(WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 600, 400}, &owner, 1);
        flat.Create(WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED, RECT{0, 0, 600, 400}, &owner, 2);
        MakeColumns(grouped, 2);
        MakeColumns(flat, 2);
        // Classifier and categories are set up before the first insert, so that the timed inserts
        // include the classifying.
        grouped.SetCategoryClassifiers(&Classify, nullptr);
        grouped.EnableCategories(true);
        const auto t0 = Clock::now();
        for (int i = 0; i < kItems; ++i) grouped.AddItem(0, i);
        const auto t1 = Clock::now();
        // Appending at the current end keeps the flat list's data in ascending order, which the
        // comparison below relies on.
        for (int i = 0; i < kItems; ++i) flat.AddItem(flat.GetItemCount(), i);
        const auto t2 = Clock::now();
        categorySeconds += Seconds(t0, t1);
        flatSeconds += Seconds(t1, t2);
        state.PauseTiming();
        // Both hold the same items; the grouped one adds a row per category.
        std::vector<LPARAM> a, b;
        for (int i = 0; i < grouped.GetItemCount(); ++i)
            if (!grouped.IsCategoryRow(i)) a.push_back(static_cast<LPARAM>(grouped.GetItemData(i)));
        for (int i = 0; i < flat.GetItemCount(); ++i) b.push_back(static_cast<LPARAM>(flat.GetItemData(i)));
        // The grouped rows stand by category, so their data is sorted before it is compared with
        // the ascending flat data.
        std::sort(a.begin(), a.end());
        // Equal vectors mean that no item is lost or doubled; the count must be 5,000 items plus
        // 50 category rows, 5,050.
        if (a != b || grouped.GetItemCount() != kItems + 50) return state.SkipWithError("the lists hold different items");
        grouped.DestroyWindow();
        flat.DestroyWindow();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["categories_ms"] = categorySeconds / n * 1e3;
    state.counters["flat_ms"] = flatSeconds / n * 1e3;
    state.counters["ratio"] = flatSeconds > 0 ? categorySeconds / flatSeconds : 0;
    owner.DestroyWindow();
}
BENCHMARK(CategoryInserts)->Unit(benchmark::kMillisecond)->Iterations(2);

void ShowExtendedColumn(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) return state.SkipWithError("no display platform");
    constexpr int kItems = 10000;
    CWnd owner;
    owner.CreateEx(0, nullptr, "bench", WS_POPUP, 0, 0, 600, 400, nullptr, nullptr);
    CListCtrlEx ex;
    ex.Create(WS_CHILD | LVS_REPORT, RECT{0, 0, 600, 400}, &owner, 1);
    CListCtrl plain;
    plain.Create(WS_CHILD | LVS_REPORT, RECT{0, 0, 600, 400}, &owner, 2);
    for (int c = 0; c < 3; ++c) ex.InsertColumn(c, "列", LVCFMT_LEFT, 80);
    // The plain list starts with one column; its column 1 is added anew in every iteration.
    plain.InsertColumn(0, "列", LVCFMT_LEFT, 80);
    std::vector<CString> texts;
    for (int i = 0; i < kItems; ++i) {
        LVITEM item{LVIF_TEXT | LVIF_PARAM, i, 0, 0, 0, const_cast<LPSTR>("a"), 0, 0, i + 1, 0};
        ex.InsertItem(&item);
        plain.InsertItem(i, "a");
        texts.push_back(Text(i, 1));
        // The text pointer belongs to the string just stored in texts and is handed over at once,
        // before the next push_back can move the strings.
        LVITEM sub{LVIF_TEXT, i, 1, 0, 0, const_cast<LPSTR>(texts.back().GetString()), 0, 0, 0, 0};
        ex.SetItem(&sub);
    }
    // Column 1 is marked hideable before the loop first hides it.
    ex.Engine().SetColumnHideable(1, true);
    double showSeconds = 0, fillSeconds = 0;
    for (auto _ : state) {
        ex.Engine().ShowColumn(1, false);
        // Puts the plain list back to one column before the clock starts. In the first iteration
        // there is nothing to delete.
        if (plain.GetHeaderCtrl()->GetItemCount() > 1) plain.DeleteColumn(1);
        const auto t0 = Clock::now();
        ex.Engine().ShowColumn(1, true);
        const auto t1 = Clock::now();
        // Creating the column belongs to the timed work, since showing the hidden one also has to
        // bring back a whole column.
        plain.InsertColumn(1, "列", LVCFMT_LEFT, 80);
        for (int i = 0; i < kItems; ++i) plain.SetItemText(i, 1, texts[static_cast<size_t>(i)]);
        const auto t2 = Clock::now();
        showSeconds += Seconds(t0, t1);
        fillSeconds += Seconds(t1, t2);
        state.PauseTiming();
        // Compares 104 sampled rows, with the clock paused, to show that both lists ended up with
        // the same texts.
        for (int i = 0; i < kItems; i += 97)
            if (ex.GetItemText(i, 1) != plain.GetItemText(i, 1)) return state.SkipWithError("the shown column differs");
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["show_ms"] = showSeconds / n * 1e3;
    state.counters["native_fill_ms"] = fillSeconds / n * 1e3;
    state.counters["ratio"] = fillSeconds > 0 ? showSeconds / fillSeconds : 0;
    owner.DestroyWindow();
}
BENCHMARK(ShowExtendedColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

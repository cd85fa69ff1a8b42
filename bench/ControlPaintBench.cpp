// Painting cost of the program's own controls against the plain drawing
// they stand on: a page of the coloured report list (40 rows x 10 columns,
// every cell custom-drawn into a memory DC) against DrawText of the same 400
// texts, and a
// full-width painted scroll bar against one FillSolidRect of its area. Each
// benchmark times both sides in the same run and reports their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/BenchSupport.h"
#include "controls/DaxListCtrl.h"
#include "controls/DrawScrollBar.h"
#include "platform/ui/Dc.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

const bench::OffscreenPlatform s_offscreen;

CString CellText(int row, int column) {
    CString s;
    s.Format("%d.%02d", row * 10 + column, (row * 7 + column * 3) % 100);
    return s;
}

void ListPage(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no display platform");
        return;
    }
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 900, nullptr, nullptr);
    CDaxListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, RECT{0, 0, 1000, 900}, &host, 1);
    for (int c = 0; c < 10; ++c) list.InsertColumn(c, "列", c ? LVCFMT_RIGHT : LVCFMT_LEFT, 100);
    std::vector<CString> texts;
    for (int r = 0; r < 40; ++r) {
        list.InsertItemColored(r, CellText(r, 0), RGB(0, 0, 0), RGB(255, 255, 255));
        for (int c = 0; c < 10; ++c) {
            if (c) list.SetItemText(r, c, CellText(r, c));
            texts.push_back(CellText(r, c));
        }
    }
    // Both sides draw the same 400 texts.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 10; ++c)
            if (list.GetItemText(r, c) != texts[static_cast<size_t>(r * 10 + c)]) {
                state.SkipWithError("the list does not hold the texts drawn plainly");
                return;
            }
    CDC mem;
    CBitmap bitmap;
    mem.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(1000, 900, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bitmap);
    double listSeconds = 0, textSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // The list's paint: every cell through the custom-draw notification
        // its parent reflects to it, into the memory DC.
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 10; ++c) {
                NMLVCUSTOMDRAW cd{};
                cd.nmcd.hdr = NMHDR{list.GetSafeHwnd(), 1, NM_CUSTOMDRAW};
                cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                cd.nmcd.hdc = mem.GetSafeHdc();
                cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(r);
                cd.iSubItem = c;
                host.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&cd));
            }
        benchmark::DoNotOptimize(mem.GetPixel(0, 0));
        const auto t1 = Clock::now();
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 10; ++c) {
                CRect cell(c * 100, 20 + r * 20, c * 100 + 100, 40 + r * 20);
                mem.DrawText(texts[static_cast<size_t>(r * 10 + c)], &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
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
    host.DestroyWindow();
}
BENCHMARK(ListPage)->Unit(benchmark::kMillisecond);

void ScrollBarPaint(benchmark::State& state) {
    if (!AfxEnsureUiRuntime()) {
        state.SkipWithError("no display platform");
        return;
    }
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 1920, 40, nullptr, nullptr);
    CDrawScrollBar bar;
    bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{0, 0, 1920, 16}, &host, 1);
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 999, 100, 400, 0};
    bar.SetScrollInfo(&si, FALSE);
    CDC mem;
    CBitmap bitmap;
    mem.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(1920, 16, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bitmap);
    // Both sides cover the same area: the painted bar leaves no pixel of
    // the fill colour behind.
    mem.FillSolidRect(0, 0, 1920, 16, RGB(1, 2, 3));
    bar.Paint(&mem);
    for (int x = 0; x < 1920; x += 7)
        if (mem.GetPixel(x, 8) == RGB(1, 2, 3)) {
            state.SkipWithError("the bar did not paint its whole area");
            return;
        }
    double barSeconds = 0, fillSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bar.Paint(&mem);
        benchmark::DoNotOptimize(mem.GetPixel(5, 5));
        const auto t1 = Clock::now();
        mem.FillSolidRect(0, 0, 1920, 16, RGB(200, 200, 200));
        benchmark::DoNotOptimize(mem.GetPixel(5, 5));
        const auto t2 = Clock::now();
        barSeconds += Seconds(t0, t1);
        fillSeconds += Seconds(t1, t2);
    }
    mem.SelectObject(old);
    const double n = static_cast<double>(state.iterations());
    state.counters["bar_us"] = barSeconds / n * 1e6;
    state.counters["fill_us"] = fillSeconds / n * 1e6;
    state.counters["ratio"] = fillSeconds > 0 ? barSeconds / fillSeconds : 0;
    host.DestroyWindow();
}
BENCHMARK(ScrollBarPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

// The index ticker of an HTML strip page: CVqHtmlView::UpdateQuoteTicker
// with ten status-bar cells (the ticker text formatted, the "<td id=vq>"
// cell found in the page's body and replaced, the page's source shown
// again in place) against setting the page's final source directly (the
// same text, made beforehand). Both are first checked to leave the same
// page source; the ratio is measured in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <string>
// std::chrono comes with <thread>: <chrono> does not build with the GBK execution charset
#include <thread>
#include <vector>

#include "app/DirectoryTable.h"
#include "html/views/VqHtmlView.h"
#include "platform/Path.h"
#include "platform/ui/Frame.h"
#include "platform/ui/HtmlViewCtrl.h"
#include "platform/ui/WinApp.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "HtmlTickerBench: %s\n", what);
    std::exit(1);
}

// A strip page as the status bar shows it: a one-row table of links, the
// ticker cell and the news marquee.
std::string StripPage() {
    std::string page = "<html><head><meta charset=gbk><title>strip</title></head><body bgcolor=#000000 text=#C0C0C0>"
                       "<table border=0 cellspacing=0 cellpadding=0><tr>";
    for (int i = 0; i < 12; ++i) page += "<td><a href=\"p&Fenshi&60000" + std::to_string(i % 10) + "&1101\">链接</a></td>";
    page += "<td id=vq>上证 3000.00</td><td><MARQUEE scrollamount=2>新闻</MARQUEE></td></tr></table></body></html>";
    return page;
}

struct Ticker {
    CWinApp app{"网页基准"};
    CFrameWnd* frame = nullptr;
    CVqHtmlView* view = nullptr;
    std::vector<StatusBarCell> cells[2];
    std::vector<const StatusBarCell*> pointers[2];
    CString finals[2];

    Ticker() {
        if (!AfxEnsureUiRuntime()) Fail("no window runtime");
        char folder[] = "/tmp/corvel-htmlticker.XXXXXX";
        if (!mkdtemp(folder)) Fail("no scratch folder");
        const std::string dir = std::string(folder) + "/";
        static std::string scratch;
        scratch = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch, ignored);
        });
        SetProgramFolder(dir.c_str());
        std::FILE* page = std::fopen((dir + "strip.htm").c_str(), "wb");
        const std::string text = StripPage();
        if (!page || std::fwrite(text.data(), 1, text.size(), page) != text.size()) Fail("no page");
        std::fclose(page);
        frame = new CFrameWnd;
        if (!frame->Create(nullptr, "页", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 60))) Fail("no frame");
        view = new CVqHtmlView;
        view->SetPageName(path::FromNativeToSystem(dir + "strip.htm").c_str());
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 40), frame, 1, nullptr))
            Fail("no view");
        view->OnInitialUpdate();
        for (int k = 0; k < 2; ++k) {
            const char* sign = k == 0 ? "+" : "-";
            cells[k] = {{"上证"}, {CString(sign) + "12.50", TRUE, RGB(255, 0, 0)}, {CString(sign) + "0.42%"}, {"x"},
                        {"2345亿"}, {"深证"}, {CString(sign) + "31.20"}, {CString(sign) + "0.31%"}, {"x"}, {"1876亿"}};
            for (const StatusBarCell& cell : cells[k]) pointers[k].push_back(&cell);
        }
        // The final sources, made once through the view itself.
        for (int k = 0; k < 2; ++k) {
            view->UpdateQuoteTicker(pointers[k]);
            finals[k] = view->GetBrowser()->GetSource();
        }
        if (finals[0] == finals[1] || finals[0].Find("▲") < 0) Fail("the ticker did not change the page");
    }
    CHtmlViewCtrl* Browser() const { return view->GetBrowser(); }
};

Ticker& TheTicker() {
    static Ticker* ticker = new Ticker;
    return *ticker;
}

void Update(Ticker& t, int k) { t.view->UpdateQuoteTicker(t.pointers[k]); }
void SetFinal(Ticker& t, int k) { t.Browser()->ReplaceSource(t.finals[k].GetString()); }

void BM_UpdateQuoteTicker(benchmark::State& state) {
    Ticker& t = TheTicker();
    int k = 0;
    for (auto _ : state) Update(t, k ^= 1);
}

void BM_SetFinalSource(benchmark::State& state) {
    Ticker& t = TheTicker();
    int k = 0;
    for (auto _ : state) SetFinal(t, k ^= 1);
}

template <typename Work>
double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TickerRatio(benchmark::State& state) {
    Ticker& t = TheTicker();
    // Both ways leave the same page.
    for (int k = 0; k < 2; ++k) {
        SetFinal(t, 1 - k);
        Update(t, k);
        const CString updated = t.Browser()->GetSource();
        SetFinal(t, k);
        if (updated != t.Browser()->GetSource()) {
            state.SkipWithError("the ticker update and the final source disagree");
            return;
        }
    }
    constexpr int kRounds = 200;
    double ratio = 0;
    for (auto _ : state)
        ratio = Seconds([&] {
                    for (int i = 0; i < kRounds; ++i) Update(t, i & 1);
                }) /
                Seconds([&] {
                    for (int i = 0; i < kRounds; ++i) SetFinal(t, i & 1);
                });
    state.counters["update_over_set"] = ratio;
}

}  // namespace

BENCHMARK(BM_UpdateQuoteTicker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetFinalSource)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickerRatio)->Unit(benchmark::kMillisecond)->Iterations(5);

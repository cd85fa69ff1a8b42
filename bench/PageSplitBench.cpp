// Split pages and page files: one "NUV Comm Data" answer handed on through a
// 3 x 3 grid split and through a page split four levels deep (16 panes),
// each against handing it to one pane, reported per pane reached; and a
// page file of a four-level split (31 records) read from memory against a
// one-page file, reported per record. Each side is checked first: every
// pane gets the answer once, and both files read back to their trees.
#include <benchmark/benchmark.h>

#include "bench/BenchMainFrame.h"
#include "bench/BenchSupport.h"
#include "app/PacketRecords.h"
#include "app/ui/PluginLibraries.h"
#include "app/ui/ProgramGlobals.h"
#include "app/PageFile.h"
#include "pages/STSplitterWnd.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

const bench::OffscreenPlatform s_offscreen;

class CountingPane : public CWnd {
    DECLARE_DYNCREATE(CountingPane)
public:
    // Made by the splitter, deleted with its window (as views are).
    void PostNcDestroy() override { delete this; }
    long answers = 0;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == g_uMsgCommData) {
            ++answers;
            if (pResult) *pResult = 0;
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
};
IMPLEMENT_DYNCREATE(CountingPane, CWnd)

bench::MainFrameScene& TheScene() {
    static bench::MainFrameScene scene([] { CCompDll::SetMissingLibraryAction(nullptr); });
    return scene;
}

// A splitter of rows x cols counting panes as a child of parent with id.
ST_SplitterWnd* Grid(CWnd* parent, int rows, int cols, UINT id, std::vector<CountingPane*>* leaves) {
    auto* splitter = new ST_SplitterWnd;
    splitter->m_bAutoDelete = TRUE;
    splitter->CreateStatic(parent, rows, cols, WS_CHILD | WS_VISIBLE, id);
    splitter->SetPaneMode(3, nullptr);
    if (!leaves) return splitter;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            splitter->CreateView(r, c, RUNTIME_CLASS(CountingPane), SIZE{100, 100}, nullptr);
            leaves->push_back(static_cast<CountingPane*>(splitter->GetPane(r, c)));
        }
    return splitter;
}

// Two panes per level; the last level holds the counting panes.
ST_SplitterWnd* Nested(CWnd* parent, UINT id, int levels, std::vector<CountingPane*>& leaves) {
    if (levels == 1) return Grid(parent, 1, 2, id, &leaves);
    ST_SplitterWnd* splitter = Grid(parent, 1, 2, id, nullptr);
    for (int c = 0; c < 2; ++c) Nested(splitter, static_cast<UINT>(splitter->IdFromRowCol(0, c)), levels - 1, leaves);
    return splitter;
}

void ForwardAnswer(benchmark::State& state, bool nested) {
    if (!TheScene().ok) return state.SkipWithError("no display platform");
    std::vector<CountingPane*> leaves;
    CWnd* top = nested ? static_cast<CWnd*>(Nested(TheScene().main, 0xE900, 4, leaves))
                       : Grid(TheScene().main, 3, 3, 0xE900, &leaves);
    std::vector<CountingPane*> single;
    ST_SplitterWnd* one = Grid(TheScene().main, 1, 1, 0xE901, &single);
    CommNotify notify;
    const LPARAM answer = reinterpret_cast<LPARAM>(&notify);
    // Each pane gets one answer, through the split and alone.
    top->SendMessage(g_uMsgCommData, 0, answer);
    for (CountingPane* leaf : leaves)
        if (leaf->answers != 1) return state.SkipWithError("a pane missed the answer or got it twice");
    double splitSeconds = 0, oneSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        top->SendMessage(g_uMsgCommData, 0, answer);
        const auto t1 = Clock::now();
        one->SendMessage(g_uMsgCommData, 0, answer);
        const auto t2 = Clock::now();
        splitSeconds += Seconds(t0, t1);
        oneSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["panes"] = static_cast<double>(leaves.size());
    state.counters["ns_per_pane_split"] = splitSeconds / n / static_cast<double>(leaves.size()) * 1e9;
    state.counters["ns_one_pane"] = oneSeconds / n * 1e9;
    state.counters["per_pane_ratio"] =
        oneSeconds > 0 ? (splitSeconds / static_cast<double>(leaves.size())) / oneSeconds : 0;
    top->DestroyWindow();
    one->DestroyWindow();
}
void AnswerThroughGrid(benchmark::State& state) { ForwardAnswer(state, false); }
void AnswerThroughNestedSplit(benchmark::State& state) { ForwardAnswer(state, true); }
BENCHMARK(AnswerThroughGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnswerThroughNestedSplit)->Unit(benchmark::kMicrosecond);

PageFileRecord Leaf(int i) {
    PageFileRecord page;
    page.contentKind = 4;
    page.className = "CViewQuote";
    page.description.m_lId = 105;
    page.description.m_code.SetCodeText(i % 2 ? "600000" : "000001");
    page.linkNumber = static_cast<uint16_t>(i);
    return page;
}

PageFileRecord Tree(int levels, int& counter) {
    if (levels == 0) return Leaf(counter++);
    PageFileRecord split;
    split.splitMode = levels % 2 ? 2 : 1;
    split.splitSizes = {300, PackSplitRatio(0.5f), PackPaneSize(700, 0), 400};
    for (auto& pane : split.panes) pane = std::make_unique<PageFileRecord>(Tree(levels - 1, counter));
    return split;
}

void LoadPageFile(benchmark::State& state) {
    PageFileDocument nestedDoc, oneDoc;
    int counter = 0;
    nestedDoc.pages.push_back(Tree(4, counter));
    oneDoc.pages.push_back(Leaf(0));
    const std::string nestedBytes = WritePageFile(nestedDoc);
    const std::string oneBytes = WritePageFile(oneDoc);
    PageFileDocument nestedRead, oneRead;
    if (!ReadPageFile(nestedBytes.data(), nestedBytes.size(), nestedRead).ok() ||
        !ReadPageFile(oneBytes.data(), oneBytes.size(), oneRead).ok() || WritePageFile(nestedRead) != nestedBytes ||
        WritePageFile(oneRead) != oneBytes)
        return state.SkipWithError("a page file did not read back to its tree");
    const int records = nestedRead.pages[0].CountRecords();
    double nestedSeconds = 0, oneSeconds = 0;
    for (auto _ : state) {
        PageFileDocument a, b;
        const auto t0 = Clock::now();
        ReadPageFile(nestedBytes.data(), nestedBytes.size(), a);
        const auto t1 = Clock::now();
        ReadPageFile(oneBytes.data(), oneBytes.size(), b);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(a.pages.data());
        benchmark::DoNotOptimize(b.pages.data());
        nestedSeconds += Seconds(t0, t1);
        oneSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["records"] = records;
    state.counters["ns_per_record_nested"] = nestedSeconds / n / records * 1e9;
    state.counters["ns_one_page"] = oneSeconds / n * 1e9;
    state.counters["per_record_ratio"] = oneSeconds > 0 ? (nestedSeconds / records) / oneSeconds : 0;
}
BENCHMARK(LoadPageFile)->Unit(benchmark::kMicrosecond);

}  // namespace

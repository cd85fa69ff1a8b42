// Ranking pages and the technical-analysis page's strips:
// - RankingAnswerIntoNineGrids: a comprehensive ranking answer (0x0205) of
//   9 rankings x 20 entries cut into one block per ranking and filled into
//   nine ranking grids, against decoding the same entries and looking their
//   stocks up alone. Both first give the same stocks in the same order.
// - RefillIndicatorTabs: the technical-analysis page refilling a strip of
//   300 indicator tabs from its profile list, against 300 plain inserts into
//   a strip. Both first give the same captions.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "app/Environment.h"
#include "bars/tabs/NuvCoolTab.h"
#include "bench/BenchMainFrame.h"
#include "bench/BenchMarket.h"
#include "bench/BenchSupport.h"
#include "data/MarketRegistry.h"
#include "grid/ColumnCatalogue.h"
#include "grid/reports/NuvGridTableSpe.h"
#include "pages/ViewQuote.h"
#include "platform/ui/Frame.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

const bench::OffscreenPlatform s_offscreen;

constexpr int kEntries = 20;
constexpr int kTabs = 300;

bench::MainFrameScene& TheScene() {
    static bench::MainFrameScene scene([] {
        std::filesystem::create_directories(bench::ScratchProgramFolder("corvel-rankingbench") + "Setting");
        GetEnvironment()->InitColorsAndFonts();
        BuildColumnCatalogue();
        bench::AddStockMarket(9 * kEntries, 1000);
    });
    return scene;
}

// All nine rankings, entries of distinct stocks, values falling.
std::vector<BYTE> MakeAnswer() {
    std::vector<BYTE> answer(kRankingHeadSize, 0);
    const WORD type = kRankingRequest, mask = kAllRankings;
    const int16_t count = kEntries;
    std::memcpy(answer.data(), &type, 2);
    std::memcpy(answer.data() + 16, &mask, 2);
    std::memcpy(answer.data() + 18, &count, 2);
    for (int i = 0; i < 9 * kEntries; ++i) {
        BYTE entry[kRankingEntrySize] = {};
        const StockCode code = bench::StockCodeOf(i);
        std::memcpy(entry, &code, 8);
        const int32_t price = 1000 + i, value = 9000 - i;
        std::memcpy(entry + 8, &price, 4);
        std::memcpy(entry + 12, &value, 4);
        answer.insert(answer.end(), entry, entry + kRankingEntrySize);
    }
    return answer;
}

class QuietGrid : public CNuvGridTableSpe {
public:
    QuietGrid() { m_autoDelete = 0; }
    int SendPackets(RequestPackets&, BYTE, int, bool) override { return 1; }
};

std::vector<const StockInfo*> FillGrids(std::vector<std::unique_ptr<QuietGrid>>& grids,
                                        const std::vector<BYTE>& answer) {
    const auto blocks = SplitRankingAnswer(answer.data(), static_cast<int>(answer.size()));
    std::vector<const StockInfo*> rows;
    for (size_t i = 0; i < blocks.size() && i < grids.size(); ++i) {
        QuietGrid& grid = *grids[i];
        grid.OnRankingBlock(blocks[i].data(), static_cast<int>(blocks[i].size()), grid.GetRanking()->index);
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) rows.push_back(grid.GetRowRecord(row));
    }
    return rows;
}

std::vector<const StockInfo*> DecodeAlone(const std::vector<BYTE>& answer) {
    std::vector<const StockInfo*> rows;
    for (int i = 0; i < 9 * kEntries; ++i) {
        StockCode code{};
        std::memcpy(&code, answer.data() + kRankingHeadSize + i * kRankingEntrySize, 8);
        if (const StockInfo* stock = FindStock(&code, false)) rows.push_back(stock);
    }
    return rows;
}

void RankingAnswerIntoNineGrids(benchmark::State& state) {
    if (!TheScene().ok) return state.SkipWithError("no display platform");
    std::vector<std::unique_ptr<QuietGrid>> grids;
    // The grids in ascending kind bit, as the answer brings the rankings.
    for (WORD bit = 1; bit <= 0x0100; bit = static_cast<WORD>(bit << 1)) {
        auto grid = std::make_unique<QuietGrid>();
        grid->Create(RECT{0, 0, 300, 231}, TheScene().main, 0);
        GridSetup setup;
        setup.rowCount = 1;
        setup.fixedRowCount = 1;
        grid->SetupGrid(setup);
        grid->SetRanking(CreateRankingDescriptorByKind(bit));
        grids.push_back(std::move(grid));
    }
    const std::vector<BYTE> answer = MakeAnswer();
    if (FillGrids(grids, answer) != DecodeAlone(answer) || DecodeAlone(answer).size() != 9u * kEntries)
        return state.SkipWithError("the grids and the plain decoding differ");
    double gridSeconds = 0, aloneSeconds = 0;
    size_t sink = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        sink += FillGrids(grids, answer).size();
        const auto b = Clock::now();
        sink += DecodeAlone(answer).size();
        const auto c = Clock::now();
        gridSeconds += Seconds(a, b);
        aloneSeconds += Seconds(b, c);
    }
    benchmark::DoNotOptimize(sink);
    const double n = static_cast<double>(state.iterations());
    state.counters["us_nine_grids"] = gridSeconds / n * 1e6;
    state.counters["us_decode_alone"] = aloneSeconds / n * 1e6;
    state.counters["ratio"] = aloneSeconds > 0 ? gridSeconds / aloneSeconds : 0;
    for (auto& grid : grids) grid->DestroyWindow();
}
BENCHMARK(RankingAnswerIntoNineGrids)->Unit(benchmark::kMicrosecond);

// A page whose indicator fill inserts the 300 captions.
class BenchQuote : public CViewQuote {
public:
    std::vector<CString> captions;
    void FillIndicatorTabs(CNuvCoolTab* strip) override {
        for (const CString& caption : captions) AddTabFormulaTab(caption, 0, -3, 0, 0x200B, strip);
    }
};

std::vector<CString> Captions(const CNuvCoolTab& strip) {
    std::vector<CString> out;
    for (int i = 0; i < strip.GetItemCount(); ++i) out.push_back(strip.GetItemAt(i)->caption);
    return out;
}

void RefillIndicatorTabs(benchmark::State& state) {
    if (!TheScene().ok) return state.SkipWithError("no display platform");
    auto* page = new BenchQuote;
    for (int i = 0; i < kTabs; ++i) page->captions.push_back(CString::Formatted("指标%d", i));
    page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), TheScene().main, 100);
    CStockParam request;
    request.Zero();
    request.m_lId = 105;
    request.m_code = bench::StockCodeOf(0);
    page->SetPageRequest(request);
    page->AfterShowPage(1);
    CNuvCoolTab* strip = page->GetStripOfKind(105);
    std::unique_ptr<CNuvCoolTab> plain(CreateCoolTab(page, 0x88000, nullptr));
    if (!strip || !plain) return state.SkipWithError("no strip");
    auto insertPlain = [&] {
        plain->DeleteAllItems();
        for (const CString& caption : page->captions) plain->InsertItem(0x200B, plain->GetItemCount(), caption, -3, 0);
    };
    // The second show fills again (the first one notes the market kind).
    page->AfterShowPage(1);
    // The plain strip lies where the page's strip lies, so both lay out alike.
    CRect placed;
    strip->GetWindowRect(&placed);
    page->ScreenToClient(&placed);
    plain->MoveWindow(&placed);
    insertPlain();
    if (Captions(*strip) != Captions(*plain) || Captions(*plain).size() != static_cast<size_t>(kTabs))
        return state.SkipWithError("the strips differ");
    double pageSeconds = 0, plainSeconds = 0;
    for (auto _ : state) {
        // A stock of another market kind makes the page refill its strip.
        request.m_code.m_wMarket = request.m_code.m_wMarket == 0x1101 ? 0x4101 : 0x1101;
        page->SetPageRequest(request);
        const auto a = Clock::now();
        page->AfterShowPage(1);
        const auto b = Clock::now();
        insertPlain();
        const auto c = Clock::now();
        pageSeconds += Seconds(a, b);
        plainSeconds += Seconds(b, c);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["us_page_refill"] = pageSeconds / n * 1e6;
    state.counters["us_plain_inserts"] = plainSeconds / n * 1e6;
    state.counters["ratio"] = plainSeconds > 0 ? pageSeconds / plainSeconds : 0;
    plain->DestroyWindow();
    page->DestroyWindow();
}
BENCHMARK(RefillIndicatorTabs)->Unit(benchmark::kMicrosecond);

}  // namespace

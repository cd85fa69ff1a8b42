// The status bar's index tickers and the left tree bar's trees.
//
// IndexAnswer: an index answer (0x0A02) of 30 items (24 of them ticker
// candidates) through the ticker table (each item's quote stored and its
// ticker's cells formatted), the index status window's answer handling and
// its repaint, against decoding the 30 items alone. Checked first: every
// candidate holds the quote decoded for its code.
//
// TreeRefill: the information tree filled from an InfoTree.ini of 2,000
// sections and 20,000 keys, against reading the same file's sections and
// keys with the INI engine. Checked first: the tree has one leaf for every
// key read. Both report their times and the ratio measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/DirectoryTable.h"
#include "bars/IndexStatusBar.h"
#include "bars/IndexTickerTable.h"
#include "bench/BenchSupport.h"
#include "data/StockInfo.h"
#include "frames/DlgToolBarInfoTree.h"
#include "info/NewsTreeCtrl.h"
#include "platform/ByteReader.h"
#include "platform/File.h"
#include "platform/Profile.h"
#include "platform/ui/WinApp.h"

namespace {

using bench::Clock;
using bench::Seconds;

const bench::OffscreenPlatform s_offscreen;
constexpr int kItems = 30;
constexpr int kBodyOffset = 20, kItemSize = 32;
constexpr int kSections = 2000, kKeysPerSection = 10;

struct TickerScene {
    CWnd host;
    CIndexStatusBar* bar = nullptr;
    std::vector<BYTE> answer;
    TickerScene() {
        AfxEnsureUiRuntime();
        bench::ScratchProgramFolder("status-bar-bench");
        bench::InstallBenchMarket(kItems);
        host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 1600, 22, nullptr, nullptr);
        IndexTickerTable& table = CreateIndexTickerTable();
        answer.assign(kBodyOffset + kItems * kItemSize, 0);
        StoreUnaligned<WORD>(answer.data(), 0x0A02);
        StoreUnaligned<int16_t>(answer.data() + 16, static_cast<int16_t>(kItems));
        for (int i = 0; i < kItems; ++i) {
            StockCode code{};
            code.m_wMarket = 0x1101;
            code.SetCodeText(bench::BenchCodeOf(i).c_str());
            const StockInfo* stock = FindStock(&code, false);
            if (stock && i < IndexTickerTable::kTickers * IndexTickerTable::kCandidates)
                table.SetCandidate(i % IndexTickerTable::kTickers, i / IndexTickerTable::kTickers, stock);
            IndexQuote quote;
            quote.last = 100000 + i * 37;
            quote.amount = 1.5e8f + static_cast<float>(i);
            quote.rising = static_cast<int16_t>(300 + i);
            quote.falling = static_cast<int16_t>(200 - i);
            quote.total = 600;
            BYTE* item = answer.data() + kBodyOffset + i * kItemSize;
            std::memcpy(item, &code, sizeof code);
            std::memcpy(item + sizeof code, &quote, sizeof quote);
        }
        bar = new CIndexStatusBar(1);
        if (!bar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1600, 22), &host,
                         CIndexStatusBar::kControlId))
            bar = nullptr;
    }
    // The answer as the frame's answer road hands it over.
    void Deliver() {
        IndexTickerTable* table = GetIndexTickerTable();
        for (int i = 0; i < kItems; ++i) {
            const BYTE* item = answer.data() + kBodyOffset + i * kItemSize;
            const StockCode code = LoadUnaligned<StockCode>(item);
            const IndexQuote quote = LoadUnaligned<IndexQuote>(item + sizeof(StockCode));
            table->UpdateTickerQuote(&code, &quote);
        }
        bar->OnIndexAnswer(answer.data(), static_cast<int>(answer.size()));
        bar->UpdateWindow();
    }
    // The items decoded alone.
    std::vector<std::pair<StockCode, IndexQuote>> Decode() const {
        std::vector<std::pair<StockCode, IndexQuote>> items;
        items.reserve(kItems);
        for (int i = 0; i < kItems; ++i) {
            const BYTE* item = answer.data() + kBodyOffset + i * kItemSize;
            items.emplace_back(LoadUnaligned<StockCode>(item), LoadUnaligned<IndexQuote>(item + sizeof(StockCode)));
        }
        return items;
    }
};

TickerScene& Tickers() {
    static TickerScene scene;
    return scene;
}

bool CandidatesHoldTheDecodedQuotes(const std::vector<std::pair<StockCode, IndexQuote>>& items) {
    IndexTickerTable* table = GetIndexTickerTable();
    int matched = 0;
    for (int t = 0; t < IndexTickerTable::kTickers; ++t)
        for (int c = 0; c < IndexTickerTable::kCandidates; ++c) {
            const IndexTickerTable::Entry& entry = table->Candidate(t, c);
            for (const auto& [code, quote] : items)
                if (std::memcmp(&code, &entry.stock.m_code, sizeof code) == 0) {
                    if (std::memcmp(&quote, &entry.quote, sizeof quote) != 0) return false;
                    ++matched;
                }
        }
    return matched == IndexTickerTable::kTickers * IndexTickerTable::kCandidates;
}

void IndexAnswer(benchmark::State& state) {
    TickerScene& scene = Tickers();
    if (!scene.bar) return state.SkipWithError("no index status window");
    scene.Deliver();
    if (!CandidatesHoldTheDecodedQuotes(scene.Decode()))
        return state.SkipWithError("the tickers do not hold the decoded quotes");
    constexpr int kAnswers = 50;
    double answerSeconds = 0, decodeSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int i = 0; i < kAnswers; ++i) scene.Deliver();
        const auto t1 = Clock::now();
        size_t sum = 0;
        for (int i = 0; i < kAnswers; ++i) sum += static_cast<size_t>(scene.Decode().back().second.last);
        benchmark::DoNotOptimize(sum);
        const auto t2 = Clock::now();
        answerSeconds += Seconds(t0, t1);
        decodeSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations()) * kAnswers;
    state.counters["answer_us"] = answerSeconds / n * 1e6;
    state.counters["decode_us"] = decodeSeconds / n * 1e6;
    state.counters["ratio"] = decodeSeconds > 0 ? answerSeconds / decodeSeconds : 0;
}
BENCHMARK(IndexAnswer)->Unit(benchmark::kMillisecond)->Iterations(3);

struct TreeScene {
    CWnd host;
    CNewsTreeCtrl tree;
    TreeScene() {
        AfxEnsureUiRuntime();
        bench::ScratchProgramFolder("status-bar-bench");
        std::string text;
        for (int s = 0; s < kSections; ++s) {
            text += "[栏目" + std::to_string(s / 50) + "-分栏" + std::to_string(s) + "]\r\n";
            for (int k = 0; k < kKeysPerSection; ++k)
                text += "条目" + std::to_string(s) + "_" + std::to_string(k) + "=" + std::to_string(s * 100 + k) +
                        ".idx;" + (k % 3 ? "info" : "url") + "\r\n";
        }
        CFile out((GetDirectory(DIR_SETTING) + "InfoTree.ini").GetString(), CFile::modeCreate | CFile::modeWrite);
        out.Write(text.data(), static_cast<UINT>(text.size()));
        out.Close();
        host.CreateEx(0, nullptr, "tree host", WS_POPUP, 0, 0, 300, 600, nullptr, nullptr);
        tree.SetMode(3);
        tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 600), &host, 1001);
    }
    size_t Leaves(HTREEITEM start) const {
        size_t count = 0;
        for (HTREEITEM item = start; item; item = tree.GetNextSiblingItem(item)) {
            HTREEITEM child = tree.GetChildItem(item);
            count += child ? Leaves(child) : (tree.NodeOf(item) ? 1 : 0);
        }
        return count;
    }
    // The keys the INI engine reads from the file.
    static size_t ReadKeys() {
        const CString file = GetDirectory(DIR_SETTING) + "InfoTree.ini";
        size_t keys = 0;
        for (const CString& section : GetProfileSectionNames(file.GetString()))
            keys += GetProfileSectionPairs(section.GetString(), file.GetString()).size();
        return keys;
    }
};

TreeScene& Trees() {
    static TreeScene scene;
    return scene;
}

void TreeRefill(benchmark::State& state) {
    TreeScene& scene = Trees();
    if (!scene.tree.GetSafeHwnd()) return state.SkipWithError("no tree");
    CDlgToolBarInfoTree::FillTreeFromConfig(&scene.tree, "InfoTree.ini", nullptr);
    const size_t keys = TreeScene::ReadKeys();
    if (keys != static_cast<size_t>(kSections * kKeysPerSection) || scene.Leaves(scene.tree.GetRootItem()) != keys)
        return state.SkipWithError("the tree's leaves are not the file's keys");
    double fillSeconds = 0, readSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CDlgToolBarInfoTree::FillTreeFromConfig(&scene.tree, "InfoTree.ini", nullptr);
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(TreeScene::ReadKeys());
        const auto t2 = Clock::now();
        fillSeconds += Seconds(t0, t1);
        readSeconds += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["fill_ms"] = fillSeconds / n * 1e3;
    state.counters["read_ms"] = readSeconds / n * 1e3;
    state.counters["ratio"] = readSeconds > 0 ? fillSeconds / readSeconds : 0;
}
BENCHMARK(TreeRefill)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

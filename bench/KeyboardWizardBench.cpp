// The keyboard wizard's data: building the ordered market kinds over 12
// markets x 3,000 codes with a 300-key KeyboardOrder.ini, against a plain
// walk that collects the same entries; and the wizard's list for one and
// six typed characters over 30,000 stocks, against FindStockEx. Each pair
// is checked to give the same values before it is timed; the ratio is
// reported as a counter of the first benchmark of the pair.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <vector>

#include "app/ui/PluginRecords.h"
#include "data/CodeTableUpdate.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "dialogs/KeyboardWizard.h"
#include "platform/ByteReader.h"
#include "platform/HandleRegistry.h"
#include "platform/Profile.h"
#include "plugins/Comp/WizardList.h"

namespace {

constexpr int kMarkets = 12;
constexpr int kStocksPerMarket = 3000;
constexpr int kKindsPerMarket = 3;  // 1,000 codes each
constexpr MarketType kMarketTypes[kMarkets] = {0x1100, 0x1200, 0x1300, 0x2100, 0x2200, 0x4100,
                                               0x4200, 0x4300, 0x5100, 0x5200, 0x5300, 0x8100};

std::string CodeOf(int market, int i) {
    char code[8];
    std::snprintf(code, sizeof code, "%02d%04d", market, i);
    return code;
}

std::string BuildSection(MarketType type, int marketNo) {
    ByteWriter w;
    MarketSectionHead head{};
    std::memcpy(head.m_szName, "Bench", 5);
    head.m_wMarketType = type;
    head.m_nKindCount = kKindsPerMarket + 1;
    head.m_lDate = 20240105;
    w.Write(head);
    const int per = kStocksPerMarket / kKindsPerMarket;
    for (int k = 0; k <= kKindsPerMarket; ++k) {
        MarketKindInfo kind{};
        std::snprintf(kind.m_szName, sizeof kind.m_szName, "K%d", k);
        kind.m_wKindType = static_cast<uint16_t>(type | k);
        kind.m_nFirstIndex = static_cast<int16_t>(k == 0 ? 0 : (k - 1) * per);
        kind.m_nStockCount = static_cast<int16_t>(k == 0 ? kStocksPerMarket : per);
        kind.m_nPriceExponent = kind.m_nDecimals = -1;
        w.Write(kind);
    }
    w.Write(static_cast<int16_t>(kStocksPerMarket));
    w.Write(static_cast<int16_t>(0));
    for (int i = 0; i < kStocksPerMarket; ++i) {
        MarketCodeRecord r{};
        std::snprintf(r.m_szName, sizeof r.m_szName, "S%d", i);
        r.m_code.m_wMarket = static_cast<uint16_t>(type | (1 + i / per));
        r.m_code.SetCodeText(CodeOf(marketNo, i));
        w.Write(r);
    }
    return w.bytes();
}

struct Setup {
    std::string file;
    Setup() {
        for (int m = 0; m < kMarkets; ++m) {
            const std::string s = BuildSection(kMarketTypes[m], m);
            ApplyMarketCodeTable(s.data(), s.size(), kStocksPerMarket, nullptr, nullptr, true);
        }
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "corvel-wizard-bench";
        std::filesystem::create_directories(dir);
        file = (dir / "KeyboardOrder.ini").string();
        // 300 keys: the 48 kinds and markets in reverse, then unknown types.
        std::string text = "[风格]\r\n";
        for (int m = kMarkets - 1; m >= 0; --m)
            for (int k = kKindsPerMarket; k >= 0; --k)
                text += WizardOrderKey(static_cast<WORD>(kMarketTypes[m] | k)) + "=K\r\n";
        for (int n = 0; n < 300 - kMarkets * (kKindsPerMarket + 1); ++n) text += "7" + std::to_string(100 + n) + "=X\r\n";
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

std::vector<WizardKindEntry> OrderedEntries() {
    const Setup& s = TheSetup();
    const WizardOrderMap order = ReadKeyboardWizardOrder(s.file.c_str(), "风格");
    std::vector<WizardSlot> list;
    std::map<int, WizardKindEntry> ordered;
    MarketReadLock lock;
    ForEachMarket([&](MarketType, MarketInfo& market) {
        AddWizardMarketEntries(list, market, s.file.c_str(), "风格", ordered, order, {});
    });
    return MergeWizardEntries(list, ordered);
}

// The floor: every kind and market with its stocks, in the table's order.
std::vector<WizardKindEntry> WalkedEntries() {
    TheSetup();
    std::vector<WizardKindEntry> out;
    MarketReadLock lock;
    ForEachMarket([&](MarketType, MarketInfo& market) {
        const MarketHead& head = market.Head();
        for (int k = 1; k <= head.m_nKindCount; ++k) {
            const MarketKindInfo& kind = head.m_kinds[k % head.m_nKindCount];
            WizardKindEntry e;
            e.type = kind.m_wKindType;
            for (int i = 0; i < kind.m_nStockCount; ++i)
                e.stocks.push_back(market.GetStock(kind.m_nFirstIndex + i)->ToRecord());
            out.push_back(std::move(e));
        }
    });
    return out;
}

bool SameEntries(std::vector<WizardKindEntry> a, std::vector<WizardKindEntry> b) {
    auto key = [](const WizardKindEntry& e) { return e.type; };
    std::sort(a.begin(), a.end(), [&](auto& x, auto& y) { return key(x) < key(y); });
    std::sort(b.begin(), b.end(), [&](auto& x, auto& y) { return key(x) < key(y); });
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].type != b[i].type || a[i].stocks.size() != b[i].stocks.size() ||
            std::memcmp(a[i].stocks.data(), b[i].stocks.data(), a[i].stocks.size() * sizeof(StockInfoRecord)) != 0)
            return false;
    return true;
}

double Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Each iteration runs both sides; the counters give each side's time per
// run and their ratio.
template <typename A, typename B>
void TimePair(benchmark::State& state, A&& a, B&& b) {
    double ta = 0, tb = 0;
    for (auto _ : state) {
        const double t0 = Now();
        a();
        const double t1 = Now();
        b();
        ta += t1 - t0;
        tb += Now() - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["wizard_us"] = ta / n * 1e6;
    state.counters["plain_us"] = tb / n * 1e6;
    state.counters["ratio"] = tb > 0 ? ta / tb : 0;
}

void BM_WizardOrderAgainstWalk(benchmark::State& state) {
    if (!SameEntries(OrderedEntries(), WalkedEntries())) state.SkipWithError("the two lists differ");
    TimePair(state, [] { benchmark::DoNotOptimize(OrderedEntries()); },
             [] { benchmark::DoNotOptimize(WalkedEntries()); });
}
BENCHMARK(BM_WizardOrderAgainstWalk)->Unit(benchmark::kMillisecond);

// The wizard's list, filled from the ordered entries.
WizardList& List() {
    static WizardList list = [] {
        std::vector<WizardKindEntry> entries = OrderedEntries();
        std::vector<WizardEntry> records(entries.size());
        std::vector<uint32_t> held;
        for (size_t i = 0; i < entries.size(); ++i) {
            records[i] = {handles::Register(entries[i].stocks.data()), static_cast<int32_t>(entries[i].stocks.size()),
                          0, entries[i].type, 0};
            held.push_back(records[i].stocks);
        }
        WizardEntryBlock block{};
        block.entries = handles::Register(records.data());
        block.count = static_cast<int32_t>(records.size());
        WizardList l;
        l.TakeEntries(block);
        for (uint32_t h : held) handles::Release(h);
        handles::Release(block.entries);
        return l;
    }();
    return list;
}

// Texts typed: one character (many hits, the list stops at 200) and a
// whole code (one hit).
const char* TextOf(int length) { return length == 1 ? "0" : "070123"; }

// The code search finds the stock the wizard lists first: by its code for
// one typed character, by the typed code for six.
void BM_WizardListAgainstFindStockEx(benchmark::State& state) {
    const char* text = TextOf(static_cast<int>(state.range(0)));
    const auto matches = List().Find(text, 200);
    if (matches.empty()) return state.SkipWithError("the wizard lists nothing");
    const std::string first(matches[0].stock.m_code.m_szCode, 6);
    const StockInfo* found = FindStockEx(first.c_str(), 0, SEARCH_CODE | SEARCH_NO_PLACEHOLDER, false);
    if (!found || std::memcmp(&matches[0].stock.m_code, &found->m_code, 8) != 0 ||
        (state.range(0) == 6 && matches.size() != 1))
        return state.SkipWithError("the wizard and the code search disagree");
    TimePair(state, [&] { benchmark::DoNotOptimize(List().Find(text, 200)); },
             [&] { benchmark::DoNotOptimize(FindStockEx(first.c_str(), 0, SEARCH_CODE | SEARCH_NO_PLACEHOLDER, false)); });
}
BENCHMARK(BM_WizardListAgainstFindStockEx)->Arg(1)->Arg(6)->ArgName("chars");

}  // namespace

// Stock search over 12 markets and 30,000 stocks (by code, name and
// initials; hits and misses; every search takes the market read lock), and
// applying a package of 5 sections x 6,000 codes while a reader searches.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>  // std::chrono (<chrono> itself does not build with the GBK execution charset)
#include <unordered_map>
#include <vector>

#include "data/CodeTableUpdate.h"
#include "data/InitialsTable.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/StockInfo.h"
#include "platform/ByteReader.h"

namespace {

constexpr int kMarkets = 12;
constexpr int kStocksPerMarket = 2500;
constexpr MarketType kMarketTypes[kMarkets] = {0x1100, 0x1200, 0x1300, 0x2100, 0x2200, 0x4100,
                                               0x4200, 0x4300, 0x5100, 0x5200, 0x5300, 0x8100};
// Twenty characters with one initial each (in GBK at run time).
const char* const kChars[20] = {"安", "白", "长", "大", "恩", "发", "国", "海", "金", "开",
                                "龙", "明", "南", "鹏", "青", "人", "深", "天", "文", "新"};
const char kLetters[] = "ABCDEFGHJKLMNPQRSTWX";

// A character of two readings (Z and C): the names of one stock in 16
// start with it, and their initials field holds two groups ("zabc" and
// "cabc"), which a search by initials never finds (it compares 4 letters
// with the whole field).
const char kTwoReadings[] = "重";
bool HasTwoReadings(int i) { return i % 16 == 5; }

std::string NameOf(int market, int i) {
    int n = market * kStocksPerMarket + i;
    std::string name = HasTwoReadings(i) ? kTwoReadings : "";
    for (int k = name.empty() ? 0 : 1; k < 4; ++k, n /= 20) name += kChars[n % 20];
    return name;  // 8 bytes
}

std::string CodeOf(int market, int i, int base = 0) {
    char code[8];
    std::snprintf(code, sizeof(code), "%02d%04d", market, base + i);
    return code;
}

std::string BuildSection(MarketType type, int marketNo, int count, int codeBase) {
    ByteWriter w;
    MarketSectionHead head{};
    std::memcpy(head.m_szName, "Bench", 5);
    head.m_wMarketType = type;
    head.m_nKindCount = 1;
    head.m_lDate = 20240105;
    w.Write(head);
    MarketKindInfo kind{};
    kind.m_wKindType = static_cast<uint16_t>(type | 1);
    kind.m_nStockCount = static_cast<int16_t>(count);
    kind.m_nPriceExponent = kind.m_nDecimals = -1;
    w.Write(kind);
    w.Write(static_cast<int16_t>(count));
    w.Write(static_cast<int16_t>(0));
    for (int i = 0; i < count; ++i) {
        MarketCodeRecord r{};
        std::string name = NameOf(marketNo, i % kStocksPerMarket);
        std::memcpy(r.m_szName, name.data(), name.size());
        r.m_code.m_wMarket = static_cast<uint16_t>(type | 1);
        r.m_code.SetCodeText(CodeOf(marketNo, i, codeBase));
        w.Write(r);
    }
    return w.bytes();
}

void Apply(const std::string& s, int count) {
    ApplyMarketCodeTable(s.data(), s.size(), count, nullptr, nullptr, true);
}

void SetUpMarkets() {
    static bool done = false;
    if (done) return;
    done = true;
    for (int c = 0; c < 20; ++c) GetInitialsTable().AddReading(kChars[c], kLetters[c]);
    GetInitialsTable().AddReading(kTwoReadings, 'Z');
    GetInitialsTable().AddReading(kTwoReadings, 'C');
    for (int m = 0; m < kMarkets; ++m) Apply(BuildSection(kMarketTypes[m], m, kStocksPerMarket, 0), kStocksPerMarket);
}

// Probes spread over every market. A hit's initials are those of a name
// of one reading; a miss searches for initials no name has ("ZZZZ") or,
// one probe in four, for the first group of a two-reading name's field.
struct Probe {
    StockCode code;
    std::string name;
    std::string initials;
};
std::vector<Probe> Probes(bool hits) {
    std::vector<Probe> probes;
    for (int k = 0; k < 1024; ++k) {
        const int m = k % kMarkets;
        int i = (k * 37) % kStocksPerMarket;
        if (hits && HasTwoReadings(i)) ++i;  // a hit has one reading
        if (!hits && !HasTwoReadings(i)) i = i / 16 * 16 + 5 < kStocksPerMarket ? i / 16 * 16 + 5 : 5;
        Probe p{};
        p.code.m_wMarket = static_cast<uint16_t>(kMarketTypes[m] | 1);
        p.code.SetCodeText(hits ? CodeOf(m, i) : CodeOf(m, i, 5000));
        p.name = hits ? NameOf(m, i) : NameOf(m, i) + "X";
        char initials[16] = {};
        MakeNameAbbreviation(NameOf(m, i).c_str(), initials, 8);
        p.initials = hits || k % 4 == 0 ? std::string(initials, 4) : "ZZZZ";
        probes.push_back(p);
    }
    return probes;
}

void BM_FindStockByCode(benchmark::State& state) {
    SetUpMarkets();
    auto probes = Probes(state.range(0) != 0);
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FindStock(&probes[k++ & 1023].code, false));
}
BENCHMARK(BM_FindStockByCode)->Arg(1)->Arg(0)->ArgName("hit");

void BM_FindStockByName(benchmark::State& state) {
    SetUpMarkets();
    auto probes = Probes(state.range(0) != 0);
    size_t k = 0;
    for (auto _ : state) {
        const Probe& p = probes[k++ & 1023];
        benchmark::DoNotOptimize(FindStockEx(p.name.c_str(), 0, SEARCH_NAME, false));
    }
}
BENCHMARK(BM_FindStockByName)->Arg(1)->Arg(0)->ArgName("hit");

// Initials are shared by many names: a hit is the first holder.
void BM_FindStockByInitials(benchmark::State& state) {
    SetUpMarkets();
    auto probes = Probes(state.range(0) != 0);
    size_t k = 0;
    for (auto _ : state) {
        const Probe& p = probes[k++ & 1023];
        benchmark::DoNotOptimize(FindStockEx(p.initials.c_str(), p.code.m_wMarket, SEARCH_INITIALS, false));
    }
}
BENCHMARK(BM_FindStockByInitials)->Arg(1)->Arg(0)->ArgName("hit");

// The same look-ups in a plain std::unordered_map, as the floor to compare
// with: the key is the market group and the index text (lower case) packed
// into one word, the value the first stock of the table with that text.
uint64_t PlainKey(MarketType type, std::string_view text) {
    uint64_t key = 0;
    for (size_t i = 0; i < text.size() && i < 6; ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        key |= static_cast<uint64_t>(static_cast<unsigned char>(c)) << (8 * i);
    }
    return key | static_cast<uint64_t>(MarketGroupOf(type)) << 48;
}

using PlainMap = std::unordered_map<uint64_t, StockInfo*>;
// Names are up to 32 bytes: their plain map is keyed by the text.
using PlainNameMap = std::unordered_map<std::string, StockInfo*>;

enum class SearchBy { kCode, kInitials, kName };

// fn(stock) for every stock of every market, in the markets' order.
template <class Fn>
void ForEachStock(Fn&& fn) {
    ForEachMarket([&](MarketType, MarketInfo& market) {
        const std::vector<StockInfo*>* stocks = market.GetStocks();
        for (int i = 0; stocks && i < market.GetStockCount(); ++i) fn((*stocks)[static_cast<size_t>(i)]);
    });
}

const PlainMap& PlainIndex(bool byCode) {
    static PlainMap maps[2];
    PlainMap& map = maps[byCode ? 1 : 0];
    if (!map.empty()) return map;
    ForEachStock([&](StockInfo* s) {
        const std::string text = byCode ? CodeText(s->m_code) : FieldText(s->m_szShortCode, sizeof(s->m_szShortCode));
        if (text.size() <= (byCode ? 6u : 4u)) map.emplace(PlainKey(s->m_code.m_wMarket, text), s);
    });
    return map;
}

// Every stock's name, the first holder in the markets' order keeping it.
const PlainNameMap& PlainNameIndex() {
    static PlainNameMap map;
    if (map.empty()) ForEachStock([&](StockInfo* s) { map.emplace(FieldText(s->m_szName, sizeof(s->m_szName)), s); });
    return map;
}

StockInfo* SearchedStock(const Probe& p, SearchBy by) {
    switch (by) {
    case SearchBy::kCode: return FindStock(&p.code, false);
    case SearchBy::kInitials: return FindStockEx(p.initials.c_str(), p.code.m_wMarket, SEARCH_INITIALS, false);
    case SearchBy::kName: return FindStockEx(p.name.c_str(), 0, SEARCH_NAME, false);
    }
    return nullptr;
}

StockInfo* PlainStock(const Probe& p, SearchBy by) {
    if (by == SearchBy::kName) {
        const PlainNameMap& map = PlainNameIndex();
        const auto it = map.find(p.name);
        return it == map.end() ? nullptr : it->second;
    }
    const bool byCode = by == SearchBy::kCode;
    const PlainMap& map = PlainIndex(byCode);
    const std::string_view text = byCode ? std::string_view(p.code.m_szCode, strnlen(p.code.m_szCode, 6))
                                         : std::string_view(p.initials);
    const auto it = map.find(PlainKey(p.code.m_wMarket, text));
    return it == map.end() ? nullptr : it->second;
}

// Nanoseconds per look-up of fn over the 1024 probes.
template <class Fn>
double NsPerLookup(const std::vector<Probe>& probes, Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    for (const Probe& p : probes) benchmark::DoNotOptimize(fn(p));
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    return static_cast<double>(ns.count()) / static_cast<double>(probes.size());
}

// The market search and the plain map, timed in turn in the same run after
// checking that both find the same stock for every probe.
void CompareWithPlainMap(benchmark::State& state, SearchBy by) {
    SetUpMarkets();
    const bool hits = state.range(0) != 0;
    auto probes = Probes(hits);
    for (const Probe& p : probes) {
        if (SearchedStock(p, by) != PlainStock(p, by)) {
            state.SkipWithError("the search and the plain map disagree");
            return;
        }
        if (hits && !SearchedStock(p, by)) {
            state.SkipWithError("a probe meant to hit found nothing");
            return;
        }
    }
    double searchNs = 0, mapNs = 0;
    for (auto _ : state) {
        searchNs += NsPerLookup(probes, [&](const Probe& p) { return SearchedStock(p, by); });
        mapNs += NsPerLookup(probes, [&](const Probe& p) { return PlainStock(p, by); });
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["search_ns"] = searchNs / n;
    state.counters["plain_map_ns"] = mapNs / n;
    state.counters["ratio"] = searchNs / mapNs;
}

void BM_CodeLookupAgainstPlainMap(benchmark::State& state) { CompareWithPlainMap(state, SearchBy::kCode); }
BENCHMARK(BM_CodeLookupAgainstPlainMap)->Arg(1)->Arg(0)->ArgName("hit");

void BM_InitialsLookupAgainstPlainMap(benchmark::State& state) { CompareWithPlainMap(state, SearchBy::kInitials); }
BENCHMARK(BM_InitialsLookupAgainstPlainMap)->Arg(1)->Arg(0)->ArgName("hit");

void BM_NameLookupAgainstPlainMap(benchmark::State& state) { CompareWithPlainMap(state, SearchBy::kName); }
BENCHMARK(BM_NameLookupAgainstPlainMap)->Arg(1)->Arg(0)->ArgName("hit");

// One package: 5 sections of 6,000 codes, alternating between two code sets
// that share half their codes, while another thread searches.
void BM_ApplyPackageWhileSearching(benchmark::State& state) {
    SetUpMarkets();
    constexpr int kSections = 5, kCodes = 6000;
    std::vector<std::string> packages[2];
    for (int v = 0; v < 2; ++v)
        for (int s = 0; s < kSections; ++s)
            packages[v].push_back(BuildSection(static_cast<MarketType>(0x4400 + 0x100 * s), 20 + s, kCodes, v * 3000));
    auto probes = Probes(true);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> searches{0};
    std::thread reader([&] {
        size_t k = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            benchmark::DoNotOptimize(FindStock(&probes[k++ & 1023].code, false));
            searches.fetch_add(1, std::memory_order_relaxed);
        }
    });
    ResetMarketWriteLockStats();
    int v = 0;
    for (auto _ : state) {
        for (const std::string& s : packages[v]) Apply(s, kCodes);
        v ^= 1;
    }
    stop = true;
    reader.join();
    MarketWriteLockStats stats = GetMarketWriteLockStats();
    double iterations = static_cast<double>(state.iterations());
    state.counters["lock_hold_ms_per_package"] = stats.totalNs / 1e6 / iterations;
    state.counters["lock_hold_max_ms"] = stats.maxNs / 1e6;
    state.counters["reader_searches"] = benchmark::Counter(static_cast<double>(searches.load()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ApplyPackageWhileSearching)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

/*
 * Turns a market type into a run of entries in that market's stock table and steps, counts or
 * collects inside that run. RangeKind does the lookup for start, count, stepping and collecting,
 * so they share its fallbacks, while MarketHasKind tests the slot without them. The rest maps
 * major index numbers to codes and back, and gathers stocks or markets over the whole registry.
 * Functions that read the tables hold a MarketReadLock only until they return, so the pointers
 * they hand out are used after it is released.
 */
#include "data/KindNavigation.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "data/MarketLock.h"
#include "data/MarketRegistry.h"

namespace {

// The kind's slot in market (slot 0 when beyond the kind count), or the
// last kind when the slot carries no name.
const MarketKindInfo* RangeKind(MarketType type, MarketInfo*& market) {
    market = GetMarketInfoOfType(type);
    if (!market) return nullptr;
    const MarketHead& head = market->Head();
    int count = head.m_nKindCount;
    if (count <= 0) return nullptr;
    int slot = KindSlotOf(type);
    // The range fallback comes first, so slot 0 is also tested for a name. With 3 kinds, slot 5
    // becomes 0, and a nameless slot 1 becomes 2.
    if (slot >= count) slot = 0;
    if (count < MarketHead::kMaxKinds && head.m_kinds[slot].m_szName[0] == 0) slot = count - 1;
    return &head.m_kinds[slot];
}

StockInfo* StepInKind(const char* text, MarketType type, uint32_t flags, int step) {
    // Held over both the search and the walk, so the index found still fits the table being
    // stepped through.
    MarketReadLock lock;
    MarketInfo* found = nullptr;
    int origin = SearchMarkets(&found, text, type, flags);
    if (origin < 0) return nullptr;
    MarketInfo* market = nullptr;
    const MarketKindInfo* kind = RangeKind(type, market);
    if (!market) return nullptr;
    int start = kind ? kind->m_nFirstIndex : 0;
    int count = kind ? kind->m_nStockCount : 0;
    int index = origin;
    // At most one lap. With start 100 and count 50, stepping forward from 149 gives 150, which
    // wraps to 100; stepping back from 100 gives 99, which wraps to 149. The count also ends the
    // loop when the origin lies outside the run and is never met again.
    for (int i = 0; i < count; ++i) {
        index += step;
        if (index >= start + count) index = start;
        if (index < start) index = start + count - 1;
        StockInfo* stock = market->GetStock(index);
        if (IsValidStockEntry(stock)) return stock;
        // Tested after validity, so a kind whose single valid stock is the origin returns that
        // stock itself.
        if (index == origin) break;
    }
    return nullptr;
}

// One inclusive range of numbers sharing a code. The ranges cover 16 to 34 without a gap, and
// codes are padded with blanks to six characters.
struct MajorIndex {
    int first, last;
    MarketType type;
    const char* code;
};
constexpr MajorIndex kMajorIndexes[] = {
    {16, 16, 0x1100, "1B0007"}, {17, 18, 0x1100, "1A0001"}, {19, 19, 0x1100, "1A0002"},
    {20, 20, 0x1100, "1A0003"}, {21, 23, 0x1100, "1A0001"}, {24, 24, 0x1100, "1B0001"},
    {25, 25, 0x1200, "2C01  "}, {26, 27, 0x1200, "2A01  "}, {28, 28, 0x1200, "2A02  "},
    {29, 29, 0x1200, "2A03  "}, {30, 33, 0x1200, "2A01  "}, {34, 34, 0x1100, "1A0001"},
};

}  // namespace

// 0 is also the answer when no kind is found, so only the count tells that case from a run
// starting at the top of the table.
int GetKindStartIndex(MarketType type) {
    MarketReadLock lock;
    MarketInfo* market = nullptr;
    const MarketKindInfo* kind = RangeKind(type, market);
    return kind ? kind->m_nFirstIndex : 0;
}

int GetKindStockCount(MarketType type) {
    MarketReadLock lock;
    MarketInfo* market = nullptr;
    const MarketKindInfo* kind = RangeKind(type, market);
    return kind ? kind->m_nStockCount : 0;
}

bool MarketHasKind(MarketType type) {
    MarketReadLock lock;
    const MarketInfo* market = GetMarketInfoOfType(type);
    if (!market) return false;
    const MarketHead& head = market->Head();
    const int slot = KindSlotOf(type);
    // Both bounds are checked before the array is read, since the kind count alone does not limit
    // the slot to the array's size.
    return slot < head.m_nKindCount && slot < MarketHead::kMaxKinds && head.m_kinds[slot].m_szName[0] != 0;
}

int CollectKindStocks(MarketType type, std::vector<StockInfo*>& stocks) {
    MarketReadLock lock;
    MarketInfo* market = nullptr;
    const MarketKindInfo* kind = RangeKind(type, market);
    // A kind is returned only together with its market, so this one test covers the use of market
    // below.
    if (!kind) return 0;
    int appended = 0;
    for (int i = 0; i < kind->m_nStockCount; ++i) {
        StockInfo* stock = market->GetStock(kind->m_nFirstIndex + i);
        if (!IsValidStockEntry(stock)) continue;
        stocks.push_back(stock);
        ++appended;
    }
    return appended;
}

StockInfo* GetNextStockInKind(const char* text, MarketType type, uint32_t flags) {
    return StepInKind(text, type, flags, +1);
}

StockInfo* GetPrevStockInKind(const char* text, MarketType type, uint32_t flags) {
    return StepInKind(text, type, flags, -1);
}

bool IsValidStockEntry(const StockInfo* stock) {
    return stock && stock->m_code.m_szCode[0] != 0 && stock->m_code.m_szCode[0] != ' ';
}

int MajorIndexNumberOfCode(const char* code) {
    if (!code) return -1;
    // Reads six characters at most, so a code field without a terminator is accepted. Blanks are
    // then trimmed and case folded: "2c01  " becomes "2C01" and gives 25.
    std::string text(code, strnlen(code, 6));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text = CString(text).MakeUpper().str();
    // Codes shared by several numbers map back to just one of them, so the round trip is not
    // exact: 17, 21 and 34 all give 1A0001, which gives 18.
    static const std::pair<const char*, int> kCodes[] = {{"1A0001", 18}, {"1A0002", 19}, {"1A0003", 20},
                                                         {"2C01", 25},   {"2A01", 27},   {"2A02", 28},
                                                         {"2A03", 29}};
    for (const auto& [c, n] : kCodes)
        if (text == c) return n;
    return -1;
}

int GetMajorIndexNumber(const StockCode* code) {
    // 96 stands for no code or a type that is not an index; 40, below, for an index whose code is
    // not in the list.
    if (!code || !IsIndexType(code->m_wMarket)) return 96;
    char text[7] = {};
    std::memcpy(text, code->m_szCode, 6);
    int n = MajorIndexNumberOfCode(text);
    return n == -1 ? 40 : n;
}

CString GetMajorIndexCode(int number, int16_t& type) {
    for (const MajorIndex& m : kMajorIndexes) {
        if (number >= m.first && number <= m.last) {
            type = static_cast<int16_t>(m.type);
            return CString(m.code);
        }
    }
    type = -1;
    return CString();
}

StockInfo* GetMajorIndexStock(int number) {
    int16_t type = -1;
    CString code = GetMajorIndexCode(number, type);
    // The type, not the code text, signals an unknown number.
    if (type == -1) return nullptr;
    return FindStockEx(code, static_cast<MarketType>(type), SEARCH_CODE, false);
}

int CountOrCollectStocks(std::vector<StockInfo*>* stocks, MarketType marketClass) {
    MarketReadLock lock;
    int count = 0;
    ForEachMarket([&](MarketType key, MarketInfo& market) {
        if (key == kMarketFormerNames || key == kMarketBlockIndex) return;
        if (marketClass != 0 && MarketClassOf(key) != MarketClassOf(marketClass)) return;
        const std::vector<StockInfo*>* table = market.GetStocks();
        if (!table) return;
        if (stocks) stocks->insert(stocks->end(), table->begin(), table->end());
        count += static_cast<int>(table->size());
    });
    // With an array the result includes what it held before the call: 10 old entries and 5
    // appended give 15, where the call without an array gives 5.
    return stocks ? static_cast<int>(stocks->size()) : count;
}

int CollectMarketStocks(MarketType type, std::vector<StockInfo*>& stocks) {
    MarketReadLock lock;
    ForEachMarket([&](MarketType key, MarketInfo& market) {
        // Exchange bits in the type narrow the match to its group; without them the whole class
        // matches.
        bool match = ExchangeOf(type) != 0 ? MarketGroupOf(key) == MarketGroupOf(type)
                                           : MarketClassOf(key) == MarketClassOf(type);
        if (!match) return;
        for (int i = 0; i < market.GetStockCount(); ++i)
            if (StockInfo* s = market.GetStock(i)) stocks.push_back(s);
    });
    return static_cast<int>(stocks.size());
}

int GetMarketsOfClass(MarketType marketClass, std::vector<MarketInfo*>& markets) {
    MarketReadLock lock;
    ForEachMarket([&](MarketType key, MarketInfo& market) {
        if (MarketClassOf(key) != MarketClassOf(marketClass)) return;
        // Inserting before the first greater type keeps the array ascending, provided it came in
        // that way. Nothing is removed or checked for duplicates, so a second call with the same
        // array adds the markets again.
        auto pos = std::find_if(markets.begin(), markets.end(),
                                [&](MarketInfo* m) { return m && m->GetType() > key; });
        markets.insert(pos, &market);
    });
    return static_cast<int>(markets.size());
}

int GetMarketTypesOfClass(MarketType marketClass, std::vector<int>& types) {
    MarketReadLock lock;
    ForEachMarket([&](MarketType key, MarketInfo&) {
        if (MarketClassOf(key) != MarketClassOf(marketClass)) return;
        // Same ordered insertion on the keys: 0x1100 goes into {0x1000, 0x1200} before 0x1200.
        auto pos = std::find_if(types.begin(), types.end(), [&](int t) { return t > key; });
        types.insert(pos, key);
    });
    return static_cast<int>(types.size());
}

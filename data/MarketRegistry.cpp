/*
 * Keeps the registered markets in hashed buckets and answers stock searches over them. Look-ups
 * and searches take the read lock and changes take the write lock; taking an outermost write lock
 * also drops the cached code directories, so no directory answer outlives a change to the markets.
 * A code look-up asks that directory first, walks the buckets when it gives no decision, and ends
 * at the calling thread's placeholder stock if the caller allows one. Functions here call one
 * another with the lock held, which relies on its nesting per thread.
 */
#include "data/MarketRegistry.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ErrorFilter.h"
#include "app/MarketKindList.h"
#include "data/CodeDirectory.h"
#include "data/MarketLock.h"

namespace {

// The key is the type the market was registered with, kind bits included. The market sits behind
// its own pointer, so growing or shrinking a bucket leaves MarketInfo addresses held elsewhere
// valid.
struct Entry {
    MarketType key;
    std::unique_ptr<MarketInfo> market;
};

constexpr size_t kBuckets = 17;

std::array<std::vector<Entry>, kBuckets>& Buckets() {
    // Built on first use, so code that runs during static initialization can already reach it.
    static std::array<std::vector<Entry>, kBuckets> buckets;
    return buckets;
}

// The shift drops the kind bits: 0x1100 and 0x1101 both give 0x110 = 272 and so bucket 0. 0x1400
// lands in bucket 14, and 0xF000, widened to 0xFFFFF000, in bucket 15. The order in which searches
// visit markets follows from this formula.
size_t BucketOf(MarketType key) {
    auto widened = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(key)));
    return (widened >> 4) % kBuckets;
}

MarketInfo* Lookup(MarketType key) {
    for (Entry& e : Buckets()[BucketOf(key)])
        if (e.key == key) return e.market.get();
    return nullptr;
}

// Tries the exact key, then the market keyed by the class alone: 0x1230 without an entry of its
// own falls back to 0x1000.
MarketInfo* LookupWithClass(MarketType type) {
    if (type == 0) return nullptr;
    if (MarketInfo* m = Lookup(type)) return m;
    return Lookup(MarketClassOf(type));
}

// The text as the index search cuts it, for the stock filter.
struct SearchedText {
    // One byte longer than the largest limit, 32 for names, so the zero-filled buffer stays
    // terminated after the copy. A null source or flags without an index leave it empty.
    char text[33] = {};
    SearchedText(const char* source, uint32_t flags) {
        if (source) std::memcpy(text, source, strnlen(source, SearchTextLimit(flags)));
    }
};

// Whether the server's error filter hides a hit; the cut text is made only
// when a filter is set (it is empty unless a server sends one).
bool FilteredHit(MarketType type, const char* text, uint32_t flags) {
    return !IsErrorFilterEmpty() && IsErrorCodeFiltered(type, SearchedText(text, flags).text);
}

std::atomic<CurrentStockProvider> g_provider{nullptr};

}  // namespace

// Uses the type as given: for 0x1101 it tries 0x1101 and then 0x1000, but not 0x1100.
// GetMarketInfoOfType strips the kind first.
MarketInfo* GetMarketInfo(MarketType type) {
    MarketReadLock lock;
    return LookupWithClass(type);
}

MarketInfo* GetMarketInfoOfType(MarketType type) { return GetMarketInfo(MarketGroupOf(type)); }

const MarketKindInfo* GetKindInfo(MarketType type) {
    MarketReadLock lock;
    MarketInfo* market = LookupWithClass(MarketGroupOf(type));
    if (!market) return nullptr;
    int slot = KindSlotOf(type);
    // With 8 kinds in the head, type 0x1109 gets slot 0. A head without kinds also yields slot 0,
    // so a non-null result does not prove that the kind exists.
    if (slot >= market->Head().m_nKindCount) slot = 0;
    return &market->Head().m_kinds[slot];
}

int RegisterMarket(std::unique_ptr<MarketInfo>& market) {
    if (!market || market->GetType() == 0) return 0;
    MarketWriteLock lock;
    MarketType key = market->GetType();
    // Checked before the move, so a duplicate leaves the caller's pointer set. Both cases return
    // 1; only that pointer tells them apart.
    if (Lookup(key)) return 1;
    auto& bucket = Buckets()[BucketOf(key)];
    bucket.insert(bucket.begin(), Entry{key, std::move(market)});
    return 1;
}

MarketInfo* GetOrCreateMarket(MarketType type) {
    // Held across the look-up and the registration, so two threads cannot both find the market
    // absent and create it.
    MarketWriteLock lock;
    if (MarketInfo* market = LookupWithClass(MarketGroupOf(type))) return market;
    auto created = std::make_unique<MarketInfo>(type);
    MarketInfo* raw = created.get();
    // Refuses type 0. When the registry takes the market, created becomes null while raw still
    // points to the object.
    if (!RegisterMarket(created)) return nullptr;
    // A market registered under the type as given already stays in use.
    return created ? LookupWithClass(type) : raw;
}

int UnregisterMarket(MarketType type) {
    MarketWriteLock lock;
    // Only the exact group key is removed, without the class fallback of the look-ups: a call for
    // 0x1230 leaves the 0x1000 market alone.
    MarketType key = MarketGroupOf(type);
    auto& bucket = Buckets()[BucketOf(key)];
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
        if (it->key != key) continue;
        it->market->Clear();
        bucket.erase(it);
        // The erase has invalidated the iterator, so the loop must end here.
        return 1;
    }
    return 0;
}

void ClearMarkets() {
    MarketWriteLock lock;
    for (auto& bucket : Buckets()) {
        for (Entry& e : bucket) e.market->Clear();
        bucket.clear();
    }
}

void CreateLocalMarkets() {
    for (MarketType type : {kMarketBlockIndex, kMarketFormerNames}) {
        auto market = std::make_unique<MarketInfo>(type);
        // If the type is registered already, the new market stays in the local pointer and is
        // freed at the end of the pass, so a repeated call keeps the existing markets.
        RegisterMarket(market);
    }
}

int SetStockNameOverride(const char* code, MarketType type, const StockNameOverride& value) {
    MarketWriteLock lock;
    MarketInfo* market = LookupWithClass(MarketGroupOf(type));
    // 0 stands for a missing market as well as for an updated override.
    return market ? market->SetNameOverride(code, value) : 0;
}

const StockNameOverride* GetStockNameOverride(const char* code, MarketType type) {
    MarketReadLock lock;
    MarketInfo* market = LookupWithClass(MarketGroupOf(type));
    return market ? market->GetNameOverride(code) : nullptr;
}

// fn must not register or unregister markets, since that would change the vectors being walked.
void ForEachMarket(const std::function<void(MarketType key, MarketInfo& market)>& fn) {
    for (auto& bucket : Buckets())
        for (Entry& e : bucket)
            if (e.market) fn(e.key, *e.market);
}

int SearchMarkets(MarketInfo** out, const char* text, MarketType type, uint32_t flags) {
    MarketReadLock lock;
    if (out) *out = nullptr;
    // Markets of one group share a bucket (the bucket ignores the kind
    // nibble), so a type naming a group looks in that bucket alone.
    const bool oneGroup = type != 0 && (type & 0x0FF0) != 0;
    auto& buckets = Buckets();
    const size_t only = BucketOf(MarketGroupOf(type));
    for (size_t b = oneGroup ? only : 0; b < (oneGroup ? only + 1 : buckets.size()); ++b) {
        auto& bucket = buckets[b];
        for (Entry& e : bucket) {
            if (!e.market) continue;
            // Type 0 passes every market. A type with exchange or group bits needs an equal group,
            // so 0x1101 matches key 0x1100. A class-only type such as 0x1000 matches nothing
            // unless SEARCH_WHOLE_CLASS is set.
            if (type != 0) {
                if (type & 0x0FF0) {
                    if (MarketGroupOf(type) != MarketGroupOf(e.key)) continue;
                } else if (!(flags & SEARCH_WHOLE_CLASS) || MarketClassOf(type) == 0 ||
                           MarketClassOf(type) != MarketClassOf(e.key)) {
                    continue;
                }
            }
            // A filtered hit goes on with the next market, as a miss does.
            int index = e.market->FindStockIndex(text, type, flags);
            if (index >= 0 && !FilteredHit(type, text, flags)) {
                if (out) *out = e.market.get();
                return index;
            }
        }
    }
    return -1;
}

StockInfo* FindStockEx(const char* text, MarketType type, uint32_t flags, bool placeholder) {
    {
        MarketReadLock lock;
        // The directory answers as the walk over the markets would.
        const CodeDirectoryResult found = FindInTextDirectory(type, text, flags);
        if (found.answer == CodeDirectoryAnswer::kFound) return found.stock;
        // Only an undecided directory costs a walk; a missing answer goes straight on to the
        // placeholder.
        if (found.answer == CodeDirectoryAnswer::kUnknown) {
            MarketInfo* market = nullptr;
            int index = SearchMarkets(&market, text, type, flags);
            if (index >= 0 && market) return market->GetStock(index);
        }
    }
    if (!placeholder || (flags & SEARCH_NO_PLACEHOLDER)) return nullptr;
    return GetPlaceholderStock();
}

StockInfo* FindStock(const StockCode* code, bool placeholder) {
    if (!code) return placeholder ? GetPlaceholderStock() : nullptr;
    // The code's text on the stack: a look-up allocates nothing.
    char text[sizeof code->m_szCode + 1] = {};
    // The buffer is one byte longer than the code field, so a code that fills the field still ends
    // in a zero.
    std::memcpy(text, code->m_szCode, sizeof code->m_szCode);
    {
        // The directory answers as the walk over the markets would.
        PackedCodeKey key;
        MarketReadLock lock;
        const CodeDirectoryResult found =
            PackCodeKey(text, key) ? FindInCodeDirectory(code->m_wMarket, key) : CodeDirectoryResult{};
        if (found.answer == CodeDirectoryAnswer::kFound) return found.stock;
        // The current-stock provider runs here with the read lock held, so it must not ask for the
        // market write lock, which throws under a read lock.
        if (found.answer == CodeDirectoryAnswer::kMissing) return placeholder ? GetPlaceholderStock() : nullptr;
    }
    return FindStockEx(text, code->m_wMarket, SEARCH_CODE, placeholder);
}

// The type does not choose the markets here; it is only handed to each index search and to the
// error filter.
StockInfo* FindStockInOrdinaryMarkets(const char* text, MarketType type, uint32_t flags) {
    MarketReadLock lock;
    for (auto& bucket : Buckets()) {
        for (Entry& e : bucket) {
            if (!e.market || e.key == kMarketBlockIndex || e.key == kMarketFormerNames) continue;
            int index = e.market->FindStockIndex(text, type, flags);
            if (index >= 0 && !FilteredHit(type, text, flags)) return e.market->GetStock(index);
        }
    }
    return nullptr;
}

StockInfo* FindBlockIndexStock(const char* text, uint32_t flags) {
    MarketReadLock lock;
    MarketInfo* market = Lookup(kMarketBlockIndex);
    if (!market) return nullptr;
    // No error filter is applied here, unlike in the searches over several markets, and a miss
    // gives null instead of the placeholder.
    int index = market->FindStockIndex(text, kMarketBlockIndex, flags);
    return index >= 0 ? market->GetStock(index) : nullptr;
}

StockInfo* GetPlaceholderStock() {
    // One per thread: callers on different threads never see each other's
    // refresh.
    thread_local StockInfo placeholder = [] {
        StockInfo s;
        s.m_code.m_wMarket = 0x1101;
        s.m_code.SetCodeText("600000");
        return s;
    }();
    // The provider may rewrite the record on each call, so a pointer from an earlier call shows
    // the new content; copy the record to keep it. Removing the provider leaves the last content,
    // not 600000.
    if (CurrentStockProvider fn = g_provider.load(std::memory_order_acquire)) fn(placeholder);
    return &placeholder;
}

bool InstallCurrentStockProvider(CurrentStockProvider fn) {
    if (!fn) {
        g_provider.store(nullptr);
        return true;
    }
    // The exchange succeeds only from null, so the first provider stays until it is removed;
    // installing the same function twice also returns false.
    CurrentStockProvider expected = nullptr;
    return g_provider.compare_exchange_strong(expected, fn);
}

namespace {

// A market's kinds for the menus (app/MarketKindList.h): its category ids,
// names and stock counts, in file order.
bool ListKindsOfMarket(unsigned short type, std::vector<MarketKindEntry>& kinds) {
    // Covers the whole copy, not just the look-up, so the head cannot change while its kinds are
    // read.
    MarketReadLock lock;
    const MarketInfo* market = GetMarketInfo(type);
    if (!market) return false;
    const MarketHead& head = market->Head();
    // The count comes from the head, so it is bounded before it indexes the arrays; a negative
    // count lists nothing.
    const int count = std::clamp<int>(head.m_nKindCount, 0, MarketHead::kMaxKinds);
    for (int k = 0; k < count; ++k) {
        const char* name = head.m_szCategoryNames[k];
        // Bounded by the field size, because a name that fills its field has no terminator.
        const size_t length = strnlen(name, sizeof head.m_szCategoryNames[k]);
        kinds.push_back({static_cast<int>(head.m_categoryIds[k]), CString(std::string_view(name, length)),
                         static_cast<int>(head.m_kinds[k].m_nStockCount)});
    }
    return true;
}
// Installs the lister during static initialization; the comma expression only supplies a value for
// the constant.
[[maybe_unused]] const bool g_marketKindListerInstalled = (SetMarketKindLister(&ListKindsOfMarket), true);

}  // namespace

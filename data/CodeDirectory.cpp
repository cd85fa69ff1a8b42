#include "data/CodeDirectory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/ErrorFilter.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "data/SearchKey.h"

namespace {

// Codes are at most 6 bytes: the group fills the top 16 bits of the key,
// so no key is 0 and 0 marks an empty slot.
constexpr size_t kMaxCodeBytes = 6;
constexpr int kGroupShift = 48;

class Directory {
public:
    // At most a quarter full: a miss (most key strokes of the keyboard
    // wizard) then ends on an empty slot after one or two probes.
    explicit Directory(size_t expected) {
        size_t slots = 16;
        while (slots < expected * 4) slots *= 2;
        m_slots.resize(slots);
        m_ranks.resize(slots);
        m_mask = slots - 1;
        m_shift = 64;
        for (size_t n = slots; n > 1; n /= 2) --m_shift;
    }

    // The first market (lowest rank) to hold a key keeps it.
    void Add(uint64_t group, uint64_t packed, uint32_t rank, StockInfo* stock) {
        const uint64_t key = group | packed;
        size_t i = Home(key);
        for (; m_slots[i].key != 0; i = (i + 1) & m_mask)
            if (m_slots[i].key == key) return;
        m_slots[i] = Slot{key, stock};
        m_ranks[i] = rank;
        m_capitals |= HasCapital(packed);
    }
    void AddLong(std::string_view text, uint32_t rank, StockInfo* stock) {
        if (m_long.emplace(std::string(text), Hit{stock, rank}).second) m_capitals |= HasCapital(text.data(), text.size());
    }

    // A found key: its record and the rank of the market holding it.
    struct Hit {
        StockInfo* stock = nullptr;
        uint32_t rank = 0;
    };

    std::optional<Hit> Find(uint64_t key) const {
        for (size_t i = Home(key);; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.key == key) return Hit{s.stock, m_ranks[i]};
            if (s.key == 0) return std::nullopt;
        }
    }
    std::optional<Hit> FindLong(std::string_view text) const {
        const auto it = m_long.find(text);
        if (it == m_long.end()) return std::nullopt;
        return it->second;
    }
    // Whether any key holds a byte from 'A' to 'Z': without one, no
    // upper-case form of a searched text (which always holds one) is a key.
    bool HoldsCapitals() const { return m_capitals; }

private:
    // Key and record only (16 bytes, four to a cache line); the ranks,
    // needed only to order two forms of one text, lie beside them.
    struct Slot {
        uint64_t key = 0;
        StockInfo* stock = nullptr;
    };

    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift); }

    static bool HasCapital(uint64_t key) {
        for (; key != 0; key >>= 8)
            if (const auto c = key & 0xFF; c >= 'A' && c <= 'Z') return true;
        return false;
    }
    static bool HasCapital(const char* text, size_t size) {
        for (size_t i = 0; i < size; ++i)
            if (text[i] >= 'A' && text[i] <= 'Z') return true;
        return false;
    }
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    std::vector<Slot> m_slots;  // a power of two
    std::vector<uint32_t> m_ranks;
    size_t m_mask = 0;
    int m_shift = 64;
    // Names longer than 8 bytes, by their text.
    std::unordered_map<std::string, Hit, TextHash, std::equal_to<>> m_long;
    bool m_capitals = false;
};

// The directories: by code and by initials per market group, by initials
// and by name over every market (the searches with type 0).
enum DirectoryKind { kByCode, kByInitials, kByInitialsAnywhere, kByName, kDirectoryKinds };
std::atomic<Directory*> g_current[kDirectoryKinds] = {};

// One builder at a time; also guards the retired list.
std::mutex& BuildLock() {
    static auto* m = new std::mutex;
    return *m;
}

// Directories dropped while readers could still use them (only when the
// markets were changed without the write lock, as a single-threaded set-up
// may do); freed by the next writer.
std::vector<Directory*>& Retired() {
    static auto* list = new std::vector<Directory*>;
    return *list;
}

bool SearchableGroup(MarketType type) { return type != 0 && (type & 0x0FF0) != 0; }

const StockTextIndex& IndexOf(const MarketInfo& market, DirectoryKind kind) {
    return kind == kByCode ? market.CodeIndex() : kind == kByName ? market.NameIndex() : market.InitialsIndex();
}

Directory* Build(DirectoryKind kind) {
    size_t expected = 0;
    ForEachMarket([&](MarketType, MarketInfo& market) { expected += IndexOf(market, kind).Size(); });
    auto* dir = new Directory(expected);
    // Searched codes and initials are at most 6 bytes: the group fills the
    // top bits. Over every market the packed form (up to 8 bytes) is the
    // whole key; names longer than that are kept by their text.
    const bool grouped = kind == kByCode || kind == kByInitials;
    const size_t maxBytes = grouped ? kMaxCodeBytes : 8;
    uint32_t rank = 0;
    ForEachMarket([&](MarketType key, MarketInfo& market) {
        ++rank;
        // The markets such a search never finds in.
        if (!market.GetStocks() || market.GetType() == kMarketFormerNames) return;
        if (grouped && !SearchableGroup(key)) return;
        const uint64_t group = grouped ? static_cast<uint64_t>(MarketGroupOf(key)) << kGroupShift : 0;
        IndexOf(market, kind).ForEachPacked([&](uint64_t packed, int32_t value) {
            const auto index = static_cast<int16_t>(value);
            if (packed == 0 || index < 0) return;
            if (maxBytes < 8 && (packed >> (8 * maxBytes)) != 0) return;
            dir->Add(group, packed, rank, market.GetStock(index));
        });
        if (kind != kByName) return;
        IndexOf(market, kind).ForEachLong([&](std::string_view text, int32_t value) {
            const auto index = static_cast<int16_t>(value);
            if (index >= 0) dir->AddLong(text, rank, market.GetStock(index));
        });
    });
    return dir;
}

// The current directory of a kind, built when there is none; null when
// another thread is building one.
const Directory* CurrentDirectory(DirectoryKind kind) {
    if (const Directory* dir = g_current[kind].load(std::memory_order_acquire)) return dir;
    std::unique_lock<std::mutex> turn(BuildLock(), std::try_to_lock);
    if (!turn.owns_lock()) return nullptr;
    if (const Directory* dir = g_current[kind].load(std::memory_order_acquire)) return dir;
    Directory* built = Build(kind);
    g_current[kind].store(built, std::memory_order_release);
    return built;
}

// The walk's answer for the two forms of a key: a market tries the
// lower-case form first; an earlier market's upper-case form still comes
// before a later market's lower-case.
CodeDirectoryResult Answer(const std::optional<Directory::Hit>& lower, const std::optional<Directory::Hit>& upper) {
    const Directory::Hit* hit = lower ? &*lower : nullptr;
    if (upper && (!hit || upper->rank < hit->rank)) hit = &*upper;
    if (!hit) return {CodeDirectoryAnswer::kMissing, nullptr};
    return {CodeDirectoryAnswer::kFound, hit->stock};
}
CodeDirectoryResult Answer(const Directory& dir, uint64_t lower, uint64_t upper, bool letters) {
    return Answer(dir.Find(lower), letters && dir.HoldsCapitals() ? dir.Find(upper) : std::nullopt);
}

}  // namespace

bool PackCodeKey(const char* text, PackedCodeKey& key) {
    // Codes of digits (nearly all) are packed as they are.
    uint64_t packed = 0;
    size_t n = 0;
    for (; n < kMaxCodeBytes && text[n]; ++n) {
        const auto c = static_cast<unsigned char>(text[n]);
        if (c - static_cast<unsigned>('0') > 9u) break;
        packed |= static_cast<uint64_t>(c) << (8 * n);
    }
    if (n > 0 && (n == kMaxCodeBytes || !text[n])) {
        key = PackedCodeKey{packed, packed, false};
        return true;
    }
    const SearchKey folded(text, kMaxCodeBytes);
    if (folded.size == 0) return false;
    key = PackedCodeKey{folded.PackedLower(), folded.PackedUpper(), folded.letters};
    return true;
}

CodeDirectoryResult FindInCodeDirectory(MarketType type, const PackedCodeKey& key) {
    if (!SearchableGroup(type) || HoldsMarketWriteLock() || !IsErrorFilterEmpty()) return {};
    const Directory* dir = CurrentDirectory(kByCode);
    if (!dir) return {};
    const uint64_t group = static_cast<uint64_t>(MarketGroupOf(type)) << kGroupShift;
    return Answer(*dir, group | key.lower, group | key.upper, key.letters);
}

CodeDirectoryResult FindInTextDirectory(MarketType type, const char* text, uint32_t flags) {
    const uint32_t kinds = flags & (SEARCH_CODE | SEARCH_NAME | SEARCH_INITIALS);
    const bool byName = kinds == SEARCH_NAME && type == 0;
    const bool byInitials = kinds == SEARCH_INITIALS && (type == 0 || SearchableGroup(type));
    if (!text || !*text || (!byName && !byInitials) || HoldsMarketWriteLock() || !IsErrorFilterEmpty()) return {};
    const Directory* dir = CurrentDirectory(byName ? kByName : type == 0 ? kByInitialsAnywhere : kByInitials);
    if (!dir) return {};
    const uint64_t group = type == 0 ? 0 : static_cast<uint64_t>(MarketGroupOf(type)) << kGroupShift;
    // Initials (and short names) of letters and digits only, folded and
    // packed as SearchKey would, without its copies.
    uint64_t packed = 0;
    size_t n = 0;
    bool letters = false;
    for (const size_t limit = std::min<size_t>(SearchTextLimit(flags), 8); n < limit && text[n]; ++n) {
        auto c = static_cast<unsigned char>(text[n]);
        const bool capital = c >= 'A' && c <= 'Z', small = c >= 'a' && c <= 'z';
        if (!capital && !small && (c < '0' || c > '9')) break;
        letters |= capital || small;
        if (capital) c = static_cast<unsigned char>(c + 32);
        packed |= static_cast<uint64_t>(c) << (8 * n);
    }
    if (!text[n] || n == SearchTextLimit(flags)) {
        if (!letters || !dir->HoldsCapitals()) return Answer(dir->Find(group | packed), std::nullopt);
    }
    const SearchKey key(text, SearchTextLimit(flags));
    if (key.size == 0) return {};
    if (!key.Packs()) {
        const bool upper = key.letters && dir->HoldsCapitals();
        return Answer(dir->FindLong(std::string_view(key.lower, key.size)),
                      upper ? dir->FindLong(std::string_view(key.upper, key.size)) : std::nullopt);
    }
    return Answer(*dir, group | key.PackedLower(), group | key.PackedUpper(), key.letters);
}

void InvalidateCodeDirectory() {
    // The writer dropped it on taking the lock and nobody builds one until
    // it lets go.
    if (HoldsMarketWriteLock()) return;
    std::lock_guard<std::mutex> turn(BuildLock());
    for (auto& current : g_current)
        if (Directory* dir = current.exchange(nullptr, std::memory_order_acq_rel)) Retired().push_back(dir);
}

void DropCodeDirectories() {
    std::lock_guard<std::mutex> turn(BuildLock());
    for (auto& current : g_current) delete current.exchange(nullptr, std::memory_order_acq_rel);
    for (Directory* dir : Retired()) delete dir;
    Retired().clear();
}

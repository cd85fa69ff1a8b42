#include "data/CodeDirectory.h"

#include <atomic>
#include <cstdint>
#include <mutex>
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
    explicit Directory(size_t expected) {
        size_t slots = 16;
        while (slots < expected * 2) slots *= 2;
        m_slots.resize(slots);
        m_shift = 64;
        for (size_t n = slots; n > 1; n /= 2) --m_shift;
    }

    // The first market (lowest rank) to hold a key keeps it.
    void Add(uint64_t key, uint32_t rank, StockInfo* stock) {
        size_t i = Home(key);
        for (; m_slots[i].key != 0; i = (i + 1) & Mask())
            if (m_slots[i].key == key) return;
        m_slots[i] = Slot{key, stock, rank};
    }

    struct Slot {
        uint64_t key = 0;
        StockInfo* stock = nullptr;
        uint32_t rank = 0;
    };

    const Slot* Find(uint64_t key) const {
        for (size_t i = Home(key);; i = (i + 1) & Mask()) {
            const Slot& s = m_slots[i];
            if (s.key == key) return &s;
            if (s.key == 0) return nullptr;
        }
    }

private:
    size_t Mask() const { return m_slots.size() - 1; }
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift); }

    std::vector<Slot> m_slots;  // a power of two, at most half full
    int m_shift = 64;
};

std::atomic<Directory*> g_current{nullptr};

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

Directory* Build() {
    size_t expected = 0;
    ForEachMarket([&](MarketType, MarketInfo& market) { expected += market.CodeIndex().Size(); });
    auto* dir = new Directory(expected);
    uint32_t rank = 0;
    ForEachMarket([&](MarketType key, MarketInfo& market) {
        ++rank;
        // The markets a search by code never finds in.
        if (!SearchableGroup(key) || !market.GetStocks() || market.GetType() == kMarketFormerNames) return;
        const uint64_t group = static_cast<uint64_t>(MarketGroupOf(key)) << kGroupShift;
        market.CodeIndex().ForEachPacked([&](uint64_t packed, int32_t value) {
            const auto index = static_cast<int16_t>(value);
            if (packed == 0 || (packed >> (8 * kMaxCodeBytes)) != 0 || index < 0) return;
            dir->Add(group | packed, rank, market.GetStock(index));
        });
    });
    return dir;
}

// The current directory, built when there is none; null when another
// thread is building it.
const Directory* CurrentDirectory() {
    if (const Directory* dir = g_current.load(std::memory_order_acquire)) return dir;
    std::unique_lock<std::mutex> turn(BuildLock(), std::try_to_lock);
    if (!turn.owns_lock()) return nullptr;
    if (const Directory* dir = g_current.load(std::memory_order_acquire)) return dir;
    Directory* built = Build();
    g_current.store(built, std::memory_order_release);
    return built;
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
    const Directory* dir = CurrentDirectory();
    if (!dir) return {};
    const uint64_t group = static_cast<uint64_t>(MarketGroupOf(type)) << kGroupShift;
    const Directory::Slot* hit = dir->Find(group | key.lower);
    if (key.letters) {
        // A market tries the lower-case form first; an earlier market's
        // upper-case form still comes before a later market's lower-case.
        const Directory::Slot* upper = dir->Find(group | key.upper);
        if (upper && (!hit || upper->rank < hit->rank)) hit = upper;
    }
    if (!hit) return {CodeDirectoryAnswer::kMissing, nullptr};
    return {CodeDirectoryAnswer::kFound, hit->stock};
}

void InvalidateCodeDirectory() {
    // The writer dropped it on taking the lock and nobody builds one until
    // it lets go.
    if (HoldsMarketWriteLock()) return;
    std::lock_guard<std::mutex> turn(BuildLock());
    if (Directory* dir = g_current.exchange(nullptr, std::memory_order_acq_rel)) Retired().push_back(dir);
}

void DropCodeDirectories() {
    std::lock_guard<std::mutex> turn(BuildLock());
    delete g_current.exchange(nullptr, std::memory_order_acq_rel);
    for (Directory* dir : Retired()) delete dir;
    Retired().clear();
}

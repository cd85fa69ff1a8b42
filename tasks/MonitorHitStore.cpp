/*
 * Keeps signal lists in a two-level map, by hit key and then by list number; the first store
 * creates it and a clear drops it whole. Storing and erasing build the key from the same flags, so
 * a list is found again only with the same code, period, kind and side. The key is built before
 * the lock is taken.
 */
#include "tasks/MonitorHitStore.h"

#include <cctype>

#include "data/QuoteCache.h"

namespace {
constexpr uint32_t kKindBits[] = {0x10000, 0x20000, 0x40000, 0x80000};
}

uint32_t HitKindBits(uint32_t flags) {
    // The lowest bit wins: 0x30000 gives 0x10000.
    for (uint32_t bit : kKindBits)
        if (flags & bit) return bit;
    return 0;
}

uint32_t HitSideBits(uint32_t flags) {
    if (flags & 0x20) return 0x20;
    if (flags & 0x40) return 0x40;
    return 0;
}

std::string MakeHitKey(const char* code, const CycleRecord* period, uint32_t kindBits, uint32_t sideBits) {
    std::string key;
    for (int i = 0; code && i < 6 && code[i]; ++i) key += code[i];
    if (period) {
        key += PeriodSuffixText(static_cast<int16_t>(period->m_wCount), static_cast<int16_t>(period->m_wUnit)).str();
        // A missing kind leaves no placeholder: flags 0x40 on day bars give "600000,D1,64".
        if (const uint32_t kind = HitKindBits(kindBits)) key += "," + std::to_string(kind);
        if (const uint32_t side = HitSideBits(sideBits)) key += "," + std::to_string(side);
    }
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

void MonitorHitStore::Store(uint32_t flags, uint16_t listNumber, const char* code, const CycleRecord* period,
                            TaskSignalList& signals) {
    if (!code || signals.empty()) return;
    const std::string key = MakeHitKey(code, period, flags, flags);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_store) m_store = std::make_unique<std::map<std::string, Inner>>();
    TaskSignalList& list = (*m_store)[key][listNumber];
    // The list never shrinks here: two signals stored over five leave five records, the last three
    // default ones.
    for (TaskSignal& old : list) old = TaskSignal{};
    for (size_t i = 0; i < signals.size(); ++i) {
        if (i < list.size())
            list[i] = signals[i];
        else
            list.push_back(signals[i]);
    }
    signals.clear();
}

void MonitorHitStore::ClearStored(uint32_t flags, uint16_t listNumber, const char* code, const CycleRecord* period) {
    const std::string key = MakeHitKey(code, period, flags, flags);
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_store) return;
    auto it = m_store->find(key);
    // The key stays even when its last list goes, so Empty still answers false.
    if (it != m_store->end()) it->second.erase(listNumber);
}

void MonitorHitStore::Clear() {
    // Declared outside the locked block, so the old map is freed after the lock is released.
    std::unique_ptr<std::map<std::string, Inner>> detached;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        detached = std::move(m_store);
    }
}

std::optional<TaskSignalList> MonitorHitStore::Get(const std::string& key, uint16_t listNumber, Inner* outInner) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_store) return std::nullopt;
    auto it = m_store->find(key);
    if (it == m_store->end()) return std::nullopt;
    // Filled before the list is looked up, so the caller may get the key's lists together with an
    // empty result.
    if (outInner) *outInner = it->second;
    auto list = it->second.find(listNumber);
    if (list == it->second.end() || list->second.empty()) return std::nullopt;
    return list->second;
}

bool MonitorHitStore::Empty() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_store || m_store->empty();
}

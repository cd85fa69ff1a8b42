// MonitorHitStore: the history signals a formula monitor keeps per stock,
// period, signal kind and side (the hit key) and per signal list number.
// The owner's lock guards it; readers get copies taken under that lock.
//
// Hit key: the upper-cased code, then PeriodSuffixText of the period, then
// ",%i" of the first signal-kind bit set (0x10000, 0x20000, 0x40000,
// 0x80000), then ",32" for side 0x20 or ",64" for 0x40. "600000" on day
// bars with 0x10000|0x20 is "600000,D1,65536,32"; without a period the key
// is the bare code.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/LargeSettings.h"
#include "tasks/TaskSignal.h"

std::string MakeHitKey(const char* code, const CycleRecord* period, uint32_t kindBits, uint32_t sideBits);
// The kind part and the side part of a schedule's flags.
uint32_t HitKindBits(uint32_t flags);
uint32_t HitSideBits(uint32_t flags);

class MonitorHitStore {
public:
    using Inner = std::map<uint16_t, TaskSignalList>;

    explicit MonitorHitStore(std::mutex& lock) : m_lock(lock) {}

    // Replaces the list's records by the new signals, zeroing the old ones
    // first: a longer earlier list keeps its extra records, zeroed. Empties
    // `signals`. Nothing for a missing code or no signals.
    void Store(uint32_t flags, uint16_t listNumber, const char* code, const CycleRecord* period,
               TaskSignalList& signals);
    void ClearStored(uint32_t flags, uint16_t listNumber, const char* code, const CycleRecord* period);
    void Clear();
    // A copy of the list when it holds a record; outInner gets a copy of
    // the key's lists when the key was found.
    std::optional<TaskSignalList> Get(const std::string& key, uint16_t listNumber, Inner* outInner) const;
    bool Empty() const;

private:
    std::mutex& m_lock;
    std::unique_ptr<std::map<std::string, Inner>> m_store;
};

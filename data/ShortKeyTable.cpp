#include "data/ShortKeyTable.h"

#include <utility>

namespace {
// Slots for count keys at most half full, a power of two (at least 8).
size_t SlotsFor(size_t count) {
    size_t slots = 8;
    while (slots < count * 2) slots *= 2;
    return slots;
}
}  // namespace

void ShortKeyTable::Reserve(size_t count) {
    if (SlotsFor(count) > m_slots.size()) Rehash(SlotsFor(count));
}

void ShortKeyTable::Rehash(size_t slotCount) {
    std::vector<Slot> old(slotCount);
    old.swap(m_slots);
    m_shift = 64;
    for (size_t n = slotCount; n > 1; n /= 2) --m_shift;
    m_size = 0;
    for (const Slot& s : old)
        if (s.used) Insert(s.key, s.value);
}

bool ShortKeyTable::Insert(uint64_t key, int32_t value) {
    if ((m_size + 1) * 2 > m_slots.size()) Rehash(SlotsFor(m_size + 1));
    size_t i = Home(key);
    for (; m_slots[i].used; i = (i + 1) & Mask())
        if (m_slots[i].key == key) return false;
    m_slots[i] = Slot{key, value, true};
    ++m_size;
    return true;
}

bool ShortKeyTable::Erase(uint64_t key) {
    if (m_slots.empty()) return false;
    size_t i = Home(key);
    for (;; i = (i + 1) & Mask()) {
        if (!m_slots[i].used) return false;
        if (m_slots[i].key == key) break;
    }
    // Backward shift: move later entries of the run into the gap so that
    // every key stays reachable from its home slot without tombstones.
    for (size_t j = (i + 1) & Mask(); m_slots[j].used; j = (j + 1) & Mask()) {
        const size_t home = Home(m_slots[j].key);
        // The entry at j may fill the gap at i unless its home lies in (i, j].
        const bool homeBetween = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (homeBetween) continue;
        m_slots[i] = m_slots[j];
        i = j;
    }
    m_slots[i] = Slot{};
    --m_size;
    return true;
}

void ShortKeyTable::Clear() {
    std::vector<Slot>().swap(m_slots);
    m_size = 0;
    m_shift = 64;
}

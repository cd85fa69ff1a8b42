// ShortKeyTable: a flat hash table from 64-bit keys to 32-bit values (open
// addressing, linear probing, at most half full), for look-ups that must be
// cheap: one multiply, then neighbouring slots in one array. Every key is
// allowed, 0 included. Not thread-safe; the market lock guards it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ShortKeyTable {
public:
    // Makes room for about count keys without growing.
    void Reserve(size_t count);
    // False, and the table unchanged, when the key is present already.
    bool Insert(uint64_t key, int32_t value);
    const int32_t* Find(uint64_t key) const {
        if (m_slots.empty()) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & Mask()) {
            const Slot& s = m_slots[i];
            if (!s.used) return nullptr;
            if (s.key == key) return &s.value;
        }
    }
    bool Erase(uint64_t key);
    void Clear();
    size_t Size() const { return m_size; }
    // fn(key, value) for every entry, in slot order.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (const Slot& s : m_slots)
            if (s.used) fn(s.key, s.value);
    }

private:
    struct Slot {
        uint64_t key = 0;
        int32_t value = 0;
        bool used = false;
    };
    size_t Mask() const { return m_slots.size() - 1; }
    // Fibonacci hashing: the top bits of key times 2^64 / golden ratio.
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> m_shift); }
    void Rehash(size_t slotCount);

    std::vector<Slot> m_slots;  // a power of two in size, or empty
    size_t m_size = 0;
    int m_shift = 64;
};

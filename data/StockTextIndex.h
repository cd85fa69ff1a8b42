// StockTextIndex: a text-to-position index of a market's stock table (one
// each for codes, names and initials). The first entry for a key wins.
//
// Keys of up to 8 bytes (every code, every initials text, short names) are
// packed into a 64-bit integer and kept in a flat table of their own, so a
// look-up builds its key on the stack, hashes one word and reads one array;
// longer keys (and any key holding a zero byte) go to a map of strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/StockCode.h"
#include "data/ShortKeyTable.h"

struct StockInfo;

class StockTextIndex {
public:
    // Empties the index and prepares it for about size keys.
    void InitIndex(int size);
    // False when the key is present already (its entry stays).
    bool Add(std::string_view text, int32_t value);
    bool Add(const StockCode& code, int32_t value);
    bool Add(const StockInfo* stock, int32_t value);
    bool Remove(std::string_view text);
    void Clear();
    // The value of the key, or null.
    const int32_t* Lookup(std::string_view text) const;
    const int32_t* Lookup(const StockCode& code) const;
    const int32_t* Lookup(const StockInfo* stock) const;
    size_t Size() const { return m_short.Size() + m_map.size(); }
    // The value of a key already packed by PackShortKey, or null.
    const int32_t* LookupPacked(uint64_t key) const { return m_short.Find(key); }
    // fn(packed key, value) for every key packed by PackShortKey.
    template <class Fn>
    void ForEachPacked(Fn&& fn) const {
        m_short.ForEach(fn);
    }
    // fn(text, value) for every key kept as a string (longer than 8 bytes).
    template <class Fn>
    void ForEachLong(Fn&& fn) const {
        for (const auto& [text, value] : m_map) fn(std::string_view(text), value);
    }

    // The packed form of a short key: its bytes in order, zero-filled; false
    // for a key that must stay a string.
    static bool PackShortKey(std::string_view text, uint64_t& key) {
        if (text.size() > sizeof key) return false;
        key = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == 0) return false;
            key |= static_cast<uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
        }
        return true;
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    ShortKeyTable m_short;
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> m_map;
};

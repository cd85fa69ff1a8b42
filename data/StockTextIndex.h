// StockTextIndex: a text-to-position index of a market's stock table (one
// each for codes, names and initials). The first entry for a key wins.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/StockCode.h"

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
    size_t Size() const { return m_map.size(); }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> m_map;
};

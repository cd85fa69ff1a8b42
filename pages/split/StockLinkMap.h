// Stock pairs of code linkage between analysis units, from section "code"
// of Setting\StockToStock.ini: each key and value is "market.code", the
// market type in hexadecimal, e.g. "1101.600000=2101.000001". A pair maps
// both ways by the six-character code (the market is not part of the key).
// The map is filled on first use and kept while it has entries; while no
// pair was found the file is read again on each call.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "data/StockInfo.h"

class StockLinkMap {
public:
    // The linked counterpart of the stock, or null when it has none (or
    // the stock is null); a missing file gives the stock itself.
    const StockInfo* Map(const StockInfo* stock);
    // Reads the pairs of a file's bytes (replacing the map); the count of
    // entries (two per pair).
    int Load(std::string_view bytes);
    void Clear() { m_pairs.clear(); }
    bool IsEmpty() const { return m_pairs.empty(); }

    // The process-wide map.
    static StockLinkMap& Shared();

private:
    std::map<std::string, StockInfo> m_pairs;
};

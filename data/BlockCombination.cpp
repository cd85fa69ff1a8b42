/*
 * Combines two member lists by turning each into a set of keys, then walking one list in order and
 * testing it against the other's set. Results hold the callers' own pointers; no stock is copied.
 */
#include "data/BlockCombination.h"

#include <set>
#include <string>
#include <utility>

#include "data/StockInfo.h"

namespace {

using MemberKey = std::pair<uint16_t, std::string>;

// The explicit length takes the whole code array, including bytes after a terminator.
MemberKey KeyOf(const StockInfo& stock) {
    return {stock.m_code.m_wMarket, std::string(stock.m_code.m_szCode, sizeof stock.m_code.m_szCode)};
}

std::set<MemberKey> KeysOf(const std::vector<StockInfo*>& stocks) {
    std::set<MemberKey> keys;
    for (const StockInfo* stock : stocks)
        if (stock) keys.insert(KeyOf(*stock));
    return keys;
}

}  // namespace

std::vector<StockInfo*> CombineBlockMembers(const std::vector<StockInfo*>& a, const std::vector<StockInfo*>& b,
                                            int operation, bool sameBlock) {
    // One block against itself needs no keys, and a comes back unchanged.
    if (sameBlock) return operation == kBlockDifference ? std::vector<StockInfo*>() : a;
    const std::set<MemberKey> inA = KeysOf(a), inB = KeysOf(b);
    std::vector<StockInfo*> result;
    switch (operation) {
    case kBlockUnion:
        // Copies a as it stands, with any null entries or repeats; only b's entries are filtered.
        result = a;
        for (StockInfo* stock : b)
            if (stock && !inA.count(KeyOf(*stock))) result.push_back(stock);
        break;
    case kBlockDifference:
        for (StockInfo* stock : a)
            if (stock && !inB.count(KeyOf(*stock))) result.push_back(stock);
        break;
    case kBlockIntersection:
        for (StockInfo* stock : b)
            if (stock && inA.count(KeyOf(*stock))) result.push_back(stock);
        break;
    // An unknown operation gives a.
    default: result = a; break;
    }
    return result;
}

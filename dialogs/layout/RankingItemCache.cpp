/*
 * Keeps the records in one map, created on first use and shared by both lookups. Map nodes do not
 * move, so a returned reference or pointer stays valid until ClearRankingItemCache runs.
 */
#include "dialogs/layout/RankingItemCache.h"

#include <map>

namespace {

std::map<int, RankingMenuRecord>& Cache() {
    static std::map<int, RankingMenuRecord> cache;
    return cache;
}

}  // namespace

RankingMenuRecord& CachedRankingItem(int columnId) {
    auto [found, added] = Cache().try_emplace(columnId);
    if (added) found->second = RankingMenuRecord{};
    return found->second;
}

RankingMenuRecord* FindCachedRankingItem(int columnId) {
    auto found = Cache().find(columnId);
    return found == Cache().end() ? nullptr : &found->second;
}

void ClearRankingItemCache() { Cache().clear(); }

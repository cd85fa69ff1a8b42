/*
 * Reads the market registry for the categories that can become tabs, and finds a category's name
 * from its type. Both functions hold the market read lock while they use market heads and return
 * copies, so callers need no lock.
 */
#include "dialogs/layout/TabCategories.h"

#include <algorithm>
#include <cstring>

#include "data/MarketLock.h"
#include "data/MarketRegistry.h"

namespace {

constexpr uint16_t kSkippedMarkets[] = {0x1400, 0xF000};
constexpr uint16_t kExtraMarket = 0x1140;
constexpr int kExtraFirstKind = 30;
constexpr int kExtraLastKind = 35;

int KindCount(const MarketHead& head) {
    // Limits the stored count to 0..kMaxKinds so that loops stay inside m_kinds.
    return head.m_nKindCount < 0 ? 0 : std::min<int>(head.m_nKindCount, MarketHead::kMaxKinds);
}

void AddKind(const MarketHead& head, int index, std::vector<TabCategory>& out) {
    if (index < 0 || index >= MarketHead::kMaxKinds) return;
    const MarketKindInfo& kind = head.m_kinds[index];
    // strnlen bounds the read, as the name may fill its array without a terminator.
    CString name(kind.m_szName, static_cast<int>(strnlen(kind.m_szName, sizeof kind.m_szName)));
    name.Trim();
    // A kind is offered only if it has a name, at least one stock and a positive category id.
    if (name.IsEmpty() || kind.m_nStockCount < 1 || head.m_categoryIds[index] <= 0) return;
    out.push_back({name, kind.m_wKindType});
}

}  // namespace

std::vector<TabCategory> ListTabCategories() {
    std::vector<TabCategory> categories;
    MarketReadLock lock;
    ForEachMarket([&](MarketType key, MarketInfo& market) {
        for (uint16_t skipped : kSkippedMarkets)
            if (key == skipped) return;
        const MarketHead& head = market.Head();
        for (int i = 0; i < KindCount(head); ++i) AddKind(head, i, categories);
    });
    // Slots 30 to 35 of this market are added regardless of its kind count; AddKind checks the
    // array bound.
    if (const MarketInfo* extra = GetMarketInfo(kExtraMarket))
        for (int i = kExtraFirstKind; i <= kExtraLastKind; ++i) AddKind(extra->Head(), i, categories);
    return categories;
}

CString TabCategoryName(uint16_t type) {
    MarketReadLock lock;
    // The low hex digit is the kind's index and the rest the market: 0x1101 means kind 1 of market
    // 0x1100.
    const MarketInfo* market = GetMarketInfo(static_cast<MarketType>(type & 0xFFF0));
    const int index = type & 0xF;
    if (!market || index >= KindCount(market->Head())) return CString();
    const char* raw = market->Head().m_kinds[index].m_szName;
    CString name(raw, static_cast<int>(strnlen(raw, sizeof market->Head().m_kinds[index].m_szName)));
    name.Trim();
    return name;
}

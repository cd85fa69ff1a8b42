/*
 * Gives the kind slots of the markets command ids and translates between ids and kind types in
 * both directions. Ids are kept in the head of each market: AssignKindCategoryIds numbers the
 * slots of one market class, BuildDerivedCategories then puts its own names and ids into slots 30
 * to 35 of the Shanghai market. The derived slots carry names, so numbering that market again
 * afterwards would replace their fixed ids. Writers hold the write lock and lookups the read lock.
 */
#include "data/MarketCategories.h"

#include <algorithm>
#include <cstring>

#include "data/MarketLock.h"
#include "data/MarketRegistry.h"

namespace {

bool IsShanghai(const MarketInfo* market) { return MarketGroupOf(market->GetType()) == kMarketShanghai; }

// The slots the market's kinds fill; the Shanghai market's derived
// categories lie beyond them.
int FilledKindSlots(const MarketHead& head) { return std::min<int>(head.m_nKindCount, MarketHead::kMaxKinds); }

}  // namespace

int CategoryIdBase(MarketType type) {
    switch (MarketClassOf(type)) {
        case kMarketClassStocks: return 26637;
        case kMarketClassHongKong: return 26717;
        case kMarketClassForex: return 26937;
        case kMarketClassForeign: return 26837;
        case kMarketClassFutures: return 26576;
        default: return -1;
    }
}

// The id runs on from market to market instead of starting again. With base 26717 and slots 0 and
// 2 in use in the first market, these get 26717 and 26718, and the next market starts at 26719.
int AssignKindCategoryIds(MarketType type) {
    MarketWriteLock lock;
    int id = CategoryIdBase(type);
    ForEachMarket([&](MarketType key, MarketInfo& market) {
        if (!IsSameMarketClass(key, type)) return;
        MarketHead& head = market.Head();
        for (int slot = 0; slot < MarketHead::kMaxKinds; ++slot) {
            head.m_categoryIds[slot] = 0;
            // A name or a stock is enough to earn an id; other slots keep 0 and use up no number.
            if (head.m_szCategoryNames[slot][0] != 0 || head.m_kinds[slot].m_nStockCount > 0)
                head.m_categoryIds[slot] = id++;
        }
    });
    return 1;
}

int BuildDerivedCategories(MarketType) {
    struct Derived {
        uint16_t kindType;
        const char* name;
    };
    static const Derived kDerived[] = {{0x1140, "所有指数"}, {0x1141, "所有A股"},  {0x1142, "所有B股"},
                                       {0x1143, "所有债券"}, {0x1144, "所有基金 "}, {0x114A, "所有权证 "}};
    MarketWriteLock lock;
    MarketInfo* market = GetMarketInfo(kMarketShanghai);
    if (!market || !market->GetStocks()) return 0;
    MarketHead& head = market->Head();
    // 26637 + 70 = 26707, so the six ids end at 26712, below the Hong Kong base 26717.
    int id = CategoryIdBase(kMarketClassStocks) + 70;
    for (int i = 0; i < 6; ++i) {
        int slot = 30 + i;
        head.m_kinds[slot].m_wKindType = kDerived[i].kindType;
        std::memset(head.m_szCategoryNames[slot], 0, 20);
        std::strncpy(head.m_szCategoryNames[slot], kDerived[i].name, 19);
        head.m_categoryIds[slot] = id + i;
    }
    return 1;
}

int FindCategoryIdInMarket(const MarketInfo* market, MarketType kindType) {
    if (!market) return -1;
    MarketReadLock lock;
    const MarketHead& head = market->Head();
    const int count = FilledKindSlots(head);
    int slot = 0;
    for (; slot < count; ++slot) {
        const MarketKindInfo& kind = head.m_kinds[slot];
        if ((kind.m_nStockCount > 0 || kind.m_wKindType != 0) && kind.m_wKindType == kindType)
            return head.m_categoryIds[slot];
    }
    if (!IsShanghai(market)) return -1;
    // The slot counter goes on where the first loop stopped. m_nKindCount is not raised for the
    // derived slots, so they are found here.
    for (; slot < MarketHead::kMaxKinds; ++slot)
        if (head.m_kinds[slot].m_wKindType == kindType) return head.m_categoryIds[slot];
    return -1;
}

int FindCategoryId(int16_t groupType, int16_t kind) {
    MarketReadLock lock;
    int result = -1;
    bool done = false;
    ForEachMarket([&](MarketType key, MarketInfo& market) {
        // The first market of the group decides: if it lacks the kind, the result stays -1 and no
        // later market is asked.
        if (done || MarketGroupOf(key) != MarketGroupOf(static_cast<MarketType>(groupType))) return;
        result = FindCategoryIdInMarket(&market, static_cast<MarketType>(groupType | kind));
        done = true;
    });
    return result;
}

int KindTypeOfCategoryIdInMarket(int id, const MarketInfo* market) {
    if (!market) return -1;
    MarketReadLock lock;
    const MarketHead& head = market->Head();
    const int count = FilledKindSlots(head);
    int slot = 0;
    for (; slot < count; ++slot)
        if (head.m_kinds[slot].m_nStockCount > 0 && head.m_categoryIds[slot] == id) return head.m_kinds[slot].m_wKindType;
    if (!IsShanghai(market)) return -1;
    // Derived slots are given no stock count, so here the id alone decides.
    for (; slot < MarketHead::kMaxKinds; ++slot)
        if (head.m_categoryIds[slot] == id) return head.m_kinds[slot].m_wKindType;
    return -1;
}

int KindTypeOfCategoryId(int id) {
    MarketReadLock lock;
    int result = -1;
    ForEachMarket([&](MarketType, MarketInfo& market) {
        if (result == -1) result = KindTypeOfCategoryIdInMarket(id, &market);
    });
    return result;
}

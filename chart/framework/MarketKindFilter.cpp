/*
 * Blanks market kinds in the loaded market tables according to the menu filter file. Each pair
 * names a market or one kind of it, and a kind found in the pair's code list is left alone. The
 * write lock is held from before the pairs are read until the last table is changed.
 */
#include "chart/framework/MarketKindFilter.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/SystemUtils.h"
#include "chart/framework/FrameLookup.h"
#include "data/MarketHead.h"
#include "data/MarketInfo.h"
#include "data/MarketLock.h"
#include "data/MarketRegistry.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"

int FilterMarketKinds() {
    const CString filter = GetFilterMenuFilePath();
    if (!files::IsFile(filter.GetString())) return 0;
    MarketWriteLock lock;  // the kind tables change under readers
    for (const auto& [key, value] : GetProfileSectionPairs("市场菜单", filter.GetString())) {
        const WORD type = static_cast<WORD>(std::strtoul(key.GetString(), nullptr, 16));
        if (type == 0) continue;
        std::vector<CString> codes;
        SplitText(value.GetString(), ",", codes);
        std::vector<WORD> kept;
        for (const CString& code : codes)
            kept.push_back(static_cast<WORD>(std::strtoul(CString(code).Trim().GetString(), nullptr, 16)));
        MarketInfo* market = GetMarketInfo(static_cast<MarketType>(type & 0xFFF0));
        if (!market) continue;
        MarketHead& head = market->Head();
        // Key 1201 looks up market 0x1200 and can blank just kind 0x1201; key 1200 examines every
        // kind of that market.
        const bool wholeMarket = (type & 0x000F) == 0;
        for (int k = 0; k < head.m_nKindCount && k < MarketHead::kMaxKinds; ++k) {
            MarketKindInfo& kind = head.m_kinds[k];
            if (std::find(kept.begin(), kept.end(), kind.m_wKindType) != kept.end()) continue;
            if (!wholeMarket && kind.m_wKindType != type) continue;
            // The entry keeps its slot and type, so the positions of the other kinds do not move.
            std::fill(std::begin(kind.m_szName), std::end(kind.m_szName), '\0');
            kind.m_nStockCount = 0;
        }
    }
    return 1;
}

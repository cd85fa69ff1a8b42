#include "grid/table/TableTabStrip.h"

#include <vector>

#include "app/ui/standin/ChildFrames.h"
#include "data/KindNavigation.h"
#include "data/MarketLock.h"
#include "frames/VqChildFrame.h"
#include "grid/table/MarketMenus.h"

namespace {

// The market types of a class that have code tables.
std::vector<WORD> MarketsOfClass(WORD marketClass) {
    std::vector<int> types;
    {
        MarketReadLock lock;
        GetMarketTypesOfClass(static_cast<MarketType>(marketClass), types);
    }
    return std::vector<WORD>(types.begin(), types.end());
}

}  // namespace

int CTableTabStrip::ShowFixedItemMenu(CoolTabItem* item, CPoint screen) {
    CWnd* frame = GetActiveChildFrame();
    switch (item->image) {
        case 0x1: {
            std::vector<WORD> first{0x1100, 0x1200, 0x1140};
            std::vector<WORD> second{0x40, 0x1100, 0x1200};
            ShowMarketMenu(0, screen.x, screen.y, frame, &first, (item->kind & 0x100000) ? &second : nullptr, "");
            return 1;
        }
        case 0x2:
        case 0x4:
        case 0x8:
        case 0x10: {
            const WORD marketClass = item->image == 0x2 ? 0x2000 : item->image == 0x4 ? 0x4000
                                    : item->image == 0x8 ? 0x5000 : 0x8000;
            const std::vector<WORD> markets = MarketsOfClass(marketClass);
            if (!markets.empty()) ShowMarketMenu(0, screen.x, screen.y, frame, &markets, nullptr, "");
            return 1;
        }
        case 0x20: ShowMarketMenu(512, screen.x, screen.y, frame, nullptr, nullptr, item->caption); return 1;
        case 0x40: ShowMarketMenu(768, screen.x, screen.y, frame, nullptr, nullptr, ""); return 1;
        case 0x80: BuildRankingMenu(screen.x, screen.y, frame, nullptr, 0); return 1;
        default: return CNuvCoolTab::ShowFixedItemMenu(item, screen);
    }
}

/*
 * Turns a menu base id into the id of its market variant; ids outside the list of bases return
 * first, so the page frame and its stock are looked up only for a listed base with class -1.
 */
#include "pages/MarketMenuIds.h"

#include "chart/framework/FrameDataSinkBase.h"
#include "chart/framework/PageHostFrame.h"
#include "data/StockInfo.h"
#include "pages/ViewCutPage.h"

int GetActiveStockMarketKind(int marketClass) {
    if (marketClass != -1) return marketClass;
    CPageHostFrame* child = GetActivePageHost();
    if (!child) return 0;
    // The stock of the frame's page view, else the one the frame keeps.
    CWnd* view = CWnd::FromHandlePermanent(child->m_hCurrentPage);
    if (!view) view = child->GetActiveView();
    auto* page = dynamic_cast<CViewCutPage*>(view);
    const StockInfo* stock = page ? page->GetCurrentStock() : nullptr;
    if (!stock) stock = static_cast<const CFrameDataSinkBase*>(child)->GetActiveStock();
    // The mask keeps the top four bits of the market word, so 0x1234 and 0x1100 both become
    // 0x1000.
    return stock ? (stock->m_code.m_wMarket & 0xF000) : 0x1000;
}

int GetMarketMenuId(int baseId, int marketClass) {
    static constexpr int kBases[] = {24100, 24200, 24300, 24310, 24400, 24410, 24500, 24600, 24610};
    bool dependent = false;
    for (int base : kBases) dependent = dependent || base == baseId;
    if (!dependent) return baseId;
    marketClass = GetActiveStockMarketKind(marketClass);
    switch (marketClass) {
        case 0x1000: return baseId + 1;
        case 0x2000: return baseId + 2;
        case 0x4000:
        case 0x5000: return baseId + 3;
        case 0x8000: return baseId + 5;
        // Class 0 from a missing page frame lands here too, so callers must handle -1.
        default: return -1;
    }
}

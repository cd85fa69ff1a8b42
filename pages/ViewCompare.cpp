/*
 * Gives the comparison page its K-line region before the page switch looks for one, then leaves
 * showing the stock to that switch.
 */
#include "pages/ViewCompare.h"

#include "bars/tabs/NuvCoolTab.h"

#include <memory>

#include "chart/regions/CutTechAnalysis.h"
#include "data/MarketRegistry.h"
#include "pages/StockAnalysisSwitch.h"

IMPLEMENT_DYNCREATE(CViewCompare, CViewQuote)

int CViewCompare::ShowPage(const CStockParam& request, BOOL, BOOL, int, BOOL) {
    EnsureComparisonRegion(FindStock(&request.m_code, false));
    return ShowStockAnalysis(this, request, false);
}

void CViewCompare::EnsureComparisonRegion(StockInfo* stock) {
    if (!stock || GetOwnCut(CutKind::KLine)) return;
    KLinePageArgs args;
    args.host = this;
    args.stock = stock;
    static_cast<CVqView*>(this)->GetClientRect(args.rect);
    // Period and flag come from the page's own request, not the incoming one. A kind of 0x00020005
    // gives period 5 and flag 2.
    args.period = GetPageRequest().m_lKind & 0xFF;
    args.hostFlag = static_cast<BYTE>((GetPageRequest().m_lKind >> 16) & 0xFF);
    // The page switch finds the region and shows the stock in it.
    CutForState made;
    made.cut = std::make_unique<CCutTechAnalysis>(args, nullptr, 1);
    made.kind = static_cast<int>(CutKind::KLine);
    AdoptCut(std::move(made));
}

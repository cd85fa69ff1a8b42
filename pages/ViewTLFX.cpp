#include "pages/ViewTLFX.h"

#include "bars/tabs/NuvCoolTab.h"

#include "chart/regions/CutTechAnalysis.h"
#include "pages/StockAnalysisSwitch.h"

IMPLEMENT_DYNCREATE(CViewTLFX, CViewQuote)

namespace {
constexpr int kArbitrageMode = 1;
}  // namespace

int CViewTLFX::ShowPage(const CStockParam& request, BOOL, BOOL, int, BOOL) {
    const int result = ShowStockAnalysis(this, request, true);
    // The K-line region of this page runs in the arbitrage mode.
    if (auto* region = dynamic_cast<CCutTechAnalysis*>(GetOwnCut(CutKind::KLine))) region->m_nPageMode = kArbitrageMode;
    return result;
}

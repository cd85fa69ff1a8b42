/*
 * Builds a K-line request from the page's current one and the asked-for stock, switches the page
 * to it, then restores the stock list and activates the page.
 */
#include "pages/StockAnalysisSwitch.h"

#include <vector>

#include "chart/framework/VqDrawObj.h"
#include "chart/framework/PageHostFrame.h"
#include "chart/framework/DetailKinds.h"
#include "pages/ViewCutPage.h"

int ShowStockAnalysis(CViewCutPage* page, const CStockParam& request, bool dayPeriod) {
    if (!page) return 0;
    CStockParam shown = page->GetPageRequest();
    shown.m_code = request.m_code;
    shown.m_lId = IsIndexMarketType(shown.m_code.m_wMarket) ? 36 : 105;
    // Only the low byte of each half changes: 0x12345678 becomes 0x12015606.
    if (dayPeriod)
        shown.m_lKind = static_cast<LONG>((static_cast<DWORD>(shown.m_lKind) & 0xFF00FF00u) | 0x00010006u);
    // The compared or stepped stocks outlive the switch.
    const std::vector<StockInfo*> list = page->GetSteppingList();
    // The qualified call bypasses overrides, so an override may call this function without
    // recursing.
    page->CViewCutPage::ShowPage(shown, TRUE, TRUE, 0, FALSE);
    if (CVqDrawObj* region = page->GetCurrentCut()) region->SetName("[图形分析]");
    page->LayoutCuts(CRect());
    if (!list.empty()) page->SetSteppingList(&page->GetPageRequest(), &list, -1);
    if (CPageHostFrame* frame = page->GetPageFrame()) frame->ActivatePage(page);
    return 0;
}

/*
 * Answers stock stepping requests with the kind navigation functions, a null stock having no
 * neighbours, and repaints the view on request.
 */
#include "pages/BaseViewDataOwner.h"

#include "data/KindNavigation.h"
#include "platform/ui/Wnd.h"

void CBaseViewDataOwner::FillSteppingList(const CStockParam& request, std::vector<StockInfo*>& list) {
    CollectKindStocks(request.m_code.m_wMarket, list);
}

StockInfo* CBaseViewDataOwner::GetNextStock(const StockInfo* stock) {
    return stock ? GetNextStockInKind(stock->m_code.GetCode(), stock->m_code.m_wMarket, SEARCH_CODE) : nullptr;
}

StockInfo* CBaseViewDataOwner::GetPrevStock(const StockInfo* stock) {
    return stock ? GetPrevStockInKind(stock->m_code.GetCode(), stock->m_code.m_wMarket, SEARCH_CODE) : nullptr;
}

void CBaseViewDataOwner::RefreshPage(int, int) {
    // The view object can exist without a window, so the handle is checked first. FALSE leaves the
    // background unerased.
    if (::IsWindow(m_view.GetSafeHwnd())) m_view.Invalidate(FALSE);
}

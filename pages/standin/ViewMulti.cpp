/*
 * After a split, shows the stock passed as the untyped argument in the top left pane; without a
 * stock or page nothing happens.
 */
#include "pages/standin/ViewMulti.h"

#include "data/StockInfo.h"
#include "pages/STSplitterWnd.h"

IMPLEMENT_DYNCREATE(CViewMulti, CViewCutPage)

void CViewMulti::OnPostSplit(int, const void* argument, int) {
    const auto* stock = static_cast<const StockInfo*>(argument);
    ST_SplitterWnd* splitter = GetSplitter();
    auto* first = splitter ? dynamic_cast<CViewCutPage*>(splitter->GetPane(0, 0)) : nullptr;
    if (first && stock) first->ShowStockRecord(stock, 1);
}

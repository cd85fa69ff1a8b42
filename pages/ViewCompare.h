// The comparison page (两股对比): the technical-analysis page of a stock and
// the stocks compared with it, which it keeps across page switches. It
// shows the K-line in the period it has whatever page kind is asked for,
// in a comparison region without the default indicator group.
#pragma once

#include "pages/ViewQuote.h"

class CViewCompare : public CViewQuote {
    DECLARE_DYNCREATE(CViewCompare)
public:
    using CViewQuote::ShowPage;
    // The request's stock as a K-line (36 for an index, else 105) in the
    // page's period; the compared stocks stay. 0.
    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) override;
    // The page's K-line region is a comparison region (the stock and its
    // exchange's index, no default indicator group), made once for the
    // stock when the page has none.
    void EnsureComparisonRegion(StockInfo* stock);
};

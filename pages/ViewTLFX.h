// The arbitrage page (套利分析): the technical-analysis page that shows the
// day K-line of its stock whatever page kind it is asked for, with its
// K-line region in the arbitrage mode (1) and titled "[图形分析]".
#pragma once

#include "pages/ViewQuote.h"

class CViewTLFX : public CViewQuote {
    DECLARE_DYNCREATE(CViewTLFX)
public:
    using CViewQuote::ShowPage;
    // The request's stock as a day K-line (36 for an index, else 105); the
    // stock list stays. 0.
    int ShowPage(const CStockParam& request, BOOL withStock, BOOL activate, int c, BOOL forceIntraday) override;
};

// The right-hand regions of index pages that the right-panel manager shows
// instead of the tabbed bottom panel: the index trend (panel type 5), the
// index ticks (6) and their second form (7 and 9). They are plain regions
// of the page's stock; what they show comes with the index pages.
#pragma once

#include "chart/regions/CutBase.h"

class CCutRIndexPanel : public CCutBase {
public:
    CCutRIndexPanel(const CRect& rect, const StockInfo* stock, CVqView* host) : CCutBase(rect, 0, host, 0) {
        if (stock) SetStockRecord(stock);
    }
};

class CCutRIndexTrend : public CCutRIndexPanel {
public:
    using CCutRIndexPanel::CCutRIndexPanel;
};

class CCutRIndexTicks : public CCutRIndexPanel {
public:
    using CCutRIndexPanel::CCutRIndexPanel;
};

class CCutRIndexTicksAlt : public CCutRIndexPanel {
public:
    using CCutRIndexPanel::CCutRIndexPanel;
};

// The quote panels of the right-hand strip whose tables this program does
// not draw yet: the Hong Kong panels other than the broker queue, the futures
// information and position panels, the foreign-exchange quote and the price
// statistics. Each takes its place in the strip like any table panel (host,
// stock, rectangle, visibility) and keeps the form or mode it was built
// with, but lays out no cells, draws nothing and asks for nothing, so a tab
// of one shows an empty area instead of the previous tab's panel.
#pragma once

#include "chart/panels/DrawRTable.h"

class CDrawRPlainPanel : public CDrawRTable {
public:
    explicit CDrawRPlainPanel(int form = 0) : m_nForm(form) {}
    int GetForm() const { return m_nForm; }
    RequestPacket BuildRequests(int, RequestStockList&, RequestPacketList&) override { return {}; }

protected:
    int m_nForm;
};

// Hong Kong static data, form 1 (tab 40019) or 0 (40022).
class CDrawRHKStaticData : public CDrawRPlainPanel {
public:
    using CDrawRPlainPanel::CDrawRPlainPanel;
    void BuildTable(CVqView* host) { SetHost(host); }
};

// Related securities of a Hong Kong stock (tab 40018).
class CDrawRHKRelatedStocks : public CDrawRPlainPanel {
public:
    void BuildTable(CVqView* host, int columns) {
        SetHost(host);
        m_nForm = columns;
    }
};

// Hong Kong bid and ask queues (tab 40013).
class CDrawRHKBidAsk : public CDrawRPlainPanel {
public:
    void BuildTable(CVqView* host) { SetHost(host); }
};

// Hong Kong text quote, form 1 (tab 40012) or 0 (40021).
class CDrawRHKTextQuote : public CDrawRPlainPanel {
public:
    using CDrawRPlainPanel::CDrawRPlainPanel;
    void BuildTable(CVqView* host) { SetHost(host); }
};

// Hong Kong extended information, form 1 (tab 40020) or 0 (40023).
class CDrawRHKExtendedInfo : public CDrawRPlainPanel {
public:
    void BuildTable(CVqView* host, int form) {
        SetHost(host);
        m_nForm = form;
    }
};

// Hong Kong five levels: the top panel of Hong Kong stocks.
class CDrawRHKFiveLevels : public CDrawRPlainPanel {
public:
    virtual void BuildTable(CVqView* host) { SetHost(host); }
};

// Futures information: the top panel of futures and foreign markets; form 1
// when built with the stock (the depth groups), 0 without.
class CDrawRFuturesInfo : public CDrawRPlainPanel {
public:
    void BuildTable(CVqView* host, const StockInfo* stock) {
        SetHost(host);
        m_nForm = stock ? 1 : 0;
    }
};

// Long and short positions of a futures stock (tab 40028).
class CDrawRFuturesPosition : public CDrawRPlainPanel {
public:
    void BuildTable(CVqView* host) { SetHost(host); }
};

// Foreign-exchange quote: the top panel of foreign exchange.
class CDrawRForexQuote : public CDrawRPlainPanel {
public:
    void BuildSummaryTable(CVqView* host, int form) {
        SetHost(host);
        m_nForm = form;
    }
};

// Price statistics (tab 40024).
class CDrawRPriceStats : public CDrawRPlainPanel {
public:
    void BuildTable(CVqView* host) { SetHost(host); }
};

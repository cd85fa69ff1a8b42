// The quote panels of the right-hand strip whose tables this program does
// not draw yet: the Hong Kong bid and ask and related securities. Each takes its place in the strip like any table panel (host,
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


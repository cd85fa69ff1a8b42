// CDrawRHKBidAsk: the order book of a Hong Kong stock: its code and name, a
// band with the best bid ("买") and ask ("卖"), the five bid and five ask
// levels side by side (shares and orders) and a bar splitting the width in
// the proportion of bid to ask volume. The table gives layout and frame;
// the panel paints its content from the last body itself, inside its own
// rectangle. The cells hold the level texts ("股数(盘数)") for reading.
#pragma once

#include "chart/panels/DrawRHKFiveLevels.h"
#include "chart/panels/DrawRHKTable.h"

class CDrawRHKBidAsk : public CDrawRHKTable {
public:
    CDrawRHKBidAsk();

    int BuildTable(CVqView* host);
    // Empties the body: zero volumes and an even bar until the first record.
    void SetStock(const StockInfo* records, int count, CVqView* host) override;
    // No request of its own: the stock joins the caller's list.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    // Nothing while the login's Hong Kong depth value is set.
    void FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc, LONG prevClose) override;
    void DrawContent(CDC* dc, int mode) override;

    // The stored level text " 1.50K (01K)"; empty without volume or orders.
    static CString FormatQueueLevel(LONG volume, LONG orders);
    // The painted shares and orders of a level: " 1.50K" and "1.20K ".
    static void FormatLevel(CString& shares, CString& orders, LONG volume, LONG orders_);
    // The bid share of the five levels' volume; 0.5 when both are 0.
    double BidProportion() const;

    const BYTE* Body() const { return m_body; }
    const CString& BidText() const { return m_strBid; }
    const CString& AskText() const { return m_strAsk; }

private:
    void DrawPriceBox(CDC* dc, const CRect& box, const char* side, COLORREF sideColour, const CString& price);

    BYTE m_body[kHkBodySize] = {};
    CString m_strBid;
    CString m_strAsk;
};

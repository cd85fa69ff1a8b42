// CDrawRPriceStats: seven longer-term prices of a stock beside its chart:
// the 10-, 20- and 50-day averages, the month's and the 52 weeks' high and
// low, from the statistics answer 0x060A (code at 20, reference price at
// 28, the seven prices i32 from 52), each coloured against the reference.
// Its rows scroll with the arrow keys and the mouse wheel.
#pragma once

#include "chart/panels/DrawRTable.h"

class CDrawRPriceStats : public CDrawRTable {
public:
    CDrawRPriceStats();

    // Display option 4 shows the rows in two groups (four and three).
    int BuildTable(CVqView* host);
    // The 28-byte 0x060A request; the stock joins the caller's list.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* host) override;
    void FillStats(const BYTE* packet, CDC* dc);
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    int OnMouseWheel(UINT flags, short delta, int x, int y) override;
    void Serialize(CArchive&) override {}
};

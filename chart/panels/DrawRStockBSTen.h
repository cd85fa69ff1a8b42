// CDrawRStockBSTen: the order book ten levels deep: 卖十 … 卖一 above
// 买一 … 买十, price and volume per row. Levels 1-5 come from the real-time
// record, levels 6-10 from the ten-level answers (0x020A, pushes 0x0A0B) it
// asks for itself. Ten-level records are 116 bytes: the StockCode, then bids
// 6-10 (price, volume i32 each) from 0 and asks 6-10 from 40 of the body.
#pragma once

#include <vector>

#include "chart/panels/DrawRTable.h"

constexpr int kTenLevelRecordSize = 116;

// The bodies (the bytes after the StockCode) of the records of a ten-level
// answer (count i32 at 16, records from 20) that belong to code; none when
// the counted records do not fit the packet's length.
std::vector<const BYTE*> TenLevelBodiesOf(const BYTE* packet, int length, const StockCode& code);

class CDrawRStockBSTen : public CDrawRTable {
public:
    CDrawRStockBSTen(const CRect& rect, int mode);

    int BuildTable(CVqView* host);
    // Appends the 0x020A request to packets and returns its 0x0A0B twin.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    RequestPacket MakeLevelRequest(int serial) const;
    // Rows 0-4 and 15-19 from a ten-level answer of length bytes.
    void HandleMainStock(const BYTE* packet, int length, CDC* dc);
    // Rows 5-14 from a real-time stock body (112 bytes); reference <= 0:
    // the stock's previous close.
    void HandleMainStockBase(const BYTE* body, CDC* dc, LONG reference);
    void OnData(const CommNotify* answer, CVqView* host) override;
    void Serialize(CArchive&) override {}

    const int m_nMode;
};

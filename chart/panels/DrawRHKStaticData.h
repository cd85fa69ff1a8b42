// CDrawRHKStaticData: ten statistics of a Hong Kong stock in two groups of
// five: amplitude, historical volatility, month high and low, shares and
// turnover per trade, 20- and 50-day averages and the 52 weeks' high and
// low. Amplitude comes from the real-time records, the rest from the
// statistics answer 0x0609 that the panel asks for; the per-trade values
// need that answer's trade count.
#pragma once

#include "chart/panels/DrawRHKTable.h"

class CDrawRHKStaticData : public CDrawRHKTable {
public:
    explicit CDrawRHKStaticData(int form = 0);

    int BuildTable(CVqView* host);
    void SetStock(const StockInfo* records, int count, CVqView* host) override;
    // The 28-byte 0x0609 request; the stock joins the caller's list.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc, LONG prevClose) override;
    void FillFromStatistics(const BYTE* packet, CDC* dc);

    int GetForm() const { return m_nForm; }

protected:
    int TakeOtherAnswer(const BYTE* data, int length, WORD type, CVqView* host) override;

private:
    int m_nForm;
    int32_t m_nTrades = 0;  // of the last statistics answer; 0 for none
};

// The statistics request of a Hong Kong panel: the 28-byte 0x0609 for its
// stock, which joins the caller's list; empty without a stock.
RequestPacket BuildHkStatisticsRequest(CVqDrawObj& panel, int serial, RequestStockList& codes);

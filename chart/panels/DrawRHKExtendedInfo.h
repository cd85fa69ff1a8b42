// CDrawRHKExtendedInfo: 21 further values of a Hong Kong stock or warrant
// in a list that scrolls with the arrow keys and the wheel: lot size,
// currency, spreads, amplitude, volatility, three share or warrant ratios,
// turnover, trade count, per-minute and per-trade averages, 10-, 20- and
// 50-day averages, month and 52-week highs and lows. It combines the
// statistics answer 0x0609, which it asks for, with the real-time records.
#pragma once

#include "chart/panels/DrawRHKTable.h"

class CDrawRHKExtendedInfo : public CDrawRHKTable {
public:
    CDrawRHKExtendedInfo();

    // shares non-zero: the share rows; zero: the warrant rows. Display
    // options 0x84 show two groups.
    int BuildTable(CVqView* host, int shares);
    void SetStock(const StockInfo* records, int count, CVqView* host) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc, LONG prevClose) override;
    void FillFromStatistics(const BYTE* packet, CDC* dc);
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    int OnMouseWheel(UINT flags, short delta, int x, int y) override;

    int IsShareLayout() const { return m_nShares != 0; }

protected:
    int TakeOtherAnswer(const BYTE* data, int length, WORD type, CVqView* host) override;

private:
    int m_nShares = 1;
    int32_t m_nTrades = 0;  // of the last statistics answer; 0 for none
};

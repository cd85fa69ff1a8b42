// CDrawRHKBrokerQueue: one side of a Hong Kong stock's broker queue (buy 1,
// sell 0), shown as broker codes in four columns (display mode 0) or as
// Chinese (1) or English (2) broker names in two, under the bar "买入经纪"
// or "卖出经纪". Each price level opens with a header of its spread count
// from the best price; levels take the three broker colours in turn. It
// asks for the queue (0x0A05, the 28-byte stock request) and keeps its
// stock's record of the answer: the code, an i32 entry count n at +16 (1 to
// 80 kept, anything else empties the list) and n 8-byte entries from +20
// (broker code char[4], side i16 at 4, level i16 at 6). The bottom panel
// switches between the code and the name panels of a side by copying the
// queue (CopyFrom).
#pragma once

#include <vector>

#include "chart/panels/DrawRHKPagedList.h"

class CDrawRHKBrokerQueue : public CDrawRHKPagedList {
public:
    static constexpr int kCodes = 0;
    static constexpr int kChineseNames = 1;
    static constexpr int kEnglishNames = 2;
    static constexpr int kMaxEntries = 80;

    explicit CDrawRHKBrokerQueue(int side);

    int BuildTable(CVqView* host, int mode);
    // Another panel's list when it is of this panel's stock (an empty list
    // otherwise); the panel itself only rebuilds.
    void CopyFrom(const CDrawRHKBrokerQueue* other);
    // Takes the stock's record of a 0x0A05 answer.
    void TakeAnswer(const BYTE* packet, int length);
    // The items from the held list: per level a header, then its brokers.
    void Rebuild();
    // Empties the table; the held list stays until the next answer.
    void SetStock(const StockInfo* records, int count, CVqView* host) override;
    void DrawContent(CDC* dc, int mode) override;
    // A button release closes the data tip.
    int OnButtonUp(UINT flags, CPoint point) override;

    int GetSide() const { return m_nSide; }
    int m_nDisplayMode = kCodes;
    // The held record (code, count, entries); empty when none.
    const std::vector<BYTE>& BrokerList() const { return m_list; }
    // The item rows of a page, one value for all broker panels.
    static int RowsPerPage();

    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* host) override;

private:
    void ResetTable();

    int m_nSide;
    std::vector<BYTE> m_list;
};

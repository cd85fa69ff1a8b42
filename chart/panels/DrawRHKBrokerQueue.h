// CDrawRHKBrokerQueue: one side of a Hong Kong stock's broker queue (buy 1,
// sell 0), shown as broker codes (display mode 0) or as Chinese (1) or
// English (2) broker names. It asks for the queue (0x0A05, the 28-byte
// stock request) and keeps its stock's record of the answer: the code, an
// i32 entry count n at +16 (1 to 80 kept, anything else empties the list)
// and n 8-byte entries from +20. The bottom panel switches between the code
// and the name panels of a side by copying the queue (CopyFrom). The table
// of the queue is not drawn yet: the panel keeps the list and shows nothing.
#pragma once

#include <vector>

#include "chart/panels/DrawRTable.h"

class CDrawRHKBrokerQueue : public CDrawRTable {
public:
    static constexpr int kCodes = 0;
    static constexpr int kChineseNames = 1;
    static constexpr int kEnglishNames = 2;
    static constexpr int kMaxEntries = 80;

    explicit CDrawRHKBrokerQueue(int side);

    void BuildTable(CVqView* host, int mode);
    // Another panel's list when it is of this panel's stock (an empty list
    // otherwise); the panel itself only rebuilds.
    void CopyFrom(const CDrawRHKBrokerQueue* other);
    // Takes the stock's record of a 0x0A05 answer.
    void TakeAnswer(const BYTE* packet, int length);
    void Rebuild() {}

    int GetSide() const { return m_nSide; }
    int m_nDisplayMode = kCodes;
    // The held record (code, count, entries); empty when none.
    const std::vector<BYTE>& BrokerList() const { return m_list; }

    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* host) override;

private:
    int m_nSide;
    std::vector<BYTE> m_list;
};

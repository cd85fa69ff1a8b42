// CDrawRFuturesInfo: the quote table beside a futures contract, two groups
// side by side: change, last, low, high, previous close, volume, current
// volume, bid and ask or, on the exchanges that publish five levels (three
// for group 0x4900), the sell and buy ladder with its volumes, outer and
// inner volume, change rate, open interest and its change, open, average,
// order ratio and difference. The ladder's first level comes from the
// real-time record, the deeper ones from the depth answers: the push 0x0A0A
// (i32 count at 16, 88-byte records of code and depth from 20) and the
// reply 0x0209 (i32 count at 16, one depth record at 28). A depth record is
// bid levels 1-5 then ask levels 1-5, price and volume i32 each.
#pragma once

#include <vector>

#include "chart/panels/DrawRFuturesTable.h"

constexpr int kDepthRecordSize = 80;

class CDrawRFuturesInfo : public CDrawRFuturesTable {
public:
    CDrawRFuturesInfo();

    // The layout follows the stock's market (plain without a stock) and
    // stays for the panel's life.
    int BuildTable(CVqView* host, const StockInfo* stock);
    // The 28-byte depth request (0x0209); empty without a stock.
    RequestPacket BuildDepthRequest(int serial) const;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void FillFromRecord(const BYTE* body, const BYTE* head, CDC* dc) override;
    // Levels 2 to 5 (2 and 3 on three-level markets) of a depth record.
    void FillDepth(const BYTE* depth, CDC* dc);

    bool IsDepthLayout() const { return m_nLevels > 1; }
    // The levels of the ladder: 5, 3, or 1 for the plain layout.
    int LevelCount() const { return m_nLevels; }
    // The row of a value, -1 when the layout has none.
    int RowOf(int role) const;

    enum Role {
        kChange, kLast, kLow, kHigh, kPrevClose, kVolume, kCurrent, kAsk, kBid, kOuter, kRate, kOpenInterest,
        kInterestChange, kOpen, kAverage, kRatio, kDifference, kAskVolume, kBidVolume, kInner, kNone,
        kSellPrice = 100,   // + level 1..5
        kSellVolume = 200,  // + level
        kBuyPrice = 300,    // + level
        kBuyVolume = 400,   // + level
    };

protected:
    int TakeOtherAnswer(const BYTE* data, int length, WORD type, CVqView* host) override;

private:
    void FillDepthAt(const BYTE* depth, CVqView* host);
    void Put(int role, const CString& text, CDC* dc);

    int m_nLevels = 1;
    std::vector<int> m_roles;  // row -> role
};

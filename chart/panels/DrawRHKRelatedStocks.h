// CDrawRHKRelatedStocks: the securities related to a Hong Kong stock, from
// its record in the Hong Kong static table: the related shares ("股票"),
// call warrants ("认购证") and put warrants ("认沽证"), each group under a
// header, in four columns under the bar "相关证券", with the stock's name on
// the last rows. It rebuilds whenever its stock is set and takes no answer.
//
// Static record: name char[40] at 80; counts of shares, calls and puts i16
// at 144, 146, 148; their codes (8 bytes each) in that order from 152.
#pragma once

#include "chart/panels/DrawRHKPagedList.h"

class CDrawRHKRelatedStocks : public CDrawRHKPagedList {
public:
    CDrawRHKRelatedStocks();

    // rows: the item rows; two more rows hold the name.
    int BuildTable(CVqView* host, int rows);
    void SetStock(const StockInfo* records, int count, CVqView* host) override;
    // record: the stock's static record of length bytes, or null.
    void Rebuild(const uint8_t* record, int length);
    void DrawContent(CDC* dc, int mode) override;
    RequestPacket BuildRequests(int, RequestStockList&, RequestPacketList&) override { return {}; }

    const CString& NameText() const { return m_strName; }

private:
    CString m_strName;
};

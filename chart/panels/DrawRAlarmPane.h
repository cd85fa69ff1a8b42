// CDrawRAlarmPane: the place of a list window in the bottom panel's alarm
// pages ("预" 40036, "选股" 40037, "异动" 40038). The list itself is a window
// of the page laid over the object's rectangle; the object keeps that
// rectangle free of chart drawing, keeps the page's stock and, for "异动",
// subscribes once to the server's unusual-movement feed (0x0A0C, 36 bytes:
// the request head with class 1 and no stock, count 2, then 0, the kind mask
// i32 at 24, 0, and 100 at 32). Answers are the frame's, not the object's.
#pragma once

#include "chart/framework/VqDrawObj.h"

class CDrawRAlarmPane : public CVqDrawObj {
public:
    explicit CDrawRAlarmPane(int key);

    StockInfo* GetStockRecord() const override { return const_cast<StockInfo*>(&m_stock); }
    // The subscription while one is pending on the "异动" page, else nothing.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    // Keeps the chart's drawing out of the rectangle; draws nothing.
    void DrawContent(CDC* dc, int mode) override;
    // Copies the record; null changes nothing. 0.
    int ChangeStock(const StockInfo* stock) override;
    void OnData(const CommNotify*, CVqView*) override {}
    // The kinds the user chose (bit i = kind i): subscribes again at once.
    void SetKindMask(int mask);

    StockInfo m_stock;
    int m_nKey;
    int m_nKindMask = -1;
    int m_bPending = 1;
};

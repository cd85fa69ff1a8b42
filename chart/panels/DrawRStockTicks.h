// CDrawRStockTicks: the latest trades of the chart's stock beside the chart,
// one row per trade, newest at the bottom: time, price and a volume, change,
// trade-count or open-interest column by market. For an index it can show
// the related indices with their prices and changes instead (mode 5).
//
// Cumulative volumes become per-trade volumes against the last shown trade
// (m_nPrevVolume); a falling cumulative volume (a new day, a reset feed)
// re-bases the running state without a row. Each trade is judged against
// the best bid and ask of the previous shown trade: at or below the bid
// seller-initiated ('-'), at or above the ask buyer-initiated ('+'), else
// flat (' '); the code leads the volume text and picks its arrow.
//
// Layout modes: 0 stocks and Hong Kong, 1 with a trade-count column, 2
// futures (open interest and its trade direction), 3 other foreign markets
// (change), 4 foreign exchange (price only), 5 related indices.
#pragma once

#include "chart/panels/DrawRTable.h"
#include "chart/panels/TickRecords.h"

class CDrawRStockTicks : public CDrawRTable {
public:
    explicit CDrawRStockTicks(const CRect& rect);

    // Builds the columns of the mode; 0 (nothing rebuilt) when the mode is
    // already set, else the result of InitTable.
    virtual int SetLayoutMode(CVqView* host, int mode);
    // Formats one trade into row (-1: appends); reference 0 takes the
    // stock's previous close; packet is the answer the tick came from.
    void AppendTick(const TickRecord& tick, int row, CDC* dc, LONG reference, const BYTE* packet);
    // One index quote (StockCode then the first 80 bytes of its body) into
    // a row of mode 5; row -1 finds the index's row by name or appends.
    void AppendIndexRow(const BYTE* quote, int row, CDC* dc, const StockInfo* info);

    void SetStock(const StockInfo* records, int count, CVqView* host) override;
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    int OnMouseWheel(UINT flags, short delta, int x, int y) override;
    // Mode 5 of an index: the 0x0201 request of its related indices.
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    int OnDblClk(int, CVqView*) override { return 0; }
    // Scrolls the list by the first shown row.
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    void OnData(const CommNotify* answer, CVqView* host) override;
    void Serialize(CArchive&) override {}

    uint32_t m_nPrevVolume = 0;
    int32_t m_nLastPrice = 0;
    int32_t m_nPriceUnit = 1000;
    int16_t m_nDecimals = 2;
    int32_t m_nLotSize = 100;
    uint32_t m_nPrevTail = 0;
    int32_t m_nPrevBid = 0;
    int32_t m_nPrevAsk = 0;
    int16_t m_nPrevTime = -1;
    int32_t m_nLayoutMode = -1;
    // Set by the owner: 1 hides trades of kind 3; 2 hides trades of kind 0
    // and numbers the rows of 0x0B08/0x0B09 answers.
    BYTE m_nSubKind = 0;

private:
    // A tick list (0x0601, 0x0603, 0x0B08, 0x0305) or a history day's ticks
    // (0x0604) replaces the rows; false when the packet is damaged.
    bool TakeTickList(const BYTE* data, int length, WORD type, CVqView* host);
    bool TakeHistoryTicks(const BYTE* data, int length, CVqView* host);
    void TakeIndexList(const BYTE* data, int length, CVqView* host);
    void TakeDetailPush(const CommNotify* answer, int length, CVqView* host);
    void TakeRealtimePush(const CommNotify* answer, int length, CVqView* host);
    // Makes sure the cells of row exist.
    void EnsureRow(int row);
    void SetChangeText(int column, int row, LONG price, LONG reference, LONG unit, SHORT decimals, CDC* dc);
    void RepaintIfShown(CVqView* host);
};

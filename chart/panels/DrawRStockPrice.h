// CDrawRStockPrice: the volume traded at each price of the day, split into
// seller-initiated (at or nearer the bid) and buyer-initiated (at or nearer
// the ask) volume. It asks for the day's ticks (0x0601, or 0x0604 for a
// history day), sorts them into price levels and keeps adding real-time and
// detail pushes.
//
// Tick records are 24 bytes: price i32 at 4, volume i32 at 8 (cumulative for
// the day; Hong Kong: the trade's own), bid i32 at 12, ask i32 at 16.
#pragma once

#include <vector>

#include "chart/framework/VqDrawObj.h"

constexpr int kTickRecordSize = 24;

struct PriceLevel {
    LONG price = 0;
    LONG sellVolume = 0;
    LONG buyVolume = 0;
};

class CDrawRStockPrice : public CVqDrawObj {
public:
    CDrawRStockPrice(const CRect& rect, const RECT& margins);

    void SetStateBits(WORD bits) { SetState(bits); }
    void SetStock(const StockInfo* record, int count, CVqView* host);
    void ClearLevels();
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* host) override;
    void Serialize(CArchive&) override {}
    // Adds count ticks (24 bytes each); full (a 0x0601/0x0604 answer)
    // starts the levels and the cumulative volume afresh.
    void AccumulateTicks(const BYTE* ticks, int count, bool full, CVqView* host, LONG reference);

    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    void DrawContent(CDC* dc, int mode) override;
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    // Grid lines from the inner area: rows bottom first, columns left first.
    void LayoutGrid();
    // A price as the axis shows it: the fraction padded to the decimals.
    CString PriceLabel(LONG price) const;

    const std::vector<PriceLevel>& Levels() const { return m_arrLevels; }
    std::vector<int> m_rowY;
    std::vector<int> m_colX;
    std::vector<int> m_barY;
    int m_nCols = 0;
    int m_nRowHeight = 18;
    int m_nColWidth = 36;
    int m_nBarHeight = 1;
    double m_dPricePerRow = 0;
    double m_dVolumePerColumn = 0;
    LONG m_nTopPrice = 0;
    LONG m_nBottomPrice = 0;
    BOOL m_bCursor = FALSE;
    int m_nCursor = 0;

    LONG m_nMaxVolume = 0;
    LONG m_nRefPrice = 0;
    LONG m_nMaxDeviation = static_cast<LONG>(0x8FFFFFFF);
    int m_nRows = 0;
    LONG m_nPriceUnit = 1000;
    int m_nDecimals = 2;
    LONG m_nLastCumVolume = 0;
    int m_nVolumeUnit = 100;
    RECT m_rcMargins{};
    CRect m_rcInner;

private:
    bool IsHongKong() const;
    PriceLevel& LevelAt(LONG price);
    std::vector<PriceLevel> m_arrLevels;  // highest price first
};

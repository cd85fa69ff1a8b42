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
#include "chart/panels/TickRecords.h"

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
    // A handle's hit square first; then, on a press inside the panel, the
    // level nearest the pointer's price takes the cursor. The handle number
    // or 0.
    int MouseHit(CPoint point, CVqView* host, int mode, UINT flags) override;
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    // Each notch up or down moves the cursor as the Up and Down keys do.
    int OnMouseWheel(UINT flags, short delta, int x, int y) override;
    // The 12 x 12 device-pixel square centred on the handle's point.
    void GetHandleRect(CRect& out, int handle, CVqView* host) const;
    // Grid lines from the inner area: rows bottom first, columns left first.
    // A given count sets the cell size, a given cell size sets the count.
    void LayoutGrid();
    // A row or column count fixes the count; a row height or column width
    // fixes the size instead. Each lays the grid out again.
    void SetRowCount(int rows);
    void SetColumnCount(int columns);
    void SetRowHeight(int height);
    void SetColumnWidth(int width);
    // A price as the axis shows it: the fraction padded to the decimals.
    CString PriceLabel(LONG price) const;

    const std::vector<PriceLevel>& Levels() const { return m_arrLevels; }
    // Drawing modes in state bits 12-15; anything else draws plain.
    static constexpr DWORD kModeMask = 0xF000;
    static constexpr DWORD kModeFramed = 0x1000;
    static constexpr DWORD kModeHostBackground = 0x2000;
    // The smallest ladder area; a smaller one grows down and to the right.
    static constexpr int kMinInnerHeight = 54;
    static constexpr int kMinInnerWidth = 72;

    std::vector<int> m_rowY;
    std::vector<int> m_colX;
    std::vector<int> m_barY;       // per level, as last drawn
    std::vector<LONG> m_barPrice;  // per level, as last drawn
    std::vector<LONG> m_rowPrices; // price at each grid line, bottom first
    int m_nLastBar = 0;
    int m_nPenWidth = 1;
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
    BOOL m_bRowsFixed = FALSE;  // the row count is given and the row height follows
    BOOL m_bColsFixed = FALSE;  // the same for columns
    LONG m_nPriceUnit = 1000;
    int m_nDecimals = 2;
    LONG m_nLastCumVolume = 0;
    int m_nVolumeUnit = 100;
    RECT m_rcMargins{};
    CRect m_rcInner;

private:
    bool IsHongKong() const;
    DWORD DrawingMode() const { return m_dwState & kModeMask; }
    void EnforceMinimumSize();
    void DrawGrid(CDC* dc);
    void DrawPriceAxis(CDC* dc);
    void DrawVolumeAxis(CDC* dc);
    void DrawBars(CDC* dc);
    void DrawCursorLine(CDC* dc);
    void DrawHeader(CDC* dc);
    // The y centre of a price between the grid lines that bracket it.
    int PriceToY(LONG price) const;
    PriceLevel& LevelAt(LONG price);
    std::vector<PriceLevel> m_arrLevels;  // highest price first
};

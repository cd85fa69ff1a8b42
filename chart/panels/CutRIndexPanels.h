// The right-hand regions of index pages that the right-panel manager shows
// instead of the tabbed bottom panel: the index trend (panel type 5: the
// index's status line, its basic-information table and a small intraday
// chart) and the index ticks (6, and its second form for 7 and 9: the
// index name, the basic-information table and a table of its ticks).
// A panel made without a stock has no children: its stock changes,
// layouts, requests and drawing do nothing.
#pragma once

#include "chart/regions/CutBase.h"

class CCutStockTrend;
class CDrawRIndexInfo;
class CDrawRStockTicks;
class CDrawRStockTitle;
class CDrawTitle;

class CCutRIndexPanel : public CCutBase {
public:
    CCutRIndexPanel(const CRect& rect, const StockInfo* stock, CVqView* host);
    void Serialize(CArchive&) override {}
    void Refresh() override {}
    int SetRectOnHost(const CRect& rect, CVqView* host) override;
    using CCutBase::GetName;
    // The name of what lies at (x, y): the basic-information table's inside
    // its rectangle, else the panel's other part's (the trend chart or the
    // tick table); the panel's own name when a part is missing.
    void GetName(CString& out, int x, int y) const;

    CDrawRIndexInfo* m_pInfo = nullptr;

protected:
    // Adopts a table, gives it the host and the stock.
    template <class Table>
    Table* AddTable(Table* table, const StockInfo* stock, CVqView* host);
    // The rectangle a click on the panel's heading counts in: 10 pixels wider to the left.
    static CRect WidenedLeft(const CRect& rect);
    virtual bool KeepsRatio() const { return false; }
    // The part beside the basic-information table (null when not made).
    virtual const CVqDrawObj* OtherPart() const = 0;
};

class CCutRIndexTrend : public CCutRIndexPanel {
public:
    CCutRIndexTrend(const CRect& rect, const StockInfo* stock, CVqView* host);
    ~CCutRIndexTrend() override;

    int OnInitialUpdate(CVqView* host, int addSelf) override;
    void DetachFigures(int skip, int alsoSelf) override;
    int ChangeStock(const StockInfo* stock) override;
    int Resize(const CRect& rect, CVqView* host, int keepRatio) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    void OnData(const CommNotify* answer, CVqView* view) override;
    int OnKey(UINT, UINT, UINT, CVqView*) override { return 0; }
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
    // Swaps between the chart over everything under the status line and the
    // table above the chart.
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    int OnMouseMove(UINT flags, int x, int y) override;

    CDrawRStockTitle* m_pStatus = nullptr;
    CCutStockTrend* m_pTrend = nullptr;
    // The chart fills the panel under the status line.
    bool m_bChartZoomed = false;

protected:
    const CVqDrawObj* OtherPart() const override;
};

class CCutRIndexTicks : public CCutRIndexPanel {
public:
    CCutRIndexTicks(const CRect& rect, const StockInfo* stock, CVqView* host);
    ~CCutRIndexTicks() override;

    int ChangeStock(const StockInfo* stock) override;
    int Resize(const CRect& rect, CVqView* host, int keepRatio) override;
    RequestPacket BuildRequests(int serial, RequestStockList& codes, RequestPacketList& packets) override;
    int OnKey(UINT key, UINT repeat, UINT flags, CVqView* host) override;
    int OnLButtonDown(UINT, int, int, int) override { return 0; }
    // A double click on a tick row opens the stock of its first cell.
    int OnLButtonDblClk(UINT flags, int x, int y, int extra) override;
    int OnMouseMove(UINT flags, int x, int y) override;

    CDrawTitle* m_pTitle = nullptr;
    int m_nTitleHeight = 0;
    CDrawRStockTicks* m_pTicks = nullptr;

protected:
    bool KeepsRatio() const override { return true; }
    const CVqDrawObj* OtherPart() const override;
};

// The second form: a click on the title opens the multi-stock page.
class CCutRIndexTicksAlt : public CCutRIndexTicks {
public:
    using CCutRIndexTicks::CCutRIndexTicks;
    int OnLButtonDown(UINT flags, int x, int y, int extra) override;
};

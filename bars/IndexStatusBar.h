// CIndexStatusBar: the thin window at the bottom of the main window that
// shows the index tickers (name, last value, change and turnover of up to
// four market indices, each cycling through its candidates), the
// connection icon and a clock. It is child window 1001 of the status bar
// (CDlgToolBarStatus), which positions it; the program keeps one pointer
// to it (GetIndexStatusBar).
//
// Areas, left to right: title (the profile's [CLIENT_TITLE] "状态条"), the
// tickers up to the end of the last drawn cell, the information area, the
// icon area and the clock (9 widths of "A").
#pragma once

#include "platform/Geometry.h"
#include "platform/ui/Wnd.h"

class IndexTickerTable;
struct StockCode;

class CIndexStatusBar : public CWnd {
public:
    static constexpr UINT kControlId = 1001;
    // Parts flags: 1 the full index bar, 2 plain text, 4 no layout.
    explicit CIndexStatusBar(BYTE parts = 1);
    ~CIndexStatusBar() override;

    // Draws the ticker cells from rect's left; unless noStore, remembers
    // where each ticker ends. True when the end of the last ticker moved.
    bool PaintTickerCells(CDC* dc, const CRect& rect, bool noStore);
    // The ticker under a point: 0 to 2 on the name part of the first three
    // tickers, 3 left of the ticker area, -1 elsewhere.
    int HitTestTicker(CPoint point) const;
    void RecalcLayout();

    CRect GetTickerArea() const { return m_tickerArea; }
    CRect GetClockArea() const { return m_clockArea; }
    CRect GetIconArea() const { return m_iconArea; }
    CRect GetInfoArea() const { return m_infoArea; }
    const CString& GetClockText() const { return m_clockText; }
    // The end of ticker t (0 to 3) from the last stored painting.
    int TickerEnd(int ticker) const { return m_tickerEnds[ticker]; }

    // What the bar asks of the program: whether a server is connected, and
    // opening a stock on the default chart page (a double click on a
    // ticker). Null callbacks: offline, and nothing opens.
    static void SetConnectionQuery(bool (*connected)());
    static void SetStockOpener(void (*open)(const StockCode& code));
    // Asks for the candidates' quotes; true when the request went out. The
    // bar asks once, at the first clock tick after its creation.
    static void SetTickerRequester(bool (*request)());

    int OnCreate(LPCREATESTRUCT lpcs) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    // The clock timer's step (tests call it directly).
    void UpdateClock();
    // New quotes are in the ticker table: repaint the tickers. The first
    // time, the off-screen picture that the bar held back may be taken.
    void OnTickersUpdated();

private:
    int LetterWidth() const;

    CRect m_titleArea, m_tickerArea, m_infoArea, m_iconArea, m_clockArea;
    int m_tickerEnds[4] = {0, 0, 0, 0};
    CString m_title;
    CString m_clockText;
    bool m_requested = false;
    bool m_holdingPicture = false;

public:
    // Parts flags (declared last: the rectangles have byte alignment, and a
    // byte before them would leave their fields unaligned).
    BYTE m_nParts = 1;
};

// The program-wide index status window, null when there is none; the
// status bar fills and clears it through its address.
CIndexStatusBar* GetIndexStatusBar();
CIndexStatusBar** IndexStatusBarHolder();
